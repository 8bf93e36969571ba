// The player: four stories (list_xor's symmetric difference, list_hanoi's
// exchange sort, its towers, bst_demo's script), each a sequence of frames
// drawn from RUN, the data that draw-pictures wrote from a real run. One set
// of controls steps through the story shown; the address's # part names the
// frame ("#towers/17" is display 17), so that a link reopens it.
'use strict';

const TOWER = t => `Tower ${t + 1}`;
const SPEEDS = [0.5, 1, 2, 4, 8, 15, 30, 60];  // frames a second

function $(id) {
  return document.getElementById(id);
}

function panel(title, body, id) {
  return `<section class="panel" id="${id}"><h3>${esc(title)}</h3>${body}</section>`;
}

// Lines in a <pre>; line `marked` is marked whole, or only its part from
// column `from` to `to` when they are given.
function pre(lines, marked, id, from, to) {
  return `<pre id="${id}">` + lines.map((line, i) => {
    if (i !== marked) {
      return esc(line);
    }
    const [start, end] = from === undefined ? [0, line.length] : [from, to];
    return esc(line.slice(0, start)) + `<mark>${esc(line.slice(start, end))}</mark>` +
      esc(line.slice(end));
  }).join('\n') + '</pre>';
}

// ---- list_xor ----------------------------------------------------------------

function xorStory(run) {
  const {a, b, result, lines} = run.xor;
  const steps = xorSteps(a, b, run.xor.lookups);
  const frames = [{kind: 'start'}, ...steps.map(s => ({kind: 'step', ...s})), {kind: 'end'}];
  const shared = new Map();
  a.forEach((t, i) => { if (b.includes(t)) shared.set('A' + i, 'also in B'); });
  b.forEach((t, i) => { if (a.includes(t)) shared.set('B' + i, 'also in A'); });
  const textOf = (list, i) => (list === 'A' ? a : b)[i];
  return {
    name: 'xor', unit: 'step', count: frames.length,
    render(x) {
      const f = frames[x];
      const marks = new Map();
      const notes = new Map(shared);
      const kept = f.kind === 'end' ? steps[steps.length - 1].result
        : f.kind === 'start' ? [] : f.result;
      let event;
      let traces = [];
      if (f.kind === 'start') {
        event = 'list_xor built A and B, three two-letter texts each, every node linked by ' +
          'next and prev. xor_find looks up each text of A in every text of B, keeps the ' +
          'texts that B lacks, then does the same for B in A. Texts that both lists hold ' +
          'are marked.';
      } else if (f.kind === 'end') {
        event = result.length === 0
          ? 'Every text of each list is in the other: nothing survives, and the result is ' +
            'its empty head, printed as one empty line.'
          : `The result: ${result.length} text${result.length > 1 ? 's' : ''}, each traced ` +
            'to the node of the list it came from.';
        traces = kept.map((k, r) => ['R' + r, k.list + k.i]);
      } else {
        const other = f.pass === 'A' ? 'B' : 'A';
        const own = textOf(f.pass, f.i);
        marks.set(f.pass + f.i, 'looked-up');
        if (f.j >= 0) {
          marks.set(other + f.j, f.equal ? 'equal' : 'compared');
          event = `Pass over ${f.pass}: compare ${f.pass}[${f.i}] "${own}" with ` +
            `${other}[${f.j}] "${textOf(other, f.j)}": ${f.equal ? 'equal' : 'different'}.`;
        } else if (f.kept) {
          marks.set('R' + (kept.length - 1), 'new');
          event = `"${own}" of ${f.pass} is nowhere in ${other}: kept, and add_tail appends ` +
            'it to the result' + (kept.length === 1 ? ' (the first text fills the empty head ' +
            'in place).' : '.');
        } else {
          event = `"${own}" of ${f.pass} is in ${other}: dropped.`;
        }
      }
      const texts = kept.map(k => textOf(k.list, k.i));
      const label = `List A: ${a.join(', ')}. List B: ${b.join(', ')}. Result so far: ` +
        (texts.length ? texts.join(', ') : 'the empty head') + '.';
      return {
        event,
        picture: xorSvg(a, b, texts, marks, notes, traces, label),
        panels: panel('What list_xor printed', pre(lines, -1, 'lines'), 'printed'),
      };
    },
  };
}

// ---- list_hanoi's exchange sort -------------------------------------------------

function sortStory(run) {
  const h = run.hanoi;
  if (h.length === 0) {
    return noteStory('sort', 'This second draws no list: list_hanoi\'s first draw ' +
      'was 75 or more, so it printed an empty list twice and ended with No linked list.',
      [...h.generatedLines, ...h.sortedLines, 'No linked list']);
  }
  const contents = sortContents(h.generated, h.sort);
  const exchanges = h.sort.filter(s => s[2]).length;
  const frames = [{kind: 'start', after: 0}];
  let done = 0;
  h.sort.forEach((s, k) => {
    frames.push({kind: 'compare', k, after: k});
    if (s[2]) {
      done += 1;
      frames.push({kind: 'exchange', k, after: k + 1, done});
    }
  });
  frames.push({kind: 'end', after: h.sort.length});
  const printed = panel('What list_hanoi printed', pre(h.generatedLines, -1, 'lines') +
    pre(h.sortedLines, -1, 'sorted-lines'), 'printed');
  return {
    name: 'sort', unit: 'step', count: frames.length,
    render(x) {
      const f = frames[x];
      const now = contents[f.after];
      const marks = [];
      const notes = [];
      let event;
      if (f.kind === 'start') {
        event = `The list as list_hanoi generated it: ${h.length} node${h.length > 1 ? 's' : ''}` +
          ' at their printed addresses. sort compares positions i < j and exchanges the ' +
          'contents (value and tag) when the later value is smaller; no node and no link moves.';
      } else if (f.kind === 'end') {
        now.forEach((c, i) => {
          if (c.tag !== h.generated[i].tag || c.data !== h.generated[i].data) {
            marks[i] = 'moved';
            notes[i] = 'contents moved here';
          }
        });
        event = `Sorted: ${exchanges} exchange${exchanges === 1 ? '' : 's'} in ` +
          `${h.sort.length} comparisons. The same nodes at the same addresses with the same ` +
          'links; the marked boxes hold contents that moved there.';
      } else {
        const [i, j, exchanged] = h.sort[f.k];
        marks[i] = marks[j] = f.kind === 'exchange' ? 'exchanged' : 'compared';
        notes[i] = `i = ${i}`;
        notes[j] = `j = ${j}`;
        const before = contents[f.k];
        event = f.kind === 'compare'
          ? `Comparison ${f.k + 1} of ${h.sort.length}: is ${before[j].data} (position ${j}) ` +
            `less than ${before[i].data} (position ${i})? ` +
            (exchanged ? 'Yes: exchange.' : 'No: nothing moves.')
          : `Exchange ${f.done} of ${exchanges}: swap moves ${before[j].data} ${before[j].tag} ` +
            `to position ${i} and ${before[i].data} ${before[i].tag} to position ${j} through ` +
            'a scratch node; the nodes keep their addresses and links.';
      }
      const label = 'The list from its head: ' + h.generated.map((node, i) =>
        `${node.self} holds ${now[i].data} ${now[i].tag}`).join('; ') + '.';
      return {event, picture: listSvg(h.generated, now, marks, notes, label), panels: printed};
    },
  };
}

// ---- list_hanoi's towers --------------------------------------------------------

// The lines of move_tower's source that make the displays and the moves,
// found by what they call: the one-disk branch's show before and after its
// move, the longer branch's; the two recursive calls.
function codeLines(source) {
  const lines = source.split('\n');
  const body = lines.findIndex(l => /move_tower\(/.test(l) && !/^\s/.test(l));
  const calls = (pattern) => lines.map((l, i) => [l, i]).filter(([l, i]) => i > body &&
    !/^\s*\/\//.test(l) && pattern.test(l)).map(([, i]) => i);
  const shows = calls(/show_towers\(/);
  const recursions = calls(/move_tower\(/);
  return {lines, leafBefore: shows[0], leafAfter: shows[1], before: shows[2], after: shows[3],
    first: recursions[0], second: recursions[1], moves: calls(/move_head\(/)};
}

function towersStory(run) {
  const h = run.hanoi;
  if (h.length === 0) {
    return noteStory('towers', 'This second draws no list: there is no tower to ' +
      'play.', ['No linked list']);
  }
  if (!h.played) {
    const m = Math.ceil(h.length / 2);
    const displays = (2n ** BigInt(h.length) + 2n ** BigInt(m) - 2n).toLocaleString('en');
    return noteStory('towers', `This run of ${h.length} nodes writes ${displays} ` +
      `tower displays; the player plays runs of at most ${h.limit} nodes, so only the lists ` +
      'and the sort are shown and list_hanoi was stopped after its sorted list.', []);
  }
  const n = h.length;
  const model = hanoiModel(n);
  const disks = [null, ...h.sorted.map(node => ({data: node.data, tag: node.tag}))];
  const moveAddress = k => h.addresses[parseInt36(h.moves.substr((k - 1) * h.moveWidth,
    h.moveWidth))];
  const addressAfter = (d, m) => {
    const k = model.lastMoveOf(d, m);
    return k === 0 ? h.sorted[d - 1].self : moveAddress(k);
  };
  const diskName = d => `${disks[d].data} ${disks[d].tag}`;
  const code = codeLines(run.code.move_tower);
  const headLines = run.code.move_head.split('\n');
  const codeText = [...code.lines, '', ...headLines];
  const callText = c => `move_tower(${c.n}, ${TOWER(c.source)} → ${TOWER(c.destination)}, ` +
    `spare ${TOWER(c.spare)})`;
  const stepText = c => ({
    first: `in its first recursive call: ${c.n - 1} disk${c.n > 2 ? 's' : ''} from ` +
      `${TOWER(c.source)} to ${TOWER(c.spare)}`,
    second: `in its second recursive call: ${c.n - 1} disk${c.n > 2 ? 's' : ''} from ` +
      `${TOWER(c.spare)} to ${TOWER(c.destination)}`,
    before: c.n === 1 ? `shows the towers before its move, since ${TOWER(c.destination)} is empty`
      : 'shows the towers before its move',
    after: c.n === 1 ? `shows the towers after its move, since ${TOWER(c.source)} has become empty`
      : 'shows the towers after its move',
  })[c.step];
  const lineOf = c => c.n === 1 ? (c.step === 'before' ? code.leafBefore : code.leafAfter)
    : ({before: code.before, after: code.after, first: code.first, second: code.second})[c.step];
  const cell = (d, m) => `[${addressAfter(d, m).padStart(14)}] data: [` +
    `${String(disks[d].data).padStart(4)}] s[${disks[d].tag}]|`;
  const FILLER = '*'.repeat(33) + '|';
  const RULE = '-'.repeat(106);
  const TITLE = [1, 2, 3].map(t => `Tower ${t}`.padEnd(34) + '|').join('');

  function displayLines(towers, m) {
    const rows = Math.max(...towers.map(t => t.length));
    const lines = [];
    for (let r = rows; r >= 1; r--) {
      lines.push(towers.map(t => t.length >= r ? cell(t[r - 1], m) : FILLER).join(''));
    }
    return [...lines, RULE, TITLE, RULE, ''];
  }

  return {
    name: 'towers', unit: 'display', count: model.displays, model,
    render(x) {
      const at = model.display(x);
      const m = at.moves;
      const towers = model.stateAfter(m);
      const last = m > 0 ? model.move(m) : null;
      const inner = at.chain[at.chain.length - 1];
      let event = m === 0 ? 'No move yet: every disk on Tower 1.'
        : `Move ${m} of ${model.moves}: ${diskName(last.disk)} from ${TOWER(last.from)} to ` +
          `${TOWER(last.to)}.`;
      let repeat = '';
      if (x > 0) {
        const before = model.display(x - 1);
        if (before.moves === m) {
          const was = before.chain[before.chain.length - 1];
          repeat = `The same towers as display ${x}: ${callText(was)} ${stepText(was)}; now ` +
            `${callText(inner)} ${stepText(inner)}, and no disk moved between.`;
        }
      }
      const lines = displayLines(towers, m);
      const rows = lines.length - 4;
      // The moved disk's cell: the head of its tower, on the last row line.
      let marked = -1;
      let cellFrom = 0;
      let cellTo = 0;
      if (last) {
        marked = rows - (towers[last.to].indexOf(last.disk) + 1);
        for (let t = 0; t < last.to; t++) {
          cellFrom += towers[t].length >= rows - marked ? cell(towers[t][rows - marked - 1], m)
            .length : FILLER.length;
        }
        cellTo = cellFrom + cell(last.disk, m).length;
      }
      const chain = '<ol id="chain">' + at.chain.map(c => `<li data-n="${c.n}" ` +
        `data-step="${c.step}"><code>${esc(callText(c))}</code> ${esc(stepText(c))}</li>`)
        .join('') + '</ol>';
      const runs = lineOf(inner);
      const active = new Set(at.chain.slice(0, -1).map(lineOf));
      const codeHtml = '<pre id="code">' + codeText.map((line, i) => {
        const cls = i === runs ? 'runs' : active.has(i) ? 'active' : '';
        return `<span class="codeline ${cls}" data-line="${i + 1}">${esc(line)}</span>`;
      }).join('\n') + '</pre>';
      let heap;
      if (last) {
        heap = `<p id="heap">Move ${m}: move_head put a copy of ${esc(diskName(last.disk))} ` +
          `on ${TOWER(last.to)} at <code class="new-address">${esc(addressAfter(last.disk, m))}` +
          '</code> (adv_add_head), then freed its old node at <code class="freed-address">' +
          `${esc(addressAfter(last.disk, m - 1))}</code> (del_head). The allocator hands the ` +
          'freed block to a later copy, so the disks\' addresses come from a few blocks.</p>';
      } else {
        heap = '<p id="heap">No move yet: the disks are the sorted list\'s nodes at their ' +
          'printed addresses.</p>';
      }
      const where = new Map();
      towers.forEach((t, tower) => t.forEach(d => where.set(addressAfter(d, m),
        `${diskName(d)} on ${TOWER(tower)}`)));
      heap += '<table id="blocks"><tr><th>address</th><th>holds</th></tr>' +
        h.addresses.map(address => `<tr class="${last && address === addressAfter(last.disk, m)
          ? 'new' : last && address === addressAfter(last.disk, m - 1) ? 'freed' : ''}">` +
          `<td>${esc(address)}</td><td>${esc(where.get(address) || 'free')}</td></tr>`).join('') +
        '</table>';
      const label = `Display ${x + 1} of ${model.displays}. ` + towers.map((t, tower) =>
        `${TOWER(tower)}: ${t.length ? t.map(diskName).join(', ') : 'empty'}`).join('. ') + '.';
      return {
        event, repeat,
        picture: towersSvg(towers, disks, d => addressAfter(d, m), last ? last.from : -1,
          last ? last.to : -1, last ? last.disk : 0, n, label, narrow()),
        panels: panel(`Display ${x + 1} as list_hanoi printed it`,
          pre(lines, marked, 'lines', cellFrom, cellTo), 'printed') +
          panel('The calls of move_tower, outermost first', chain, 'calls') +
          panel(`The code that ran (${run.code.file})`, codeHtml, 'source') +
          panel('The heap', heap, 'memory'),
      };
    },
  };
}

// A screen too narrow for the three towers side by side.
function narrow() {
  return document.getElementById('picture').clientWidth < 700;
}

function parseInt36(digits) {
  const alphabet = '0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-_';
  let value = 0;
  for (const c of digits) {
    value = value * 64 + alphabet.indexOf(c);
  }
  return value;
}

// ---- bst_demo -------------------------------------------------------------------

function bstStory(run) {
  const {steps, lines} = run.bst;
  return {
    name: 'bst', unit: 'step', count: steps.length,
    render(x) {
      const s = steps[x];
      const marks = new Map(s.marks);
      const label = s.tree.length === 0 ? 'An empty tree.'
        : 'The tree in preorder: ' + s.tree.map(([path, key]) => `${key} at ` +
          (path === '' ? 'the root' : path.split('').map(c => c === 'L' ? 'left' : 'right')
            .join(' then '))).join('; ') + '.';
      return {
        event: s.text,
        picture: treeSvg(s.tree, marks, label),
        panels: panel('What bst_demo printed', pre(lines, s.line, 'lines'), 'printed'),
      };
    },
  };
}

// A story of one frame that only says why there is nothing to play.
function noteStory(name, note, lines) {
  return {
    name, unit: 'step', count: 1,
    render() {
      return {event: note, picture: '', panels: lines.length
        ? panel('What list_hanoi printed', pre(lines, -1, 'lines'), 'printed') : ''};
    },
  };
}

// ---- The controls ---------------------------------------------------------------

function startPlayer(run) {
  const stories = [xorStory(run), sortStory(run), towersStory(run), bstStory(run)];
  const state = {story: stories[2], index: 0, timer: null, speed: 3, keyAt: null};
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
    $('jump').max = story.count;
    $('jump').value = state.index + 1;
    $('jump-label').textContent = story.unit === 'display' ? 'Display' : 'Step';
    $('move-jump').hidden = !story.model;
    if (story.model) {
      $('move').max = story.model.moves;
      $('move').value = story.model.display(state.index).moves;
    }
    const hash = `#${story.name}/${state.index + 1}`;
    if (location.hash !== hash) {
      history.replaceState(null, '', hash);
    }
    document.body.dataset.renderMs = (performance.now() - started).toFixed(2);
    document.body.dataset.frame = hash;
    // From the key press to the start of the frame that shows its result.
    if (state.keyAt !== null) {
      const pressed = state.keyAt;
      state.keyAt = null;
      requestAnimationFrame(() => {
        document.body.dataset.keyToFrameMs = (performance.now() - pressed).toFixed(2);
      });
    }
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
    $('tab-' + s.name).addEventListener('click', () => { play(false); show(s, 0); });
  }
  $('first').addEventListener('click', () => { play(false); show(state.story, 0); });
  $('back').addEventListener('click', () => { play(false); step(-1); });
  $('forward').addEventListener('click', () => { play(false); step(1); });
  $('last').addEventListener('click', () => { play(false); show(state.story, state.story.count - 1); });
  $('play').addEventListener('click', () => play(state.timer === null));
  $('speed').addEventListener('input', () => setSpeed(Number($('speed').value)));
  $('jump-form').addEventListener('submit', event => {
    event.preventDefault();
    state.keyAt = event.timeStamp;
    play(false);
    show(state.story, Number($('jump').value) - 1);
  });
  $('move-form').addEventListener('submit', event => {
    event.preventDefault();
    state.keyAt = event.timeStamp;
    play(false);
    if (state.story.model) {
      const m = Math.max(0, Math.min(state.story.model.moves, Number($('move').value)));
      show(state.story, state.story.model.displayOfMove(m));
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
      ArrowRight: () => { play(false); step(1); },
      ArrowLeft: () => { play(false); step(-1); },
      Home: () => { play(false); show(state.story, 0); },
      End: () => { play(false); show(state.story, state.story.count - 1); },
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
      state.keyAt = event.timeStamp;
      keys[event.key]();
    }
  });
  setSpeed(state.speed);
  if (!fromHash()) {
    show(stories[run.hanoi.played ? 2 : 1], 0);
  }
  document.body.dataset.ready = (performance.now()).toFixed(1);
}

startPlayer(RUN);
