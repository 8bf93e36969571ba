// The code panels' lines: found by what they call or hold, in the file's
// own numbering; a source the probes cannot place throws.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {codeHtml, codeTable, findLines} from '../../../draw/code.js';

const sortPiece = {
  file: 'f.cpp',
  name: 'sort',
  firstLine: 40,
  text: [
    'TaggedNode *sort(TaggedNode *list)',
    '{',
    '    // swap(a, b) exchanges the contents',
    '    for (TaggedNode *low = list; low->next != nullptr; low = low->next) {',
    '        if (later->data < low->data) {',
    '            swap(low, later);',
    '        }',
    '    }',
    '    return list;',
    '}',
  ].join('\n'),
};
const swapPiece = {
  file: 'f.cpp',
  name: 'swap',
  firstLine: 20,
  text: [
    'void swap(TaggedNode *a, TaggedNode *b)',
    '{',
    '    a->swap(b);',
    '    my_swap(b);',
    '}',
  ].join('\n'),
};
const edited = (piece, from, to) => ({...piece, text: piece.text.replace(from, to)});

test('findLines', () => {
  const pieces = [sortPiece, swapPiece];
  const cases = [
    // The call's line, not the comment that names it.
    [pieces, {in: 'sort', calls: 'swap'}, [45]],
    [pieces, {in: 'sort', has: '->data < '}, [44]],
    // A function's own first line is no call of it; a member function or
    // another name ending in it is not either.
    [pieces, {in: 'swap', calls: 'swap', count: 0}, []],
    [[sortPiece, edited(swapPiece, 'my_swap', 'swap')], {in: 'swap', calls: 'swap'}, [23]],
    [pieces, {in: 'sort', has: 'low', count: 3}, [43, 44, 45]],
  ];
  for (const [given, probe, wanted] of cases) {
    assert.deepEqual(findLines(given, probe), wanted, JSON.stringify(probe));
  }
  // Sources the page cannot place: each throws, naming the function.
  const refused = [
    [
      [edited(sortPiece, 'swap(low, later)', 'exchange(low, later)'), swapPiece],
      {in: 'sort', calls: 'swap'},
    ],
    [
      [
        edited(
          sortPiece,
          '            swap(low, later);',
          '            swap(low, later);\n' + '            swap(low, later);',
        ),
        swapPiece,
      ],
      {in: 'sort', calls: 'swap'},
    ],
    [
      [edited(sortPiece, 'later->data < low->data', 'low->data > later->data')],
      {in: 'sort', has: '->data < '},
    ],
    [[swapPiece], {in: 'sort', calls: 'swap'}],
  ];
  for (const [given, probe] of refused) {
    assert.throws(() => findLines(given, probe), /sort/, JSON.stringify(probe));
  }
});

test('codeTable and codeHtml', () => {
  const pieces = [sortPiece, swapPiece];
  const at = codeTable(pieces, {
    compare: {in: 'sort', has: '->data < '},
    loops: {in: 'sort', has: 'for (', count: 1},
  });
  assert.deepEqual(at, {compare: 44, loops: [43]});
  const html = codeHtml(
    pieces,
    new Map([
      [44, 'runs'],
      [45, 'active'],
    ]),
  );
  const lines = [...html.matchAll(/<span class="codeline([^"]*)" data-line="(\d+)">([^<]*)</g)];
  assert.deepEqual(
    lines.map(m => Number(m[2])),
    [40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 20, 21, 22, 23, 24],
    'every line under its own number, pieces in the order given',
  );
  assert.deepEqual(
    lines.filter(m => m[1]).map(m => [m[2], m[1].trim()]),
    [
      ['44', 'runs'],
      ['45', 'active'],
    ],
  );
  assert.match(html, /data-line="44"> {8}if \(later-&gt;data &lt; low-&gt;data\) \{</);
  assert.equal((html.match(/codegap/g) || []).length, 1);
});
