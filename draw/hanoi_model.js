// The Towers of Hanoi run of list_hanoi, computed from a display's index.
//
// list_hanoi moves n disks from Tower 1 to Tower 3 with move_tower (in
// list_hanoi/func.cpp): a call for n disks moves n - 1 disks to the spare,
// shows the towers, moves its own disk, shows the towers again, and moves
// the n - 1 disks onto it. A call for one disk shows the towers before its
// move only when its destination is empty, and after it only when its
// source has become empty. Nothing here walks the run from its start: the
// state after m moves, the chain of calls at a display and the display of a
// move are each found in a few steps for each disk (O(n)).
//
// Towers are numbered 0, 1, 2 here (Tower 1, 2, 3 on the page); disks 1 to
// n, disk 1 the smallest, the head of the sorted list.

// How many displays a call of move_tower for `n` disks writes. `sourceBare`
// and the others tell whether that tower holds no disk of the callers (a
// one-disk call looks at its destination and its source being empty). The
// counts are kept by n and the three flags: at most 8 n of them.
export function makeDisplayCounter() {
  const known = new Map();
  function count(n, sourceBare, destinationBare, spareBare) {
    if (n === 1) {
      return (destinationBare ? 1 : 0) + (sourceBare ? 1 : 0);
    }
    const key = n * 8 + (sourceBare ? 4 : 0) + (destinationBare ? 2 : 0) + (spareBare ? 1 : 0);
    if (!known.has(key)) {
      // The first call moves n - 1 disks from the source to the spare: the
      // source still holds this call's disk n; the second moves them from
      // the spare onto the destination, which then holds disk n.
      known.set(
        key,
        count(n - 1, false, spareBare, destinationBare) +
          2 +
          count(n - 1, spareBare, false, sourceBare),
      );
    }
    return known.get(key);
  }
  return count;
}

// The model of a run of n disks.
export function hanoiModel(n) {
  const count = makeDisplayCounter();
  const moves = 2 ** n - 1;
  const displays = count(n, true, true, true);

  // The tower that disk d stands on after m moves. Disk d moves at moves
  // 2^(d-1), 3 * 2^(d-1), 5 * 2^(d-1)...; it always turns the same way round
  // the three towers: 0 -> 2 -> 1 -> 0 when n - d is even, else 0 -> 1 -> 2.
  function towerOf(d, m) {
    const step = 2 ** (d - 1);
    const times = Math.floor((m + step) / (2 * step));
    const round = (n - d) % 2 === 0 ? [0, 2, 1] : [0, 1, 2];
    return round[times % 3];
  }

  // How many times disk d has moved after m moves, and the number of its
  // last move (0 when it has not moved).
  function lastMoveOf(d, m) {
    const step = 2 ** (d - 1);
    const times = Math.floor((m + step) / (2 * step));
    return times === 0 ? 0 : (2 * times - 1) * step;
  }

  // The towers after m moves, each a list of disks head (top) first.
  function stateAfter(m) {
    const towers = [[], [], []];
    for (let d = 1; d <= n; d++) {
      towers[towerOf(d, m)].push(d);
    }
    return towers;
  }

  // Move k (1 to 2^n - 1): its disk, the lowest set bit of k, and its towers.
  function move(k) {
    let d = 1;
    while ((k & (2 ** (d - 1))) === 0) {
      d++;
    }
    return {number: k, disk: d, from: towerOf(d, k - 1), to: towerOf(d, k)};
  }

  // Display x (from 0): the chain of active calls, outermost first, each
  // {n, source, destination, spare, step}, and how many moves were made
  // before it. A call's step is 'first' or 'second' (in that recursive
  // call), 'before' or 'after' (showing the towers around its own move); a
  // one-disk call's is 'before' or 'after' too.
  function display(x) {
    const chain = [];
    let [source, destination, spare] = [0, 2, 1];
    let bare = [true, true, true];
    let done = 0;
    for (let k = n; ; k--) {
      const call = {n: k, source, destination, spare, step: ''};
      chain.push(call);
      if (k === 1) {
        if (bare[destination] && x === 0) {
          call.step = 'before';
        } else {
          call.step = 'after';
          done += 1;
        }
        return {chain, moves: done};
      }
      const first = count(k - 1, false, bare[spare], bare[destination]);
      if (x < first) {
        call.step = 'first';
        bare = withBare(bare, source, false);
        [destination, spare] = [spare, destination];
      } else if (x === first || x === first + 1) {
        call.step = x === first ? 'before' : 'after';
        done += 2 ** (k - 1) - (x === first ? 1 : 0);
        return {chain, moves: done};
      } else {
        call.step = 'second';
        x -= first + 2;
        done += 2 ** (k - 1);
        bare = withBare(bare, destination, false);
        [source, spare] = [spare, source];
      }
    }
  }

  // The first display that shows the state after m moves: displays show
  // ever more moves, so a halving search finds it.
  function displayOfMove(m) {
    let [low, high] = [0, displays - 1];
    while (low < high) {
      const middle = Math.floor((low + high) / 2);
      if (display(middle).moves < m) {
        low = middle + 1;
      } else {
        high = middle;
      }
    }
    return low;
  }

  return {n, moves, displays, towerOf, lastMoveOf, stateAfter, move, display, displayOfMove};
}

function withBare(bare, tower, value) {
  const copy = bare.slice();
  copy[tower] = value;
  return copy;
}
