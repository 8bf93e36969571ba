// The map of a run's whole call tree: a row a depth, the run's own call on
// top, each call at the place of its move along the row (so that a call
// stands between the two it makes). A row whose calls would stand closer
// than a few units is drawn as one bar. The map is drawn once; a step moves
// its marker (the call that writes the display) and the path down to it.

import {callOfMove, callPath} from './hanoi_calls.js';

export const MAP_WIDTH = 640;
const ROW = 18;
const TOP = 8;
const DOT_SPACING = 6; // the closest two calls' dots stand

// The height of the map of a run of n disks.
export function mapHeight(n) {
  return TOP * 2 + (n - 1) * ROW;
}

// Where call `move` stands in the map: {x, y}.
export function callPoint(n, move) {
  const call = callOfMove(n, move);
  return {x: (move / 2 ** n) * MAP_WIDTH, y: TOP + call.depth * ROW};
}

// The call nearest to the map's point (x, y) in map units: the row by y,
// then the call of that row whose place is nearest x.
export function callAtPoint(n, x, y) {
  const depth = Math.max(0, Math.min(n - 1, Math.round((y - TOP) / ROW)));
  const step = 2 ** (n - 1 - depth); // the calls of this row: odd multiples of step
  const place = (x / MAP_WIDTH) * 2 ** n;
  const odd = Math.max(0, Math.min(2 ** depth - 1, Math.floor(place / (2 * step))));
  return (2 * odd + 1) * step;
}

// The map's SVG markup; `label` is its text alternative.
export function callTreeSvg(n, label) {
  const height = mapHeight(n);
  let dots = '';
  let edges = '';
  let bars = '';
  for (let depth = 0; depth < n; depth++) {
    const count = 2 ** depth;
    const y = TOP + depth * ROW;
    const step = 2 ** (n - 1 - depth);
    if (MAP_WIDTH / count < DOT_SPACING) {
      const left = (step / 2 ** n) * MAP_WIDTH;
      bars +=
        `<rect class="calls" x="${left.toFixed(1)}" y="${y - 2}" ` +
        `width="${(MAP_WIDTH - 2 * left).toFixed(1)}" height="4"/>`;
      continue;
    }
    for (let odd = 0; odd < count; odd++) {
      const move = (2 * odd + 1) * step;
      const x = (move / 2 ** n) * MAP_WIDTH;
      dots += `<circle class="call" data-move="${move}" cx="${x.toFixed(1)}" cy="${y}" r="2.5"/>`;
      if (depth > 0) {
        const parent = move % (4 * step) === step ? move + step : move - step;
        const px = (parent / 2 ** n) * MAP_WIDTH;
        edges += `M${px.toFixed(1)},${y - ROW}L${x.toFixed(1)},${y}`;
      }
    }
  }
  return (
    `<svg xmlns="http://www.w3.org/2000/svg" id="call-map" class="call-map" ` +
    `viewBox="0 0 ${MAP_WIDTH} ${height}" role="img" aria-label="${label}">` +
    `<path class="edges" d="${edges}"/>${bars}${dots}` +
    '<path id="call-map-path" class="marked-path" d=""/>' +
    '<circle id="call-map-marker" class="marker" r="5" cx="0" cy="0"/></svg>'
  );
}

// The marker's place and the path to it for call `move`, as the
// attributes to set on #call-map-marker and #call-map-path.
export function markerAttributes(n, move) {
  const points = callPath(n, move).map(call => callPoint(n, call.move));
  const last = points[points.length - 1];
  return {
    cx: last.x.toFixed(1),
    cy: String(last.y),
    d: points.map((p, i) => `${i === 0 ? 'M' : 'L'}${p.x.toFixed(1)},${p.y}`).join(''),
  };
}
