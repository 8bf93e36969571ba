// Predict mode's questions of the sort, bst_demo and list_xor, each about
// the frame about to be shown and graded against what the run did (the
// shape of a question: predict.js).

const YES = {key: 'y', label: 'Yes (y)'};
const NO = {key: 'n', label: 'No (n)'};

// Before comparison k (from 0) of `total`, step [i, j, exchanged], with
// `before` the positions' contents then.
export function sortQuestion(k, total, [i, j, exchanged], before) {
  const low = before[i].data;
  const later = before[j].data;
  return {
    prompt:
      `Comparison ${k + 1} of ${total}: position ${i} holds ${low}, position ${j} ` +
      `holds ${later}. Does sort exchange them?`,
    choices: [YES, NO],
    answer: exchanged ? 'y' : 'n',
    explain: exchanged
      ? `${later} is less than ${low}: swap exchanges the two nodes' contents.`
      : `${later} is not less than ${low}: nothing moves.`,
  };
}

const KEPT = {key: 'k', label: 'Kept (k or y)', aliases: ['y']};
const DROPPED = {key: 'd', label: 'Dropped (d or n)', aliases: ['n']};

// Before the verdict on text `own` of list `pass` ('A' or 'B'), looked up
// in `other`.
export function xorQuestion(pass, i, own, kept) {
  const other = pass === 'A' ? 'B' : 'A';
  return {
    prompt:
      `"${own}" (${pass}[${i}]) has been compared with every text of ${other}. ` +
      'Is it kept in the result or dropped?',
    choices: [KEPT, DROPPED],
    answer: kept ? 'k' : 'd',
    explain: kept
      ? `${other} holds no "${own}": add_tail appends it to the result.`
      : `${other} holds "${own}" too: it is dropped.`,
  };
}

const LEFT = {key: 'ArrowLeft', label: '← Left', aliases: ['l']};
const RIGHT = {key: 'ArrowRight', label: 'Right →', aliases: ['r']};
const CASES = [
  {key: '1', label: '1: no child', kind: 'case-leaf'},
  {key: '2', label: '2: only a left child', kind: 'case-left'},
  {key: '3', label: '3: only a right child', kind: 'case-right'},
  {key: '4', label: '4: two children', kind: 'case-two'},
];

// Before bst_demo's frame `step` ({kind, key}); `compared` is the key of
// the node it compares with. Null for a frame that asks nothing.
export function bstQuestion(step, compared) {
  const [way, side] = step.kind.split('-');
  if ((way === 'compare' || way === 'search') && side) {
    const left = side === 'left';
    const doing = way === 'compare' ? `add_node ${step.key}` : `del_node ${step.key} (find_node)`;
    return {
      prompt: `${doing} is at ${compared}: does it go left or right?`,
      choices: [LEFT, RIGHT],
      answer: left ? 'ArrowLeft' : 'ArrowRight',
      explain: left
        ? `${step.key} is less than ${compared}: left.`
        : `${step.key} is not less than ${compared}: right.`,
    };
  }
  const shown = CASES.find(c => c.kind === step.kind);
  if (shown) {
    return {
      prompt: `del_node found ${step.key}. Which case of deletion is it?`,
      choices: CASES.map(({key, label}) => ({key, label})),
      answer: shown.key,
      explain: `${step.key} has ${shown.label.slice(3)}.`,
    };
  }
  return null;
}
