// A story's code panel: functions of a program's source as the drawer took
// them from the file ({file, name, firstLine, text}), each line under the
// file's own number, and the lines that a frame marks. The lines to mark
// are found by what they call or contain, once, when the story is made: a
// probe that finds no line, or more lines than it names, throws, so that
// a change to the source that the page cannot place stops the page rather
// than marking a wrong line.

import {panel} from './panels.js';
import {esc} from './views.js';

// The code of a line: its text without a // comment, strings left as they
// are (none of the probed lines holds "//" in a string).
function codeOf(line) {
  const at = line.indexOf('//');
  return at < 0 ? line : line.slice(0, at);
}

// The piece named `name` among `pieces`; throws when there is none.
export function pieceNamed(pieces, name) {
  const piece = pieces.find(p => p.name === name);
  if (!piece) {
    throw new Error(`the page holds no code of ${name}`);
  }
  return piece;
}

// The file's line number of each line of `piece` whose code `test` accepts.
function linesWhere(piece, test) {
  const found = [];
  piece.text.split('\n').forEach((line, i) => {
    if (test(codeOf(line))) {
      found.push(piece.firstLine + i);
    }
  });
  return found;
}

// The line numbers that `probe` picks in function `probe.in` of `pieces`:
// {in, calls: 'f'} the lines calling f (its own definition's line aside),
// {in, has: 'text'} the lines whose code holds the text. `count` (1 when
// not given) is how many lines must match; the numbers come in file order.
export function findLines(pieces, probe) {
  const piece = pieceNamed(pieces, probe.in);
  const count = probe.count ?? 1;
  let found;
  if (probe.calls) {
    const call = new RegExp(`(^|[^\\w>.])${probe.calls}\\s*\\(`);
    const definition = new RegExp(`^\\S.*\\b${probe.calls}\\s*\\(`);
    found = linesWhere(piece, code => call.test(code) && !definition.test(code));
  } else {
    found = linesWhere(piece, code => code.includes(probe.has));
  }
  if (found.length !== count) {
    throw new Error(
      `${piece.file}: ${found.length} lines of ${probe.in} ` +
        `${probe.calls ? 'call ' + probe.calls : 'hold "' + probe.has + '"'}, not ${count}`,
    );
  }
  return found;
}

// Each probe of `probes` (by name) resolved to its one line, or to its
// lines when it names a count.
export function codeTable(pieces, probes) {
  const table = {};
  for (const [name, probe] of Object.entries(probes)) {
    const lines = findLines(pieces, probe);
    table[name] = probe.count === undefined ? lines[0] : lines;
  }
  return table;
}

// A line's class, with its mark from `marks` (a line number to 'runs',
// 'active'...).
const lineClass = (marks, number) => {
  const mark = marks.get(number);
  return mark ? `codeline ${mark}` : 'codeline';
};

// The lines' markup: the pieces in the order given, each line a span with
// its file line number (drawn by the style), a gap between pieces.
function linesHtml(pieces, marks) {
  const out = pieces.map(piece =>
    piece.text
      .split('\n')
      .map((line, i) => {
        const number = piece.firstLine + i;
        return (
          `<span class="${lineClass(marks, number)}" data-line="${number}">` +
          `${esc(line) || ' '}</span>`
        );
      })
      .join(''),
  );
  return out.join('<span class="codegap" aria-hidden="true">⋮</span>');
}

// The panel's code as markup, its lines marked by `marks`; or, when
// `marks` is null, the code's box alone, kept from frame to frame for a
// code drawer to fill.
export function codeHtml(pieces, marks) {
  if (marks === null) {
    return '<pre id="code" class="code" data-kept></pre>';
  }
  return `<pre id="code" class="code">${linesHtml(pieces, marks)}</pre>`;
}

// A drawer of the code of `pieces` into the kept box of codeHtml(pieces,
// null): the lines are written into a box once, and each frame after sets
// only the classes of the lines whose mark changed, which costs no markup
// written or parsed. The box ends as codeHtml(pieces, marks) gives it, but
// for its data-kept.
export function codeDrawer(pieces) {
  // The box drawn last, its first node, and each line's number, span and
  // class as drawn: a step compares the classes here rather than reading
  // the page back.
  let drawn = null;
  return function draw(box, marks) {
    if (drawn === null || drawn.box !== box || box.firstChild !== drawn.first) {
      box.innerHTML = linesHtml(pieces, marks);
      const lines = [...box.querySelectorAll('.codeline')];
      drawn = {
        box,
        first: box.firstChild,
        lines: lines.map(l => ({number: Number(l.dataset.line), span: l, cls: l.className})),
      };
      return;
    }
    for (const line of drawn.lines) {
      const cls = lineClass(marks, line.number);
      if (cls !== line.cls) {
        line.span.setAttribute('class', cls);
        line.cls = cls;
      }
    }
  };
}

// What the panel's title says: the file and the functions shown.
export function codeTitle(pieces) {
  return `${pieces[0].file}: ${pieces.map(p => p.name).join(', ')}`;
}

// The panel of `pieces` with `marks` (null for a box that a code drawer
// fills), naming the file and the functions.
export function codePanel(pieces, marks) {
  return panel(
    'The code that ran',
    `<p class="codefile">${esc(codeTitle(pieces))}</p>` + codeHtml(pieces, marks),
    'source',
  );
}

// The pieces of `file` named in `names`, in that order; throws when one is
// missing.
export function piecesOf(code, file, names) {
  return names.map(name =>
    pieceNamed(
      code.filter(p => p.file === file),
      name,
    ),
  );
}
