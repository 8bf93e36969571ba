// The schedule of a Hanoi run as the node tests compute it.

// The schedule's table by its recursion: a call of k disks shows what its
// two calls show and its own two displays; a call of one disk shows before
// its move onto an empty tower and after one that empties its source.
export function schedule(n) {
  const shows = [[0, 0, 0, 0, 0, 0, 0, 0]];
  for (let k = 1; k <= n; k++) {
    shows.push(
      [0, 1, 2, 3, 4, 5, 6, 7].map(bits => {
        const [source, destination, spare] = [bits & 1, bits & 2, bits & 4].map(Boolean);
        if (k === 1) {
          return (destination ? 1 : 0) + (source ? 1 : 0);
        }
        const first = (destination ? 4 : 0) | (spare ? 2 : 0);
        const second = (source ? 4 : 0) | (spare ? 1 : 0);
        return shows[k - 1][first] + 2 + shows[k - 1][second];
      }),
    );
  }
  return shows;
}
