// Drives the player page of make draw in headless Chromium with real key
// presses and clicks (through the DevTools protocol, by playwright-core),
// and writes what each frame shows for the tests to check.
// usage: node drive.js PAGE ACTIONS OUT
// PAGE is index.html's path; ACTIONS a file of actions, one a line; OUT
// receives one record a line, NAME<TAB>FIELD<TAB>VALUE, the value with
// backslash, tab and newline escaped as \\, \t and \n:
//   open [HASH]          opens the page (at #HASH) anew; records "load ms",
//                        the time from the navigation's start until the
//                        player was ready, and "loads ms", every open's
//   viewport W H         sets the window's size
//   key KEY [COUNT]      presses KEY (playwright's names: ArrowRight, Home, Space...)
//   click SELECTOR       clicks the element
//   clickat X Y SELECTOR clicks the element at (X, Y) from its corner, in
//                        CSS pixels, or in percent of its size (50%)
//   fill SELECTOR TEXT   types TEXT into the field, replacing what it held
//   focus SELECTOR       focuses the element
//   tabs COUNT           presses Tab COUNT times from the page's start;
//                        records the focused controls
//   type TEXT            types TEXT, key by key, where the focus is
//   reload               reloads the page, as the browser's button does
//   waitframe N          waits until the frame shown is number N or later
//   settle               waits until the address names the frame shown
//   scroll SELECTOR      scrolls the element into view
//   snap NAME            records the frame's fields under NAME
//   shot FILE            saves a screenshot of the whole page into FILE, the
//                        rest of the line (blanks included)
//   trivial              opens a page of one line that each key changes,
//                        whose times are the floor of the player's
//   time NAME KEYS COUNT presses KEYS (one, or several by turns: End,Home)
//                        COUNT times; records under NAME the median, 95th
//                        percentile and largest of: the time from the press
//                        until the frame changed, seen from here ("step",
//                        with the protocol's round trips), the page's own
//                        drawing of the frame ("render", the player's
//                        only), and the time from the key event to the end
//                        of the painted frame that shows it, its style,
//                        layout and paint done ("keyToPaint"); and every
//                        keyToPaint time ("keyToPaint ms")
//   work NAME KEYS COUNT presses KEYS as time does, under Chromium's
//                        tracing; records under NAME the median and 95th
//                        percentile of each step's main-thread work, whole
//                        ("work") and by part (the key's handlers, the
//                        style and layout that they force, and the style,
//                        layout, pre-paint and paint of the frames after),
//                        and every step's whole work ("work ms")
// The browser is the chromium found on PATH, with a fresh profile and a
// short TMPDIR of its own, both removed at the end. Status 0 when every
// action ran, 1 with the reason on standard error otherwise.
'use strict';

const fs = require('fs');
const path = require('path');
const {chromium} = require('playwright-core');

function onPath(name) {
  for (const dir of (process.env.PATH || '').split(':')) {
    const file = path.join(dir || '.', name);
    try {
      fs.accessSync(file, fs.constants.X_OK);
      return file;
    } catch (e) {
      // not in this folder
    }
  }
  return null;
}

const TRIVIAL_PAGE =
  '<!DOCTYPE html><title>trivial</title><body><p id="n">0</p><script>' +
  "let n = 0; document.addEventListener('keydown', () => {" +
  "document.getElementById('n').textContent = ++n; document.body.dataset.frame = n; });" +
  'document.body.dataset.ready = 1;</script>';

function escaped(value) {
  return String(value).replace(/\\/g, '\\\\').replace(/\t/g, '\\t').replace(/\n/g, '\\n');
}

// What a frame shows, as the tests compare it.
async function snapshot(page) {
  return page.evaluate(() => {
    const text = id => (document.getElementById(id) || {textContent: ''}).textContent;
    const svg = document.querySelector('#picture svg');
    const runs = document.querySelector('#code .runs');
    return {
      frame: document.body.dataset.frame,
      tab: (document.querySelector('nav [aria-selected="true"]') || {id: ''}).id,
      position: text('position'),
      event: text('frame-event'),
      repeat: text('frame-repeat'),
      picture: svg ? svg.outerHTML : '',
      // Which nodes the picture, the code's first line, the heap's first
      // row and the first call listed (the outermost) are, as numbers that
      // a node keeps from snap to snap: a part drawn in place keeps its
      // numbers.
      drawnNodes: [
        svg,
        document.querySelector('#code .codeline'),
        document.querySelector('#blocks tr'),
        document.querySelector('#chain li'),
      ]
        .map(node =>
          node ? (node.snapNumber ??= window.snapNodes = (window.snapNodes || 0) + 1) : 0,
        )
        .join(' '),
      // The frame's markup, picture and panels, and where the panels that
      // scroll are scrolled.
      markup:
        document.getElementById('picture').innerHTML +
        '\n' +
        document.getElementById('panels').innerHTML,
      scrolls: [...document.querySelectorAll('#panels pre.code, #chain')]
        .map(e => `${e.id} ${Math.round(e.scrollTop)}`)
        .join('\n'),
      label: svg ? svg.getAttribute('aria-label') : '',
      lines: text('lines'),
      marked: [...document.querySelectorAll('#lines mark')].map(m => m.textContent).join('\n'),
      chain: [...document.querySelectorAll('#chain li')].map(li => li.textContent).join('\n'),
      code: runs
        ? `${runs.dataset.line}: ${(runs.querySelector('.codetext') || runs).textContent.trim()}`
        : '',
      // The code's marked lines, each its kind, number and text.
      codeKinds: [
        ...document.querySelectorAll(
          '#code .codeline.runs, #code .codeline.active, ' + '#code .codeline.made',
        ),
      ]
        .map(
          l =>
            `${l.classList[1]} ${l.dataset.line}: ` +
            (l.querySelector('.codetext') || l).textContent.trim(),
        )
        .join('\n'),
      // The call that made the last move, and the calls listed: each line's
      // kinds, its call's move and its text.
      maker: text('maker'),
      calls: [...document.querySelectorAll('#chain li')]
        .map(li => `${li.className}|${li.dataset.move || ''}|${li.textContent}`)
        .join('\n'),
      mapCall: (document.getElementById('call-map') || {dataset: {}}).dataset.call || '',
      // Each panel's width of content against its own, in CSS pixels.
      panelWidths: [...document.querySelectorAll('#panels .panel')]
        .map(p => `${p.id} ${p.scrollWidth} ${p.clientWidth}`)
        .join('\n'),
      pictureTop: String(
        document.getElementById('picture').getBoundingClientRect().top + window.scrollY,
      ),
      replay: text('replay'),
      active: [...document.querySelectorAll('#code .active')].map(l => l.dataset.line).join(' '),
      heap: text('heap'),
      // The heap's blocks, a row a line, its cells apart.
      blocks: [...document.querySelectorAll('#blocks tr')]
        .map(tr => [...tr.children].map(cell => cell.textContent).join('|'))
        .join('\n'),
      disks: [...document.querySelectorAll('#picture g.disk')]
        .map(g => {
          const box = g.querySelector('rect').getBoundingClientRect();
          return [
            g.closest('g.tower').dataset.tower,
            g.dataset.disk,
            box.width.toFixed(1),
            box.top.toFixed(1),
            ...[...g.querySelectorAll('text')].map(t => t.textContent),
          ].join('|');
        })
        .join('\n'),
      towers: [...document.querySelectorAll('#picture g.tower')]
        .map(
          g =>
            `${g.dataset.tower}|${g.getAttribute('class')}|${g
              .querySelector('.base')
              .getBoundingClientRect()
              .top.toFixed(1)}`,
        )
        .join('\n'),
      nodes: [...document.querySelectorAll('#picture g.node, #picture g.treenode')]
        .map(g =>
          [
            g.dataset.path || g.dataset.node || g.dataset.address,
            g.getAttribute('class'),
            ...[...g.querySelectorAll('text')].map(t => t.textContent),
          ].join('|'),
        )
        .join('\n'),
      // Where each box of a list stands in the picture: its name and the
      // top and left of its outline from the picture's corner.
      places: [...document.querySelectorAll('#picture g.node')]
        .map(g => {
          const box = g.querySelector('rect').getBoundingClientRect();
          const corner = g.closest('svg').getBoundingClientRect();
          return (
            `${g.dataset.node || g.dataset.address} ${(box.top - corner.top).toFixed(1)} ` +
            `${(box.left - corner.left).toFixed(1)}`
          );
        })
        .join('\n'),
      // Texts of the picture that the browser laid out with no width.
      unlaid: String(
        [...document.querySelectorAll('#picture svg text')].filter(
          t => t.textContent !== '' && t.getBBox().width === 0,
        ).length,
      ),
      links: String(document.querySelectorAll('#picture .link').length),
      traces: String(document.querySelectorAll('#picture .trace').length),
      panels: [...document.querySelectorAll('#panels h3')].map(h => h.textContent).join('\n'),
      renderMs: document.body.dataset.renderMs || '',
      scrollWidth: String(document.documentElement.scrollWidth),
      speed: text('speed-value'),
      speedText: document.getElementById('speed').getAttribute('aria-valuetext') || '',
      playing: document.getElementById('play').getAttribute('aria-pressed'),
      hash: location.hash,
      scrollY: String(Math.round(window.scrollY)),
      focused:
        document.activeElement && document.activeElement !== document.body
          ? document.activeElement.id || document.activeElement.tagName
          : '',
      announced: text('announce'),
      // Predict mode: its box, the question, the answers (a right or a
      // wrong one marked), the verdict and the score.
      predict: document.getElementById('predict').hidden ? 'off' : 'on',
      prompt: text('prompt'),
      choices: [...document.querySelectorAll('#choices button')]
        .map(
          b => `${b.dataset.key}|${b.textContent}|${b.className}|${b.disabled ? 'disabled' : ''}`,
        )
        .join('\n'),
      verdict: text('verdict'),
      goOn: document.getElementById('go-on').hidden ? '' : text('go-on'),
      score: text('score'),
      // The code panel: its title, and each marked line as number: text.
      codeTitle: (document.querySelector('.panel .codefile') || {textContent: ''}).textContent,
      codeMarks: [...document.querySelectorAll('pre.code .runs')]
        .map(l => `${l.dataset.line}: ${l.textContent.trim()}`)
        .join('\n'),
      codeActive: [...document.querySelectorAll('pre.code .active')]
        .map(l => l.dataset.line)
        .join(' '),
      // Elements whose text runs past their box sideways (scrolled or cut).
      overflowing: [...document.querySelectorAll('.panel pre, .panel table, #controls, nav')]
        .filter(e => e.scrollWidth > e.clientWidth + 1)
        .map(e => `${e.id || e.tagName} ${e.scrollWidth} > ${e.clientWidth}`)
        .join('\n'),
      // Where the main parts stand in the window: top, bottom, left, right.
      // "marked" is the code's marked line.
      boxes: [
        'picture',
        'chain',
        'code',
        'marked',
        'controls',
        'play',
        'forward',
        'back',
        'predict',
      ]
        .map(id => {
          const e =
            id === 'picture'
              ? document.querySelector('#picture svg')
              : id === 'marked'
                ? document.querySelector('pre.code .runs')
                : document.getElementById(id);
          if (!e || e.getClientRects().length === 0) {
            return `${id} none`;
          }
          const r = e.getBoundingClientRect();
          return (
            `${id} ${r.top.toFixed(0)} ${r.bottom.toFixed(0)} ${r.left.toFixed(0)} ` +
            `${r.right.toFixed(0)}`
          );
        })
        .join('\n'),
      windowSize: `${window.innerWidth} ${window.innerHeight}`,
      tabs: [...document.querySelectorAll('[role="tab"]')]
        .map(
          t =>
            `${t.id}|${t.closest('[role="tablist"]') ? 'in a tablist' : 'alone'}|` +
            `${t.getAttribute('aria-selected')}`,
        )
        .join('\n'),
      // Every control's accessible name as far as the page gives it.
      names: [...document.querySelectorAll('button, input, select, [role="tab"]')]
        .map(e => {
          const label =
            e.getAttribute('aria-label') ||
            (e.labels && e.labels[0] ? e.labels[0].textContent : '') ||
            e.textContent;
          return `${e.id}|${label.replace(/\s+/g, ' ').trim()}`;
        })
        .join('\n'),
    };
  });
}

// The share `share` of the sorted values, as the time action takes it.
function quantile(sorted, share) {
  return sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * share))];
}

// What the renderer's main thread does for a step, by the names of
// Chromium's timeline events: the key's handlers, then the style, layout,
// pre-paint and paint of the frames until the next key.
const WORK_EVENTS = {
  EventDispatch: 'handler',
  UpdateLayoutTree: 'style',
  Layout: 'layout',
  PrePaint: 'prepaint',
  Paint: 'paint',
  Layerize: 'paint',
};
const WORK_PARTS = [
  'work',
  'handler',
  'forcedStyle',
  'forcedLayout',
  'style',
  'layout',
  'prepaint',
  'paint',
  'later',
];

// Presses `keys` (by turns) `count` times under Chromium's tracing, each
// once the frame of the one before is painted, and gives each step's main
// thread work in ms: its key events' handlers (with the style and layout
// they force), and the style, layout, pre-paint and paint outside them up
// to the next key. The script that this file runs in the page (its waits
// and reads) is not counted. Apart from that work, `later` is the time of
// the page's own timers that ran up to the next key (the address written
// after the frame), which no frame waits for.
async function traceSteps(page, keys, count) {
  const client = await page.context().newCDPSession(page);
  const events = [];
  client.on('Tracing.dataCollected', data => events.push(...data.value));
  const complete = new Promise(resolve => client.once('Tracing.tracingComplete', resolve));
  await client.send('Tracing.start', {
    traceConfig: {includedCategories: ['devtools.timeline']},
    transferMode: 'ReportEvents',
  });
  for (let i = 0; i < count; i++) {
    const before = await page.evaluate(() => document.body.dataset.frame);
    await page.keyboard.press(keys[i % keys.length]);
    await page.waitForFunction(was => document.body.dataset.frame !== was, before, {
      polling: 'raf',
    });
    // Two frames more, so that the step's paint is in the trace.
    await page.evaluate(
      () => new Promise(done => requestAnimationFrame(() => requestAnimationFrame(done))),
    );
  }
  await client.send('Tracing.end');
  await complete;
  await client.detach();
  const keyEvent = e =>
    e.name === 'EventDispatch' && e.ph === 'X' && /^key/.test(e.args?.data?.type || '');
  const keydowns = events
    .filter(e => keyEvent(e) && e.args.data.type === 'keydown')
    .sort((a, b) => a.ts - b.ts);
  if (keydowns.length !== count) {
    throw new Error(`the trace holds ${keydowns.length} key presses, not ${count}`);
  }
  const {pid, tid} = keydowns[0];
  const mine = events
    .filter(
      e =>
        e.pid === pid &&
        e.tid === tid &&
        e.ph === 'X' &&
        (WORK_EVENTS[e.name] || e.name === 'TimerFire'),
    )
    .filter(e => e.name !== 'EventDispatch' || keyEvent(e))
    .sort((a, b) => a.ts - b.ts || b.dur - a.dur);
  const steps = keydowns.map(() => ({
    work: 0,
    handler: 0,
    forcedStyle: 0,
    forcedLayout: 0,
    style: 0,
    layout: 0,
    prepaint: 0,
    paint: 0,
    later: 0,
  }));
  let step = -1;
  let end = -1; // the end of the last event counted: those within it are its parts
  for (const e of mine) {
    while (step + 1 < keydowns.length && e.ts >= keydowns[step + 1].ts) {
      step++;
    }
    if (step < 0) {
      continue;
    }
    if (e.name === 'TimerFire') {
      steps[step].later += e.dur / 1000;
      continue;
    }
    if (e.ts + e.dur <= end) {
      if (e.name === 'UpdateLayoutTree') {
        steps[step].forcedStyle += e.dur / 1000;
      } else if (e.name === 'Layout') {
        steps[step].forcedLayout += e.dur / 1000;
      }
      continue;
    }
    end = e.ts + e.dur;
    const part = WORK_EVENTS[e.name];
    steps[step][part] += e.dur / 1000;
    steps[step].work += e.dur / 1000;
  }
  return steps;
}

async function main() {
  const [pageFile, actionsFile, outFile] = process.argv.slice(2);
  if (!outFile) {
    throw new Error('usage: node drive.js PAGE ACTIONS OUT');
  }
  const executable = onPath('chromium');
  if (!executable) {
    throw new Error('chromium is not on PATH: install the Debian package chromium');
  }
  const scratch = fs.mkdtempSync('/tmp/draw-browser-');
  const records = [];
  const record = (name, field, value) => records.push([name, field, escaped(value)].join('\t'));
  const args = [
    '--disable-gpu',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--no-first-run',
    // A key's scroll done at once, so that a snapshot right after it sees it.
    '--disable-smooth-scrolling',
  ];
  if (process.getuid?.() === 0) {
    args.push('--no-sandbox');
  }
  let context;
  try {
    context = await chromium.launchPersistentContext(path.join(scratch, 'profile'), {
      executablePath: executable,
      headless: true,
      args,
      // Chromium limits history.replaceState as users get it.
      ignoreDefaultArgs: ['--disable-ipc-flooding-protection'],
      env: {...process.env, TMPDIR: scratch, HOME: scratch},
      viewport: {width: 1280, height: 900},
    });
    const page = context.pages()[0] || (await context.newPage());
    const errors = [];
    page.on('pageerror', error => errors.push(String(error)));
    page.on('console', message => {
      if (message.type() === 'error') {
        errors.push(message.text());
      }
    });
    page.on('request', request => {
      if (!/^(file:|data:|about:)/.test(request.url())) {
        errors.push('a request off the page: ' + request.url());
      }
    });
    const url = 'file://' + path.resolve(pageFile);
    const loads = [];
    const lines = fs
      .readFileSync(actionsFile, 'utf8')
      .split('\n')
      .filter(l => l.trim() !== '');
    for (const line of lines) {
      const [action, ...rest] = line.split(' ');
      if (action === 'open') {
        // From a blank page, so that a page opened again at another # loads
        // anew rather than only changing its address.
        await page.goto('about:blank');
        const started = Date.now();
        await page.goto(url + (rest[0] ? '#' + rest[0] : ''), {waitUntil: 'load'});
        await page.waitForFunction(() => document.body.dataset.ready !== undefined);
        const timing = await page.evaluate(() => ({
          ready: Number(document.body.dataset.ready),
          load: performance.getEntriesByType('navigation')[0].loadEventEnd,
        }));
        loads.push(Math.max(timing.ready, timing.load).toFixed(1));
        record('open', 'load ms', loads[loads.length - 1]);
        record('open', 'loads ms', loads.join(' '));
        record('open', 'wall ms', String(Date.now() - started));
      } else if (action === 'viewport') {
        await page.setViewportSize({width: Number(rest[0]), height: Number(rest[1])});
      } else if (action === 'key') {
        for (let i = 0; i < Number(rest[1] || 1); i++) {
          await page.keyboard.press(rest[0]);
        }
      } else if (action === 'click') {
        await page.click(rest.join(' '));
      } else if (action === 'clickat') {
        // clickat X Y SELECTOR: a click at (X, Y) of the element's box, in
        // CSS pixels from its corner, or at fractions of it when written
        // with a %.
        const [x, y, ...selector] = rest;
        const box = await page.locator(selector.join(' ')).boundingBox();
        const at = (v, size) =>
          v.endsWith('%') ? (Number(v.slice(0, -1)) / 100) * size : Number(v);
        await page.click(selector.join(' '), {
          position: {x: at(x, box.width), y: at(y, box.height)},
        });
      } else if (action === 'fill') {
        await page.fill(rest[0], rest.slice(1).join(' '));
      } else if (action === 'type') {
        await page.keyboard.type(rest.join(' '));
      } else if (action === 'reload') {
        await page.reload({waitUntil: 'load'});
        await page.waitForFunction(() => document.body.dataset.ready !== undefined);
      } else if (action === 'waitframe') {
        await page.waitForFunction(
          n => Number(document.body.dataset.frame.split('/')[1]) >= n,
          Number(rest[0]),
          {timeout: 120000},
        );
      } else if (action === 'settle') {
        await page.waitForFunction(() => location.hash === document.body.dataset.frame, undefined, {
          timeout: 20000,
        });
      } else if (action === 'scroll') {
        await page.evaluate(
          selector => document.querySelector(selector).scrollIntoView(),
          rest.join(' '),
        );
      } else if (action === 'focus') {
        await page.focus(rest.join(' '));
      } else if (action === 'snap') {
        // The page as one sees it once a frame is painted: the address is
        // written in the task after the frame that it names.
        await page.evaluate(
          () => new Promise(done => requestAnimationFrame(() => setTimeout(done))),
        );
        const shown = await snapshot(page);
        for (const [field, value] of Object.entries(shown)) {
          record(rest[0], field, value);
        }
      } else if (action === 'tabs') {
        // The controls that Tab reaches, in order, from the page's start.
        await page.evaluate(() => document.activeElement && document.activeElement.blur());
        const reached = [];
        for (let i = 0; i < Number(rest[0]); i++) {
          await page.keyboard.press('Tab');
          reached.push(
            await page.evaluate(() => {
              const e = document.activeElement;
              return e ? e.id || e.textContent.trim() || e.tagName : '';
            }),
          );
        }
        record('tabs', 'reached', reached.join('\n'));
      } else if (action === 'shot') {
        await page.screenshot({path: rest.join(' '), fullPage: true});
      } else if (action === 'trivial') {
        // A page of one line that a key changes: the floor of a step.
        await page.goto('data:text/html,' + encodeURIComponent(TRIVIAL_PAGE), {waitUntil: 'load'});
        await page.waitForFunction(() => document.body.dataset.ready !== undefined);
      } else if (action === 'time') {
        const [name, keys, count] = rest;
        const took = {step: [], render: [], keyToPaint: []};
        for (let i = 0; i < Number(count); i++) {
          const key = keys.split(',')[i % keys.split(',').length];
          const before = await page.evaluate(() => document.body.dataset.frame);
          // From the key event to the end of the frame that shows its
          // result: a callback of that frame, before its style, layout and
          // paint, posts a message, which is handled once they are done.
          await page.evaluate(() => {
            delete document.body.dataset.keyToPaintMs;
            document.addEventListener(
              'keydown',
              event => {
                const pressed = event.timeStamp;
                requestAnimationFrame(() => {
                  const channel = new MessageChannel();
                  channel.port1.onmessage = () => {
                    document.body.dataset.keyToPaintMs = String(performance.now() - pressed);
                  };
                  channel.port2.postMessage(null);
                });
              },
              {capture: true, once: true},
            );
          });
          const started = process.hrtime.bigint();
          await page.keyboard.press(key);
          await page.waitForFunction(
            was =>
              document.body.dataset.frame !== was &&
              document.body.dataset.keyToPaintMs !== undefined,
            before,
            {polling: 'raf'},
          );
          took.step.push(Number(process.hrtime.bigint() - started) / 1e6);
          const inPage = await page.evaluate(() => [
            document.body.dataset.renderMs,
            document.body.dataset.keyToPaintMs,
          ]);
          if (inPage[0] !== undefined) {
            took.render.push(Number(inPage[0]));
          }
          took.keyToPaint.push(Number(inPage[1]));
        }
        // The median, the 95th percentile and the largest of each, and
        // every key to paint time.
        for (const [field, values] of Object.entries(took)) {
          if (values.length === 0) {
            continue;
          }
          const sorted = values.slice().sort((a, b) => a - b);
          record(name, `${field} median ms`, quantile(sorted, 0.5).toFixed(2));
          record(name, `${field} p95 ms`, quantile(sorted, 0.95).toFixed(2));
          record(name, `${field} max ms`, sorted[sorted.length - 1].toFixed(2));
        }
        record(name, 'keyToPaint ms', took.keyToPaint.map(v => v.toFixed(2)).join(' '));
      } else if (action === 'work') {
        const [name, keys, count] = rest;
        const steps = await traceSteps(page, keys.split(','), Number(count));
        for (const part of WORK_PARTS) {
          const sorted = steps.map(s => s[part]).sort((a, b) => a - b);
          record(name, `${part} median ms`, quantile(sorted, 0.5).toFixed(2));
          record(name, `${part} p95 ms`, quantile(sorted, 0.95).toFixed(2));
        }
        record(name, 'work ms', steps.map(s => s.work.toFixed(2)).join(' '));
        record(name, 'later ms', steps.map(s => s.later.toFixed(2)).join(' '));
      } else {
        throw new Error('no action ' + action);
      }
    }
    record('page', 'errors', errors.join('\n'));
  } finally {
    if (context) {
      await context.close();
    }
    fs.rmSync(scratch, {recursive: true, force: true});
    fs.writeFileSync(outFile, records.map(r => r + '\n').join(''));
  }
}

main().catch(error => {
  process.stderr.write(`drive.js: ${error.message}\n`);
  process.exit(1);
});
