// list_hanoi's exchange sort, replayed from the comparisons that the
// drawer's reader found in its output.

// The exchange sort replayed: the contents (value and tag) of each position
// before the first comparison and after each one. `steps` holds each
// comparison as [i, j, exchanged].
export function sortContents(generated, steps) {
  const contents = generated.map(node => ({data: node.data, tag: node.tag}));
  const after = [contents.map(c => ({...c}))];
  for (const [i, j, exchanged] of steps) {
    if (exchanged) {
      [contents[i], contents[j]] = [contents[j], contents[i]];
    }
    after.push(contents.map(c => ({...c})));
  }
  return after;
}
