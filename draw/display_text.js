// A display's text as list_hanoi prints it, from the format's pieces that
// the drawer hands the page (`format`: the filler cell, the footer's rule
// and title line, a node cell's fixed parts and its fields' widths).

// A node cell: its address and value padded to their widths, its tag.
export function cellText(format, address, data, tag) {
  return (
    format.cellOpen +
    address.padStart(format.addressWidth) +
    format.dataLabel +
    String(data).padStart(format.valueWidth) +
    format.tagLabel +
    tag +
    format.cellClose
  );
}

// The display of `towers` (each a list of disks, top first), its lines
// without their line ends: a row line for each disk of the tallest tower,
// then the footer's rule, title line and rule and the empty line after
// them. Each tower is printed upside down: its top disk on the row just
// above the rule, its bottom one highest, and the filler above a shorter
// tower. A disk's cell is cellOf(d).
export function displayLines(format, towers, cellOf) {
  const rows = Math.max(...towers.map(t => t.length));
  const lines = [];
  for (let r = rows; r >= 1; r--) {
    lines.push(towers.map(t => (t.length >= r ? cellOf(t[r - 1]) : format.filler)).join(''));
  }
  return [...lines, format.rule, format.title, format.rule, ''];
}
