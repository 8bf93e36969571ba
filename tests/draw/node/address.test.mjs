// The page's address: reading a frame from it, and the writer that keeps
// within the browser's rate while the last frame asked for is always the
// one written.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {makeHashWriter, parseHash} from '../../../draw/address.js';

test('parseHash', () => {
  const names = ['xor', 'sort', 'towers', 'bst'];
  const cases = [
    ['#towers/17', {name: 'towers', index: 16}],
    // A story with no number opens at its first frame.
    ['#bst', {name: 'bst', index: 0}],
    ['#sort', {name: 'sort', index: 0}],
    ['#xor/1', {name: 'xor', index: 0}],
    ['#towers/0', {name: 'towers', index: 0}],
    // Past the end: the caller bounds it to the last frame.
    ['#towers/999999', {name: 'towers', index: 999998}],
    ['#towers/', null],
    ['#towers/1x', null],
    ['#heap/3', null],
    ['#', null],
    ['', null],
    [undefined, null],
  ];
  for (const [hash, wanted] of cases) {
    assert.deepEqual(parseHash(hash, names), wanted, String(hash));
  }
});

// A clock and an address under the test's hand: `drops` tells which
// replace calls the browser ignores.
function fakeIo(drops = () => false) {
  const io = {t: 0, hash: '', calls: [], timers: new Map(), next: 1};
  io.replace = h => {
    io.calls.push([io.t, h]);
    if (!drops(io.calls.length)) {
      io.hash = h;
    }
  };
  io.read = () => io.hash;
  io.now = () => io.t;
  io.setTimer = (f, ms) => {
    io.timers.set(io.next, [io.t + ms, f]);
    return io.next++;
  };
  io.clearTimer = id => io.timers.delete(id);
  io.advance = ms => {
    const end = io.t + ms;
    for (;;) {
      const due = [...io.timers].filter(([, [at]]) => at <= end).sort((a, b) => a[1][0] - b[1][0]);
      if (due.length === 0) {
        break;
      }
      const [id, [at, f]] = due[0];
      io.timers.delete(id);
      io.t = at;
      f();
    }
    io.t = end;
  };
  return io;
}

const limits = {gap: 250, burst: 120, window: 10000};

test('writes at once within the burst, then one a gap, the last one kept', () => {
  const io = fakeIo();
  const w = makeHashWriter(io, limits);
  // 60 frames a second for 20 s: 1200 asks.
  let late = 0;
  for (let i = 1; i <= 1200; i++) {
    w.write(`#towers/${i}`);
    if (i <= limits.burst) {
      assert.equal(io.hash, `#towers/${i}`, 'within the burst: written at once');
    }
    late += io.hash === `#towers/${i}` ? 0 : 1;
    io.advance(1000 / 60);
  }
  assert.ok(late > 0, 'past the burst, some asks wait');
  io.advance(1000);
  assert.equal(io.hash, '#towers/1200');
  // Chromium's limit: no more than 200 in any 10 s.
  for (const [start] of io.calls) {
    const within = io.calls.filter(([t]) => t >= start && t < start + limits.window).length;
    assert.ok(within <= limits.burst + limits.window / limits.gap + 1, `${within} from ${start}`);
  }
  // A quiet window later, the burst is there again.
  io.advance(limits.window);
  w.write('#towers/1');
  assert.equal(io.hash, '#towers/1');
});

test('a flush writes at once; a dropped write is made again', () => {
  const io = fakeIo();
  const w = makeHashWriter(io, {gap: 250, burst: 1, window: 10000});
  w.write('#bst/1');
  io.advance(10);
  w.write('#bst/2');
  assert.equal(io.hash, '#bst/1', 'past the burst, within the gap: not yet');
  w.flush();
  assert.equal(io.hash, '#bst/2');
  io.advance(1000);
  assert.equal(io.calls.length, 2, 'nothing left to write after the flush');
  // The browser drops the next two calls.
  const dropping = fakeIo(n => n <= 2);
  const d = makeHashWriter(dropping, limits);
  d.write('#sort/4');
  assert.equal(dropping.hash, '');
  dropping.advance(1000);
  assert.equal(dropping.hash, '#sort/4');
  assert.equal(dropping.calls.length, 3);
  // An address already right is not written again.
  d.write('#sort/4');
  d.flush();
  assert.equal(dropping.calls.length, 3);
});
