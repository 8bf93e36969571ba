// The controls of the player: one set of buttons, fields and keys that
// steps through the story shown, whichever it is; predict mode, which holds
// a frame back behind the story's question about it; class mode; and the
// sentence of each frame, said again for a screen reader. The address's #
// part names the frame ("#towers/17" is display 17), so that a link or a
// reload reopens it.
import {makeHashWriter, parseHash} from './address.js';
import {focusKind, keyAction} from './keys.js';
import {pictureRoomKey} from './panels.js';
import {patchHtml, setAttr, setHidden, setText} from './patch.js';
import {makePredict} from './predict.js';

const SPEEDS = [0.5, 1, 2, 4, 8, 15, 30, 60]; // frames a second
const ADDRESS_LIMITS = {gap: 250, burst: 120, window: 10000};

function $(id) {
  return document.getElementById(id);
}

export function startPlayer(run, stories, first) {
  // panels: the panels' markup as last written, which a frame of the same
  // markup (its changes drawn into kept boxes) leaves as it is; address:
  // the address that the frame shown names, waiting for its paint while
  // addressQueued.
  const state = {
    story: first,
    index: 0,
    timer: null,
    speed: 3,
    resume: false,
    panels: null,
    address: '',
    addressQueued: false,
  };
  const byName = new Map(stories.map(s => [s.name, s]));
  const predict = makePredict();
  const address = makeHashWriter(
    {
      replace: hash => history.replaceState(null, '', hash),
      read: () => location.hash,
      now: () => performance.now(),
      setTimer: (callback, ms) => setTimeout(callback, ms),
      clearTimer: id => clearTimeout(id),
    },
    ADDRESS_LIMITS,
  );

  // The address is written once the frame that it names is painted: the
  // write rewrites the page's history entry (0.1 to 0.2 ms), which no part
  // of the frame waits for. Steps within one frame write it once.
  function writeAddress(hash) {
    state.address = hash;
    if (!state.addressQueued) {
      state.addressQueued = true;
      requestAnimationFrame(() => setTimeout(handAddress));
    }
  }

  // The address asked for, handed to the writer, which keeps to its rate.
  function handAddress() {
    if (state.addressQueued) {
      state.addressQueued = false;
      address.write(state.address);
    }
  }

  // The address asked for written now, the writer's rate aside.
  function flushAddress() {
    handAddress();
    address.flush();
  }

  function say(text) {
    setText($('announce'), text);
  }

  function show(story, index) {
    const started = performance.now();
    state.story = story;
    state.index = Math.max(0, Math.min(story.count - 1, index));
    const frame = story.render(state.index);
    for (const s of stories) {
      setAttr($('tab-' + s.name), 'aria-selected', s === story ? 'true' : 'false');
    }
    setAttr($('stage'), 'aria-labelledby', 'tab-' + story.name);
    setText($('position'), `${story.unit} ${state.index + 1} of ${story.count}`);
    setText($('frame-event'), frame.event);
    setText($('frame-repeat'), frame.repeat || '');
    setHidden($('frame-repeat'), !frame.repeat);
    // Every write outside the panels comes before the panels' places are
    // read below, so that the frame is laid out once.
    const unit = story.unit === 'display' ? 'Display' : 'Step';
    setAttr($('jump'), 'max', story.count);
    $('jump').value = state.index + 1;
    setText($('jump-label'), unit);
    setAttr($('jump-go'), 'aria-label', `Go to the ${story.unit}`);
    setHidden($('move-jump'), !story.model);
    if (story.model) {
      setAttr($('move'), 'max', story.model.moves);
      $('move').value = story.model.display(state.index + 1).moves;
    }
    say(frame.repeat || frame.event);
    const hash = `#${story.name}/${state.index + 1}`;
    writeAddress(hash);
    document.body.dataset.frame = hash;
    // A picture is markup, or a drawing that a story makes in place.
    if (typeof frame.picture === 'function') {
      frame.picture($('picture'));
    } else {
      patchHtml($('picture'), frame.picture);
    }
    if (frame.panels !== state.panels) {
      patchHtml($('panels'), frame.panels);
      state.panels = frame.panels;
    }
    // A story may finish its frame once it is in the page: its panels'
    // own clicks draw the frame again or go to another.
    if (story.shown) {
      story.shown(state.index, {
        root: $('panels'),
        refresh: () => show(state.story, state.index),
        go: index => jump(story, index),
      });
    }
    // Each code panel scrolled as a panel drawn anew would be: from its top,
    // down to the marked line when that line is below the view. Its place
    // is read once every part of the frame is written, so that the one
    // layout that the read forces is the frame's.
    for (const code of document.querySelectorAll('#panels pre.code')) {
      const runs = code.querySelector('.runs');
      let scroll = 0;
      if (runs) {
        const top =
          runs.getBoundingClientRect().top - code.getBoundingClientRect().top + code.scrollTop;
        if (top + runs.offsetHeight > code.clientHeight) {
          scroll = Math.max(0, top - code.clientHeight / 3);
        }
      }
      if (code.scrollTop !== scroll) {
        code.scrollTop = scroll;
      }
    }
    document.body.dataset.renderMs = (performance.now() - started).toFixed(2);
  }

  // ---- Predict mode ----

  function showQuestion() {
    const p = predict.state;
    const q = p.asking;
    $('predict').hidden = !p.on;
    $('predict-mode').setAttribute('aria-pressed', p.on ? 'true' : 'false');
    $('score').textContent = `Score: ${predict.score()}`;
    document.body.classList.toggle('asking', Boolean(q));
    const within = $('predict').contains(document.activeElement);
    $('choices').innerHTML = '';
    $('verdict').textContent = '';
    $('verdict').className = '';
    $('go-on').hidden = !(q && p.answered);
    if (!q) {
      $('prompt').textContent = p.on
        ? 'Step forward: before each frame it can ask about, the page asks what comes next.'
        : '';
      return;
    }
    $('prompt').textContent = q.prompt;
    for (const choice of q.choices) {
      const button = document.createElement('button');
      button.type = 'button';
      button.dataset.key = choice.key;
      button.textContent = choice.label;
      button.disabled = p.answered;
      if (p.answered && choice.key === q.answer) {
        button.classList.add('right');
      } else if (p.answered && choice.key === p.given) {
        button.classList.add('wrong');
      }
      button.addEventListener('click', () => answer(choice.key));
      $('choices').append(button);
    }
    if (p.answered) {
      const right = q.choices.find(c => c.key === q.answer);
      $('verdict').textContent =
        (p.correct ? 'Right. ' : `Not so: ${right.label}. `) + (q.explain || '');
      $('verdict').className = p.correct ? 'right' : 'wrong';
      $('go-on').textContent = q.then ? 'Next question (Enter)' : 'Show the frame (Enter)';
      say(`${$('verdict').textContent} ${$('score').textContent}.`);
      if (within) {
        $('go-on').focus();
      }
    } else {
      say(`${q.prompt} ${q.choices.map(c => c.label).join(', ')}.`);
      if (within) {
        $('choices').firstChild.focus();
      }
    }
  }

  // Steps to the next frame, or holds it back behind its question; true
  // when the frame was shown.
  function forward() {
    const next = state.index + 1;
    if (next >= state.story.count) {
      show(state.story, state.index);
      return false;
    }
    const question = predict.state.on && state.story.question ? state.story.question(next) : null;
    if (predict.ask(question, next)) {
      showQuestion();
      return false;
    }
    show(state.story, next);
    return true;
  }

  function answer(key) {
    if (predict.answer(key) !== null) {
      showQuestion();
    }
  }

  function reveal(index) {
    showQuestion();
    show(state.story, index);
    if (state.resume) {
      state.resume = false;
      play(true);
    }
  }

  function goOn() {
    const next = predict.goOn();
    if (next && next.ask) {
      showQuestion();
    } else if (next) {
      reveal(next.reveal);
    }
  }

  function skip() {
    if (predict.state.asking) {
      reveal(predict.skip());
    }
  }

  function togglePredict() {
    play(false);
    state.resume = false;
    predict.toggle();
    showQuestion();
  }

  // Any move but a step forward leaves the question unanswered.
  function jump(story, index) {
    play(false);
    state.resume = false;
    if (predict.state.asking) {
      predict.drop();
      showQuestion();
    }
    show(story, index);
  }

  // ---- Play, speed, class mode, full screen ----

  function play(on) {
    clearTimeout(state.timer);
    state.timer = null;
    if (on && predict.state.asking) {
      state.resume = true;
      return;
    }
    if (on && state.index + 1 >= state.story.count) {
      show(state.story, 0);
    }
    // Written only when it changes: a write would lay out the bar again at
    // every step.
    if ($('play').getAttribute('aria-pressed') !== String(on)) {
      $('play').textContent = on ? 'Pause' : 'Play';
      $('play').setAttribute('aria-pressed', String(on));
    }
    if (on) {
      const tick = () => {
        state.timer = null;
        if (state.index + 1 >= state.story.count) {
          play(false);
          return;
        }
        if (forward()) {
          state.timer = setTimeout(tick, 1000 / SPEEDS[state.speed]);
        } else {
          state.resume = Boolean(predict.state.asking);
          play(false);
        }
      };
      state.timer = setTimeout(tick, 1000 / SPEEDS[state.speed]);
    } else {
      flushAddress();
    }
  }

  function setSpeed(speed) {
    state.speed = Math.max(0, Math.min(SPEEDS.length - 1, speed));
    const text = `${SPEEDS[state.speed]} a second`;
    $('speed').value = state.speed;
    $('speed').setAttribute('aria-valuetext', text);
    $('speed-value').textContent = text;
    if (state.timer !== null) {
      play(true);
    }
  }

  function toggleClass() {
    const on = document.body.classList.toggle('class-mode');
    $('class-mode').setAttribute('aria-pressed', on ? 'true' : 'false');
    show(state.story, state.index);
  }

  function fullScreen() {
    const done = document.fullscreenElement
      ? document.exitFullscreen()
      : document.documentElement.requestFullscreen && document.documentElement.requestFullscreen();
    if (done && done.catch) {
      done.catch(() => {});
    }
  }

  const actions = {
    play: () => play(state.timer === null),
    forward: () => {
      play(false);
      state.resume = false;
      if (predict.state.asking) {
        skip();
      } else {
        forward();
      }
    },
    back: () => jump(state.story, state.index - 1),
    first: () => jump(state.story, 0),
    last: () => jump(state.story, state.story.count - 1),
    faster: () => setSpeed(state.speed + 1),
    slower: () => setSpeed(state.speed - 1),
    predict: togglePredict,
    class: toggleClass,
    fullscreen: fullScreen,
    answer,
    continue: goOn,
    skip,
    hold: () => {},
  };

  function fromHash() {
    const at = parseHash(location.hash, [...byName.keys()]);
    if (at) {
      jump(byName.get(at.name), at.index);
    }
    return at !== null;
  }

  for (const s of stories) {
    $('tab-' + s.name).addEventListener('click', () => jump(s, 0));
  }
  const buttons = {
    first: 'first',
    back: 'back',
    play: 'play',
    forward: 'forward',
    last: 'last',
    'predict-mode': 'predict',
    'class-mode': 'class',
    'full-screen': 'fullscreen',
    'go-on': 'continue',
  };
  for (const [id, action] of Object.entries(buttons)) {
    $(id).addEventListener('click', () => actions[action]());
  }
  $('speed').addEventListener('input', () => setSpeed(Number($('speed').value)));
  // A field's Enter jumps, then gives the keys back to the player.
  const submitted = (form, go) =>
    form.addEventListener('submit', event => {
      event.preventDefault();
      go();
      if (form.contains(document.activeElement)) {
        document.activeElement.blur();
      }
    });
  submitted($('jump-form'), () => jump(state.story, Number($('jump').value) - 1));
  submitted($('move-form'), () => {
    if (state.story.model) {
      const m = Math.max(0, Math.min(state.story.model.moves, Number($('move').value)));
      jump(state.story, state.story.model.displayOfMove(m) - 1);
    }
  });
  // A click of the mouse or a touch gives the keys back to the player; a
  // click made by the keyboard (detail 0) leaves the focus where it is.
  document.addEventListener('click', event => {
    const control =
      event.detail > 0 && event.target.closest
        ? event.target.closest('button, input[type="range"], input[type="checkbox"]')
        : null;
    if (control && control === document.activeElement) {
      control.blur();
    }
  });
  window.addEventListener('hashchange', fromHash);
  let room = pictureRoomKey();
  window.addEventListener('resize', () => {
    if (pictureRoomKey() !== room) {
      room = pictureRoomKey();
      show(state.story, state.index);
    }
  });
  // A page hidden paints no frame: the address is written as it hides.
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) {
      flushAddress();
    }
  });
  document.addEventListener('keydown', event => {
    const p = predict.state;
    const target = event.target === document.body ? null : event.target;
    const action = keyAction(
      event,
      focusKind(target),
      p.asking ? {asking: p.asking, answered: p.answered} : null,
    );
    if (action) {
      event.preventDefault();
      actions[action.action](action.choice);
    }
  });
  setSpeed(state.speed);
  showQuestion();
  if (!fromHash()) {
    show(first, 0);
  }
  document.body.dataset.ready = performance.now().toFixed(1);
}
