// What a key press does on the player page. The page hands each keydown
// here with the kind of element that has the focus; the answer is an action
// of the player, or null when the key belongs to someone else: the browser
// (any key with Ctrl, Alt or Meta held), a text field (all its keys, Enter
// included, which submits the field's form), a focused button (Space and
// Enter click it), the speed slider (its arrows, Home, End, PageUp and
// PageDown).

// The kind of a focused element: 'field', 'button', 'range' or 'page'.
export function focusKind(element) {
  if (!element || !element.tagName) {
    return 'page';
  }
  const tag = element.tagName.toLowerCase();
  if (tag === 'textarea' || tag === 'select' || element.isContentEditable) {
    return 'field';
  }
  if (tag === 'input') {
    const type = (element.type || 'text').toLowerCase();
    if (type === 'range') {
      return 'range';
    }
    return ['button', 'submit', 'reset', 'checkbox', 'radio'].includes(type) ? 'button' : 'field';
  }
  if (
    tag === 'button' ||
    tag === 'a' ||
    tag === 'summary' ||
    (element.getAttribute && ['button', 'tab'].includes(element.getAttribute('role')))
  ) {
    return 'button';
  }
  return 'page';
}

const SLIDER_KEYS = new Set([
  'ArrowLeft',
  'ArrowRight',
  'ArrowUp',
  'ArrowDown',
  'Home',
  'End',
  'PageUp',
  'PageDown',
]);

const PLAYER_KEYS = {
  ' ': 'play',
  ArrowRight: 'forward',
  PageDown: 'forward',
  ArrowLeft: 'back',
  PageUp: 'back',
  Home: 'first',
  End: 'last',
  '+': 'faster',
  '=': 'faster',
  '-': 'slower',
  p: 'predict',
  f: 'fullscreen',
  c: 'class',
};

// While a question waits for its answer only these keys act besides the
// answers: the question holds the frame until it is answered or skipped.
const WHILE_ASKING = new Set(['predict', 'fullscreen', 'class', 'faster', 'slower']);

// A player key while a question waits: its own action when it has one
// then, else 'hold', which does nothing but keeps the key from the page
// (PageDown would scroll it).
function held(action) {
  if (!action) {
    return null;
  }
  return WHILE_ASKING.has(action) ? {action} : {action: 'hold'};
}

// The choice of `question` that `key` picks, by its key or one of its
// aliases, letters in either case; null when it picks none.
export function choiceOf(question, key) {
  if (!question || typeof key !== 'string') {
    return null;
  }
  const wanted = key.length === 1 ? key.toLowerCase() : key;
  for (const choice of question.choices) {
    const keys = [choice.key, ...(choice.aliases || [])];
    if (keys.some(k => (k.length === 1 ? k.toLowerCase() : k) === wanted)) {
      return choice;
    }
  }
  return null;
}

// The action of `event` ({key, ctrlKey, altKey, metaKey}) with the focus on
// an element of kind `kind` (focusKind's). `predict` tells the predict
// mode's state: {asking: the question waiting for an answer, or null;
// answered: true while its verdict waits to be passed}. Gives {action,
// choice?} or null.
export function keyAction(event, kind, predict) {
  if (event.ctrlKey || event.altKey || event.metaKey) {
    return null;
  }
  const key = event.key;
  if (kind === 'field') {
    return null;
  }
  if (kind === 'button' && (key === ' ' || key === 'Enter')) {
    return null;
  }
  if (kind === 'range' && SLIDER_KEYS.has(key)) {
    return null;
  }
  const letter = key.length === 1 ? key.toLowerCase() : key;
  const action = PLAYER_KEYS[letter] || null;
  const asking = predict && predict.asking;
  if (asking && predict.answered) {
    if ([' ', 'Enter', 'ArrowRight', 'PageDown'].includes(key)) {
      return {action: 'continue'};
    }
    return held(action);
  }
  if (asking) {
    const choice = choiceOf(asking, key);
    if (choice) {
      return {action: 'answer', choice: choice.key};
    }
    if (key === 'Escape') {
      return {action: 'skip'};
    }
    return held(action);
  }
  return action ? {action} : null;
}
