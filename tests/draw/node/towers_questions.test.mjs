// The towers' questions in predict mode, against a run of move_tower
// played here on a heap of its own: at each display after a move, the
// tower its disk leaves and the one it goes to, and, once the learner
// asks for it, whether the copy gets the block that the move before freed;
// nothing at the first display or at a repeat.
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import {test} from 'node:test';

import {towersStory} from '../../../draw/story_towers.js';
import {schedule} from './schedule.mjs';

const DIGITS = '0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-_';

// move_tower on arrays, each move's copy taking its block by `take` (from
// the blocks freed, oldest first; undefined for a new one): the displays'
// moves made, each move's disk, towers and copy block, and the block each
// move freed.
function playRun(n, take) {
  const towers = [[...Array(n).keys()].map(d => ({disk: d, block: d})), [], []];
  const free = [];
  let next = n;
  const displays = [];
  const moves = [null];
  const moveHead = (source, destination) => {
    const old = towers[source][0];
    const taken = take(free);
    const block = taken === undefined ? next++ : taken;
    towers[destination].unshift({disk: old.disk, block});
    towers[source].shift();
    free.push(old.block);
    moves.push({disk: old.disk, from: source, to: destination, block, freed: old.block});
  };
  const moveTower = (k, source, destination, spare) => {
    if (k === 1) {
      if (towers[destination].length === 0) {
        displays.push(moves.length - 1);
      }
      moveHead(source, destination);
      if (towers[source].length === 0) {
        displays.push(moves.length - 1);
      }
      return;
    }
    moveTower(k - 1, source, spare, destination);
    displays.push(moves.length - 1);
    moveHead(source, destination);
    displays.push(moves.length - 1);
    moveTower(k - 1, spare, destination, source);
  };
  moveTower(n, 0, 2, 1);
  return {displays, moves, blocks: next};
}

const FUNC_CPP = readFileSync(new URL('../../../list_hanoi/func.cpp', import.meta.url), 'utf8');

function codeOf(name) {
  const lines = FUNC_CPP.split('\n');
  const start = lines.findIndex(l => l.startsWith('void ' + name + '('));
  const end = lines.indexOf('}', start);
  return {
    file: 'list_hanoi/func.cpp',
    name,
    firstLine: start + 1,
    text: lines.slice(start, end + 1).join('\n'),
  };
}

// The page's data of that run, as the drawer writes it.
function runData(n, played) {
  const address = block => '0x5580' + (0xa2b4c000 + block * 0x30).toString(16);
  return {
    second: 1700000000,
    code: [codeOf('move_head'), codeOf('move_tower')],
    hanoi: {
      length: n,
      limit: 16,
      sorted: [...Array(n).keys()].map(d => ({data: 10 + d, tag: 'ABCDEFGHI', self: address(d)})),
      sort: [[0, 1, 1]],
      played: true,
      schedule: schedule(n),
      addresses: [...Array(played.blocks).keys()].map(address),
      moveWidth: 1,
      moveDigits: DIGITS,
      moves: played.moves
        .slice(1)
        .map(m => DIGITS[m.block])
        .join(''),
    },
  };
}

// The story with its panels' listeners on a stand-in for the page, whose
// "ask the address" box is then ticked.
function storyAskingAddresses(run) {
  const story = towersStory(run);
  const handlers = {};
  const root = {addEventListener: (type, handler) => (handlers[type] = handler)};
  globalThis.document = {getElementById: () => null};
  story.shown(0, {root, refresh: () => {}, go: () => {}});
  handlers.change({target: {id: 'ask-address', checked: true}});
  return story;
}

const ALLOCATORS = {
  // glibc's: the block freed last comes back first.
  lastFreed: free => free.pop(),
  // One that hands out the oldest freed block once three wait.
  oldestFreed: free => (free.length > 2 ? free.shift() : undefined),
};

test("each display after a move asks the move's towers, and the copy's block when asked to", () => {
  const answers = {lastFreed: {r: 0, n: 0}, oldestFreed: {r: 0, n: 0}};
  for (const [name, take] of Object.entries(ALLOCATORS)) {
    for (const n of [1, 3, 5]) {
      const played = playRun(n, take);
      const run = runData(n, played);
      const plain = towersStory(run);
      const asking = storyAskingAddresses(run);
      assert.equal(plain.count, played.displays.length);
      played.displays.forEach((m, x) => {
        const where = `${name} n ${n} display ${x + 1}`;
        const repeat = x > 0 && played.displays[x - 1] === m;
        if (m === 0 || repeat) {
          assert.equal(plain.question(x), null, where);
          assert.equal(asking.question(x), null, where);
          return;
        }
        const move = played.moves[m];
        for (const story of [plain, asking]) {
          const q = story.question(x);
          assert.deepEqual(
            q.choices.map(c => c.key),
            ['1', '2', '3'],
          );
          assert.equal(q.answer, String(move.from + 1), where);
          assert.equal(q.then.answer, String(move.to + 1), where);
          const address = q.then.then;
          if (story === plain || m === 1) {
            assert.equal(address, undefined, where);
            continue;
          }
          const reused = move.block === played.moves[m - 1].freed;
          assert.deepEqual(
            address.choices.map(c => c.key),
            ['r', 'n'],
          );
          assert.equal(address.answer, reused ? 'r' : 'n', where);
          // The explanation names the address the run printed for the copy.
          assert.ok(address.explain.includes(run.hanoi.addresses[move.block]), where);
          answers[name][address.answer]++;
        }
      });
    }
  }
  // glibc's allocator always hands back the block freed last, the other
  // never: both answers were graded.
  assert.deepEqual([answers.lastFreed.n, answers.oldestFreed.r], [0, 0]);
  assert.ok(answers.lastFreed.r > 0 && answers.oldestFreed.n > 0);
});
