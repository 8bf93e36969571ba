// The Towers of Hanoi run of list_hanoi, computed from a display's number
// and the run's schedule, the table that the drawer hands the page.
//
// list_hanoi moves n disks from Tower 1 to Tower 3 with move_tower (in
// list_hanoi/func.cpp): a call for k disks moves k - 1 disks to the spare,
// shows the towers, moves its own disk, shows the towers again, and moves
// the k - 1 disks onto it. A call for one disk shows the towers before its
// move only when its destination is empty, and after it only when its
// source has become empty. `schedule[k][c]` is how many displays a call of
// k disks shows (k from 0 to n), in case c: bit 1 when its source holds no
// disk but those it moves, 2 when its destination holds none of the
// others, 4 when its spare holds none. Nothing here walks the run from its
// start: the state after m moves, the chain of calls at a display and the
// display of a move are each found in a few steps for each disk (O(n)).
//
// Towers are numbered 0, 1, 2 (Tower 1, 2, 3 on the page); disks by rank
// from 0, disk 0 the smallest, the head of the sorted list; moves from 1
// to 2^n - 1 (m moves made, from 0); displays from 1 to `displays`.

const SOURCE_BARE = 1;
const DESTINATION_BARE = 2;
const SPARE_BARE = 4;

// The model of a run of n disks (1 or more) with its schedule.
export function hanoiModel(n, schedule) {
  const shows = (k, sourceBare, destinationBare, spareBare) =>
    schedule[k][
      (sourceBare ? SOURCE_BARE : 0) |
        (destinationBare ? DESTINATION_BARE : 0) |
        (spareBare ? SPARE_BARE : 0)
    ];
  const moves = 2 ** n - 1;
  const displays = shows(n, true, true, true);

  // How many times disk d has moved after m moves: it moves at moves 2^d,
  // 3 * 2^d, 5 * 2^d...
  const timesMoved = (d, m) => Math.floor((m + 2 ** d) / 2 ** (d + 1));

  // The tower that disk d stands on after m moves. It always turns the same
  // way round the three towers: 0 -> 2 -> 1 -> 0 when n - 1 - d is even,
  // else 0 -> 1 -> 2.
  function towerOf(d, m) {
    const round = (n - 1 - d) % 2 === 0 ? [0, 2, 1] : [0, 1, 2];
    return round[timesMoved(d, m) % 3];
  }

  // The number of disk d's last move within the first m (0 when it has not
  // moved).
  function lastMoveOf(d, m) {
    const times = timesMoved(d, m);
    return times === 0 ? 0 : (2 * times - 1) * 2 ** d;
  }

  // The towers after m moves, each a list of disks, top (head) first.
  function stateAfter(m) {
    const towers = [[], [], []];
    for (let d = 0; d < n; d++) {
      towers[towerOf(d, m)].push(d);
    }
    return towers;
  }

  // Move k (1 to 2^n - 1): its disk, the lowest set bit of k, and its towers.
  function move(k) {
    let d = 0;
    while (Math.floor(k / 2 ** d) % 2 === 0) {
      d++;
    }
    return {disk: d, from: towerOf(d, k - 1), to: towerOf(d, k)};
  }

  // Display x (1 to `displays`): the chain of active calls, outermost
  // first, each {n (its disks), source, destination, spare, step}, and how
  // many moves were made before it. A call's step is 'first' or 'second'
  // (in that recursive call), 'before' or 'after' (showing the towers
  // around its own move); a one-disk call's is 'before' or 'after' too.
  function display(x) {
    const chain = [];
    let [source, destination, spare] = [0, 2, 1];
    let bare = [true, true, true];
    let done = 0;
    let left = x - 1;
    for (let k = n; ; k--) {
      const call = {n: k, source, destination, spare, step: ''};
      chain.push(call);
      if (k === 1) {
        if (bare[destination] && left === 0) {
          call.step = 'before';
        } else {
          call.step = 'after';
          done += 1;
        }
        return {chain, moves: done};
      }
      // The first recursive call moves k - 1 disks from the source to the
      // spare: the source still holds this call's disk; the second moves
      // them onto the destination, which then holds it.
      const first = shows(k - 1, false, bare[spare], bare[destination]);
      if (left < first) {
        call.step = 'first';
        bare = withBare(bare, source, false);
        [destination, spare] = [spare, destination];
      } else if (left === first || left === first + 1) {
        call.step = left === first ? 'before' : 'after';
        done += 2 ** (k - 1) - (left === first ? 1 : 0);
        return {chain, moves: done};
      } else {
        call.step = 'second';
        left -= first + 2;
        done += 2 ** (k - 1);
        bare = withBare(bare, destination, false);
        [source, spare] = [spare, source];
      }
    }
  }

  // The first display that shows the state after m moves: displays show
  // ever more moves, so a halving search finds it.
  function displayOfMove(m) {
    let [low, high] = [1, displays];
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
