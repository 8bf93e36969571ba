// The towers' heap blocks and code lines: the blocks against a run played
// here on allocators of its own, the code's places against the lines that
// this test finds in list_hanoi/func.cpp, and changes to the functions
// that the page cannot place.
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import {test} from 'node:test';

import {
  blockMoves,
  blockPast,
  copyBlockAnswer,
  lowestAddress,
  offsetText,
} from '../../../draw/hanoi_heap.js';
import {moveLine, placeTowerCode, showLine, waitLine} from '../../../draw/towers_code.js';

// A Hanoi run of n disks on a heap of block numbers: the sorted list's
// nodes are blocks 0 to n - 1; `take` hands a block out of `free` (the
// blocks freed, oldest first) or a new one. Gives what the page reads
// (each disk's first block, each move's copy) and, for each move, whether
// its copy got the block that the move before it freed.
function playHeap(n, take) {
  const towers = [[...Array(n).keys()].map(d => ({disk: d, block: d})), [], []];
  const free = [];
  let next = n;
  const copies = [0];
  const reused = [null];
  const freedBy = [null];
  const moveTower = (k, source, destination, spare) => {
    if (k === 0) {
      return;
    }
    moveTower(k - 1, source, spare, destination);
    const old = towers[source][0];
    const taken = take(free);
    const block = taken === undefined ? next++ : taken;
    copies.push(block);
    reused.push(freedBy.length > 1 ? block === freedBy[freedBy.length - 1] : null);
    towers[destination].unshift({disk: old.disk, block});
    towers[source].shift();
    free.push(old.block);
    freedBy.push(old.block);
    moveTower(k - 1, spare, destination, source);
  };
  moveTower(n, 0, 2, 1);
  return {start: [...Array(n).keys()], copies, reused, freedBy, blocks: next};
}

const ALLOCATORS = {
  // glibc's: the block freed last comes back first.
  lastFreed: free => free.pop(),
  // One that hands out the oldest freed block: the copy's block is then
  // rarely the one the move before freed.
  oldestFreed: free => (free.length > 2 ? free.shift() : undefined),
  // One that never reuses a block.
  neverReuses: () => undefined,
};

test("each move's copy and freed block, and whether the copy got the block freed last", () => {
  for (const [name, take] of Object.entries(ALLOCATORS)) {
    for (const n of [1, 2, 5, 8]) {
      const run = playHeap(n, take);
      const moves = 2 ** n - 1;
      const history = blockMoves(run.start, k => run.copies[k], moves);
      for (let k = 1; k <= moves; k++) {
        assert.equal(history.got[k], run.copies[k], `${name} n ${n} move ${k}`);
        assert.equal(history.freed[k], run.freedBy[k], `${name} n ${n} move ${k}`);
        const answer = copyBlockAnswer(history, k);
        assert.equal(
          answer,
          run.reused[k] === null ? null : run.reused[k] ? 'freed' : 'new',
          `${name} n ${n} move ${k}`,
        );
      }
    }
  }
});

test('a free block tells the move that freed it, or the move whose copy gets it first', () => {
  for (const [name, take] of Object.entries(ALLOCATORS)) {
    const n = 5;
    const run = playHeap(n, take);
    const moves = 2 ** n - 1;
    const history = blockMoves(run.start, k => run.copies[k], moves);
    for (let m = 0; m <= moves; m++) {
      const held = new Set(run.start);
      for (let k = 1; k <= m; k++) {
        held.delete(run.freedBy[k]);
        held.add(run.copies[k]);
      }
      for (let block = 0; block < run.blocks; block++) {
        if (held.has(block)) {
          continue;
        }
        const freedAt = run.freedBy.lastIndexOf(block, m);
        const firstAt = run.copies.indexOf(block, 1);
        assert.deepEqual(
          blockPast(history, block, m),
          freedAt > 0 ? {freedAt, firstAt: 0} : {freedAt: 0, firstAt: Math.max(firstAt, 0)},
          `${name} after ${m} moves, block ${block}`,
        );
      }
    }
  }
});

test("addresses as offsets from the lowest, exact beyond a double's 53 bits", () => {
  const cases = [
    // The lowest is the first neither in place nor in value.
    {
      addresses: ['0x5580a2b4c2f0', '0x5580a2b4c2a0', '0x5580a2b4c330'],
      lowest: '0x5580a2b4c2a0',
      offsets: ['+0x50', '+0x0', '+0x90'],
    },
    // 64-bit addresses one apart, which a double rounds together.
    {
      addresses: ['0xffffffffffffff01', '0xffffffffffffff00'],
      lowest: '0xffffffffffffff00',
      offsets: ['+0x1', '+0x0'],
    },
  ];
  for (const {addresses, lowest, offsets} of cases) {
    assert.equal(lowestAddress(addresses), lowest);
    assert.deepEqual(
      addresses.map(a => offsetText(a, lowest)),
      offsets,
    );
  }
});

// move_tower and move_head as the drawer takes them: from the comment
// above the definition to its closing brace, with the file's number of
// that first line.
const FUNC_CPP = new URL('../../../list_hanoi/func.cpp', import.meta.url);
const FILE = 'list_hanoi/func.cpp';

function functionOf(lines, name) {
  let start = lines.findIndex(l => new RegExp(`^\\S.*\\b${name}\\(`).test(l));
  assert.ok(start >= 0, `func.cpp defines no ${name}`);
  const end = lines.indexOf('}', start);
  while (start > 0 && lines[start - 1].startsWith('//')) {
    start--;
  }
  return {file: FILE, name, firstLine: start + 1, text: lines.slice(start, end + 1).join('\n')};
}

// The file's numbers of the lines of `fn` whose code, comments aside,
// holds `what`, from the definition's line on.
function linesHolding(lines, fn, what) {
  const found = [];
  const own = fn.text.split('\n');
  const head = own.findIndex(l => /^\S/.test(l) && !l.startsWith('//'));
  for (let i = head + 1; i < own.length; i++) {
    if (own[i].replace(/\/\/.*/, '').includes(what)) {
      found.push(fn.firstLine + i);
    }
  }
  found.forEach(number => assert.ok(lines[number - 1].includes(what)));
  return found;
}

test('the marked lines of list_hanoi/func.cpp are the lines that make each call', () => {
  const lines = readFileSync(FUNC_CPP, 'utf8').split('\n');
  const tower = functionOf(lines, 'move_tower');
  const head = functionOf(lines, 'move_head');
  const places = placeTowerCode(tower, head);
  const shows = linesHolding(lines, tower, 'show_towers(run);');
  const moves = linesHolding(lines, tower, 'move_head(run, source, destination);');
  const calls = linesHolding(lines, tower, 'move_tower(run, n - 1, ');
  assert.deepEqual(
    [
      showLine(places, 1, true),
      showLine(places, 1, false),
      showLine(places, 2, true),
      showLine(places, 5, false),
    ],
    shows,
  );
  assert.deepEqual([moveLine(places, 1), moveLine(places, 3)], moves);
  assert.deepEqual([waitLine(places, true), waitLine(places, false)], calls);
  assert.deepEqual([places.alloc], linesHolding(lines, head, 'alloc_node_or_exit('));
  assert.deepEqual([places.free], linesHolding(lines, head, 'del_head('));
});

test('a change to move_tower or move_head that the page cannot place throws', () => {
  const lines = readFileSync(FUNC_CPP, 'utf8').split('\n');
  const tower = functionOf(lines, 'move_tower');
  const head = functionOf(lines, 'move_head');
  const changed = (fn, from, to) => ({...fn, text: fn.text.replace(from, to)});
  const cases = [
    // A display fewer: one of four show_towers calls gone.
    {tower: changed(tower, /\n.*show_towers\(run\);/, ''), head},
    // A show_towers call kept only in a comment does not count.
    {tower: changed(tower, /\n(\s*)show_towers\(run\);/, '\n$1// show_towers(run);'), head},
    // The recursive calls renamed.
    {tower: changed(tower, /move_tower\(run, n - 1/g, 'hanoi_step(run, n - 1'), head},
    // The copy's block taken by another function.
    {tower, head: changed(head, 'alloc_node_or_exit(', 'new_node(')},
    // The old node freed by a call the page does not name.
    {tower, head: changed(head, 'del_head(', 'free_head(')},
    // The displays around the longer call's move in the other order.
    {
      tower: changed(
        tower,
        /(move_tower\(run, n - 1, source, spare, destination\);)\n(\s*)(show_towers\(run\);)/,
        '$3\n$2$1',
      ),
      head,
    },
    // A function text that lacks its definition.
    {tower: {...tower, name: 'move_disks'}, head},
  ];
  cases.forEach(({tower: t, head: h}, i) => {
    assert.throws(() => placeTowerCode(t, h), Error, `case ${i + 1}`);
  });
  // The file as it is places.
  assert.doesNotThrow(() => placeTowerCode(tower, head));
});
