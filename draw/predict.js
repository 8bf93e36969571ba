// Predict mode's state: the question that holds back a frame, the verdict
// on its answer, and the score of the session, right of asked. A question
// is a story's: {prompt, choices: [{key, label, aliases?}], answer, explain,
// then?}; `then` is asked once the first verdict is passed, before the frame
// shows.

import {choiceOf} from './keys.js';

export function makePredict() {
  const state = {
    on: false,
    right: 0,
    asked: 0,
    asking: null, // the question shown, or null
    index: -1, // the frame it holds back
    answered: false,
    correct: false,
    given: null, // the key of the choice given
  };

  // Starts the mode with a score of nothing asked; stops it, dropping any
  // question. Gives the mode's new state.
  function toggle() {
    state.on = !state.on;
    state.right = 0;
    state.asked = 0;
    drop();
    return state.on;
  }

  function drop() {
    state.asking = null;
    state.index = -1;
    state.answered = false;
    state.correct = false;
    state.given = null;
  }

  // Holds frame `index` back behind `question`; false (nothing held) when
  // the mode is off or there is no question.
  function ask(question, index) {
    if (!state.on || !question) {
      return false;
    }
    drop();
    state.asking = question;
    state.index = index;
    return true;
  }

  // Grades `key` against the question waiting. Null when no question waits,
  // its verdict is already given, or the key picks no choice; otherwise
  // whether the answer was right, counted in the score.
  function answer(key) {
    if (!state.asking || state.answered) {
      return null;
    }
    const choice = choiceOf(state.asking, key);
    if (!choice) {
      return null;
    }
    state.answered = true;
    state.given = choice.key;
    state.correct = choice.key === state.asking.answer;
    state.asked += 1;
    state.right += state.correct ? 1 : 0;
    return state.correct;
  }

  // Passes the verdict: gives {ask: the further question} when the one
  // answered has one, else {reveal: the frame held back}. Null when no
  // verdict waits.
  function goOn() {
    if (!state.asking || !state.answered) {
      return null;
    }
    const {then} = state.asking;
    const index = state.index;
    drop();
    if (then) {
      state.asking = then;
      state.index = index;
      return {ask: then};
    }
    return {reveal: index};
  }

  // Leaves the question unanswered and uncounted; gives the frame it held.
  function skip() {
    const index = state.index;
    drop();
    return index;
  }

  const score = () => `${state.right} right of ${state.asked}`;

  return {state, toggle, ask, answer, goOn, skip, drop, score};
}
