// The pieces that every story's frame is made of: the panels beside the
// picture, the printed lines with a part marked, the towers' names and how
// they stand in the picture's box, and the story of one frame that says
// why there is nothing to play.
import {drawInline} from './patch.js';
import {esc, towersSize} from './views.js';

export const towerName = t => `Tower ${t + 1}`;

export function panel(title, body, id) {
  return `<section class="panel" id="${id}"><h3>${esc(title)}</h3>${body}</section>`;
}

// Lines in a <pre>; line `marked` is marked whole, or only its part from
// column `from` to `to` when they are given.
export function pre(lines, marked, id, from, to) {
  const [head, mark, tail] = preTexts(lines, marked, from, to);
  return (
    `<pre id="${id}">${esc(head)}` +
    (mark === undefined ? '' : `<mark>${esc(mark)}</mark>${esc(tail)}`) +
    '</pre>'
  );
}

// The lines of pre() drawn into a <pre> in the page, its texts set in
// place: the nodes that the markup would give, and no markup parsed.
export function drawPre(element, lines, marked, from, to) {
  const [head, mark, tail] = preTexts(lines, marked, from, to);
  drawInline(element, mark === undefined ? [head] : [head, ['mark', null, mark], tail]);
}

// A <pre>'s texts: the text before the mark, the marked text and the text
// after it; the whole text alone when no line is marked.
function preTexts(lines, marked, from, to) {
  if (!(marked >= 0 && marked < lines.length)) {
    return [lines.join('\n')];
  }
  const line = lines[marked];
  const [start, end] = from === undefined ? [0, line.length] : [from, to];
  return [
    lines
      .slice(0, marked)
      .map(l => l + '\n')
      .join('') + line.slice(0, start),
    line.slice(start, end),
    line.slice(end) +
      lines
        .slice(marked + 1)
        .map(l => '\n' + l)
        .join(''),
  ];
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
