// The lines of move_tower and move_head that the towers' code panel marks,
// found by what they call. Each function comes as the drawer takes it from
// its file: {file, name, firstLine, text}, firstLine the file's number of
// the text's first line. A function whose lines cannot all be placed
// throws: the page never marks a line that it guessed.

// The code's part of a line: what stands before a // comment.
function codeOf(line) {
  const comment = line.indexOf('//');
  return comment < 0 ? line : line.slice(0, comment);
}

// The numbers (in the file) of the lines after the definition's that call
// `callee`.
function callsOf(fn, callee) {
  const lines = fn.text.split('\n');
  const head = lines.findIndex(l => /^\S/.test(l) && codeOf(l).includes(fn.name + '('));
  if (head < 0) {
    throw new Error(`${fn.file}: no definition of ${fn.name} in its text`);
  }
  const found = [];
  lines.forEach((line, i) => {
    if (i > head && codeOf(line).includes(callee + '(')) {
      found.push(fn.firstLine + i);
    }
  });
  return found;
}

function exactly(fn, callee, count) {
  const found = callsOf(fn, callee);
  if (found.length !== count) {
    throw new Error(
      `${fn.file}: ${fn.name} calls ${callee} on ${found.length} lines, ` +
        `not the ${count} that the page marks`,
    );
  }
  return found;
}

// The marked lines: the four show_towers calls (a call of one disk's before
// and after its move, then a longer call's), the two move_head calls (one
// disk's, a longer call's), the two recursive calls, and move_head's line
// that takes the copy's block and the one that frees the old node.
export function placeTowerCode(moveTower, moveHead) {
  const [leafBefore, leafAfter, before, after] = exactly(moveTower, 'show_towers', 4);
  const [leafMove, move] = exactly(moveTower, 'move_head', 2);
  const [first, second] = exactly(moveTower, moveTower.name, 2);
  const [alloc] = exactly(moveHead, 'alloc_node_or_exit', 1);
  const [free] = exactly(moveHead, 'del_head', 1);
  if (!(
    leafBefore < leafMove &&
    leafMove < leafAfter &&
    leafAfter < first &&
    first < before &&
    before < move &&
    move < after &&
    after < second
  )) {
    throw new Error(
      `${moveTower.file}: ${moveTower.name}'s calls are not in the order ` + 'that the page marks',
    );
  }
  return {leafBefore, leafAfter, before, after, leafMove, move, first, second, alloc, free};
}

// The line (in the file) that writes a display: the show_towers of the
// call that shows it, of one disk or more, before or after its move.
export function showLine(places, disks, beforeItsMove) {
  if (disks === 1) {
    return beforeItsMove ? places.leafBefore : places.leafAfter;
  }
  return beforeItsMove ? places.before : places.after;
}

// The line at which a call of `disks` disks waits for its recursive call.
export function waitLine(places, firstCall) {
  return firstCall ? places.first : places.second;
}

// The move_head call of a call of `disks` disks.
export function moveLine(places, disks) {
  return disks === 1 ? places.leafMove : places.move;
}
