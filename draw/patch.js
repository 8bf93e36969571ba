// A part of the page brought to new markup in place: the elements that the
// new markup keeps (same tag, same attributes in the same order) stay in
// the page with only their changed attributes and texts set, so that a
// step restyles, lays out and paints what changed rather than every
// panel, and a panel keeps its scroll. The result is the DOM that
// innerHTML would give, attribute order included, with two exceptions:
// an element marked data-kept keeps the children that a script put into
// it, and a form field keeps its focus.

const ELEMENT = 1; // an element's nodeType
const TEXT = 3; // a text's

// The children of `target` made those of `html`'s markup.
export function patchHtml(target, html) {
  const fresh = document.createElement('template');
  fresh.innerHTML = html;
  patchChildren(target, fresh.content);
}

// Whether `live` can take `fresh`'s place by changes to its attributes and
// children alone.
function alike(live, fresh) {
  if (live.nodeType !== fresh.nodeType) {
    return false;
  }
  if (live.nodeType !== ELEMENT) {
    return true;
  }
  if (live.namespaceURI !== fresh.namespaceURI || live.localName !== fresh.localName) {
    return false;
  }
  const a = live.attributes;
  const b = fresh.attributes;
  if (a.length !== b.length) {
    return false;
  }
  for (let i = 0; i < a.length; i++) {
    if (a[i].name !== b[i].name) {
      return false;
    }
  }
  return true;
}

// `live` given `fresh`'s attributes, texts and children; the two alike.
function patchNode(live, fresh) {
  if (live.nodeType !== ELEMENT) {
    if (live.nodeValue !== fresh.nodeValue) {
      live.nodeValue = fresh.nodeValue;
    }
    return;
  }
  const a = live.attributes;
  const b = fresh.attributes;
  for (let i = 0; i < b.length; i++) {
    if (a[i].value !== b[i].value) {
      live.setAttribute(b[i].name, b[i].value);
    }
  }
  if (live.localName === 'input') {
    // A field's state is its own once it has been used: the markup's
    // attributes are what innerHTML would start it with.
    live.checked = fresh.hasAttribute('checked');
    if (live.type !== 'checkbox' && live.type !== 'radio') {
      live.value = fresh.getAttribute('value') ?? '';
    }
  }
  if (!live.hasAttribute('data-kept')) {
    patchChildren(live, fresh);
  }
}

// The attributes that name an element among its siblings: a disk keeps
// its element on its tower while the disks above it come and go, and a
// call its row in the list of calls while the calls below it change.
function keyOf(node) {
  if (node.nodeType !== ELEMENT) {
    return null;
  }
  return node.getAttribute('data-disk') ?? node.getAttribute('data-move');
}

// The keyed elements among `first` and the siblings after it, by key.
function keyed(first) {
  const found = new Map();
  for (let node = first; node; node = node.nextSibling) {
    const key = keyOf(node);
    if (key !== null) {
      found.set(key, node);
    }
  }
  return found;
}

function patchChildren(live, fresh) {
  let at = live.firstChild;
  let next = fresh.firstChild;
  let old = null; // the live keyed elements, found once a key differs
  let wanted = null; // the keys of the new children
  while (next) {
    const key = keyOf(next);
    const atKey = at ? keyOf(at) : null;
    if (at && key !== null && atKey !== key) {
      old ??= keyed(at);
      wanted ??= new Set(keyed(next).keys());
      if (atKey !== null && !wanted.has(atKey)) {
        // An element that the new children do not hold: it goes, and the
        // next live element is tried.
        const gone = at;
        at = at.nextSibling;
        live.removeChild(gone);
        continue;
      }
      const after = next.nextSibling;
      const match = old.get(key);
      if (match && alike(match, next)) {
        live.insertBefore(match, at);
        patchNode(match, next);
      } else {
        live.insertBefore(next, at);
      }
      next = after;
      continue;
    }
    const after = next.nextSibling;
    if (!at) {
      live.appendChild(next);
    } else if (at.isEqualNode(next)) {
      // The browser's own comparison of the whole subtree, which stops at
      // its first difference: most of a frame's lines are those of the
      // frame before.
      at = at.nextSibling;
    } else if (alike(at, next)) {
      patchNode(at, next);
      at = at.nextSibling;
    } else {
      const replaced = at;
      at = at.nextSibling;
      live.replaceChild(next, replaced);
    }
    next = after;
  }
  while (at) {
    const gone = at;
    at = at.nextSibling;
    live.removeChild(gone);
  }
}

// An attribute set only when its value changes, so that a part drawn in
// place changes the page only where the frame does.
export function setAttr(element, name, value) {
  const wanted = String(value);
  if (element.getAttribute(name) !== wanted) {
    element.setAttribute(name, wanted);
  }
}

// A list drawn in place, its items known by their keys. An item drawn the
// time before keeps its element, which `draw(element)` brings to the item;
// a new item gets the element that `make()` gives; the elements of items
// gone are removed first, so that the rest stand in the items' order with
// no kept element moved but those whose order changed.
export function listDrawer() {
  let drawn = new Map(); // an item's key: its element, as last drawn
  return (list, items) => {
    const keys = new Set(items.map(item => item.key));
    for (const [key, element] of drawn) {
      if (!keys.has(key) && element.parentNode === list) {
        element.remove();
      }
    }
    const next = new Map();
    let at = list.firstChild;
    for (const item of items) {
      let element = drawn.get(item.key);
      if (element === undefined || element.parentNode !== list) {
        element = item.make();
      }
      item.draw(element);
      next.set(item.key, element);
      if (element === at) {
        at = at.nextSibling;
      } else {
        list.insertBefore(element, at);
      }
    }
    while (at) {
      const gone = at;
      at = at.nextSibling;
      gone.remove();
    }
    drawn = next;
  };
}

// An element's children drawn from `parts`, each a text or [tag, class,
// text] for an element that holds a text (class null for none), as
// markup of them would give; children of the same kinds keep their nodes
// and take the new texts.
export function drawInline(element, parts) {
  const wanted = parts.filter(part => part !== '');
  const nodes = element.childNodes;
  const kept =
    nodes.length === wanted.length &&
    wanted.every((part, i) =>
      typeof part === 'string'
        ? nodes[i].nodeType === TEXT
        : nodes[i].localName === part[0] && nodes[i].getAttribute('class') === part[1],
    );
  if (!kept) {
    element.replaceChildren(
      ...wanted.map(part => {
        if (typeof part === 'string') {
          return part;
        }
        const made = document.createElement(part[0]);
        if (part[1] !== null) {
          made.setAttribute('class', part[1]);
        }
        made.textContent = part[2];
        return made;
      }),
    );
    return;
  }
  wanted.forEach((part, i) => {
    if (typeof part !== 'string') {
      setText(nodes[i], part[2]);
    } else if (nodes[i].nodeValue !== part) {
      nodes[i].nodeValue = part;
    }
  });
}

// An element shown or hidden, its attribute written only when that changes.
export function setHidden(element, hidden) {
  if (element.hidden !== hidden) {
    element.hidden = hidden;
  }
}

// An element's text set in place: its one text node keeps its place and
// takes the new value, as the patching of markup does, where a node put in
// anew would be laid out anew.
export function setText(element, value) {
  const node = element.firstChild;
  if (node && node.nodeType === TEXT && node === element.lastChild) {
    if (node.nodeValue !== value) {
      node.nodeValue = value;
    }
  } else {
    element.textContent = value;
  }
}
