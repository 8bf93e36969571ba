// The heap blocks of a Hanoi run as list_hanoi printed them. move_head
// takes a block for the copy (put_at_head(alloc_node_or_exit(...))) before
// del_head frees the old node, so a copy never gets the block that its own
// move frees; malloc may hand it the block that the move before freed.
//
// Blocks are named by their index in the run's list of addresses; moves
// are numbered from 1, disks by rank from 0 (move k moves disk d, the lowest
// set bit of k).

// The block that each move's copy got and the block that it freed, from
// `start` (the block of each disk's node in the sorted list) and
// `copyOf(k)` (the block of move k's copy, as the display after it
// printed): {got, freed}, each indexed by the move, entry 0 unused.
export function blockMoves(start, copyOf, moves) {
  const got = new Int32Array(moves + 1);
  const freed = new Int32Array(moves + 1);
  const at = Int32Array.from(start);
  for (let k = 1; k <= moves; k++) {
    const disk = 31 - Math.clz32(k & -k);
    got[k] = copyOf(k);
    freed[k] = at[disk];
    at[disk] = got[k];
  }
  return {got, freed};
}

// The answer to "which block does move k's copy get?": 'freed' when it is
// the block that move k - 1 freed, 'new' otherwise. Move 1 has no move
// before it, and null is returned.
export function copyBlockAnswer(history, k) {
  if (k < 2) {
    return null;
  }
  return history.got[k] === history.freed[k - 1] ? 'freed' : 'new';
}

// What a block that holds no disk after `m` moves has been: freed by move
// `freedAt` (the last before or at m), or not yet handed out, move
// `firstAt`'s copy getting it first (0 when no move does). Blocks that a
// disk holds are not asked about.
export function blockPast(history, block, m) {
  let freedAt = 0;
  for (let k = m; k >= 1 && freedAt === 0; k--) {
    if (history.freed[k] === block) {
      freedAt = k;
    }
  }
  if (freedAt !== 0) {
    return {freedAt, firstAt: 0};
  }
  let firstAt = 0;
  for (let k = 1; k < history.got.length && firstAt === 0; k++) {
    if (history.got[k] === block) {
      firstAt = k;
    }
  }
  return {freedAt: 0, firstAt};
}

// An address as an offset from `lowest`, both texts of printf's %p:
// "+0x1a0". An address is wider than a double keeps exact, so BigInt.
export function offsetText(address, lowest) {
  return '+0x' + (BigInt(address) - BigInt(lowest)).toString(16);
}

// The lowest of the addresses (texts of %p).
export function lowestAddress(addresses) {
  return addresses.reduce((low, a) => (BigInt(a) < BigInt(low) ? a : low));
}
