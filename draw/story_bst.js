// bst_demo's story: its script replayed, a frame a comparison, an
// attachment, a deletion's case or a print.
import {panel, pre} from './panels.js';
import {treeSvg} from './views.js';

export function bstStory(run) {
  const {steps, lines} = run.bst;
  return {
    name: 'bst',
    unit: 'step',
    count: steps.length,
    render(x) {
      const s = steps[x];
      const marks = new Map(s.marks);
      const label =
        s.tree.length === 0
          ? 'An empty tree.'
          : 'The tree in preorder: ' +
            s.tree
              .map(
                ([path, key]) =>
                  `${key} at ` +
                  (path === ''
                    ? 'the root'
                    : path
                        .split('')
                        .map(c => (c === 'L' ? 'left' : 'right'))
                        .join(' then ')),
              )
              .join('; ') +
            '.';
      return {
        event: s.text,
        picture: treeSvg(s.tree, marks, label),
        panels: panel('What bst_demo printed', pre(lines, s.line, 'lines'), 'printed'),
      };
    },
  };
}
