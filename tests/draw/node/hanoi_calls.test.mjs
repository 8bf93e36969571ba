// The calls of a Hanoi run and their map, held against a run of
// move_tower's recursion played here step by step: its stack of calls at
// every display and every move, the calls that return between two
// displays, and the order in which the calls start.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {
  callAtPoint,
  callPoint,
  markerAttributes,
  MAP_WIDTH,
  mapHeight,
} from '../../../draw/call_tree.js';
import {
  callPath,
  encloses,
  firstDisplayOfCall,
  foldedRows,
  showingCall,
  stackRows,
} from '../../../draw/hanoi_calls.js';

import {schedule} from './schedule.mjs';

// move_tower of list_hanoi/func.cpp on arrays: each call an object whose
// `move` is filled in when its move_head runs.
function playRun(n) {
  const towers = [[...Array(n).keys()], [], []];
  const displays = [];
  const moves = [null];
  const stack = [];
  let returned = [];
  let started = 0;
  const show = place => {
    displays.push({stack: stack.slice(), place, moves: moves.length - 1, returned});
    returned = [];
  };
  const moveHead = (call, source, destination) => {
    towers[destination].unshift(towers[source].shift());
    call.move = moves.length;
    moves.push({call, stack: stack.slice()});
  };
  const moveTower = (k, source, destination, spare) => {
    const call = {disks: k, source, destination, spare, order: started++};
    stack.push(call);
    if (k === 1) {
      if (towers[destination].length === 0) {
        show('before');
      }
      moveHead(call, source, destination);
      if (towers[source].length === 0) {
        show('after');
      }
    } else {
      moveTower(k - 1, source, spare, destination);
      show('before');
      moveHead(call, source, destination);
      show('after');
      moveTower(k - 1, spare, destination, source);
    }
    stack.pop();
    returned.push(call);
  };
  moveTower(n, 0, 2, 1);
  return {displays, moves};
}

const plain = call => ({
  move: call.move,
  disks: call.disks,
  source: call.source,
  destination: call.destination,
  spare: call.spare,
});

// Every run up to 8 disks; one disk (a single call) is the edge where the
// run's call is also the one that shows both displays.
const SIZES = [1, 2, 3, 4, 5, 8];

test('the call of each move and the calls above it are the stack at that move', () => {
  for (const n of SIZES) {
    const {moves} = playRun(n);
    for (let k = 1; k < moves.length; k++) {
      const path = callPath(n, k);
      assert.deepEqual(path.map(plain), moves[k].stack.map(plain), `n ${n} move ${k}`);
      path.forEach((call, depth) => assert.equal(call.depth, depth));
    }
  }
});

test('a number that is no move of the run is refused', () => {
  // 0 and 2^n are one step outside the run at each end; 2.5 is no number
  // of a move at all.
  for (const move of [0, 8, 2.5, -1]) {
    assert.throws(() => callPath(3, move), RangeError, String(move));
  }
});

test('each call starts to show at its first display, or the next one after its move', () => {
  for (const n of SIZES) {
    const {displays, moves} = playRun(n);
    const shows = schedule(n);
    for (let k = 1; k < moves.length; k++) {
      const call = moves[k].call;
      let first = displays.findIndex(d => d.stack.includes(call));
      if (first < 0) {
        first = displays.findIndex(d => d.moves >= k);
        assert.equal(displays[first].moves, k, 'every state is shown');
      }
      assert.equal(firstDisplayOfCall(shows, n, k), first + 1, `n ${n} call ${k}`);
    }
  }
});

test("the rows at each display: active calls, the last move's call, calls returned since", () => {
  for (const n of [1, 2, 3, 4, 5, 7]) {
    const {displays, moves} = playRun(n);
    let before = null;
    displays.forEach((display, x) => {
      const inner = display.stack[display.stack.length - 1];
      const now = showingCall(display.moves, display.place === 'before');
      assert.equal(now, inner.move, `n ${n} display ${x + 1}: the call that shows`);
      const maker = display.moves > 0 ? moves[display.moves].call : null;
      const expected = [
        ...new Set([...display.stack, ...display.returned, ...(maker ? [maker] : [])]),
      ].sort((a, b) => a.order - b.order);
      const rows = stackRows(n, before, now, display.moves);
      assert.deepEqual(
        rows.map(r => [r.call.move, r.active, r.returned, r.made, r.shows]),
        expected.map(c => [
          c.move,
          display.stack.includes(c),
          display.returned.includes(c),
          c === maker,
          c === inner,
        ]),
        `n ${n} display ${x + 1}`,
      );
      before = now;
    });
  }
});

test('a call encloses exactly the calls made while it is active', () => {
  const n = 5;
  const {moves} = playRun(n);
  for (let a = 1; a < moves.length; a++) {
    for (let b = 1; b < moves.length; b++) {
      const within = moves[b].stack.includes(moves[a].call);
      assert.equal(encloses(callPath(n, a).at(-1), callPath(n, b).at(-1)), within, `${a} ${b}`);
    }
  }
});

test('the calls that wait fold, never one that shows, made the move or returned', () => {
  const row = flags => ({
    active: flags.includes('a'),
    made: flags.includes('m'),
    shows: flags.includes('s'),
    returned: flags.includes('r'),
  });
  const cases = [
    // Few enough rows: nothing folds.
    {rows: ['a', 'a', 'as'], limit: 3, fold: {start: 0, count: 0}},
    // One row over: folding one row into one line gains nothing.
    {rows: ['a', 'a', 'a', 'as'], limit: 4, fold: {start: 0, count: 0}},
    {rows: ['a', 'a', 'a', 'as'], limit: 3, fold: {start: 0, count: 2}},
    // The last waiting call stays, as the caller of the rows after it.
    {rows: ['a', 'a', 'a', 'a', 'as'], limit: 3, fold: {start: 0, count: 3}},
    // Only as many as the limit asks.
    {rows: ['a', 'a', 'a', 'a', 'a', 'as'], limit: 4, fold: {start: 0, count: 3}},
    // The longest run of waiting calls, after the call that made the move.
    {rows: ['a', 'am', 'a', 'a', 'a', 'a', 'as'], limit: 3, fold: {start: 2, count: 3}},
    // Returned calls never fold.
    {rows: ['a', 'a', 'r', 'r', 'r', 'rm', 'as'], limit: 3, fold: {start: 0, count: 0}},
  ];
  for (const {rows, limit, fold} of cases) {
    assert.deepEqual(foldedRows(rows.map(row), limit), fold, rows.join(' '));
  }
});

test('a point of the map names the call drawn there, and the marker stands on it', () => {
  for (const n of [1, 3, 6, 10, 16]) {
    assert.ok(mapHeight(n) > 0);
    const last = 2 ** n - 1;
    // Every call up to 10 disks; at 16, the first, the run's own and the
    // last, and calls of the deepest row on either side of the middle.
    const calls =
      n <= 10
        ? [...Array(last).keys()].map(k => k + 1)
        : [1, 2 ** (n - 1) - 1, 2 ** (n - 1), 2 ** (n - 1) + 1, last];
    for (const k of calls) {
      const {x, y} = callPoint(n, k);
      assert.equal(callAtPoint(n, x, y), k, `n ${n} call ${k}`);
      // A little off the point, still within its row and its place.
      const spread = MAP_WIDTH / 2 ** (n + 1);
      assert.equal(callAtPoint(n, x + spread * 0.9, y + 5), k, `n ${n} call ${k}, right`);
      assert.equal(callAtPoint(n, x - spread * 0.9, y - 5), k, `n ${n} call ${k}, left`);
      const marker = markerAttributes(n, k);
      assert.deepEqual([Number(marker.cx), Number(marker.cy)], [Number(x.toFixed(1)), y]);
      assert.equal(marker.d.split('L').length, callPath(n, k).length);
    }
    // Beyond the map's edges: the row's first and last calls.
    assert.equal(callAtPoint(n, -50, 1e6), 1);
    assert.equal(callAtPoint(n, MAP_WIDTH + 50, 1e6), last);
  }
});
