// Predict mode's state: grading, the score, a further question, skipping,
// and the score restarting with the mode.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {makePredict} from '../../../draw/predict.js';

const yesNo = (answer, then) => ({
  prompt: 'Exchange?',
  answer,
  explain: '',
  then,
  choices: [
    {key: 'y', label: 'yes'},
    {key: 'n', label: 'no'},
  ],
});

test('a run of answers', () => {
  const p = makePredict();
  assert.equal(p.ask(yesNo('y'), 3), false, 'the mode off holds nothing back');
  assert.equal(p.toggle(), true);
  // Each row: the question asked at a frame, the keys pressed in turn with
  // what answer() gives for each, then goOn()'s result, then the score.
  const rows = [
    [yesNo('y'), 4, [['y', true]], {reveal: 4}, '1 right of 1'],
    // A key that picks no choice is neither graded nor counted.
    [
      yesNo('y'),
      5,
      [
        ['x', null],
        ['n', false],
      ],
      {reveal: 5},
      '1 right of 2',
    ],
    // A second key after the verdict changes nothing.
    [
      yesNo('n'),
      6,
      [
        ['n', true],
        ['y', null],
      ],
      {reveal: 6},
      '2 right of 3',
    ],
  ];
  for (const [question, index, keys, after, score] of rows) {
    assert.equal(p.ask(question, index), true);
    assert.equal(p.goOn(), null, 'no verdict to pass yet');
    for (const [key, graded] of keys) {
      assert.equal(p.answer(key), graded, `key ${key} at ${index}`);
    }
    assert.deepEqual(p.goOn(), after);
    assert.equal(p.state.asking, null);
    assert.equal(p.score(), score);
  }
});

test('a further question, a skip, and the restart', () => {
  const p = makePredict();
  p.toggle();
  const address = yesNo('n');
  p.ask(yesNo('y', address), 9);
  assert.equal(p.answer('y'), true);
  assert.deepEqual(p.goOn(), {ask: address}, 'the further question before the frame');
  assert.equal(p.state.index, 9);
  assert.equal(p.answer('y'), false);
  assert.deepEqual(p.goOn(), {reveal: 9});
  assert.equal(p.score(), '1 right of 2');
  p.ask(yesNo('y'), 11);
  assert.equal(p.skip(), 11);
  assert.equal(p.score(), '1 right of 2', 'a skipped question is not counted');
  assert.equal(p.answer('y'), null, 'nothing waits after a skip');
  assert.equal(p.toggle(), false);
  assert.equal(p.toggle(), true);
  assert.equal(p.score(), '0 right of 0', 'the score restarts with the mode');
});
