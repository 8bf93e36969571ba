// The pictures of the page, drawn as SVG text: linked lists as boxes with
// their next and prev links, the three towers with their disks, and search
// trees with their child and parent links. Each function gives the SVG's
// markup; `label` is its text alternative.
const SVG_NS = 'http://www.w3.org/2000/svg';

export function esc(text) {
  return String(text)
    .replace(/&/g, '&amp;')
    .replace(/</g, '&lt;')
    .replace(/>/g, '&gt;')
    .replace(/"/g, '&quot;');
}

function svgOpen(width, height, label, extraClass) {
  return (
    `<svg xmlns="${SVG_NS}" class="picture ${extraClass || ''}" viewBox="0 0 ${width} ${height}" ` +
    `width="${width}" height="${height}" role="img" aria-label="${esc(label)}">` +
    `<title>${esc(label)}</title>` +
    '<defs><marker id="arrow" viewBox="0 0 10 10" refX="9" refY="5" markerWidth="7" ' +
    'markerHeight="7" orient="auto-start-reverse"><path d="M0,0 L10,5 L0,10 z" ' +
    'class="arrowhead"/></marker></defs>'
  );
}

function text(x, y, content, cls, anchor) {
  return (
    `<text x="${x}" y="${y}" class="${cls || ''}" text-anchor="${anchor || 'middle'}">` +
    `${esc(content)}</text>`
  );
}

function arrow(x1, y1, x2, y2, cls) {
  return (
    `<line x1="${x1}" y1="${y1}" x2="${x2}" y2="${y2}" class="link ${cls || ''}" ` +
    'marker-end="url(#arrow)"/>'
  );
}

// A tagged list as pr prints it, a box a node from the head down: each
// box's address, value and tag; next links down on the left, prev links up
// on the right. `marks[i]` is a class for box i ('compared', 'moved'...),
// `notes[i]` a word beside it.
export function listSvg(nodes, contents, marks, notes, label) {
  const boxW = 300;
  const boxH = 46;
  const gap = 30;
  const left = 70;
  const width = left + boxW + 170;
  const height = 20 + nodes.length * (boxH + gap);
  let out = svgOpen(width, height, label, 'list');
  nodes.forEach((node, i) => {
    const y = 10 + i * (boxH + gap);
    const c = contents[i];
    out +=
      `<g class="node ${marks[i] || ''}" data-address="${esc(node.self)}">` +
      `<rect x="${left}" y="${y}" width="${boxW}" height="${boxH}" rx="4"/>` +
      text(left + 8, y + 17, node.self, 'address', 'start') +
      text(left + 8, y + 37, `data ${c.data}   s ${c.tag}`, 'content', 'start') +
      text(left - 8, y + 28, `${i}`, 'position', 'end') +
      (notes[i] ? text(left + boxW + 10, y + 28, notes[i], 'note', 'start') : '') +
      '</g>';
    if (i + 1 < nodes.length) {
      out +=
        arrow(left + 80, y + boxH, left + 80, y + boxH + gap - 2, 'next') +
        text(left + 60, y + boxH + 19, 'next', 'linkname', 'end') +
        arrow(left + 220, y + boxH + gap, left + 220, y + boxH + 2, 'prev') +
        text(left + 228, y + boxH + 19, 'prev', 'linkname', 'start');
    }
  });
  return out + '</svg>';
}

// The three towers: each disk wide enough for its value and tag, written
// on it, and its node's address under it, and wider by its value's size
// against the run's largest; `from` and `to` mark the last move's towers
// and `moved` its disk (-1 for none). `towers[t]` lists tower t's disks,
// top first, each a rank from 0; `disks[d]` is disk d's {data, tag},
// `addressOf(d)` the address of its node. `stacked` puts the towers one
// under the other, for a narrow screen.
export function towersSvg(towers, disks, addressOf, from, to, moved, n, label, stacked) {
  const columnW = 420;
  const diskH = 34;
  const top = 30;
  const towerH = top + Math.max(n, 1) * diskH + 50;
  const widest = Math.max(1, ...disks.map(d => Math.abs(d.data)));
  const labelW = 110;
  let out = svgOpen(
    stacked ? columnW : 3 * columnW,
    stacked ? 3 * towerH : towerH,
    label,
    'towers',
  );
  for (let t = 0; t < 3; t++) {
    const left = stacked ? 0 : t * columnW;
    const down = stacked ? t * towerH : 0;
    const middle = left + columnW / 2;
    const base = down + top + n * diskH;
    const role = t === from ? 'source' : t === to ? 'destination' : '';
    out +=
      `<g class="tower ${role}" data-tower="${t + 1}">` +
      `<rect class="peg" x="${middle - 3}" y="${down + top - 16}" width="6" ` +
      `height="${base - down - top + 16}"/>` +
      `<rect class="base" x="${left + 12}" y="${base}" width="${columnW - 24}" height="8"/>` +
      text(
        middle,
        base + 28,
        `Tower ${t + 1}` + (role === 'source' ? ' (from)' : role === 'destination' ? ' (to)' : ''),
        'towername',
      );
    const stack = towers[t];
    stack.forEach((d, place) => {
      // The head is the top disk: the last of the stack is on the base.
      const y = base - (stack.length - place) * diskH;
      // Every disk is as wide as its label and address, and wider by its
      // value: a larger value is never a narrower disk.
      const w = labelW + ((columnW - 30 - labelW) * Math.abs(disks[d].data)) / widest;
      out +=
        `<g class="disk${d === moved ? ' moved' : ''}" data-disk="${d}">` +
        `<rect x="${middle - w / 2}" y="${y + 2}" width="${w}" height="${diskH - 4}" rx="6"/>` +
        text(middle, y + 16, `${disks[d].data} ${disks[d].tag}`, 'disklabel') +
        text(middle, y + 28, addressOf(d), 'diskaddress') +
        '</g>';
    });
    out += '</g>';
  }
  return out + '</svg>';
}

// A search tree from its nodes by path ("" the root, "L", "LR"...): x by
// the in-order place, y by the depth; child links down, parent links
// dashed back up. `marks` maps a path to a class.
export function treeSvg(nodes, marks, label) {
  const byPath = new Map(nodes.map(([path, key]) => [path, key]));
  const order = [];
  (function inorder(path) {
    if (!byPath.has(path)) {
      return;
    }
    inorder(path + 'L');
    order.push(path);
    inorder(path + 'R');
  })('');
  const place = new Map(order.map((path, i) => [path, i]));
  const depth = Math.max(0, ...order.map(p => p.length));
  const width = Math.max(360, order.length * 90 + 40);
  const height = 60 + (depth + 1) * 90;
  const at = path => ({x: 50 + place.get(path) * 90, y: 40 + path.length * 90});
  let out = svgOpen(width, height, label, 'tree');
  if (order.length === 0) {
    out += text(width / 2, height / 2, 'empty tree (root is null)', 'empty');
  }
  // A child link runs straight down from the parent; the child's parent
  // link bows out to the side, so that the two stay apart.
  for (const path of order) {
    if (path.length > 0) {
      const a = at(path.slice(0, -1));
      const b = at(path);
      const dx = b.x - a.x;
      const dy = b.y - a.y;
      const length = Math.hypot(dx, dy);
      const [ux, uy] = [dx / length, dy / length];
      out += arrow(a.x + ux * 22, a.y + uy * 22, b.x - ux * 24, b.y - uy * 24, 'child');
      const bend = path.endsWith('L') ? -1 : 1;
      const cx = (a.x + b.x) / 2 - uy * 22 * bend;
      const cy = (a.y + b.y) / 2 + ux * 22 * bend;
      out +=
        `<path d="M${b.x - ux * 22 - uy * 8 * bend},${b.y - uy * 22 + ux * 8 * bend} ` +
        `Q${cx},${cy} ${a.x + ux * 24 - uy * 8 * bend},${a.y + uy * 24 + ux * 8 * bend}" ` +
        'class="link parent" fill="none" marker-end="url(#arrow)"/>';
    }
  }
  if (order.length > 0) {
    out += text(
      10,
      height - 10,
      'solid: left and right links; dashed: parent links',
      'note',
      'start',
    );
  }
  for (const path of order) {
    const p = at(path);
    out +=
      `<g class="treenode ${(marks.get(path) || '').replace(/ /g, '-')}" data-path="${path || 'root'}">` +
      `<circle cx="${p.x}" cy="${p.y}" r="22"/>` +
      text(p.x, p.y + 5, byPath.get(path), 'key') +
      (marks.get(path) ? text(p.x, p.y + 38, marks.get(path), 'note') : '') +
      '</g>';
  }
  return out + '</svg>';
}

// list_xor's three lists in fixed rows, A, B, then the result: each text a
// box, next links right and prev links left. `marks` maps "A0", "B2", "R1"
// to a class; `traces` joins each result box to its list's node.
export function xorSvg(a, b, result, marks, notes, traces, label) {
  const boxW = 64;
  const boxH = 40;
  const step = 118;
  const rows = {A: 50, B: 170, R: 310};
  const width = 110 + 6 * step;
  let out = svgOpen(width, 380, label, 'xor');
  const row = (name, title, texts) => {
    out += text(10, rows[name] + 26, title, 'rowname', 'start');
    texts.forEach((t, i) => {
      const x = 100 + i * step;
      const id = name + i;
      out +=
        `<g class="node ${marks.get(id) || ''}" data-node="${id}">` +
        `<rect x="${x}" y="${rows[name]}" width="${boxW}" height="${boxH}" rx="4"/>` +
        text(x + boxW / 2, rows[name] + 26, t === '' ? '(empty)' : t, 'content') +
        (notes.get(id) ? text(x + boxW / 2, rows[name] - 8, notes.get(id), 'note') : '') +
        '</g>';
      if (i + 1 < texts.length) {
        out +=
          arrow(x + boxW, rows[name] + 13, x + step - 2, rows[name] + 13, 'next') +
          arrow(x + step, rows[name] + 28, x + boxW + 2, rows[name] + 28, 'prev');
      }
    });
  };
  row('A', 'A', a);
  row('B', 'B', b);
  row('R', 'result', result.length > 0 ? result : ['']);
  for (const [from, to] of traces) {
    const i = Number(from.slice(1));
    const j = Number(to.slice(1));
    out +=
      `<line class="trace" x1="${100 + i * step + boxW / 2}" y1="${rows.R}" ` +
      `x2="${100 + j * step + boxW / 2}" y2="${rows[to[0]] + boxH}" stroke-dasharray="4 4"/>`;
  }
  return out + '</svg>';
}
