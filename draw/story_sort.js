// list_hanoi's exchange sort: a frame a comparison and one an exchange,
// over the generated list's nodes, which keep their addresses.
import {noteStory, panel, pre} from './panels.js';
import {sortContents} from './sort_model.js';
import {listSvg} from './views.js';

export function sortStory(run) {
  const h = run.hanoi;
  if (h.length === 0) {
    return noteStory(
      'sort',
      "This second draws no list: list_hanoi's first draw " +
        'was 75 or more, so it printed an empty list twice and ended with No linked list.',
      [...h.generatedLines, ...h.sortedLines, 'No linked list'],
    );
  }
  const contents = sortContents(h.generated, h.sort);
  const exchanges = h.sort.filter(s => s[2]).length;
  const frames = [{kind: 'start', after: 0}];
  let done = 0;
  h.sort.forEach((s, k) => {
    frames.push({kind: 'compare', k, after: k});
    if (s[2]) {
      done += 1;
      frames.push({kind: 'exchange', k, after: k + 1, done});
    }
  });
  frames.push({kind: 'end', after: h.sort.length});
  const printed = panel(
    'What list_hanoi printed',
    pre(h.generatedLines, -1, 'lines') + pre(h.sortedLines, -1, 'sorted-lines'),
    'printed',
  );
  return {
    name: 'sort',
    unit: 'step',
    count: frames.length,
    render(x) {
      const f = frames[x];
      const now = contents[f.after];
      const marks = [];
      const notes = [];
      let event;
      if (f.kind === 'start') {
        event =
          `The list as list_hanoi generated it: ${h.length} node${h.length > 1 ? 's' : ''}` +
          ' at their printed addresses. sort compares positions i < j and exchanges the ' +
          'contents (value and tag) when the later value is smaller; no node and no link moves.';
      } else if (f.kind === 'end') {
        now.forEach((c, i) => {
          if (c.tag !== h.generated[i].tag || c.data !== h.generated[i].data) {
            marks[i] = 'moved';
            notes[i] = 'contents moved here';
          }
        });
        event =
          `Sorted: ${exchanges} exchange${exchanges === 1 ? '' : 's'} in ` +
          `${h.sort.length} comparisons. The same nodes at the same addresses with the same ` +
          'links; the marked boxes hold contents that moved there.';
      } else {
        const [i, j, exchanged] = h.sort[f.k];
        marks[i] = marks[j] = f.kind === 'exchange' ? 'exchanged' : 'compared';
        notes[i] = `i = ${i}`;
        notes[j] = `j = ${j}`;
        const before = contents[f.k];
        event =
          f.kind === 'compare'
            ? `Comparison ${f.k + 1} of ${h.sort.length}: is ${before[j].data} (position ${j}) ` +
              `less than ${before[i].data} (position ${i})? ` +
              (exchanged ? 'Yes: exchange.' : 'No: nothing moves.')
            : `Exchange ${f.done} of ${exchanges}: swap moves ${before[j].data} ${before[j].tag} ` +
              `to position ${i} and ${before[i].data} ${before[i].tag} to position ${j} through ` +
              'a scratch node; the nodes keep their addresses and links.';
      }
      const label =
        'The list from its head: ' +
        h.generated.map((node, i) => `${node.self} holds ${now[i].data} ${now[i].tag}`).join('; ') +
        '.';
      return {event, picture: listSvg(h.generated, now, marks, notes, label), panels: printed};
    },
  };
}
