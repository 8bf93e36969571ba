// The controls of the player: one set of buttons, fields and keys that
// steps through the story shown, whichever it is. The address's # part
// names the frame ("#towers/17" is display 17), so that a link reopens it.
import {narrow} from './panels.js';

const SPEEDS = [0.5, 1, 2, 4, 8, 15, 30, 60]; // frames a second

function $(id) {
  return document.getElementById(id);
}

export function startPlayer(run, stories, first) {
  const state = {story: stories[2], index: 0, timer: null, speed: 3};
  const byName = new Map(stories.map(s => [s.name, s]));

  function show(story, index) {
    const started = performance.now();
    state.story = story;
    state.index = Math.max(0, Math.min(story.count - 1, index));
    const frame = story.render(state.index);
    for (const s of stories) {
      const tab = $('tab-' + s.name);
      tab.setAttribute('aria-selected', s === story ? 'true' : 'false');
    }
    $('position').textContent = `${story.unit} ${state.index + 1} of ${story.count}`;
    $('frame-event').textContent = frame.event;
    $('frame-repeat').textContent = frame.repeat || '';
    $('frame-repeat').hidden = !frame.repeat;
    $('picture').innerHTML = frame.picture;
    $('panels').innerHTML = frame.panels;
    // A story may finish its frame once it is in the page: its panels'
    // own clicks draw the frame again or go to another.
    if (story.shown) {
      story.shown(state.index, {
        root: $('panels'),
        refresh: () => show(state.story, state.index),
        go: index => {
          play(false);
          show(story, index);
        },
      });
    }
    $('jump').max = story.count;
    $('jump').value = state.index + 1;
    $('jump-label').textContent = story.unit === 'display' ? 'Display' : 'Step';
    $('move-jump').hidden = !story.model;
    if (story.model) {
      $('move').max = story.model.moves;
      $('move').value = story.model.display(state.index + 1).moves;
    }
    const hash = `#${story.name}/${state.index + 1}`;
    if (location.hash !== hash) {
      history.replaceState(null, '', hash);
    }
    document.body.dataset.renderMs = (performance.now() - started).toFixed(2);
    document.body.dataset.frame = hash;
  }

  function step(by) {
    show(state.story, state.index + by);
  }

  function play(on) {
    clearTimeout(state.timer);
    state.timer = null;
    if (on && state.index + 1 >= state.story.count) {
      show(state.story, 0);
    }
    $('play').textContent = on ? 'Pause' : 'Play';
    $('play').setAttribute('aria-pressed', on ? 'true' : 'false');
    if (on) {
      const tick = () => {
        if (state.index + 1 >= state.story.count) {
          play(false);
          return;
        }
        step(1);
        state.timer = setTimeout(tick, 1000 / SPEEDS[state.speed]);
      };
      state.timer = setTimeout(tick, 1000 / SPEEDS[state.speed]);
    }
  }

  function setSpeed(speed) {
    state.speed = Math.max(0, Math.min(SPEEDS.length - 1, speed));
    $('speed').value = state.speed;
    $('speed-value').textContent = `${SPEEDS[state.speed]} a second`;
    if (state.timer !== null) {
      play(true);
    }
  }

  function fromHash() {
    const match = /^#(\w+)\/(\d+)$/.exec(location.hash);
    if (match && byName.has(match[1])) {
      show(byName.get(match[1]), Number(match[2]) - 1);
      return true;
    }
    return false;
  }

  for (const s of stories) {
    $('tab-' + s.name).addEventListener('click', () => {
      play(false);
      show(s, 0);
    });
  }
  $('first').addEventListener('click', () => {
    play(false);
    show(state.story, 0);
  });
  $('back').addEventListener('click', () => {
    play(false);
    step(-1);
  });
  $('forward').addEventListener('click', () => {
    play(false);
    step(1);
  });
  $('last').addEventListener('click', () => {
    play(false);
    show(state.story, state.story.count - 1);
  });
  $('play').addEventListener('click', () => play(state.timer === null));
  $('speed').addEventListener('input', () => setSpeed(Number($('speed').value)));
  $('jump-form').addEventListener('submit', event => {
    event.preventDefault();
    play(false);
    show(state.story, Number($('jump').value) - 1);
  });
  $('move-form').addEventListener('submit', event => {
    event.preventDefault();
    play(false);
    if (state.story.model) {
      const m = Math.max(0, Math.min(state.story.model.moves, Number($('move').value)));
      show(state.story, state.story.model.displayOfMove(m) - 1);
    }
  });
  window.addEventListener('hashchange', fromHash);
  let wasNarrow = narrow();
  window.addEventListener('resize', () => {
    if (narrow() !== wasNarrow) {
      wasNarrow = narrow();
      show(state.story, state.index);
    }
  });
  document.addEventListener('keydown', event => {
    if (event.target.closest && event.target.closest('input, select, textarea')) {
      return;
    }
    const keys = {
      ' ': () => play(state.timer === null),
      ArrowRight: () => {
        play(false);
        step(1);
      },
      ArrowLeft: () => {
        play(false);
        step(-1);
      },
      Home: () => {
        play(false);
        show(state.story, 0);
      },
      End: () => {
        play(false);
        show(state.story, state.story.count - 1);
      },
      '+': () => setSpeed(state.speed + 1),
      '=': () => setSpeed(state.speed + 1),
      '-': () => setSpeed(state.speed - 1),
    };
    if (keys[event.key] && !event.ctrlKey && !event.metaKey && !event.altKey) {
      // A focused button takes space as a click of its own.
      if (event.key === ' ' && event.target.closest && event.target.closest('button')) {
        return;
      }
      event.preventDefault();
      keys[event.key]();
    }
  });
  setSpeed(state.speed);
  if (!fromHash()) {
    show(first, 0);
  }
  document.body.dataset.ready = performance.now().toFixed(1);
}
