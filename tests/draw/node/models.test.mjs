// The page's models against oracles: the Hanoi run against the reader's
// schedule (the suite's schedule_dump, named by SCHEDULE_DUMP), the
// exchange sort replayed on an array here, xor_find's lookups counted.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {test} from 'node:test';

import {hanoiModel} from '../../../draw/hanoi_model.js';
import {sortContents} from '../../../draw/sort_model.js';
import {xorSteps} from '../../../draw/xor_model.js';

// The reader's schedule of an n-disk run and its spots at `displays` (every
// display when none is given), printed by the suite's schedule_dump.
function readerSchedule(n, displays = []) {
  const tool = process.env.SCHEDULE_DUMP;
  assert.ok(tool, 'SCHEDULE_DUMP names no schedule_dump: run this test through CTest');
  return JSON.parse(execFileSync(tool, [String(n), ...displays.map(String)], {encoding: 'utf8'}));
}

// The model given the reader's table, held to the reader's spot of every
// field at each display dumped.
function checkAgainstReader(n, dump) {
  const model = hanoiModel(n, dump.schedule);
  assert.equal(model.displays, dump.displays, `displays of ${n} disks`);
  assert.equal(model.moves, 2 ** n - 1, `moves of ${n} disks`);
  for (const spot of dump.spots) {
    const at = model.display(spot.display);
    const where = `display ${spot.display} of ${n} disks`;
    assert.equal(at.moves, spot.moves, `moves before ${where}`);
    assert.deepEqual(
      at.chain.map(c => ({
        disks: c.n,
        source: c.source,
        destination: c.destination,
        spare: c.spare,
        place: c.step,
      })),
      spot.calls,
      `calls at ${where}`,
    );
    assert.deepEqual(model.stateAfter(at.moves), spot.towers, `towers at ${where}`);
    assert.deepEqual(at.moves > 0 ? model.move(at.moves) : null, spot.move, `move at ${where}`);
    // The first display after the last move's is this one when it is the
    // first of its moves.
    const first = model.displayOfMove(at.moves);
    assert.ok(first <= spot.display && model.display(first).moves === at.moves, where);
    if (first > 1) {
      assert.ok(model.display(first - 1).moves < at.moves, where);
    }
  }
}

test('the Hanoi model gives every display as the reader places it, n = 1 to 10', () => {
  for (let n = 1; n <= 10; n++) {
    checkAgainstReader(n, readerSchedule(n));
  }
});

test('the Hanoi model gives chosen displays of 16 disks as the reader places them', () => {
  const displays = 2 ** 16 + 2 ** 8 - 2;
  // The ends, both sides of the largest disk's move, and a stride through
  // the run that falls in every call's first and second half.
  const chosen = [1, 2, 3, 4, 255, 256, 257, displays - 1, displays];
  for (let x = 32700; x <= 32900; x++) {
    chosen.push(x);
  }
  for (let x = 5; x < displays; x += 997) {
    chosen.push(x);
  }
  checkAgainstReader(16, readerSchedule(16, chosen));
});

test('the sort replayed holds each position after each comparison', () => {
  const generated = [5, 3, 9, 1].map((data, i) => ({data, tag: 'ABCD'[i], self: `0x${i}`}));
  // Exchange sort: i < j, exchange when the later value is smaller.
  const values = generated.map(node => ({data: node.data, tag: node.tag}));
  const steps = [];
  const oracle = [values.map(v => ({...v}))];
  for (let i = 0; i < values.length; i++) {
    for (let j = i + 1; j < values.length; j++) {
      const exchanged = values[j].data < values[i].data;
      if (exchanged) {
        [values[i], values[j]] = [values[j], values[i]];
      }
      steps.push([i, j, exchanged ? 1 : 0]);
      oracle.push(values.map(v => ({...v})));
    }
  }
  assert.deepEqual(sortContents(generated, steps), oracle);
});

test('xor_find makes a frame a comparison and one a verdict', () => {
  // Cases: a text found once, one found nowhere, and a pass over B.
  const a = ['ab', 'cd'];
  const b = ['cd', 'ef', 'gh'];
  const lookups = [
    [1, 0, [], 1],
    [1, 1, [0], 0],
    [0, 0, [1], 0],
    [0, 1, [], 1],
    [0, 2, [], 1],
  ];
  const steps = xorSteps(a, b, lookups);
  const perLookup = lookups.map(([ofA]) => (ofA ? b.length : a.length) + 1);
  assert.equal(
    steps.length,
    perLookup.reduce((x, y) => x + y),
  );
  const verdicts = steps.filter(s => s.j === -1);
  assert.deepEqual(
    verdicts.map(s => [s.pass, s.i, s.equal, s.kept]),
    [
      ['A', 0, false, true],
      ['A', 1, true, false],
      ['B', 0, true, false],
      ['B', 1, false, true],
      ['B', 2, false, true],
    ],
  );
  assert.deepEqual(steps[steps.length - 1].result, [
    {list: 'A', i: 0},
    {list: 'B', i: 1},
    {list: 'B', i: 2},
  ]);
  // Each comparison is equal exactly where the other list holds the text.
  for (const s of steps.filter(s => s.j >= 0)) {
    const own = (s.pass === 'A' ? a : b)[s.i];
    const other = (s.pass === 'A' ? b : a)[s.j];
    assert.equal(s.equal, own === other, `${s.pass}${s.i} against ${s.j}`);
  }
});
