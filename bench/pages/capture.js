#!/usr/bin/env node
// Copies and photographs the questions of the page evaluation as users meet them.
//
// Starts its own Xvfb and openbox, opens every page of make-corpus.py in Debian's chromium in a
// real window (not headless) and, for each question element:
//  - copies it three times with the mouse (xdotool drags a selection from its first character
//    to the last character of its options, over its stem alone, and over a piece of the stem),
//    types Ctrl+C, and reads both flavours of the clipboard with xclip (UTF8_STRING and
//    text/html);
//  - photographs it at device scale 1, 1.25 or 1.5, in the light or dark theme, as PNG or JPEG:
//    the element's box with a few pixels around it, as a user's rectangle would take it.
// A selection the drag did not make as aimed (the page moved, the pointer landed beside the
// text) is made again by script and marked "script" in the copies file; the counts are printed.
//
//   node capture.js CORPUS_DIR [--split dev|heldout|NAME] [--only copies|pictures] [--pages N]
//                   [--layout NAME] [--page FILE.html] [--ids ID,ID,...]
//
// --split NAME takes a fresh held-out part (make-corpus.py --fresh NAME). --page and --ids copy
// or photograph those again and replace only their entries.
//
// Writes CORPUS_DIR/copies-SPLIT.json, CORPUS_DIR/pictures/ and CORPUS_DIR/pictures-SPLIT.json.
'use strict';
const { chromium } = require('playwright-core');
const { spawn, execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');

const SCALES = [1, 1.25, 1.5];
const THEMES = ['light', 'dark'];
const FORMATS = ['png', 'jpeg'];
const FLAGS = ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--window-position=0,0', '--window-size=1300,960', '--force-color-profile=srgb'];

function parseArgs() {
  const a = process.argv.slice(2);
  const opts = { dir: a[0], split: null, only: null, pages: Infinity };
  for (let i = 1; i < a.length; i++) {
    if (a[i] === '--split') opts.split = a[++i];
    else if (a[i] === '--only') opts.only = a[++i];
    else if (a[i] === '--pages') opts.pages = Number(a[++i]);
    else if (a[i] === '--layout') opts.layout = a[++i];
    else if (a[i] === '--page') opts.page = a[++i];
    else if (a[i] === '--ids') opts.ids = new Set(a[++i].split(','));
    else throw new Error(`unknown argument ${a[i]}`);
  }
  if (!opts.dir) throw new Error('usage: capture.js CORPUS_DIR [--split S] [--only copies|pictures]');
  return opts;
}

// A small seeded generator, so that the same corpus gets the same pictures.
function mulberry32(seed) {
  return () => {
    seed |= 0; seed = (seed + 0x6d2b79f5) | 0;
    let t = Math.imul(seed ^ (seed >>> 15), 1 | seed);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function startX() {
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1400x1000x24', '-nolisten', 'tcp'],
    { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  const display = await new Promise((resolve, reject) => {
    let buf = '';
    xvfb.stdio[3].on('data', (d) => {
      buf += d;
      if (buf.includes('\n')) resolve(':' + buf.trim());
    });
    xvfb.on('exit', (code) => reject(new Error(`Xvfb exited with ${code}`)));
  });
  const env = { ...process.env, DISPLAY: display };
  const wm = spawn('openbox', [], { env, stdio: 'ignore' });
  await sleep(500);
  return { xvfb, wm, env };
}

function xdotool(env, ...args) {
  execFileSync('xdotool', args.map(String), { env });
}

function clipboard(env, target) {
  try {
    return execFileSync('xclip', ['-selection', 'clipboard', '-o', '-t', target],
      { env, timeout: 5000 }).toString('utf8');
  } catch (e) {
    return null;
  }
}

// In the page: the characters a reader sees in an element (hidden runs, zero-width characters
// and blanks left out), and where each is on the screen.
const PAGE_HELPERS = `
window.__hidden = function (el, root) {
  for (; el && el !== root.parentElement; el = el.parentElement) {
    const s = getComputedStyle(el);
    if (s.display === 'none' || parseFloat(s.fontSize) < 1 || s.color === 'rgba(0, 0, 0, 0)')
      return true;
    const r = el.getBoundingClientRect();
    if (s.position === 'absolute' && (r.right < 0 || r.bottom < 0)) return true;
  }
  return false;
};
window.__chars = function (root) {
  const out = [];
  const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
  let n;
  while ((n = walker.nextNode())) {
    if (window.__hidden(n.parentElement, root)) continue;
    for (let i = 0; i < n.data.length; i++) {
      if (/[\\s\\u200b-\\u200d\\ufeff]/.test(n.data[i])) continue;
      out.push([n, i]);
    }
  }
  return out;
};
window.__box = function (node, i) {
  const r = document.createRange();
  r.setStart(node, i); r.setEnd(node, i + 1);
  const rects = r.getClientRects();
  return rects.length ? rects[0] : r.getBoundingClientRect();
};
// Selection targets of an element: [start x, y, end x, y] in the viewport, for the whole block,
// its stem, and the stem's characters from a to b (counted without blanks).
window.__targets = function (id, a, b) {
  const el = document.getElementById(id);
  el.scrollIntoView({ block: 'center' });
  const stem = el.querySelector('.stem');
  const span = (chars, from, to) => {
    const s = window.__box(...chars[from]), e = window.__box(...chars[to - 1]);
    return [s.left + 1, s.top + s.height / 2, e.right - 1, e.top + e.height / 2,
            chars.slice(from, to).map(([n, i]) => n.data[i]).join('')];
  };
  const all = window.__chars(el), st = window.__chars(stem);
  const t = { block: span(all, 0, all.length), stem: span(st, 0, st.length) };
  if (a !== null && b <= st.length && a < b) t.fragment = span(st, a, b);
  return t;
};
// The fallback: the same characters selected by script.
window.__select = function (id, kind, a, b) {
  const el = document.getElementById(id);
  const root = kind === 'block' ? el : el.querySelector('.stem');
  const chars = window.__chars(root);
  const from = kind === 'fragment' ? a : 0, to = kind === 'fragment' ? b : chars.length;
  const r = document.createRange();
  r.setStart(chars[from][0], chars[from][1]);
  r.setEnd(chars[to - 1][0], chars[to - 1][1] + 1);
  const sel = getSelection(); sel.removeAllRanges(); sel.addRange(r);
};
window.__selected = function () {
  return getSelection().toString();
};
`;

function visibleOnly(text) {
  return (text || '').replace(/[\s\u200b-\u200d\ufeff]/g, '');
}

async function copyElements(browser, env, dir, elements) {
  const context = await browser.newContext({ viewport: null });
  const page = await context.newPage();
  const copies = {};
  let byMouse = 0, byScript = 0;
  const byPage = new Map();
  for (const e of elements) {
    if (!byPage.has(e.page)) byPage.set(e.page, []);
    byPage.get(e.page).push(e);
  }
  for (const [name, list] of byPage) {
    await page.goto('file://' + path.resolve(dir, 'pages', name));
    await page.evaluate(PAGE_HELPERS);
    await page.evaluate(() => {
      document.addEventListener('mousemove', (ev) => {
        window.__offset = [ev.screenX - ev.clientX, ev.screenY - ev.clientY];
      }, true);
    });
    // Where the viewport is on the screen: the pointer's screen and page positions. A page
    // that has not taken the pointer's first moves yet is asked again.
    let offset = null;
    for (let i = 0; i < 20 && !offset; i++) {
      xdotool(env, 'mousemove', 300 + i, 400);
      xdotool(env, 'mousemove', 310 + i, 410);
      await sleep(100 + 50 * i);
      offset = await page.evaluate(() => window.__offset || null);
    }
    if (!offset) throw new Error(`${name}: the page never saw the pointer`);
    const [ox, oy] = offset;
    let previous = null;
    for (const e of list) {
      const stemChars = [...e.stem].filter((c) => !/[\s\u200b-\u200d\ufeff]/.test(c));
      let a = null, b = null;
      if (e.fragment) {
        a = [...e.stem.slice(0, e.fragment[0])].filter((c) => !/\s/.test(c)).length;
        b = a + [...e.stem.slice(e.fragment[0], e.fragment[1])].filter((c) => !/\s/.test(c)).length;
      }
      const targets = await page.evaluate(([id, a, b]) => window.__targets(id, a, b), [e.element, a, b]);
      await sleep(60);
      copies[e.id] = {};
      // A question whose stem is a bank question's but one option is not is copied whole only.
      for (const kind of e.copies || ['block', 'stem', 'fragment']) {
        const t = targets[kind];
        if (!t) continue;
        const [x1, y1, x2, y2, aimed] = t;
        let method = 'mouse';
        const drag = () => {
          // A press inside a selection would drag the selected text away: a click on the empty
          // margin right of the page clears it first.
          xdotool(env, 'mousemove', Math.round(ox + 1200), Math.round(oy + y1), 'click', 1,
            'sleep', 0.15);
          xdotool(env, 'mousemove', Math.round(ox + x1), Math.round(oy + y1), 'mousedown', 1,
            'mousemove', Math.round(ox + (x1 + x2) / 2), Math.round(oy + (y1 + y2) / 2),
            'mousemove', Math.round(ox + x2), Math.round(oy + y2), 'mouseup', 1);
        };
        drag();
        // What the drag selected holds the hidden runs of an anti-copy page too: it must begin
        // and end with the aimed characters and be no shorter.
        const selectedAsAimed = (sel) => {
          const s = visibleOnly(sel), a = visibleOnly(aimed);
          return s.length >= a.length && s.length <= 4 * a.length + 10 && s[0] === a[0] &&
            s[s.length - 1] === a[a.length - 1];
        };
        let selected = await page.evaluate(() => window.__selected());
        if (!selectedAsAimed(selected)) {
          // The page may still have been settling after the scroll: once more by mouse.
          await sleep(200);
          drag();
          selected = await page.evaluate(() => window.__selected());
        }
        if (!selectedAsAimed(selected)) {
          await page.evaluate(([id, k, a, b]) => window.__select(id, k, a, b), [e.element, kind, a, b]);
          method = 'script';
        }
        if (process.env.CAPTURE_DEBUG) console.log(kind, JSON.stringify(selected), JSON.stringify(aimed));
        xdotool(env, 'key', 'ctrl+c');
        let text = null;
        for (let i = 0; i < 30; i++) {
          await sleep(50);
          text = clipboard(env, 'UTF8_STRING');
          if (text !== null && text !== previous) break;
        }
        const htmlText = clipboard(env, 'text/html');
        previous = text;
        if (method === 'mouse') byMouse++; else byScript++;
        copies[e.id][kind] = { text, html: htmlText, method, aimed };
      }
    }
    // A click on the empty margin clears the selection before the next page.
    xdotool(env, 'mousemove', ox + 5, oy + 5, 'click', 1);
  }
  await context.close();
  return { copies, byMouse, byScript };
}

// Each element one picture; the scale, theme and format go round all twelve combinations within
// each layout, in a seeded order.
function pictureVariants(elements, seed) {
  const rand = mulberry32(seed);
  const combos = [];
  for (const s of SCALES) for (const t of THEMES) for (const f of FORMATS) combos.push([s, t, f]);
  const chosen = [];
  const byLayout = new Map();
  for (const e of elements) {
    // Every bank question and those marked "photo"; a third of the other absent and changed
    // ones (each costs all the readings when nothing is found).
    if (e.kind !== 'bank' && !e.photo && rand() >= 1 / 3) continue;
    if (!byLayout.has(e.layout)) byLayout.set(e.layout, []);
    byLayout.get(e.layout).push(e);
  }
  for (const list of byLayout.values()) {
    let order = [];
    list.forEach((e, i) => {
      if (i % combos.length === 0) order = combos.slice().sort(() => rand() - 0.5);
      const [scale, theme, format] = order[i % combos.length];
      chosen.push({ e, scale, theme, format, pad: 3 + Math.floor(rand() * 12),
        quality: 70 + Math.floor(rand() * 25) });
    });
  }
  return chosen;
}

// The dev and held-out parts keep the seeds their pictures were taken with; a fresh part gets one
// of its own from its name.
function pictureSeed(split) {
  if (split === 'dev') return 1;
  if (split === 'heldout') return 2;
  let h = 7;
  for (const c of split) h = (Math.imul(h, 31) + c.charCodeAt(0)) | 0;
  return h;
}

async function photograph(browser, dir, elements, seed) {
  fs.mkdirSync(path.join(dir, 'pictures'), { recursive: true });
  const variants = pictureVariants(elements, seed);
  const groups = new Map();
  for (const v of variants) {
    const key = `${v.scale}|${v.theme}`;
    if (!groups.has(key)) groups.set(key, []);
    groups.get(key).push(v);
  }
  const manifest = [];
  for (const [key, list] of groups) {
    const [scale, theme] = key.split('|');
    const context = await browser.newContext({ viewport: { width: 1280, height: 900 },
      deviceScaleFactor: Number(scale), colorScheme: theme });
    const page = await context.newPage();
    let current = null;
    list.sort((x, y) => x.e.page.localeCompare(y.e.page));
    for (const v of list) {
      if (current !== v.e.page) {
        await page.goto('file://' + path.resolve(dir, 'pages', v.e.page));
        current = v.e.page;
      }
      const box = await page.evaluate((id) => {
        const el = document.getElementById(id);
        el.scrollIntoView({ block: 'center' });
        const r = el.getBoundingClientRect();
        return { x: r.left, y: r.top, width: r.width, height: r.height };
      }, v.e.element);
      const clip = { x: Math.max(0, box.x - v.pad), y: Math.max(0, box.y - v.pad),
        width: box.width + 2 * v.pad, height: box.height + 2 * v.pad };
      const ext = v.format === 'png' ? 'png' : 'jpg';
      const file = `${v.e.id}-${String(scale).replace('.', '')}-${theme}.${ext}`;
      const options = { clip, path: path.join(dir, 'pictures', file), type: v.format };
      if (v.format === 'jpeg') options.quality = v.quality;
      await page.screenshot(options);
      manifest.push({ id: v.e.id, picture: file, scale: Number(scale), theme, format: v.format });
    }
    await context.close();
  }
  return manifest;
}

async function main() {
  const opts = parseArgs();
  const elementsAll = JSON.parse(fs.readFileSync(path.join(opts.dir, 'elements.json'), 'utf8'));
  const { xvfb, wm, env } = await startX();
  for (const signal of ['SIGINT', 'SIGTERM', 'SIGHUP']) {
    process.on(signal, () => {
      wm.kill();
      xvfb.kill();
      process.exit(1);
    });
  }
  let browser;
  try {
    browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: false,
      args: FLAGS, env });  // a fresh profile in a temporary folder, as playwright makes it
    for (const split of opts.split ? [opts.split] : ['dev', 'heldout']) {
      let elements = elementsAll.filter((e) => e.split === split && (!opts.layout || e.layout === opts.layout) &&
        (!opts.page || e.page === opts.page) && (!opts.ids || opts.ids.has(e.id)));
      const some = Boolean(opts.page || opts.ids);
      if (Number.isFinite(opts.pages)) {
        const pages = [...new Set(elements.map((e) => e.page))].slice(0, opts.pages);
        elements = elements.filter((e) => pages.includes(e.page));
      }
      if (opts.only !== 'pictures') {
        const started = Date.now();
        const { copies, byMouse, byScript } = await copyElements(browser, env, opts.dir, elements);
        // Copies of some pages only replace those pages' entries.
        const file = path.join(opts.dir, `copies-${split}.json`);
        const kept = some && fs.existsSync(file) ? JSON.parse(fs.readFileSync(file, 'utf8')) : {};
        fs.writeFileSync(file, JSON.stringify({ ...kept, ...copies }, null, 1));
        console.log(`${split}: ${byMouse} copies selected by mouse, ${byScript} by script, ` +
          `${((Date.now() - started) / 1000).toFixed(0)} s`);
      }
      if (opts.only !== 'copies') {
        const started = Date.now();
        const manifest = await photograph(browser, opts.dir, elements, pictureSeed(split));
        const file = path.join(opts.dir, `pictures-${split}.json`);
        const kept = some && fs.existsSync(file)
          ? JSON.parse(fs.readFileSync(file, 'utf8')).filter((p) => !manifest.some((m) => m.id === p.id))
          : [];
        fs.writeFileSync(file, JSON.stringify([...kept, ...manifest], null, 1));
        console.log(`${split}: ${manifest.length} pictures, ${((Date.now() - started) / 1000).toFixed(0)} s`);
      }
    }
  } finally {
    if (browser) await browser.close();
    wm.kill();
    xvfb.kill();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
