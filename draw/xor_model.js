// list_xor's symmetric difference, replayed from the lookups that the
// drawer's reader found in its output.

// The steps of xor_find(a, b), from the lookups that the drawer's reader
// replayed: each text of a looked up in every text of b, then kept or
// dropped; then each text of b in a. A lookup is [1 for a text of a, its
// position, the positions of the other list that hold it, 1 when kept].
// Each step is {pass ('A' or 'B'), i, j (the position compared, or -1 for
// the verdict), equal, kept, result (the texts kept so far, each {list,
// i})}.
export function xorSteps(a, b, lookups) {
  const steps = [];
  const result = [];
  for (const [ofA, i, foundAt, kept] of lookups) {
    const pass = ofA ? 'A' : 'B';
    const other = ofA ? b : a;
    for (let j = 0; j < other.length; j++) {
      steps.push({pass, i, j, equal: foundAt.includes(j), kept: false, result: result.slice()});
    }
    if (kept) {
      result.push({list: pass, i});
    }
    steps.push({
      pass,
      i,
      j: -1,
      equal: foundAt.length > 0,
      kept: Boolean(kept),
      result: result.slice(),
    });
  }
  return steps;
}
