// The calls of move_tower in a run of n disks, each named by the number of
// the move that its own move_head makes.
//
// A call of k disks moves k - 1 disks away, makes its own move, and moves
// the k - 1 disks back on top: taken in the order of their moves, the
// 2^n - 1 calls are the run's moves 1 to 2^n - 1. The run's own call is
// move 2^(n-1); the calls of k disks are the odd multiples of 2^(k-1). So a
// call's number alone gives its depth, its towers, its place in the tree
// and the range of moves made while it is active, each in O(n).
//
// Towers are 0, 1, 2 (Tower 1, 2, 3 on the page); moves and displays are
// numbered from 1. `shows` is the run's schedule: shows[k][bits] is how many
// displays a call of k disks writes, bits 1, 2 and 4 telling whether its
// source, its destination and its spare hold no disk but those it moves.

// The call of move `move` and the calls above it, the run's own first:
// each {move, disks, depth, source, destination, spare}. A number that is
// no move of the run throws a RangeError.
export function callPath(n, move) {
  if (!Number.isInteger(move) || move < 1 || move >= 2 ** n) {
    throw new RangeError(`no move ${move} in a run of ${n} disks`);
  }
  const path = [];
  let [source, destination, spare] = [0, 2, 1];
  let own = 2 ** (n - 1);
  for (let disks = n; ; disks--) {
    path.push({move: own, disks, depth: n - disks, source, destination, spare});
    if (move === own) {
      return path;
    }
    const half = 2 ** (disks - 2);
    if (move < own) {
      // The first recursive call: from the source onto the spare.
      [destination, spare] = [spare, destination];
      own -= half;
    } else {
      // The second: from the spare onto the destination.
      [source, spare] = [spare, source];
      own += half;
    }
  }
}

// The call of move `move` alone.
export function callOfMove(n, move) {
  const path = callPath(n, move);
  return path[path.length - 1];
}

// The first and last moves made while `call` is active.
export function movesOf(call) {
  const half = 2 ** (call.disks - 1);
  return {first: call.move - half + 1, last: call.move + half - 1};
}

// Whether call `a` is active whenever call `b` is, itself included: the
// own moves of a call's descendants, and of no other call, fall in its range.
export function encloses(a, b) {
  const {first, last} = movesOf(a);
  return b.move >= first && b.move <= last;
}

function bits(sourceBare, destinationBare, spareBare) {
  return (sourceBare ? 1 : 0) | (destinationBare ? 2 : 0) | (spareBare ? 4 : 0);
}

// The display (from 1) at which call `move` starts to show: its own first
// display, or, for a call of one disk that writes none, the next display of
// the run, which shows the towers right after its move (every state is
// shown).
export function firstDisplayOfCall(shows, n, move) {
  const path = callPath(n, move);
  const bare = [true, true, true];
  let before = 0;
  for (let i = 0; i + 1 < path.length; i++) {
    const call = path[i];
    if (path[i + 1].move < call.move) {
      // This call's own disk stays below, on its source.
      bare[call.source] = false;
    } else {
      // Its first call and its own two displays came before; its own disk
      // is on its destination.
      before += shows[call.disks - 1][bits(false, bare[call.spare], bare[call.destination])] + 2;
      bare[call.destination] = false;
    }
  }
  return before + 1;
}

// The calls that the page lists at a display, in the order of a walk of
// the call tree (a call before those it makes): the calls active at it, the
// call that made the last move, and the calls that returned since the
// display before. `now` and `before` are the innermost calls of this
// display and of the one before it (`before` null at the first display),
// `moves` the moves made at this display. Each row is {call, active,
// returned, made, shows}: `shows` marks the call that writes this display.
export function stackRows(n, before, now, moves) {
  const rows = new Map();
  // A call's row, made when the call is first met; a path lists a call's
  // callers before it, so theirs are made first.
  const row = call => {
    if (!rows.has(call.move)) {
      rows.set(call.move, {call, active: false, returned: false, made: false, shows: false});
    }
    return rows.get(call.move);
  };
  if (before !== null) {
    for (const call of callPath(n, before)) {
      row(call).returned = true;
    }
  }
  if (moves > 0) {
    const path = callPath(n, moves);
    path.forEach(row);
    Object.assign(row(path[path.length - 1]), {made: true, returned: true});
  }
  for (const call of callPath(n, now)) {
    Object.assign(row(call), {active: true, returned: false});
  }
  rows.get(now).shows = true;
  return [...rows.values()].sort((a, b) => treeOrder(a.call, b.call));
}

// A call before the calls it makes, and otherwise in the order of moves.
function treeOrder(a, b) {
  if (encloses(a, b) && a.move !== b.move) {
    return -1;
  }
  if (encloses(b, a) && a.move !== b.move) {
    return 1;
  }
  return a.move - b.move;
}

// The rows that fold into one line so that at most `limit` lines show:
// {start, count}, count 0 when none. Only calls that merely wait in a
// recursive call fold (none that shows the display, made the move or
// returned), from the start of the longest run of them, the last of the
// run kept as the context of the rows after it; never a single row.
export function foldedRows(rows, limit) {
  const waits = r => r.active && !r.made && !r.shows && !r.returned;
  let best = {start: 0, length: 0};
  for (let i = 0; i < rows.length;) {
    let j = i;
    while (j < rows.length && waits(rows[j])) {
      j++;
    }
    if (j - i > best.length) {
      best = {start: i, length: j - i};
    }
    i = Math.max(j, i + 1);
  }
  const count = Math.min(best.length - 1, rows.length - limit + 1);
  return count >= 2 ? {start: best.start, count} : {start: 0, count: 0};
}

// The innermost call that writes display `at`, whose innermost call is
// before or after its move with `moves` moves made.
export function showingCall(moves, beforeItsMove) {
  return beforeItsMove ? moves + 1 : moves;
}
