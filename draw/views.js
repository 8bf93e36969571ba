// The pictures of the page, drawn as SVG text: linked lists as boxes with
// their next and prev links, the three towers with their disks, and search
// trees with their child and parent links. Each function gives the SVG's
// markup, `label` its text alternative; the towers' drawer also brings a
// picture already in the page to the next frame in place.
import {setText} from './patch.js';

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
// under the other.
export function towersSvg(towers, disks, addressOf, from, to, moved, n, label, stacked) {
  const layout = towersLayout(towers, disks, from, to, n, stacked);
  let out = svgOpen(layout.width, layout.height, label, 'towers');
  for (const tower of layout.towers) {
    const [px, py, pw, ph] = tower.peg;
    const [bx, by, bw, bh] = tower.base;
    out +=
      `<g class="${tower.kind}" data-tower="${tower.number}">` +
      `<rect class="peg" x="${px}" y="${py}" width="${pw}" height="${ph}"/>` +
      `<rect class="base" x="${bx}" y="${by}" width="${bw}" height="${bh}"/>` +
      text(tower.middle, tower.nameY, tower.name, 'towername');
    for (const disk of tower.disks) {
      const [x, y, w, h] = disk.rect;
      out +=
        `<g class="${disk.d === moved ? 'disk moved' : 'disk'}" data-disk="${disk.d}">` +
        `<rect x="${x}" y="${y}" width="${w}" height="${h}" rx="6"/>` +
        text(tower.middle, disk.labelY, diskLabel(disks[disk.d]), 'disklabel') +
        text(tower.middle, disk.addressY, addressOf(disk.d), 'diskaddress') +
        '</g>';
    }
    out += '</g>';
  }
  return out + '</svg>';
}

const diskLabel = disk => `${disk.data} ${disk.tag}`;

const COLUMN_W = 420; // a tower's width
const DISK_H = 34;
const TOWER_TOP = 30; // above the tallest tower's top disk

// A tower's height for n disks: its disks, with its name below the base.
const towerHeight = n => TOWER_TOP + Math.max(n, 1) * DISK_H + 50;

// The size of the towers' picture of n disks: {width, height}.
export function towersSize(n, stacked) {
  return {
    width: stacked ? COLUMN_W : 3 * COLUMN_W,
    height: stacked ? 3 * towerHeight(n) : towerHeight(n),
  };
}

// Where each part of the towers' picture stands, for the markup above and
// the drawing in place below alike, so that the two give the same page.
function towersLayout(towers, disks, from, to, n, stacked) {
  const towerH = towerHeight(n);
  const widest = Math.max(1, ...disks.map(d => Math.abs(d.data)));
  const labelW = 110;
  return {
    ...towersSize(n, stacked),
    towers: towers.map((stack, t) => {
      const left = stacked ? 0 : t * COLUMN_W;
      const down = stacked ? t * towerH : 0;
      const middle = left + COLUMN_W / 2;
      const base = down + TOWER_TOP + n * DISK_H;
      const role = t === from ? 'source' : t === to ? 'destination' : '';
      return {
        number: t + 1,
        kind: `tower ${role}`,
        middle,
        peg: [middle - 3, down + TOWER_TOP - 16, 6, base - down - TOWER_TOP + 16],
        base: [left + 12, base, COLUMN_W - 24, 8],
        nameY: base + 28,
        name:
          `Tower ${t + 1}` +
          (role === 'source' ? ' (from)' : role === 'destination' ? ' (to)' : ''),
        disks: stack.map((d, place) => {
          // The head is the top disk: the last of the stack is on the base.
          const y = base - (stack.length - place) * DISK_H;
          // Every disk is as wide as its label and address, and wider by its
          // value: a larger value is never a narrower disk.
          const w = labelW + ((COLUMN_W - 30 - labelW) * Math.abs(disks[d].data)) / widest;
          return {
            d,
            rect: [middle - w / 2, y + 2, w, DISK_H - 4],
            labelY: y + 16,
            addressY: y + 28,
          };
        }),
      };
    }),
  };
}

// A drawer of the towers' picture into a box, frame after frame. A box that
// holds the picture this drawer drew last, of the same size, is brought to
// the new frame in place: the label, the towers' kinds and names, and each
// disk's place, tower, mark and address are set where they changed, which
// gives the page that the markup would give without writing or parsing
// any. Any other box gets the markup. The arguments are towersSvg's.
export function towersDrawer() {
  let drawn = null; // the picture last drawn, its parts and what they show

  function build(box, args, size, values) {
    box.innerHTML = towersSvg(...args);
    const svg = box.firstChild;
    const parts = {svg, size, values, towers: [], disks: []};
    for (const g of svg.querySelectorAll('g.tower')) {
      parts.towers.push({g, name: g.querySelector('text.towername')});
    }
    for (const g of svg.querySelectorAll('g.disk')) {
      const [rect, label, address] = g.children;
      parts.disks[Number(g.dataset.disk)] = {g, rect, label, address};
    }
    return parts;
  }

  // Whether the box holds the picture last drawn whole: another story's
  // picture may have been patched over it.
  function holds(box, parts, size) {
    return (
      parts !== null &&
      parts.size === size &&
      box.firstChild === parts.svg &&
      box.childNodes.length === 1 &&
      parts.towers.every(({g}) => g.parentNode === parts.svg) &&
      parts.disks.every(({g}) => parts.towers.some(t => t.g === g.parentNode))
    );
  }

  // What each part shows, as the drawing writes it. A step compares these
  // with the last frame's rather than reading the page: of some 130 values
  // a step changes about 15, and reading them all back cost more than
  // writing those.
  function valuesOf(layout, addressOf, moved, label) {
    const disks = [];
    layout.towers.forEach((tower, t) => {
      for (const disk of tower.disks) {
        disks[disk.d] = {
          tower: t,
          kind: disk.d === moved ? 'disk moved' : 'disk',
          x: String(disk.rect[0]),
          y: String(disk.rect[1]),
          middle: String(tower.middle),
          labelY: String(disk.labelY),
          addressY: String(disk.addressY),
          address: addressOf(disk.d),
        };
      }
    });
    return {label, towers: layout.towers.map(t => ({kind: t.kind, name: t.name})), disks};
  }

  return function draw(box, ...args) {
    const [towers, disks, addressOf, from, to, moved, n, label, stacked] = args;
    const layout = towersLayout(towers, disks, from, to, n, stacked);
    const size = `${layout.width} ${layout.height}`;
    const values = valuesOf(layout, addressOf, moved, label);
    if (!holds(box, drawn, size)) {
      drawn = build(box, args, size, values);
      return;
    }
    const was = drawn.values;
    drawn.values = values;
    if (values.label !== was.label) {
      drawn.svg.setAttribute('aria-label', label);
      setText(drawn.svg.firstChild, label);
    }
    // A disk that left its tower is taken out first, so that the disks that
    // stay keep their nodes in place and only the moved one goes in anew.
    values.disks.forEach((disk, d) => {
      if (disk.tower !== was.disks[d].tower) {
        drawn.disks[d].g.remove();
      }
    });
    layout.towers.forEach((tower, t) => {
      const {g, name} = drawn.towers[t];
      const [now, then] = [values.towers[t], was.towers[t]];
      if (now.kind !== then.kind) {
        g.setAttribute('class', now.kind);
      }
      if (now.name !== then.name) {
        setText(name, now.name);
      }
      // A tower's own parts come first, its disks after them top first.
      tower.disks.forEach((disk, place) => {
        const parts = drawn.disks[disk.d];
        const at = g.children[3 + place];
        if (at !== parts.g) {
          g.insertBefore(parts.g, at || null);
        }
        const [b, a] = [values.disks[disk.d], was.disks[disk.d]];
        if (b.kind !== a.kind) {
          parts.g.setAttribute('class', b.kind);
        }
        if (b.x !== a.x) {
          parts.rect.setAttribute('x', b.x);
        }
        if (b.y !== a.y) {
          parts.rect.setAttribute('y', b.y);
        }
        for (const [textOf, y, wasY] of [
          [parts.label, b.labelY, a.labelY],
          [parts.address, b.addressY, a.addressY],
        ]) {
          if (b.middle !== a.middle) {
            textOf.setAttribute('x', b.middle);
          }
          if (y !== wasY) {
            textOf.setAttribute('y', y);
          }
        }
        if (b.address !== a.address) {
          setText(parts.address, b.address);
        }
      });
    });
  };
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
