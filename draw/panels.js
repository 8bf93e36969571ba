// The pieces that every story's frame is made of: the panels beside the
// picture, the printed lines with a part marked, the towers' names and how
// they stand in the picture's box, and the story of one frame that says
// why there is nothing to play.
import {setText} from './patch.js';
import {esc, towersSize} from './views.js';

export const towerName = t => `Tower ${t + 1}`;

export function panel(title, body, id) {
  return `<section class="panel" id="${id}"><h3>${esc(title)}</h3>${body}</section>`;
}

// Lines in a <pre>; line `marked` is marked whole, or only its part from
// column `from` to `to` when they are given.
export function pre(lines, marked, id, from, to) {
  const body = preParts(lines, marked, from, to)
    .map(part => (typeof part === 'string' ? esc(part) : `<mark>${esc(part[2])}</mark>`))
    .join('');
  return `<pre id="${id}">${body}</pre>`;
}

// A <pre>'s lines as texts and the mark ([tag, class, text]): a text a
// line, each but the last ending in its line break, the marked line's text
// before the mark, the mark and its text after.
function preParts(lines, marked, from, to) {
  const parts = [];
  lines.forEach((line, i) => {
    const end = i + 1 < lines.length ? '\n' : '';
    if (i !== marked) {
      parts.push(line + end);
      return;
    }
    const [start, stop] = from === undefined ? [0, line.length] : [from, to];
    parts.push(
      line.slice(0, start),
      ['mark', null, line.slice(start, stop)],
      line.slice(stop) + end,
    );
  });
  return parts;
}

// A drawer of pre()'s lines into a <pre> in the page, frame after frame,
// which gives the markup's text with a text node a line: a frame that
// changes some lines sets those lines' texts, and the browser shapes only
// their text again (a 16-disk display: 117 µs to lay out anew as one
// text, 47 µs with one line changed of a text a line). A <pre> that does
// not hold what the drawer drew last is drawn anew.
export function preDrawer() {
  // The drawn <pre>, its line texts, and the marked line's mark and the
  // text after it, when a line is marked.
  let drawn = null;

  function build(element, lines) {
    const texts = lines.map(() => document.createTextNode(''));
    element.replaceChildren(...texts);
    return {element, texts, mark: null};
  }

  return function draw(element, lines, marked, from, to) {
    const count = d => d.texts.length + (d.mark ? 2 : 0);
    if (
      drawn === null ||
      drawn.element !== element ||
      drawn.texts.length !== lines.length ||
      element.childNodes.length !== count(drawn) ||
      (lines.length > 0 && element.firstChild !== drawn.texts[0])
    ) {
      drawn = build(element, lines);
    }
    const row = marked >= 0 && marked < lines.length ? marked : -1;
    if (drawn.mark && drawn.mark.row !== row) {
      drawn.mark.box.remove();
      drawn.mark.after.remove();
      drawn.mark = null;
    }
    lines.forEach((line, i) => {
      const end = i + 1 < lines.length ? '\n' : '';
      if (i !== row) {
        setValue(drawn.texts[i], line + end);
        return;
      }
      const [start, stop] = from === undefined ? [0, line.length] : [from, to];
      if (!drawn.mark) {
        const box = document.createElement('mark');
        const after = document.createTextNode('');
        drawn.texts[i].after(box, after);
        drawn.mark = {row, box, after};
      }
      setValue(drawn.texts[i], line.slice(0, start));
      setText(drawn.mark.box, line.slice(start, stop));
      setValue(drawn.mark.after, line.slice(stop) + end);
    });
  };
}

function setValue(text, value) {
  if (text.nodeValue !== value) {
    text.nodeValue = value;
  }
}

// A story of one frame that only says why there is nothing to play.
export function noteStory(name, note, lines) {
  return {
    name,
    unit: 'step',
    count: 1,
    render() {
      return {
        event: note,
        picture: '',
        panels: lines.length
          ? panel('What list_hanoi printed', pre(lines, -1, 'lines'), 'printed')
          : '',
      };
    },
  };
}

// The picture's box: its width and height, and whether the page is in
// class mode, where the frame is one screen high and the box's height is
// the screen's share.
function pictureRoom() {
  const box = document.getElementById('picture');
  return {
    width: box.clientWidth,
    height: box.clientHeight,
    classMode: document.body.classList.contains('class-mode'),
  };
}

const NARROW = 700; // a box narrower than this stands the towers one under the other

// Whether the towers of n disks stand one under the other: in a box too
// narrow for the three side by side, and in class mode whenever that draws
// them larger (few disks in a tall box).
export function stackTowers(n) {
  const room = pictureRoom();
  if (!room.classMode) {
    return room.width < NARROW;
  }
  const scale = ({width, height}) => Math.min(room.width / width, room.height / height);
  return scale(towersSize(n, true)) > scale(towersSize(n, false));
}

// A word for what of the picture's box decides how a picture is drawn: the
// frame is drawn again when it changes.
export function pictureRoomKey() {
  const room = pictureRoom();
  return room.classMode ? `${room.width}x${room.height}` : String(room.width < NARROW);
}
