// The pieces that every story's frame is made of: the panels beside the
// picture, the printed lines with a part marked, the towers' names, and the
// story of one frame that says why there is nothing to play.
import {esc} from './views.js';

export const towerName = t => `Tower ${t + 1}`;

export function panel(title, body, id) {
  return `<section class="panel" id="${id}"><h3>${esc(title)}</h3>${body}</section>`;
}

// Lines in a <pre>; line `marked` is marked whole, or only its part from
// column `from` to `to` when they are given.
export function pre(lines, marked, id, from, to) {
  return (
    `<pre id="${id}">` +
    lines
      .map((line, i) => {
        if (i !== marked) {
          return esc(line);
        }
        const [start, end] = from === undefined ? [0, line.length] : [from, to];
        return (
          esc(line.slice(0, start)) +
          `<mark>${esc(line.slice(start, end))}</mark>` +
          esc(line.slice(end))
        );
      })
      .join('\n') +
    '</pre>'
  );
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

// A screen too narrow for the three towers side by side.
export function narrow() {
  return document.getElementById('picture').clientWidth < 700;
}
