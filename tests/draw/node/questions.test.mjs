// The questions of predict mode: each graded by the run's own step.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {bstQuestion, sortQuestion, xorQuestion} from '../../../draw/questions.js';

test('questions', () => {
  const before = [{data: 9}, {data: 4}, {data: 12}];
  const cases = [
    // The answer follows the run's step, whatever the values say.
    [sortQuestion(0, 3, [0, 1, true], before), 'y', /position 0 holds 9, position 1 holds 4/],
    [sortQuestion(1, 3, [0, 2, false], before), 'n', /Comparison 2 of 3/],
    [xorQuestion('A', 2, 'ab', true), 'k', /"ab" \(A\[2\]\).*every text of B/],
    [xorQuestion('B', 0, 'ba', false), 'd', /every text of A/],
    [bstQuestion({kind: 'compare-left', key: 67}, 70), 'ArrowLeft', /add_node 67 is at 70/],
    [bstQuestion({kind: 'search-right', key: 68}, 66), 'ArrowRight', /del_node 68/],
    [bstQuestion({kind: 'case-leaf', key: 65}), '1', /found 65/],
    [bstQuestion({kind: 'case-left', key: 5}), '2', /case/],
    [bstQuestion({kind: 'case-right', key: 66}), '3', /case/],
    [bstQuestion({kind: 'case-two', key: 70}), '4', /case/],
  ];
  for (const [q, answer, prompt] of cases) {
    assert.equal(q.answer, answer, q.prompt);
    assert.match(q.prompt, prompt);
    assert.ok(
      q.choices.some(c => c.key === q.answer),
      'the answer is among the choices',
    );
    assert.ok(q.explain.length > 0);
  }
  for (const kind of ['insert', 'attach', 'found', 'print', 'successor-left', 'unlink', 'copy']) {
    assert.equal(bstQuestion({kind, key: 1}, 2), null, kind);
  }
});
