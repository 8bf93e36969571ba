// The player's keys: which key does what, for each kind of focused element
// and each state of predict mode.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {choiceOf, focusKind, keyAction} from '../../../draw/keys.js';

const ev = (key, mods = {}) => ({key, ctrlKey: false, altKey: false, metaKey: false, ...mods});
const towers = {
  prompt: 'Which tower?',
  answer: '2',
  choices: [
    {key: '1', label: 'Tower 1'},
    {key: '2', label: 'Tower 2'},
    {key: '3', label: 'Tower 3'},
  ],
};
const kept = {
  prompt: 'Kept?',
  answer: 'k',
  choices: [
    {key: 'k', label: 'Kept', aliases: ['y']},
    {key: 'd', label: 'Dropped', aliases: ['n']},
  ],
};
const side = {
  prompt: 'Which way?',
  answer: 'ArrowLeft',
  choices: [
    {key: 'ArrowLeft', label: 'left'},
    {key: 'ArrowRight', label: 'right'},
  ],
};
const asking = q => ({asking: q, answered: false});
const answered = q => ({asking: q, answered: true});

test('keyAction', () => {
  const cases = [
    // The player's own keys with the focus nowhere in particular.
    [ev(' '), 'page', null, {action: 'play'}],
    [ev('ArrowRight'), 'page', null, {action: 'forward'}],
    [ev('ArrowLeft'), 'page', null, {action: 'back'}],
    // A clicker's keys step like the arrows.
    [ev('PageDown'), 'page', null, {action: 'forward'}],
    [ev('PageUp'), 'page', null, {action: 'back'}],
    [ev('Home'), 'page', null, {action: 'first'}],
    [ev('End'), 'page', null, {action: 'last'}],
    [ev('+'), 'page', null, {action: 'faster'}],
    [ev('='), 'page', null, {action: 'faster'}],
    [ev('-'), 'page', null, {action: 'slower'}],
    [ev('p'), 'page', null, {action: 'predict'}],
    // Caps Lock or Shift held: the letter still counts.
    [ev('P'), 'page', null, {action: 'predict'}],
    [ev('f'), 'page', null, {action: 'fullscreen'}],
    [ev('c'), 'page', null, {action: 'class'}],
    [ev('x'), 'page', null, null],
    [ev('Enter'), 'page', null, null],
    // Ctrl, Alt or Meta: the browser's (Ctrl-F finds, Alt-← goes back).
    [ev('f', {ctrlKey: true}), 'page', null, null],
    [ev('ArrowLeft', {altKey: true}), 'page', null, null],
    [ev(' ', {metaKey: true}), 'page', null, null],
    [ev('p', {ctrlKey: true}), 'page', asking(towers), null],
    // A text field keeps every key, Enter included.
    [ev('ArrowRight'), 'field', null, null],
    [ev(' '), 'field', null, null],
    [ev('p'), 'field', null, null],
    [ev('Enter'), 'field', null, null],
    [ev('1'), 'field', asking(towers), null],
    // A focused button: Space and Enter are its click; other keys play.
    [ev(' '), 'button', null, null],
    [ev('Enter'), 'button', null, null],
    [ev('ArrowRight'), 'button', null, {action: 'forward'}],
    [ev('p'), 'button', null, {action: 'predict'}],
    // The slider keeps its arrows; Space still plays.
    [ev('ArrowRight'), 'range', null, null],
    [ev('PageUp'), 'range', null, null],
    [ev(' '), 'range', null, {action: 'play'}],
    // A question waiting: its keys answer, the stepping keys hold still
    // (and do not scroll the page).
    [ev('2'), 'page', asking(towers), {action: 'answer', choice: '2'}],
    [ev('ArrowRight'), 'page', asking(towers), {action: 'hold'}],
    [ev(' '), 'page', asking(towers), {action: 'hold'}],
    [ev('Escape'), 'page', asking(towers), {action: 'skip'}],
    [ev('p'), 'page', asking(towers), {action: 'predict'}],
    [ev('+'), 'page', asking(towers), {action: 'faster'}],
    [ev('y'), 'page', asking(kept), {action: 'answer', choice: 'k'}],
    [ev('N'), 'page', asking(kept), {action: 'answer', choice: 'd'}],
    [ev('d'), 'page', asking(kept), {action: 'answer', choice: 'd'}],
    // The arrows answer a left-or-right question rather than step.
    [ev('ArrowLeft'), 'page', asking(side), {action: 'answer', choice: 'ArrowLeft'}],
    [ev('ArrowRight'), 'page', asking(side), {action: 'answer', choice: 'ArrowRight'}],
    // A focused answer button takes its own Space and Enter.
    [ev(' '), 'button', asking(towers), null],
    [ev('1'), 'button', asking(towers), {action: 'answer', choice: '1'}],
    // A verdict shown: Space, Enter or → go on; an answer then counts for nothing.
    [ev(' '), 'page', answered(towers), {action: 'continue'}],
    [ev('Enter'), 'page', answered(towers), {action: 'continue'}],
    [ev('ArrowRight'), 'page', answered(side), {action: 'continue'}],
    [ev('1'), 'page', answered(towers), null],
    [ev('PageDown'), 'page', answered(towers), {action: 'continue'}],
    [ev('Home'), 'page', answered(towers), {action: 'hold'}],
    [ev('p'), 'page', answered(towers), {action: 'predict'}],
  ];
  for (const [event, kind, predict, wanted] of cases) {
    assert.deepEqual(
      keyAction(event, kind, predict),
      wanted,
      `${JSON.stringify(event)} on ${kind} ${predict ? JSON.stringify(predict) : ''}`,
    );
  }
});

test('focusKind', () => {
  const el = (tagName, extra = {}) => ({tagName, getAttribute: n => extra[n] ?? null, ...extra});
  const cases = [
    [null, 'page'],
    [el('BODY'), 'page'],
    [el('INPUT', {type: 'number'}), 'field'],
    [el('INPUT', {type: 'text'}), 'field'],
    [el('INPUT', {type: ''}), 'field'],
    [el('INPUT', {type: 'range'}), 'range'],
    [el('INPUT', {type: 'checkbox'}), 'button'],
    [el('TEXTAREA'), 'field'],
    [el('SELECT'), 'field'],
    [el('BUTTON'), 'button'],
    [el('DIV', {role: 'tab'}), 'button'],
    [el('DIV', {isContentEditable: true}), 'field'],
    [el('SVG'), 'page'],
  ];
  for (const [element, wanted] of cases) {
    assert.equal(focusKind(element), wanted, JSON.stringify(element));
  }
});

test('choiceOf', () => {
  assert.equal(choiceOf(kept, 'Y').key, 'k');
  assert.equal(choiceOf(kept, 'K').key, 'k');
  assert.equal(choiceOf(side, 'arrowleft'), null, 'a key name is matched whole');
  assert.equal(choiceOf(towers, '4'), null);
  assert.equal(choiceOf(null, '1'), null);
});
