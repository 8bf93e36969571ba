// list_hanoi's towers: a frame a display, each computed from the model of
// the run and the addresses that the run printed, with the display's text,
// the calls of move_tower that made it, the code that ran and the heap.
import {cellText, displayLines} from './display_text.js';
import {hanoiModel} from './hanoi_model.js';
import {narrow, noteStory, panel, pre, towerName} from './panels.js';
import {esc, towersSvg} from './views.js';

// The lines of move_tower's source that make the displays and the moves,
// found by what they call: the one-disk branch's show before and after its
// move, the longer branch's; the two recursive calls.
function codeLines(source) {
  const lines = source.split('\n');
  const body = lines.findIndex(l => /move_tower\(/.test(l) && !/^\s/.test(l));
  const calls = pattern =>
    lines
      .map((l, i) => [l, i])
      .filter(([l, i]) => i > body && !/^\s*\/\//.test(l) && pattern.test(l))
      .map(([, i]) => i);
  const shows = calls(/show_towers\(/);
  const recursions = calls(/move_tower\(/);
  return {
    lines,
    leafBefore: shows[0],
    leafAfter: shows[1],
    before: shows[2],
    after: shows[3],
    first: recursions[0],
    second: recursions[1],
    moves: calls(/move_head\(/),
  };
}

export function towersStory(run) {
  const h = run.hanoi;
  if (h.length === 0) {
    return noteStory('towers', 'This second draws no list: there is no tower to ' + 'play.', [
      'No linked list',
    ]);
  }
  if (!h.played) {
    return noteStory(
      'towers',
      `This run of ${h.length} nodes writes ${grouped(h.displayCount)} ` +
        `tower displays; the player plays runs of at most ${h.limit} nodes, so only the lists ` +
        'and the sort are shown and list_hanoi was stopped after its sorted list.',
      [],
    );
  }
  const n = h.length;
  const model = hanoiModel(n, h.schedule);
  const disks = h.sorted.map(node => ({data: node.data, tag: node.tag}));
  const moveAddress = k =>
    h.addresses[base64Number(h.moves.substr((k - 1) * h.moveWidth, h.moveWidth), h.moveDigits)];
  const addressAfter = (d, m) => {
    const k = model.lastMoveOf(d, m);
    return k === 0 ? h.sorted[d].self : moveAddress(k);
  };
  const diskName = d => `${disks[d].data} ${disks[d].tag}`;
  const source = name =>
    run.code.find(piece => piece.file === 'list_hanoi/func.cpp' && piece.name === name);
  const code = codeLines(source('move_tower').text);
  const headLines = source('move_head').text.split('\n');
  const codeText = [...code.lines, '', ...headLines];
  const callText = c =>
    `move_tower(${c.n}, ${towerName(c.source)} → ${towerName(c.destination)}, ` +
    `spare ${towerName(c.spare)})`;
  const stepText = c =>
    ({
      first:
        `in its first recursive call: ${c.n - 1} disk${c.n > 2 ? 's' : ''} from ` +
        `${towerName(c.source)} to ${towerName(c.spare)}`,
      second:
        `in its second recursive call: ${c.n - 1} disk${c.n > 2 ? 's' : ''} from ` +
        `${towerName(c.spare)} to ${towerName(c.destination)}`,
      before:
        c.n === 1
          ? `shows the towers before its move, since ${towerName(c.destination)} is empty`
          : 'shows the towers before its move',
      after:
        c.n === 1
          ? `shows the towers after its move, since ${towerName(c.source)} has become empty`
          : 'shows the towers after its move',
    })[c.step];
  const lineOf = c =>
    c.n === 1
      ? c.step === 'before'
        ? code.leafBefore
        : code.leafAfter
      : {before: code.before, after: code.after, first: code.first, second: code.second}[c.step];
  const cell = (d, m) => cellText(h.format, addressAfter(d, m), disks[d].data, disks[d].tag);

  return {
    name: 'towers',
    unit: 'display',
    count: model.displays,
    model,
    // Frame x shows display x + 1.
    render(x) {
      const at = model.display(x + 1);
      const m = at.moves;
      const towers = model.stateAfter(m);
      const last = m > 0 ? model.move(m) : null;
      const inner = at.chain[at.chain.length - 1];
      const event =
        m === 0
          ? 'No move yet: every disk on Tower 1.'
          : `Move ${m} of ${model.moves}: ${diskName(last.disk)} from ${towerName(last.from)} to ` +
            `${towerName(last.to)}.`;
      let repeat = '';
      if (x > 0) {
        const before = model.display(x);
        if (before.moves === m) {
          const was = before.chain[before.chain.length - 1];
          repeat =
            `The same towers as display ${x}: ${callText(was)} ${stepText(was)}; now ` +
            `${callText(inner)} ${stepText(inner)}, and no disk moved between.`;
        }
      }
      const lines = displayLines(h.format, towers, d => cell(d, m));
      const rows = lines.length - 4;
      // The moved disk's cell: the head of its tower, on the last row line.
      let marked = -1;
      let cellFrom = 0;
      let cellTo = 0;
      if (last) {
        marked = rows - (towers[last.to].indexOf(last.disk) + 1);
        for (let t = 0; t < last.to; t++) {
          cellFrom +=
            towers[t].length >= rows - marked
              ? cell(towers[t][rows - marked - 1], m).length
              : h.format.filler.length;
        }
        cellTo = cellFrom + cell(last.disk, m).length;
      }
      const chain =
        '<ol id="chain">' +
        at.chain
          .map(
            c =>
              `<li data-n="${c.n}" ` +
              `data-step="${c.step}"><code>${esc(callText(c))}</code> ${esc(stepText(c))}</li>`,
          )
          .join('') +
        '</ol>';
      const runs = lineOf(inner);
      const active = new Set(at.chain.slice(0, -1).map(lineOf));
      const codeHtml =
        '<pre id="code">' +
        codeText
          .map((line, i) => {
            const cls = i === runs ? 'runs' : active.has(i) ? 'active' : '';
            return `<span class="codeline ${cls}" data-line="${i + 1}">${esc(line)}</span>`;
          })
          .join('\n') +
        '</pre>';
      let heap;
      if (last) {
        heap =
          `<p id="heap">Move ${m}: move_head put a copy of ${esc(diskName(last.disk))} ` +
          `on ${towerName(last.to)} at <code class="new-address">${esc(addressAfter(last.disk, m))}` +
          '</code> (adv_add_head), then freed its old node at <code class="freed-address">' +
          `${esc(addressAfter(last.disk, m - 1))}</code> (del_head). The allocator hands the ` +
          "freed block to a later copy, so the disks' addresses come from a few blocks.</p>";
      } else {
        heap =
          '<p id="heap">No move yet: the disks are the sorted list\'s nodes at their ' +
          'printed addresses.</p>';
      }
      const where = new Map();
      towers.forEach((t, tower) =>
        t.forEach(d => where.set(addressAfter(d, m), `${diskName(d)} on ${towerName(tower)}`)),
      );
      heap +=
        '<table id="blocks"><tr><th>address</th><th>holds</th></tr>' +
        h.addresses
          .map(
            address =>
              `<tr class="${
                last && address === addressAfter(last.disk, m)
                  ? 'new'
                  : last && address === addressAfter(last.disk, m - 1)
                    ? 'freed'
                    : ''
              }">` + `<td>${esc(address)}</td><td>${esc(where.get(address) || 'free')}</td></tr>`,
          )
          .join('') +
        '</table>';
      const label =
        `Display ${x + 1} of ${model.displays}. ` +
        towers
          .map(
            (t, tower) => `${towerName(tower)}: ${t.length ? t.map(diskName).join(', ') : 'empty'}`,
          )
          .join('. ') +
        '.';
      return {
        event,
        repeat,
        picture: towersSvg(
          towers,
          disks,
          d => addressAfter(d, m),
          last ? last.from : -1,
          last ? last.to : -1,
          last ? last.disk : -1,
          n,
          label,
          narrow(),
        ),
        panels:
          panel(
            `Display ${x + 1} as list_hanoi printed it`,
            pre(lines, marked, 'lines', cellFrom, cellTo),
            'printed',
          ) +
          panel('The calls of move_tower, outermost first', chain, 'calls') +
          panel(`The code that ran (${source('move_tower').file})`, codeHtml, 'source') +
          panel('The heap', heap, 'memory'),
      };
    },
  };
}

// A count's text with its digits grouped by three ("65,790").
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
