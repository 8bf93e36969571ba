// The pictures' geometry: the towers' disks sized from their values, the
// search tree laid out left to right in key order.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {towersSvg, treeSvg} from '../../../draw/views.js';

// Each disk of a towers picture: its rank, its rect's x, y and width.
function disksOf(svg) {
  const found = [];
  const pattern =
    /<g class="disk[^"]*" data-disk="(\d+)"><rect x="([^"]+)" y="([^"]+)" width="([^"]+)"/g;
  for (const [, disk, x, y, width] of svg.matchAll(pattern)) {
    found.push({disk: Number(disk), x: Number(x), y: Number(y), width: Number(width)});
  }
  return found;
}

test('every disk is drawn, whole and apart, whatever the values', () => {
  // All values 0 is the case that a width scaled by the largest value
  // divides by zero in; equal values, negative ones and a spread follow.
  const cases = [
    [0, 0, 0],
    [7, 7, 7, 7],
    [-3, 0, 5],
    [0, 1, 74],
  ];
  for (const values of cases) {
    const disks = values.map((data, d) => ({data, tag: `TAG${d}`}));
    const ranks = values.map((_, d) => d);
    const svg = towersSvg(
      [ranks, [], []],
      disks,
      d => `0x${d}`,
      -1,
      -1,
      -1,
      values.length,
      '',
      false,
    );
    const drawn = disksOf(svg);
    assert.deepEqual(
      drawn.map(d => d.disk),
      ranks,
      `disks of ${values}`,
    );
    for (const d of drawn) {
      assert.ok(Number.isFinite(d.width) && Number.isFinite(d.x), `disk ${d.disk} of ${values}`);
      assert.ok(d.width >= 110, `disk ${d.disk} of ${values} as wide as its label`);
    }
    // One disk a level, the top disk highest; a larger value never narrower.
    for (let i = 1; i < drawn.length; i++) {
      assert.ok(drawn[i].y > drawn[i - 1].y, `disk ${i} of ${values} below the one above`);
      const wider = Math.abs(values[i]) >= Math.abs(values[i - 1]);
      assert.equal(drawn[i].width >= drawn[i - 1].width, wider, `widths of ${values}`);
    }
  }
});

test('the tree is laid out left to right in key order, each level lower', () => {
  // 70 with 66, 68, 71, 67 and 72 added, by path from the root.
  const nodes = [
    ['', 70],
    ['L', 66],
    ['LR', 68],
    ['LRL', 67],
    ['R', 71],
    ['RR', 72],
  ];
  const svg = treeSvg(nodes, new Map(), '');
  const placed = [];
  const pattern = /data-path="([^"]*)"><circle cx="([^"]+)" cy="([^"]+)"/g;
  for (const [, path, cx, cy] of svg.matchAll(pattern)) {
    const key = nodes.find(([p]) => p === (path === 'root' ? '' : path))[1];
    placed.push({key, depth: path === 'root' ? 0 : path.length, x: Number(cx), y: Number(cy)});
  }
  assert.equal(placed.length, nodes.length);
  const byX = [...placed].sort((a, b) => a.x - b.x).map(p => p.key);
  assert.deepEqual(byX, [66, 67, 68, 70, 71, 72]);
  for (const p of placed) {
    assert.equal(p.y, placed.find(q => q.depth === 0).y + p.depth * 90, `depth of ${p.key}`);
  }
});
