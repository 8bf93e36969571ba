// bst_demo's story: its script replayed, a frame a comparison, an
// attachment, a deletion's case or a print.
import {codePanel, codeTable, piecesOf} from './code.js';
import {panel, pre} from './panels.js';
import {bstQuestion} from './questions.js';
import {treeSvg} from './views.js';

// The lines of bst_demo/func.cpp that each kind of frame marks: the one
// that runs, and those of the calls it runs in.
function codeMarks(steps, code) {
  const at = codeTable(code, {
    allocate: {in: 'add_node', calls: 'new_node_or_exit'},
    empty: {in: 'add_node', has: 'root == nullptr'},
    descend: {in: 'add_node', has: 'key < last->key ?', count: 2},
    left: {in: 'add_node', has: 'last->left = node'},
    right: {in: 'add_node', has: 'last->right = node'},
    find: {in: 'del_node', calls: 'find_node'},
    search: {in: 'find_node', calls: 'find_node'},
    found: {in: 'find_node', has: 'node->key == key'},
    absent: {in: 'del_node', has: 'node == nullptr'},
    two: {in: 'del_node', has: 'node->left != nullptr && node->right != nullptr'},
    successor: {in: 'del_node', calls: 'findForDel'},
    minim: {in: 'findForDel', calls: 'minim'},
    goLeft: {in: 'minim', has: 'node = node->left'},
    least: {in: 'minim', has: 'return node'},
    copy: {in: 'del_node', has: 'node->key = successor->key'},
    child: {in: 'del_node', has: 'TreeNode *child ='},
    unlink: {in: 'del_node', calls: 'replace_below_parent', count: 2},
  });
  let comparisons = 0;
  return steps.map(step => {
    const runs = [];
    const active = [];
    const kind = step.kind;
    comparisons = kind === 'insert' ? 0 : comparisons;
    if (kind === 'insert') {
      runs.push(at.allocate);
    } else if (kind.startsWith('compare-')) {
      runs.push(at.descend[comparisons === 0 ? 0 : 1]);
      comparisons += 1;
    } else if (kind === 'become-root') {
      runs.push(at.empty);
    } else if (kind === 'attach') {
      const path = step.marks.length ? step.marks[0][0] : '';
      runs.push(path.endsWith('L') ? at.left : at.right);
    } else if (kind === 'delete') {
      runs.push(at.find);
    } else if (kind.startsWith('search-') || kind === 'found') {
      runs.push(kind === 'found' ? at.found : at.search);
      active.push(at.find);
    } else if (kind === 'absent') {
      runs.push(at.absent);
    } else if (kind === 'case-two') {
      runs.push(at.two);
    } else if (kind.startsWith('case-')) {
      runs.push(at.child);
    } else if (kind === 'successor-left' || kind === 'successor') {
      runs.push(kind === 'successor' ? at.least : at.goLeft);
      active.push(at.successor, at.minim);
    } else if (kind === 'copy') {
      runs.push(at.copy);
      active.push(at.unlink[0]);
    } else if (kind === 'unlink') {
      runs.push(at.unlink[1]);
      active.push(at.child);
    }
    return new Map([...active.map(l => [l, 'active']), ...runs.map(l => [l, 'runs'])]);
  });
}

export function bstStory(run) {
  const {steps, lines} = run.bst;
  const code = piecesOf(run.code, 'bst_demo/func.cpp', [
    'add_node',
    'find_node',
    'minim',
    'findForDel',
    'del_node',
  ]);
  const lineMarks = codeMarks(steps, code);
  return {
    name: 'bst',
    unit: 'step',
    count: steps.length,
    // At each comparison: left or right; at a deletion's case: which one.
    question(x) {
      const s = steps[x];
      const visit = s.marks.find(([, role]) => role === 'visit');
      const at = visit ? s.tree.find(([path]) => path === visit[0]) : null;
      return bstQuestion(s, at ? at[1] : null);
    },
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
        panels:
          panel('What bst_demo printed', pre(lines, s.line, 'lines'), 'printed') +
          codePanel(code, lineMarks[x]),
      };
    },
  };
}
