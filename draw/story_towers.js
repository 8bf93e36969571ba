// The towers of list_hanoi, a frame a display: the picture, the display as
// the program printed it, the calls of move_tower (the one that made the
// last move named, the call tree's map), the code that ran with the file's
// own line numbers, and the heap blocks. In predict mode each display that
// follows a move asks which tower the move takes a disk from and to which,
// and, when the learner asks for it, which block the copy gets.
//
// Towers 0, 1, 2 are Tower 1, 2, 3 on the page; frames are displays from 0
// here and from 1 on the page; moves are numbered from 1.

import {callAtPoint, callTreeSvg, MAP_WIDTH, mapHeight, markerAttributes} from './call_tree.js';
import {callOfMove, firstDisplayOfCall, foldedRows, showingCall, stackRows} from './hanoi_calls.js';
import {codeDrawer, codePanel, piecesOf} from './code.js';
import {cellText, displayLines} from './display_text.js';
import {blockMoves, blockPast, copyBlockAnswer, lowestAddress, offsetText} from './hanoi_heap.js';
import {hanoiModel} from './hanoi_model.js';
import {drawPre, noteStory, panel, stackTowers, towerName} from './panels.js';
import {moveLine, placeTowerCode, showLine, waitLine} from './towers_code.js';
import {drawInline, listDrawer, setAttr, setText} from './patch.js';
import {esc, towersDrawer} from './views.js';

// At most this many lines list the calls; calls that wait fold into one.
const CALL_LINES = 9;

// The towers' story of the run's data: a note alone when the run drew no
// list or was too long to play.
export function towersStory(run) {
  const hanoi = run.hanoi;
  if (hanoi.length === 0) {
    return noteStory('towers', 'This second draws no list: there is no tower to play.', [
      'No linked list',
    ]);
  }
  if (!hanoi.played) {
    return noteStory(
      'towers',
      `This run of ${hanoi.length} nodes writes ${grouped(hanoi.displayCount)} ` +
        `tower displays; the player plays runs of at most ${hanoi.limit} nodes, so only the ` +
        'lists and the sort are shown and list_hanoi was stopped after its sorted list.',
      [],
    );
  }
  return playedStory(run);
}

// The story of a run that the page plays. Disk d's node in the sorted list
// is the run's block d.
function playedStory(run) {
  const hanoi = run.hanoi;
  const pieces = piecesOf(run.code, 'list_hanoi/func.cpp', ['move_tower', 'move_head']);
  const n = hanoi.length;
  const schedule = hanoi.schedule;
  const model = hanoiModel(n, schedule);
  const places = placeTowerCode(...pieces);
  const disks = hanoi.sorted.map(node => ({data: node.data, tag: node.tag}));
  const copyBlock = k =>
    base64Number(hanoi.moves.substr((k - 1) * hanoi.moveWidth, hanoi.moveWidth), hanoi.moveDigits);
  const diskName = d => `${disks[d].data} ${disks[d].tag}`;
  const history = blockMoves(
    disks.map((disk, d) => d),
    copyBlock,
    model.moves,
  );
  const exchanged = hanoi.sort.some(s => s[2]);
  const lowest = lowestAddress(hanoi.addresses);
  const drawTowers = towersDrawer();
  const drawCode = codeDrawer(pieces);
  const drawChain = listDrawer();
  let blocksDrawn = null; // the heap's table as drawBlocks drew it last
  const state = {
    askAddress: false,
    offsets: false,
    openFold: false,
    refresh: null,
    go: null,
    listening: false,
    map: null,
  };
  const blockAfter = (d, m) => {
    const k = model.lastMoveOf(d, m);
    return k === 0 ? d : history.got[k];
  };
  const shown = block => {
    const address = hanoi.addresses[block];
    return state.offsets ? offsetText(address, lowest) : address;
  };
  const callText = c =>
    `move_tower(${c.disks}, ${towerName(c.source)} → ${towerName(c.destination)}, ` +
    `spare ${towerName(c.spare)})`;
  const moveText = k => {
    const move = model.move(k);
    return `move ${k}: ${diskName(move.disk)} from ${towerName(move.from)} to ${towerName(move.to)}`;
  };

  // A display's text as list_hanoi printed it, and where the moved disk's
  // cell stands in it: the tower's head is on the last row line, just
  // above the rule.
  const cell = (d, m) =>
    cellText(hanoi.format, hanoi.addresses[blockAfter(d, m)], disks[d].data, disks[d].tag);
  function cellPlace(towers, last, m) {
    const rows = Math.max(...towers.map(t => t.length));
    let from = 0;
    for (let t = 0; t < last.to; t++) {
      from += towers[t].length > 0 ? cell(towers[t][0], m).length : hanoi.format.filler.length;
    }
    return {row: rows - 1, from, to: from + cell(last.disk, m).length};
  }

  // Where display x stands: the moves made, the call that shows it (by its
  // move's number) and its disks, and whether it shows the towers before
  // its move.
  function spot(x) {
    const at = model.display(x + 1);
    const inner = at.chain[at.chain.length - 1];
    const before = inner.step === 'before';
    return {moves: at.moves, before, call: showingCall(at.moves, before), disks: inner.n};
  }
  const isRepeat = x => x > 0 && model.display(x).moves === model.display(x + 1).moves;

  function rowText(row, now, m) {
    const c = row.call;
    const words = [];
    if (row.shows) {
      const why =
        c.disks === 1
          ? now.before
            ? `, since ${towerName(c.destination)} is empty`
            : `, since ${towerName(c.source)} has become empty`
          : '';
      words.push(`shows the towers ${now.before ? 'before' : 'after'} its move${why}`);
    } else if (row.active) {
      const first = now.call < c.move;
      words.push(
        `in its ${first ? 'first' : 'second'} recursive call: ${c.disks - 1} ` +
          `disk${c.disks > 2 ? 's' : ''} from ${towerName(first ? c.source : c.spare)} to ` +
          `${towerName(first ? c.spare : c.destination)}`,
      );
    }
    if (row.made) {
      words.push(`its move_head made ${moveText(m)}`);
    }
    if (row.returned) {
      words.push('returned');
    }
    return `${callText(c)} ${words.join('; ')}`;
  }

  // The calls' list and the sentence on the call that made the move, drawn
  // into their kept boxes: a call's row is kept while the call is listed,
  // its class, depth and text set where they change.
  function drawCalls(maker, chain, x, now) {
    const m = now.moves;
    const rows = stackRows(n, x > 0 ? spot(x - 1).call : null, now.call, m);
    const fold = foldedRows(rows, CALL_LINES);
    const items = rows.map(row => ({
      key: row.call.move,
      make: () => {
        const li = element('li', [
          ['class', ''],
          ['style', ''],
          ['data-move', row.call.move],
        ]);
        li.append(element('code', []));
        return li;
      },
      draw: li => {
        const kind = [
          row.active ? 'active' : '',
          row.returned ? 'returned' : '',
          row.made ? 'made' : '',
          row.shows ? 'shows' : '',
        ];
        setAttr(li, 'class', kind.filter(Boolean).join(' '));
        setAttr(li, 'style', `--depth:${row.call.depth}`);
        setText(li.firstChild, rowText(row, now, m));
      },
    }));
    if (fold.count > 0) {
      const first = rows[fold.start].call;
      const last = rows[fold.start + fold.count - 1].call;
      const open = state.openFold;
      const line = {
        key: 'fold',
        make: () => {
          const li = element('li', [
            ['class', ''],
            ['style', ''],
          ]);
          li.append(
            element('button', [
              ['type', 'button'],
              ['id', 'calls-fold'],
              ['aria-expanded', ''],
            ]),
          );
          return li;
        },
        draw: li => {
          setAttr(li, 'class', open ? 'fold open' : 'fold');
          setAttr(li, 'style', `--depth:${first.depth}`);
          setAttr(li.firstChild, 'aria-expanded', open);
          setText(
            li.firstChild,
            `${open ? 'Fold' : 'Show'} the ${fold.count} calls that wait, ` +
              `move_tower(${first.disks}, …) to move_tower(${last.disks}, …)`,
          );
        },
      };
      items.splice(fold.start, open ? 0 : fold.count, line);
    }
    drawChain(chain, items);
    const made = m > 0 ? callOfMove(n, m) : null;
    drawInline(
      maker,
      made
        ? [
            `Move ${m} was made by the move_head of `,
            ['code', null, callText(made)],
            now.call === m || rows.some(r => r.active && r.call.move === m)
              ? '.'
              : ', which has returned.',
          ]
        : ['No move yet.'],
    );
  }

  // The calls' panel: its list and sentence are drawn by drawCalls, its
  // map by the story's shown().
  const callsPanel =
    '<p id="maker" data-kept></p><ol id="chain" data-kept></ol>' +
    `<p class="map-note">The whole call tree, ${2 ** n - 1} calls, the run's own on top; ` +
    'the marked call shows this display. A click on a call goes to its first display.</p>' +
    '<div id="call-map-box" data-kept></div>';

  // The code's marks at a display: the calls that wait at their recursive
  // call, the move's lines, and the line that shows the display.
  function sourceMarks(now, repeat) {
    const marks = new Map();
    const path = callPathOf(now.call);
    for (const c of path.slice(0, -1)) {
      marks.set(waitLine(places, now.call < c.move), 'active');
    }
    if (!repeat && now.moves > 0) {
      marks.set(moveLine(places, callOfMove(n, now.moves).disks), 'made');
      marks.set(places.alloc, 'made');
      marks.set(places.free, 'made');
    }
    marks.set(showLine(places, now.disks, now.before), 'runs');
    return marks;
  }

  function callPathOf(move) {
    return stackRows(n, null, move, 0).map(r => r.call);
  }

  // What each block holds at a display: {cls, address, what}, the block
  // that the move's copy got marked new and the one it freed, freed.
  function heapRows(now, repeat) {
    const m = now.moves;
    const holds = new Map();
    model
      .stateAfter(m)
      .forEach((t, tower) =>
        t.forEach(d => holds.set(blockAfter(d, m), `${diskName(d)} on ${towerName(tower)}`)),
      );
    return hanoi.addresses.map((a, block) => {
      let what = holds.get(block);
      if (what === undefined) {
        const past = blockPast(history, block, m);
        what =
          past.freedAt > 0
            ? `free: del_head freed it at move ${past.freedAt}`
            : past.firstAt === 1 && exchanged
              ? "no disk yet: the sort's swap took its scratch " +
                "node here and freed it; malloc hands it back for move 1's copy"
              : `no disk yet: malloc hands it out for move ${past.firstAt}'s copy`;
      }
      const cls =
        !repeat && m > 0 && block === history.got[m]
          ? 'new'
          : !repeat && m > 0 && block === history.freed[m]
            ? 'freed'
            : '';
      return {cls, address: shown(block), what};
    });
  }

  // The heap's table, written into its kept box once and brought to each
  // display after in place: a row's class and its two texts where they
  // changed, which costs no markup written or parsed.
  function drawBlocks(table, rows) {
    const drawn = blocksDrawn;
    if (drawn === null || drawn.table !== table || table.rows[1] !== drawn.cells[0]?.[0]) {
      table.innerHTML =
        '<tr><th>block</th><th>holds</th></tr>' +
        rows
          .map(
            row =>
              `<tr class="${row.cls}"><td><code class="address">${esc(row.address)}</code></td>` +
              `<td>${esc(row.what)}</td></tr>`,
          )
          .join('');
      blocksDrawn = {
        table,
        cells: [...table.rows].slice(1).map(tr => [tr, tr.cells[0].firstChild, tr.cells[1]]),
        rows,
      };
      return;
    }
    // Each row against the row as drawn, rather than against the page.
    rows.forEach((row, i) => {
      const [tr, address, what] = drawn.cells[i];
      const was = drawn.rows[i];
      if (row.cls !== was.cls) {
        tr.setAttribute('class', row.cls);
      }
      if (row.address !== was.address) {
        setText(address, row.address);
      }
      if (row.what !== was.what) {
        setText(what, row.what);
      }
    });
    drawn.rows = rows;
  }

  // The heap's sentence at a display, as drawInline's parts.
  function heapWords(x, now, repeat) {
    const m = now.moves;
    if (m === 0) {
      return ["No move yet: the disks are the sorted list's nodes at their printed addresses."];
    }
    if (repeat) {
      return [`No move since display ${x}: every block holds what it held there.`];
    }
    const address = block => ['code', 'address', shown(block)];
    const move = model.move(m);
    const reuse = copyBlockAnswer(history, m);
    return [
      `Move ${m}: move_head takes a block for the copy of ${diskName(move.disk)} ` +
        'with put_at_head(alloc_node_or_exit(…)) and gets ',
      address(history.got[m]),
      (reuse === 'freed' ? `, the block that del_head freed at move ${m - 1}` : '') +
        `; the copy goes on ${towerName(move.to)}, then del_head frees the old node at `,
      address(history.freed[m]),
      '.',
    ];
  }

  // The heap's panel: its sentence and table drawn by the story's shown(),
  // the replay's commands and the toggles as they stand.
  function heapPanel() {
    const second = run.second;
    return (
      '<p id="heap" data-kept></p><table id="blocks" data-kept></table>' +
      `<p id="replay">This run replays with <code>linked-demos draw --at ${second}</code> or ` +
      `<code>make draw AT=${second}</code>. A replay prints other addresses, since the address ` +
      "space is laid out anew each run; as offsets from the run's lowest block they agree.</p>" +
      `<label class="toggle"><input type="checkbox" id="address-offsets" autocomplete="off"${
        state.offsets ? ' checked' : ''
      }> Addresses as offsets from the lowest block</label>` +
      `<label class="toggle"><input type="checkbox" id="ask-address" autocomplete="off"${
        state.askAddress ? ' checked' : ''
      }> In predict mode, also ask which block each copy gets</label>`
    );
  }

  // The clicks and toggles of the story's panels, answered wherever the
  // panels are drawn.
  function listen(root) {
    root.addEventListener('change', event => {
      if (event.target.id === 'address-offsets') {
        state.offsets = event.target.checked;
        state.refresh?.();
      } else if (event.target.id === 'ask-address') {
        state.askAddress = event.target.checked;
      }
    });
    root.addEventListener('click', event => {
      if (event.target.closest && event.target.closest('#calls-fold')) {
        state.openFold = !state.openFold;
        state.refresh?.();
      }
    });
  }

  // The map's SVG, drawn once and put into each frame's box.
  function mapElement() {
    if (state.map === null) {
      const box = document.createElement('div');
      box.innerHTML = callTreeSvg(n, `The call tree of move_tower: ${2 ** n - 1} calls`);
      const svg = box.firstChild;
      svg.addEventListener('click', event => {
        const frame = svg.getBoundingClientRect();
        const x = ((event.clientX - frame.left) * MAP_WIDTH) / frame.width;
        const y = ((event.clientY - frame.top) * mapHeight(n)) / frame.height;
        const call = callAtPoint(n, x, y);
        state.go?.(firstDisplayOfCall(schedule, n, call) - 1);
      });
      state.map = svg;
    }
    return state.map;
  }

  return {
    name: 'towers',
    unit: 'display',
    count: model.displays,
    model,
    render(x) {
      const now = spot(x);
      const m = now.moves;
      const repeat = isRepeat(x);
      const towers = model.stateAfter(m);
      const last = m > 0 && !repeat ? model.move(m) : null;
      let event;
      if (m === 0) {
        event = 'No move yet: every disk on Tower 1.';
      } else if (repeat) {
        const was = spot(x - 1);
        event =
          `The same towers as display ${x}: ${callText(callOfMove(n, was.call))} showed ` +
          `them after its move, and ${callText(callOfMove(n, now.call))} shows them before its ` +
          'own; no disk moved between.';
      } else {
        event =
          `Move ${m} of ${model.moves}: ${diskName(last.disk)} from ${towerName(last.from)} ` +
          `to ${towerName(last.to)}.`;
      }
      const label =
        `Display ${x + 1} of ${model.displays}. ` +
        towers
          .map(
            (t, tower) => `${towerName(tower)}: ${t.length ? t.map(diskName).join(', ') : 'empty'}`,
          )
          .join('. ') +
        '.';
      // Read before the frame writes anything, so that the read lays out
      // nothing.
      const stacked = stackTowers(n);
      return {
        event,
        repeat: '',
        // Drawn in place: a step changes a few of the picture's parts.
        picture: box =>
          drawTowers(
            box,
            towers,
            disks,
            d => shown(blockAfter(d, m)),
            last ? last.from : -1,
            last ? last.to : -1,
            last ? last.disk : -1,
            n,
            label,
            stacked,
          ),
        // The same markup at every display: the parts that a display
        // changes are drawn into its kept boxes by shown().
        panels:
          '<section class="panel" id="printed"><h3 id="printed-title" data-kept></h3>' +
          '<p class="upside-down">list_hanoi prints each tower upside down: its top disk ' +
          'stands just above the rule, and asterisks fill the rows above a shorter tower.</p>' +
          '<pre id="lines" data-kept></pre></section>' +
          panel('The calls of move_tower', callsPanel, 'calls') +
          codePanel(pieces, null) +
          panel('The heap', heapPanel(), 'memory'),
      };
    },
    // Called once the frame is in the page: the printed display, the calls,
    // the code's marks and the heap are drawn into their kept boxes, the map
    // goes into its box (a box that the frames keep holds it already) and
    // its marker onto the call that shows the display.
    shown(x, page) {
      state.refresh = page.refresh;
      state.go = page.go;
      if (!state.listening) {
        listen(page.root);
        state.listening = true;
      }
      const now = spot(x);
      const m = now.moves;
      const repeat = isRepeat(x);
      const title = document.getElementById('printed-title');
      if (title) {
        setText(title, `Display ${x + 1} as list_hanoi printed it`);
        const towers = model.stateAfter(m);
        const last = m > 0 && !repeat ? model.move(m) : null;
        const mark = last ? cellPlace(towers, last, m) : {row: -1};
        drawPre(
          document.getElementById('lines'),
          displayLines(hanoi.format, towers, d => cell(d, m)),
          mark.row,
          mark.from,
          mark.to,
        );
      }
      const chain = document.getElementById('chain');
      if (chain) {
        drawCalls(document.getElementById('maker'), chain, x, now);
      }
      const heap = document.getElementById('heap');
      if (heap) {
        drawInline(heap, heapWords(x, now, repeat));
      }
      const code = document.getElementById('code');
      if (code) {
        drawCode(code, sourceMarks(now, repeat));
      }
      const blocks = document.getElementById('blocks');
      if (blocks) {
        drawBlocks(blocks, heapRows(now, repeat));
      }
      const box = document.getElementById('call-map-box');
      if (box) {
        const svg = mapElement();
        if (svg.parentNode !== box) {
          box.replaceChildren(svg);
        }
        const marker = markerAttributes(n, now.call);
        svg.querySelector('#call-map-marker').setAttribute('cx', marker.cx);
        svg.querySelector('#call-map-marker').setAttribute('cy', marker.cy);
        svg.querySelector('#call-map-path').setAttribute('d', marker.d);
        svg.dataset.call = String(now.call);
      }
      // Where the list of calls scrolls (class mode), the call that shows
      // the display into its view, the list scrolled from its top as a list
      // drawn anew would be. Elsewhere the list does not scroll and its
      // place is not read.
      if (chain && document.body.classList.contains('class-mode')) {
        const row = chain.querySelector('li.shows');
        let scroll = 0;
        if (row && chain.scrollHeight > chain.clientHeight) {
          const top =
            row.getBoundingClientRect().top - chain.getBoundingClientRect().top + chain.scrollTop;
          scroll = top - chain.clientHeight / 2;
        }
        if (chain.scrollTop !== scroll) {
          chain.scrollTop = scroll;
        }
      }
    },
    question(x) {
      if (x === 0 || isRepeat(x)) {
        return null;
      }
      const m = spot(x).moves;
      const move = model.move(m);
      const maker = callOfMove(n, m);
      const towerChoices = [0, 1, 2].map(t => ({key: String(t + 1), label: towerName(t)}));
      let address;
      if (state.askAddress && m >= 2) {
        const got = history.got[m];
        const reuse = copyBlockAnswer(history, m) === 'freed';
        address = {
          prompt: `Move ${m}: which block will the copy of ${diskName(move.disk)} get?`,
          choices: [
            {key: 'r', label: `The block move ${m - 1} freed, ` + `${shown(history.freed[m - 1])}`},
            {key: 'n', label: 'Another block'},
          ],
          answer: reuse ? 'r' : 'n',
          explain:
            `list_hanoi printed the copy at ${shown(got)} in display ${x + 1}: ` +
            (reuse
              ? `the block that del_head freed at move ${m - 1}, which malloc hands back ` +
                'first.'
              : `not the block that move ${m - 1} freed.`),
        };
      }
      const to = {
        prompt: `Move ${m}: onto which tower does ${diskName(move.disk)} go?`,
        choices: towerChoices,
        answer: String(move.to + 1),
        explain:
          `${diskName(move.disk)} goes from ${towerName(move.from)} onto ${towerName(move.to)}, ` +
          `by the move_head of ${callText(maker)}.`,
        then: address,
      };
      return {
        prompt: `Move ${m} of ${model.moves}: from which tower does it take a disk?`,
        choices: towerChoices,
        answer: String(move.from + 1),
        explain:
          `Move ${m} takes ${diskName(move.disk)}, the top of ${towerName(move.from)}: ` +
          (move.disk === 0
            ? 'the smallest disk moves at every odd move, always the same way ' +
              'round the towers.'
            : 'at an even move, the one move that leaves the smallest ' + 'disk where it is.'),
        then: to,
      };
    },
  };
}

// A new element of `tag` with `attributes` ([name, value] pairs), set in
// their order, as markup would give them.
function element(tag, attributes) {
  const made = document.createElement(tag);
  for (const [name, value] of attributes) {
    made.setAttribute(name, value);
  }
  return made;
}

// A count's decimal digits in groups of three: 65,790.
function grouped(count) {
  return count.replace(/\B(?=(\d{3})+(?!\d))/g, ',');
}

// The number that `digits` write in base 64, most significant first, each
// digit its place in `alphabet`.
function base64Number(digits, alphabet) {
  let value = 0;
  for (const c of digits) {
    value = value * 64 + alphabet.indexOf(c);
  }
  return value;
}
