// list_xor's story: xor_find looking up each text of one list in the
// other, a frame a comparison and one a verdict, then the result traced to
// the nodes it came from.
import {panel, pre} from './panels.js';
import {xorSvg} from './views.js';
import {xorSteps} from './xor_model.js';

export function xorStory(run) {
  const {a, b, result, lines} = run.xor;
  const steps = xorSteps(a, b, run.xor.lookups);
  const frames = [{kind: 'start'}, ...steps.map(s => ({kind: 'step', ...s})), {kind: 'end'}];
  const shared = new Map();
  a.forEach((t, i) => {
    if (b.includes(t)) shared.set('A' + i, 'also in B');
  });
  b.forEach((t, i) => {
    if (a.includes(t)) shared.set('B' + i, 'also in A');
  });
  const textOf = (list, i) => (list === 'A' ? a : b)[i];
  return {
    name: 'xor',
    unit: 'step',
    count: frames.length,
    render(x) {
      const f = frames[x];
      const marks = new Map();
      const notes = new Map(shared);
      const kept =
        f.kind === 'end' ? steps[steps.length - 1].result : f.kind === 'start' ? [] : f.result;
      let event;
      let traces = [];
      if (f.kind === 'start') {
        event =
          'list_xor built A and B, three two-letter texts each, every node linked by ' +
          'next and prev. xor_find looks up each text of A in every text of B, keeps the ' +
          'texts that B lacks, then does the same for B in A. Texts that both lists hold ' +
          'are marked.';
      } else if (f.kind === 'end') {
        event =
          result.length === 0
            ? 'Every text of each list is in the other: nothing survives, and the result is ' +
              'its empty head, printed as one empty line.'
            : `The result: ${result.length} text${result.length > 1 ? 's' : ''}, each traced ` +
              'to the node of the list it came from.';
        traces = kept.map((k, r) => ['R' + r, k.list + k.i]);
      } else {
        const other = f.pass === 'A' ? 'B' : 'A';
        const own = textOf(f.pass, f.i);
        marks.set(f.pass + f.i, 'looked-up');
        if (f.j >= 0) {
          marks.set(other + f.j, f.equal ? 'equal' : 'compared');
          event =
            `Pass over ${f.pass}: compare ${f.pass}[${f.i}] "${own}" with ` +
            `${other}[${f.j}] "${textOf(other, f.j)}": ${f.equal ? 'equal' : 'different'}.`;
        } else if (f.kept) {
          marks.set('R' + (kept.length - 1), 'new');
          event =
            `"${own}" of ${f.pass} is nowhere in ${other}: kept, and add_tail appends ` +
            'it to the result' +
            (kept.length === 1 ? ' (the first text fills the empty head ' + 'in place).' : '.');
        } else {
          event = `"${own}" of ${f.pass} is in ${other}: dropped.`;
        }
      }
      const texts = kept.map(k => textOf(k.list, k.i));
      const label =
        `List A: ${a.join(', ')}. List B: ${b.join(', ')}. Result so far: ` +
        (texts.length ? texts.join(', ') : 'the empty head') +
        '.';
      return {
        event,
        picture: xorSvg(a, b, texts, marks, notes, traces, label),
        panels: panel('What list_xor printed', pre(lines, -1, 'lines'), 'printed'),
      };
    },
  };
}
