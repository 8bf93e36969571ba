// The lines of move_tower and move_head that the towers' code panel marks,
// found by what they call through the shared code panel's probes. Each
// function comes as the drawer takes it from its file: {file, name,
// firstLine, text}. A function whose lines cannot all be placed, or whose
// calls stand in another order, throws: the page never marks a line that
// it guessed.

import {codeTable} from './code.js';

// The probes: move_tower's four show_towers calls (a call of one disk's
// before and after its move, then a longer call's), its two move_head
// calls (one disk's, a longer call's) and its two recursive calls; the
// line of move_head that takes the copy's block and the one that frees
// the old node.
export const TOWER_PROBES = {
  shows: {in: 'move_tower', calls: 'show_towers', count: 4},
  moves: {in: 'move_tower', calls: 'move_head', count: 2},
  recursions: {in: 'move_tower', calls: 'move_tower', count: 2},
  alloc: {in: 'move_head', calls: 'alloc_node_or_exit'},
  free: {in: 'move_head', calls: 'del_head'},
};

// The marked lines by the file's numbers, each named for what it does.
export function placeTowerCode(moveTower, moveHead) {
  const table = codeTable([moveTower, moveHead], TOWER_PROBES);
  const [leafBefore, leafAfter, before, after] = table.shows;
  const [leafMove, move] = table.moves;
  const [first, second] = table.recursions;
  const order = [leafBefore, leafMove, leafAfter, first, before, move, after, second];
  if (order.some((line, i) => i > 0 && order[i - 1] >= line)) {
    throw new Error(
      `${moveTower.file}: ${moveTower.name}'s calls are not in the order that the page marks`,
    );
  }
  return {
    leafBefore,
    leafAfter,
    before,
    after,
    leafMove,
    move,
    first,
    second,
    alloc: table.alloc,
    free: table.free,
  };
}

// The line (in the file) that writes a display: the show_towers of the
// call that shows it, of one disk or more, before or after its move.
export function showLine(places, disks, beforeItsMove) {
  if (disks === 1) {
    return beforeItsMove ? places.leafBefore : places.leafAfter;
  }
  return beforeItsMove ? places.before : places.after;
}

// The line at which a call waits for its first or its second recursive
// call.
export function waitLine(places, firstCall) {
  return firstCall ? places.first : places.second;
}

// The move_head call of a call of `disks` disks.
export function moveLine(places, disks) {
  return disks === 1 ? places.leafMove : places.move;
}
