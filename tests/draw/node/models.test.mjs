// The page's models against oracles computed here: the Hanoi run walked
// call by call as move_tower makes it, the exchange sort replayed on an
// array, xor_find's lookups counted.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {hanoiModel} from '../../../draw/hanoi_model.js';
import {sortContents} from '../../../draw/sort_model.js';
import {xorSteps} from '../../../draw/xor_model.js';

// Every display of an n-disk run, walked: the towers' disks, the moves made
// before it and the chain of calls, each {n, source, destination, spare,
// step}. Disks are numbered as the model numbers them, 1 the smallest.
function walkedRun(n) {
  const towers = [[], [], []];
  for (let d = n; d >= 1; d--) {
    towers[0].push(d);
  }
  const displays = [];
  const moves = [];
  const chain = [];
  const show = () =>
    displays.push({
      moves: moves.length,
      towers: towers.map(t => t.slice().reverse()),
      chain: chain.map(c => ({...c})),
    });
  const moveDisk = (from, to) => {
    const disk = towers[from].pop();
    towers[to].push(disk);
    moves.push({number: moves.length + 1, disk, from, to});
  };
  const call = (k, source, destination, spare) => {
    const me = {n: k, source, destination, spare, step: ''};
    chain.push(me);
    if (k === 1) {
      if (towers[destination].length === 0) {
        me.step = 'before';
        show();
      }
      moveDisk(source, destination);
      if (towers[source].length === 0) {
        me.step = 'after';
        show();
      }
    } else {
      me.step = 'first';
      call(k - 1, source, spare, destination);
      me.step = 'before';
      show();
      moveDisk(source, destination);
      me.step = 'after';
      show();
      me.step = 'second';
      call(k - 1, spare, destination, source);
    }
    chain.pop();
  };
  call(n, 0, 2, 1);
  return {displays, moves};
}

test('the Hanoi model gives every display of the walked run, n = 1 to 9', () => {
  for (let n = 1; n <= 9; n++) {
    const model = hanoiModel(n);
    const walked = walkedRun(n);
    assert.equal(model.displays, walked.displays.length, `displays of ${n} disks`);
    assert.equal(model.moves, walked.moves.length, `moves of ${n} disks`);
    walked.displays.forEach((shown, x) => {
      const at = model.display(x);
      assert.equal(at.moves, shown.moves, `moves before display ${x + 1} of ${n}`);
      assert.deepEqual(at.chain, shown.chain, `calls at display ${x + 1} of ${n}`);
      assert.deepEqual(model.stateAfter(at.moves), shown.towers, `towers at ${x + 1} of ${n}`);
    });
    walked.moves.forEach(move => {
      assert.deepEqual(model.move(move.number), move, `move ${move.number} of ${n}`);
      // The first display that shows it.
      const first = walked.displays.findIndex(d => d.moves >= move.number);
      assert.equal(model.displayOfMove(move.number), first, `display of move ${move.number}`);
    });
  }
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
