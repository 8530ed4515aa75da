// The page in Debian's headless Chromium, served from 127.0.0.1: what it shows against the
// desktop's goldens and snapshots, pixel for pixel, and what keys, clicks, gamepads, focus
// and the frame clock do there. Most tests drive the page's animation frames by hand (a
// stand-in requestAnimationFrame), so that each call is one known stretch of time.
//   node --test browser.test.mjs   with PEBBLECLASH_SITE, PEBBLECLASH_REPLAY (the desktop
//   replay tool), PEBBLECLASH_SOURCE and PEBBLECLASH_NODE_MODULES set (tests/web/run does it)
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { cpSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { once } from 'node:events';
import { useStandInFrames } from './stand_in_frames.mjs';

const require = createRequire(path.join(process.env.PEBBLECLASH_NODE_MODULES, 'x.js'));
const puppeteer = require('puppeteer-core');
const { PNG } = require('pngjs');

const site = process.env.PEBBLECLASH_SITE;
const desktopReplay = process.env.PEBBLECLASH_REPLAY;
const source = process.env.PEBBLECLASH_SOURCE;
const assets = path.join(source, 'assets');
const W = 480, H = 256;
const ocean = 3;
const work = mkdtempSync(path.join(tmpdir(), 'pebbleclash-browser-'));

// The menu's layout in canvas pixels (screens/menu_layout.h).
const mapButton = (j) => ({ x: 46 + 102 * (j % 4), y: 22 + 22 * Math.floor(j / 4), w: 100, h: 20 });
const skinButton = (fighter, i) => ({ x: 38 + 22 * (i % 20), y: (fighter ? 132 : 66) + 22 * Math.floor(i / 20), w: 20, h: 20 });
const quitButton = { x: 470, y: 0, w: 10, h: 10 };

let server, address, browser;

before(async () => {
  server = spawn('python3', [path.join(source, 'web', 'serve.py'), site, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  const [line] = await once(server.stdout, 'data');
  address = line.toString().trim();
  browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--hide-scrollbars=false'],
  });
});

after(async () => {
  await browser?.close();
  server?.kill();
  rmSync(work, { recursive: true, force: true });
});

// A page at a window size, with the stand-in animation frames unless `realFrames`.
// `viewport` replaces the plain window of that size, for a phone's.
async function open({ width = 1920, height = 1080, query = '?seed=7', realFrames = false, pads = false, viewport = null } = {}) {
  const page = await browser.newPage();
  // Generous bounds for every wait on the page: a loaded machine is slow, and each wait ends
  // as soon as what it waits for is there.
  page.setDefaultTimeout(120000);
  page.setDefaultNavigationTimeout(120000);
  await page.setViewport(viewport || { width, height });
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.errors = errors;
  if (!realFrames) await useStandInFrames(page);
  if (pads) {
    await page.evaluateOnNewDocument(() => {
      window.stagedPads = [];
      navigator.getGamepads = () => window.stagedPads;
      // A pad in the standard layout; `held` lists buttons by index, `axes` the four axes.
      window.stagePad = (index, held = [], axes = [0, 0, 0, 0]) => {
        window.stagedPads[index] = {
          index, id: `stand-in ${index}`, connected: true, mapping: 'standard', axes,
          buttons: Array.from({ length: 17 }, (_, i) => ({ pressed: held.includes(i), value: held.includes(i) ? 1 : 0 })),
        };
      };
    });
  }
  await page.goto(address + query);
  await page.waitForFunction(() => window.pebbleclash && window.pebbleclash.probe && window.frameAfter
    ? (window.frameAfter(0), window.pebbleclash.firstFrameMs !== undefined || !document.getElementById('error').hidden)
    : window.pebbleclash && window.pebbleclash.firstFrameMs !== undefined, { polling: 20 });
  return page;
}

// `n` animation frames of a 60 Hz display: n steps of the game.
const frames = (page, n = 1) => page.evaluate((n) => { for (let i = 0; i < n; i++) window.frameAfter(1000 / 60); }, n);
const probe = (page, what) => page.evaluate((what) => window.pebbleclash.probe(what), what);
const screen = (page) => probe(page, 0);

// Where the canvas lies on the page: the page's picture in device pixels, its ratio to CSS
// pixels, and the canvas's place in it (x, y, w, h, in device pixels).
const placed = (page) => page.evaluate(() => window.pebbleclash.view());
// A canvas rectangle's centre in page coordinates, at whatever scale the page shows it.
async function pageSpot(page, r) {
  const v = await placed(page);
  return { x: (v.x + (r.x + r.w / 2) * v.w / W) / v.ratio, y: (v.y + (r.y + r.h / 2) * v.h / H) / v.ratio };
}
async function click(page, r) {
  const p = await pageSpot(page, r);
  await page.mouse.move(p.x, p.y);
  await page.mouse.down();
  await page.mouse.up();
  await frames(page);
}

const rgbOf = (rgba) => {
  const out = Buffer.alloc(W * H * 3);
  for (let i = 0, j = 0; i < W * H * 4; i += 4, j += 3) { out[j] = rgba[i]; out[j + 1] = rgba[i + 1]; out[j + 2] = rgba[i + 2]; }
  return out;
};
const shown = async (page) => rgbOf(await page.evaluate(() => window.pebbleclash.pixels()));
const picture = (file) => {
  const png = PNG.sync.read(readFileSync(file));
  assert.equal(png.width, W);
  assert.equal(png.height, H);
  return rgbOf(png.data);
};
function assertSamePixels(actual, expected, what) {
  const i = actual.findIndex((v, k) => v !== expected[k]);
  if (i < 0) return;
  const p = Math.floor(i / 3);
  assert.fail(`${what}: first differing pixel at (${p % W}, ${Math.floor(p / W)}): ` +
    `${[...actual.subarray(p * 3, p * 3 + 3)]} against ${[...expected.subarray(p * 3, p * 3 + 3)]}`);
}
const golden = (name) => picture(path.join(source, 'tests', 'golden', `${name}.png`));
let snapshots = 0;
// What the desktop's replay tool draws with these arguments, as frame 1's snapshot.
function desktopSnapshot(args) {
  const file = path.join(work, `snapshot-${++snapshots}.png`);
  execFileSync(desktopReplay, ['--assets', assets, ...args, '--snapshot', `1=${file}`], { stdio: ['ignore', 'ignore', 'inherit'] });
  return picture(file);
}

async function toMenu(page) {
  await page.keyboard.press('Space');
  await frames(page, 2);
  assert.equal(await screen(page), 1);
}

test('the title and, after Space, the menu equal the desktop goldens', async () => {
  const page = await open();
  assert.equal(await screen(page), 0);
  assertSamePixels(await shown(page), golden('title'), 'title');
  await toMenu(page);
  for (const r of [mapButton(6), skinButton(0, 27), skinButton(1, 58)]) await click(page, r);
  assertSamePixels(await shown(page), golden('menu'), 'menu');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a click on Ocean lands filling 1366 x 768 (2.85x) and at 4x, centred; keypad Enter starts the seeded match; ArrowLeft moves fighter 1; Escape keeps the selection', async () => {
  const draws = [];
  for (const [width, height, w, h] of [[1366, 768, 1366, 729], [1920, 1080, 1920, 1024]]) {
    const page = await open({ width, height });
    const v = await placed(page);
    assert.deepEqual([v.width, v.height, v.w, v.h], [width, height, w, h], `${width}x${height}`);
    assert.ok([width - v.w - 2 * v.x, height - v.h - 2 * v.y].every((d) => d === 0 || d === 1), `centred: ${JSON.stringify(v)}`);
    await toMenu(page);
    await click(page, mapButton(ocean));
    await click(page, skinButton(0, 12));
    assert.equal(await probe(page, 1), ocean);
    assertSamePixels(await shown(page), desktopSnapshot(['--screen', 'menu', '--map', `${ocean}`, '--skins', '12,0']), 'menu on Ocean');

    await page.keyboard.press('NumpadEnter');
    await frames(page, 2);  // the menu's last frame, then the match's first
    assert.equal(await screen(page), 2);
    const seeded = [];
    for (let i = 0; i < await probe(page, 8); i++) seeded.push(await probe(page, 100 + i));
    draws.push(seeded);
    assertSamePixels(await shown(page), desktopSnapshot(['--map', `${ocean}`, '--skins', '12,0', '--seed', '7']),
      'first match frame, as the desktop draws it with the same seed');

    await frames(page, 60);  // both fighters land
    const x = await probe(page, 4);
    await page.keyboard.down('ArrowLeft');
    await frames(page, 20);
    await page.keyboard.up('ArrowLeft');
    assert.ok(await probe(page, 4) < x, `fighter 1 went from ${x} to ${await probe(page, 4)}`);
    assert.equal(await probe(page, 5) >= 0, true);

    await page.keyboard.press('Escape');
    await frames(page, 2);
    assert.equal(await screen(page), 1);
    assert.deepEqual([await probe(page, 1), await probe(page, 2), await probe(page, 3)], [ocean, 12, 0]);
    assert.deepEqual(page.errors, []);
    await page.close();
  }
  assert.deepEqual(draws[0], draws[1], 'the same seed, the same draws');
});

// The fill on the page, read back in device pixels: at three page sizes, each at two device
// pixels a CSS pixel (a landscape phone at 3.05x and 4.57x, a laptop at 2.85x and 5.69x,
// and whole scales at 2x and 4x). Below 2x no fill can keep a pure pixel in every block.
test('the page fills at every size and ratio: each block centre its own colour, an edge only its two neighbours, a whole scale the golden bit for bit, the browser scaling nothing', async () => {
  const title = golden('title');
  for (const [width, height, ratios] of [[844, 390, [2, 3]], [1366, 768, [1, 2]], [960, 512, [1, 2]]]) {
    for (const ratio of ratios) {
      const what = `${width}x${height} at ${ratio}`;
      const page = await open({ viewport: { width, height, deviceScaleFactor: ratio } });
      const v = await placed(page);
      assert.deepEqual([v.width, v.height], [width * ratio, height * ratio], what);
      // The tighter axis filled, the other centred.
      const fills = Math.min(v.width / W, v.height / H);
      assert.ok(Math.abs(v.w / W - fills) < 0.01 && (v.w === v.width || v.h === v.height), `${what}: ${JSON.stringify(v)}`);
      assertSamePixels(await shown(page), title, `${what}: every block's centre`);
      const bytes = Buffer.from(await page.evaluate(() => window.pebbleclash.shownPixels()), 'base64');
      assert.equal(bytes.length, v.width * v.height * 4);
      const whole = v.w % W === 0 && v.w / W === v.h / H;
      // The canvas pixels a device pixel's area overlaps along one axis: one, or two across an edge.
      const under = (p, at, length, count) => {
        const a = Math.floor((p - at) * count / length), b = Math.ceil((p + 1 - at) * count / length) - 1;
        return [Math.max(a, 0), Math.min(b, count - 1)];
      };
      let blended = 0;
      for (let py = 0; py < v.height; py++) {
        const [r0, r1] = under(py, v.y, v.h, H);
        for (let px = 0; px < v.width; px++) {
          const i = (py * v.width + px) * 4;
          if (px < v.x || py < v.y || px >= v.x + v.w || py >= v.y + v.h) {
            assert.deepEqual([...bytes.subarray(i, i + 3)], [0, 0, 0], `${what}: the bar at (${px}, ${py})`);
            continue;
          }
          const [c0, c1] = under(px, v.x, v.w, W);
          if (whole) {
            assert.ok(c0 === c1 && r0 === r1);
            const g = (r0 * W + c0) * 3;
            if (bytes[i] !== title[g] || bytes[i + 1] !== title[g + 1] || bytes[i + 2] !== title[g + 2])
              assert.fail(`${what}: (${px}, ${py}) is not canvas pixel (${c0}, ${r0})`);
            continue;
          }
          assert.ok(c1 - c0 <= 1 && r1 - r0 <= 1, `${what}: (${px}, ${py}) spans more than two canvas pixels`);
          if (c0 !== c1 || r0 !== r1) blended++;
          for (let c = 0; c < 3; c++) {
            let lo = 255, hi = 0;
            for (let r = r0; r <= r1; r++) for (let k = c0; k <= c1; k++) {
              lo = Math.min(lo, title[(r * W + k) * 3 + c]);
              hi = Math.max(hi, title[(r * W + k) * 3 + c]);
            }
            if (bytes[i + c] < lo || bytes[i + c] > hi)
              assert.fail(`${what}: (${px}, ${py}) channel ${c} is ${bytes[i + c]}, outside its neighbours' ${lo} to ${hi}`);
          }
        }
      }
      if (!whole) assert.ok(blended > 0, `${what}: some edges blend`);
      // What reaches the screen is the page's picture itself, pixel for pixel: the browser
      // scales nothing (the line of keys and the button set aside).
      await page.evaluate(() => { for (const id of ['help', 'fullscreen']) document.getElementById(id).style.visibility = 'hidden'; });
      const shot = PNG.sync.read(await page.screenshot());
      assert.deepEqual([shot.width, shot.height], [v.width, v.height], what);
      for (let i = 0; i < bytes.length; i += 4)
        if (shot.data[i] !== bytes[i] || shot.data[i + 1] !== bytes[i + 1] || shot.data[i + 2] !== bytes[i + 2])
          assert.fail(`${what}: the screen differs from the picture at device pixel ${i / 4 % v.width}, ${Math.floor(i / 4 / v.width)}`);
      assert.deepEqual(page.errors, []);
      await page.close();
    }
  }
});

// Chromium's device emulation does not tell a page its size in device pixels; a display
// whose ratio is really 1.5 (a laptop at 150 %) does, and the page takes it from there.
test('at a real ratio of 1.5 the page takes its size in device pixels from the browser, and the screen shows its picture unscaled', async () => {
  const own = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--force-device-scale-factor=1.5'],
  });
  try {
    const page = await own.newPage();
    page.setDefaultTimeout(120000);
    await page.setViewport({ width: 1366, height: 768, deviceScaleFactor: 0 });
    await page.goto(address + '?seed=7');
    await page.waitForFunction(() => window.pebbleclash && window.pebbleclash.firstFrameMs !== undefined, { polling: 20 });
    const told = await page.evaluate(() => new Promise((resolve) => {
      new ResizeObserver((entries) => {
        const box = entries[0].devicePixelContentBoxSize[0];
        resolve([box.inlineSize, box.blockSize]);
      }).observe(document.getElementById('canvas'), { box: 'device-pixel-content-box' });
    }));
    await page.waitForFunction((w) => window.pebbleclash.view().width === w, { polling: 20 }, told[0]);
    const v = await placed(page);
    assert.deepEqual([v.width, v.height], told);
    assert.deepEqual([v.x, v.y, v.w, v.h], [0, 29, 2049, 1093], 'the width filled at 4.27x');
    assertSamePixels(await shown(page), golden('title'), 'every block\'s centre');
    await page.evaluate(() => { for (const id of ['help', 'fullscreen']) document.getElementById(id).style.visibility = 'hidden'; });
    const shot = PNG.sync.read(await page.screenshot());
    const bytes = Buffer.from(await page.evaluate(() => window.pebbleclash.shownPixels()), 'base64');
    assert.deepEqual([shot.width, shot.height], [v.width, v.height]);
    for (let i = 0; i < bytes.length; i += 4)
      if (shot.data[i] !== bytes[i] || shot.data[i + 1] !== bytes[i + 1] || shot.data[i + 2] !== bytes[i + 2])
        assert.fail(`the screen differs from the picture at device pixel ${i / 4 % v.width}, ${Math.floor(i / 4 / v.width)}`);
  } finally {
    await own.close();
  }
});

// F10 switches to whole multiples and back as on the desktop, the pointer following;
// the choice is remembered, and a stored value the page does not know is ignored.
test('F10 switches to whole multiples and back, clicks land in both, and the page remembers it', async () => {
  const page = await open({ width: 1366, height: 768 });
  assert.equal((await placed(page)).sharp, false, 'fill first');
  await page.keyboard.press('F10');
  await frames(page);
  const sharp = await placed(page);
  assert.deepEqual([sharp.sharp, sharp.x, sharp.y, sharp.w, sharp.h], [true, 203, 128, 960, 512]);
  assert.equal(await page.evaluate(() => localStorage.getItem('pebbleclash.scaling')), 'sharp');
  await toMenu(page);
  await click(page, mapButton(ocean));
  assert.equal(await probe(page, 1), ocean, 'a click lands at 2x');
  assertSamePixels(await shown(page), desktopSnapshot(['--screen', 'menu', '--map', `${ocean}`]), 'the menu at 2x');
  // A window resized, and back to fill: the new size drawn whole, clicks landing there too.
  await page.keyboard.press('F10');
  await page.setViewport({ width: 844, height: 390, deviceScaleFactor: 2 });
  await page.waitForFunction(() => { window.frameAfter(1000 / 60); return window.pebbleclash.view().w === 1463; }, { polling: 20 });
  assertSamePixels(await shown(page), desktopSnapshot(['--screen', 'menu', '--map', `${ocean}`]), 'the menu resized, filling');
  await click(page, mapButton(2));
  assert.equal(await probe(page, 1), 2, 'a click lands on the resized page');
  await page.keyboard.press('F10');
  await frames(page);
  const next = await open({ width: 1366, height: 768 });
  assert.equal((await placed(next)).sharp, true, 'remembered');
  await next.keyboard.press('F10');
  await frames(next);
  await toMenu(next);
  await click(next, mapButton(5));
  assert.equal(await probe(next, 1), 5, 'a click lands filling the width');
  assert.equal(await next.evaluate(() => localStorage.getItem('pebbleclash.scaling')), 'fill');
  await next.evaluate(() => localStorage.setItem('pebbleclash.scaling', 'blurry'));
  const third = await open({ width: 1366, height: 768 });
  assert.equal((await placed(third)).sharp, false, 'nonsense counts as unset');
  await third.evaluate(() => localStorage.clear());
  for (const p of [page, next, third]) {
    assert.deepEqual(p.errors, []);
    await p.close();
  }
});

test('a scripted gamepad moves fighter 2 in the menu and in a match, pressed before it showed', async () => {
  const page = await open({ pads: true });
  await toMenu(page);
  // The first pad drives fighter 1, the second fighter 2; this one first shows holding
  // d-pad right (15), as browsers reveal a pad only at a press.
  await page.evaluate(() => { window.stagePad(0); window.stagePad(1, [15]); });
  await frames(page);
  assert.deepEqual([await probe(page, 2), await probe(page, 3)], [0, 1]);
  await page.evaluate(() => window.stagePad(1, [9]));  // Start
  await frames(page, 2);
  assert.equal(await screen(page), 2);
  await page.evaluate(() => window.stagePad(1));
  await frames(page, 60);
  const x = await probe(page, 5);
  await page.evaluate(() => window.stagePad(1, [], [-1, 0, 0, 0]));  // stick left
  await frames(page, 20);
  assert.ok(await probe(page, 5) < x, `fighter 2 went from ${x} to ${await probe(page, 5)}`);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('losing the focus lets go of a held key and pauses', async () => {
  const page = await open();
  await toMenu(page);
  await page.keyboard.press('Enter');
  await frames(page, 62);
  const x = await probe(page, 4);
  await page.keyboard.down('ArrowLeft');
  await frames(page, 5);
  await page.evaluate(() => window.dispatchEvent(new Event('blur')));
  await frames(page);
  assert.equal(await probe(page, 7), 1, 'paused');
  const held = await probe(page, 4);
  assert.ok(held < x);
  await page.evaluate(() => window.dispatchEvent(new Event('focus')));
  await page.keyboard.press('KeyP');
  await frames(page, 20);
  assert.equal(await probe(page, 7), 0, 'playing again');
  assert.equal(await probe(page, 4), held, 'ArrowLeft, never released, holds nothing');
  await page.close();
});

test('a picture that cannot be loaded shows the desktop line in a box that reads clearly', async () => {
  for (const [missing, step] of [['ui/menu.png', null], ['maps/ocean/oceanBackground.png', mapButton(ocean)]]) {
    const copy = path.join(work, `assets-${path.basename(path.dirname(missing))}`);
    cpSync(assets, copy, { recursive: true });
    rmSync(path.join(copy, missing));
    let expected = '';
    try {
      execFileSync(desktopReplay, ['--assets', copy, '--screen', 'menu', '--map', `${ocean}`], { stdio: 'pipe' });
    } catch (e) {
      expected = e.stderr.toString().trim();
    }
    assert.match(expected, /^pebbleclash: cannot load picture /);
    const page = await open({ query: `?missing=${missing}` });
    if (step) {
      await toMenu(page);
      await click(page, step);
    }
    const box = await page.$eval('#error', (e) => {
      const r = e.getBoundingClientRect(), s = getComputedStyle(e);
      return { hidden: e.hidden, text: e.textContent, color: s.color, background: s.backgroundColor,
               size: parseFloat(s.fontSize), inside: r.left >= 0 && r.top >= 0 && r.right <= innerWidth && r.bottom <= innerHeight };
    });
    assert.equal(box.hidden, false, missing);
    assert.equal(box.text, expected);
    assert.ok(box.inside && box.size >= 14, JSON.stringify(box));
    assert.equal(box.color, 'rgb(255, 255, 255)');
    assert.equal(await page.$eval('#canvas', (c) => c.hidden), true);
    await page.close();
  }
});

test('the cross ends the run with a line saying so, and its button plays again', async () => {
  const page = await open();
  await toMenu(page);
  await click(page, quitButton);
  assert.equal(await page.$eval('#ended', (e) => !e.hidden && e.textContent.includes('ended')), true);
  await page.click('#again');
  await frames(page);
  assert.equal(await screen(page), 0);
  assertSamePixels(await shown(page), golden('title'), 'title after playing again');
  await page.close();
});

test('the game keys do nothing in the browser, and no size shows a scrollbar', async () => {
  for (const [width, height] of [[1366, 768], [1920, 1080], [400, 240]]) {
    const page = await open({ width, height });
    await page.evaluate(() => {
      window.notPrevented = [];
      addEventListener('keydown', (e) => { if (!e.defaultPrevented) window.notPrevented.push(e.code); });
    });
    for (const key of ['Space', 'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Enter', 'NumpadEnter', 'Tab']) await page.keyboard.press(key);
    await page.keyboard.down('ControlRight');
    for (const key of ['KeyS', 'KeyF', 'KeyD', 'KeyE']) await page.keyboard.press(key);
    await page.keyboard.up('ControlRight');
    const state = await page.evaluate(() => ({
      notPrevented: window.notPrevented.filter((c) => c !== 'ControlRight'),
      scrolled: [scrollX, scrollY],
      overflow: [document.documentElement.scrollWidth > innerWidth, document.documentElement.scrollHeight > innerHeight],
      help: !document.getElementById('help').hidden,
    }));
    assert.deepEqual(state.notPrevented, [], `${width}x${height}`);
    assert.deepEqual(state.scrolled, [0, 0]);
    assert.deepEqual(state.overflow, [false, false]);
    await page.close();
  }
});

test('the controls line shows on the title only, says what the page plays with, and on a phone tells the thumbs rather than the keys', async () => {
  const page = await open();
  const line = (p) => p.$eval('#help', (e) => ({ shown: !e.hidden, text: e.innerText.replace(/\s+/g, ' ') }));
  const desk = await line(page);
  assert.equal(desk.shown, true);
  assert.match(desk.text, /^Plays with keys, a game pad or touch · Player 1 .* F10 sharp or fill · Esc menu$/);
  assert.doesNotMatch(desk.text, /thumb/);
  await toMenu(page);
  assert.equal((await line(page)).shown, false);
  await page.close();
  const phonePage = await open({ viewport: phone() });
  const onPhone = await line(phonePage);
  assert.match(onPhone.text, /^Touch, keys or a pad · in a match, left thumb: run and jump; right: jump, shoot, bomb$/);
  assert.doesNotMatch(onPhone.text, /Right Ctrl/);
  // Below the picture, inside the page.
  const box = await phonePage.$eval('#help', (e) => e.getBoundingClientRect().toJSON());
  assert.ok(box.bottom <= 390 && box.height < 40, JSON.stringify(box));
  await phonePage.close();
});

test('60 game steps a second on a 60, 120 or 144 Hz display, and no rush after a hidden spell', async () => {
  const page = await open();
  for (const hz of [60, 120, 144]) {
    const before = await probe(page, 6);
    await page.evaluate((hz) => { for (let i = 0; i < 2 * hz; i++) window.frameAfter(1000 / hz); }, hz);
    const steps = (await probe(page, 6)) - before;
    assert.ok(Math.abs(steps - 120) <= 1, `${hz} Hz: ${steps} steps in 2 s`);
  }
  const before = await probe(page, 6);
  await page.evaluate(() => window.frameAfter(10000));  // ten seconds without an animation frame
  assert.ok((await probe(page, 6)) - before <= 4);
  await page.close();
});

// The sound: the first key starts the audio context, with the title's own sound; a shot
// starts an effect; the menu's speaker stops every sound and is remembered.
test('the first key starts the sound, a shot is heard, and the speaker stops it all', async () => {
  const page = await open();
  const sound = () => page.evaluate(() => window.pebbleclash.sound());
  assert.equal((await sound()).state, 'none', 'no context before a person acts');
  await page.keyboard.press('Space');
  await frames(page, 2);
  await page.waitForFunction(() => window.pebbleclash.sound().state === 'running', { polling: 20 });
  assert.equal((await sound()).started, 1, 'the title\'s Space is heard');

  await page.keyboard.press('Enter');
  await frames(page, 60);  // into the match, both fighters landed
  assert.equal(await screen(page), 2);
  const before = (await sound()).started;
  await page.keyboard.down('ControlRight');
  await frames(page, 3);
  await page.keyboard.up('ControlRight');
  const shooting = await sound();
  assert.ok(shooting.started > before, `a shot starts an effect (${before} before, ${shooting.started} after)`);
  assert.ok(shooting.playing > 0);

  // Back to the menu with a long sound still ringing, then the speaker.
  await page.keyboard.press('Escape');
  await frames(page, 2);
  assert.equal(await screen(page), 1);
  await page.evaluate(() => window.pebbleclash.play(8, 0));  // the fall's whistle, a second long
  assert.ok((await sound()).playing > 0);
  await click(page, { x: 16, y: 4, w: 16, h: 13 });
  const muted = await sound();
  assert.equal(muted.playing, 0, 'the speaker stops every sound at once');
  assert.equal(muted.muted, true);
  assert.equal(await page.evaluate(() => localStorage.getItem('pebbleclash.sound')), 'off');
  await page.evaluate(() => window.pebbleclash.play(0, 0));
  assert.equal((await sound()).started, muted.started, 'muted, nothing new starts');

  // Remembered by the next page, and read defensively: nonsense counts as unset.
  const next = await open();
  assert.equal(await next.evaluate(() => window.pebbleclash.sound().muted), true);
  await next.evaluate(() => { localStorage.setItem('pebbleclash.sound', 'loud'); localStorage.setItem('pebbleclash.volume', '1e9'); });
  const third = await open();
  assert.deepEqual(await third.evaluate(() => { const s = window.pebbleclash.sound(); return [s.muted, s.volume]; }), [false, 80]);
  await third.evaluate(() => localStorage.clear());
  assert.deepEqual(page.errors, []);
  for (const p of [page, next, third]) await p.close();
});

// A landscape phone: touch only, its main pointer coarse, three device pixels a CSS pixel.
const phone = (ratio = 3, width = 844, height = 390) =>
  ({ width, height, deviceScaleFactor: ratio, isMobile: true, hasTouch: true, isLandscape: width > height });

// Fingers on the glass through the DevTools protocol: `points` are every finger down now,
// each { id, x, y } in page coordinates; none lifts them all.
async function fingers(page, points) {
  page.touchIds ??= new Set();
  const cdp = page.cdp ??= await page.createCDPSession();
  const fresh = points.some((p) => !page.touchIds.has(p.id));
  const type = points.length === 0 ? 'touchEnd' : fresh ? 'touchStart' : 'touchMove';
  await cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points.map((p) => ({ x: p.x, y: p.y, id: p.id })) });
  page.touchIds = new Set(points.map((p) => p.id));
}
async function tap(page, at) {
  await fingers(page, [{ id: 1, ...at }]);
  await fingers(page, []);
  await frames(page);
}
// A control's centre in page coordinates.
const controlSpot = async (page, name) => page.evaluate((name) => {
  const r = window.pebbleclash.touchSpots()[name];
  return { x: r.x + r.w / 2, y: r.y + r.h / 2 };
}, name);
// What fighter 1's keys hold after one more frame has read the input: 1 left, 2 right,
// 4 jump, 8 shoot, 16 bomb.
const held = async (page) => { await frames(page); return probe(page, 12); };

test('a phone taps through to a match against easy, runs and shoots with two thumbs, and slides a thumb across the pad', async () => {
  const page = await open({ viewport: phone() });
  assert.equal(await page.evaluate(() => matchMedia('(pointer: coarse)').matches), true);
  assert.equal(await probe(page, 11), 1, 'fighter 2 starts on easy');
  assert.equal(await page.$eval('#pad', (e) => e.hidden), true, 'no controls on the title');
  await tap(page, await pageSpot(page, { x: 0, y: 0, w: W, h: H }));
  await frames(page);
  assert.equal(await screen(page), 1);
  await page.waitForFunction(() => document.fullscreenElement !== null, { polling: 20 });  // asked at the first tap
  // A tap on fighter 2's choice steps it as a click does, and back round to easy.
  for (const expected of [2, 0, 1]) {
    await tap(page, await pageSpot(page, { x: 5, y: 132 + 44 + 9 - 2 - 14, w: 32, h: 14 }));
    assert.equal(await probe(page, 11), expected);
  }
  await tap(page, await pageSpot(page, { x: 377, y: 233, w: 100, h: 20 }));
  await frames(page);
  assert.equal(await screen(page), 2);
  await frames(page, 60);  // both fighters land
  assert.equal(await page.$eval('#pad', (e) => !e.hidden), true, 'the controls show in the match');

  const x = await probe(page, 4);
  const left = await controlSpot(page, 'left'), right = await controlSpot(page, 'right');
  const shoot = await controlSpot(page, 'shoot'), jump = await controlSpot(page, 'jump');
  await fingers(page, [{ id: 1, ...left }]);
  await fingers(page, [{ id: 1, ...left }, { id: 2, ...shoot }]);
  assert.equal(await held(page), 1 | 8, 'held in the very next step');
  let shots = 0;
  for (let i = 0; i < 20; i++) {
    await frames(page);
    shots = Math.max(shots, await probe(page, 10));
  }
  assert.ok(await probe(page, 4) < x, `fighter 1 went from ${x} to ${await probe(page, 4)}`);
  assert.ok(shots > 0, 'a shot flew');

  // The left thumb slides to the right arrow, the right one from shoot to jump.
  await fingers(page, [{ id: 1, x: (left.x + right.x) / 2, y: left.y }, { id: 2, ...shoot }]);
  assert.equal(await held(page), 8, 'the pad\'s middle holds no side');
  await fingers(page, [{ id: 1, ...right }, { id: 2, ...jump }]);
  assert.equal(await held(page), 2 | 4);
  const turned = await probe(page, 4);
  await frames(page, 20);
  assert.ok(await probe(page, 4) > turned, 'running right');

  await fingers(page, []);
  assert.equal(await held(page), 0, 'every finger lifted, nothing held');
  // The pad's corner holds up and its side at once, as a real pad does.
  const up = await controlSpot(page, 'up');
  await fingers(page, [{ id: 3, x: left.x, y: up.y }]);
  assert.equal(await held(page), 1 | 4);
  await fingers(page, []);
  assert.equal(await held(page), 0);

  // A key hides the controls, letting go of what they held; the next touch brings them back.
  await fingers(page, [{ id: 4, ...left }]);
  await page.keyboard.press('KeyP');
  await page.keyboard.press('KeyP');
  await frames(page);
  assert.equal(await page.$eval('#pad', (e) => e.hidden), true);
  assert.equal(await held(page), 0);
  await fingers(page, []);
  await tap(page, { x: 422, y: 100 });
  assert.equal(await page.$eval('#pad', (e) => !e.hidden), true);

  // The buttons that take taps: pause, play on, pause again, then back to the menu.
  const pause = await controlSpot(page, 'pause');
  for (const expected of [1, 0, 1]) {
    await tap(page, pause);
    await frames(page);
    assert.equal(await probe(page, 7), expected, 'paused or playing');
  }
  await tap(page, await controlSpot(page, 'menu'));
  await frames(page);
  assert.equal(await screen(page), 1, 'back in the menu');
  assert.equal(await page.$eval('#pad', (e) => e.hidden), true);
  assert.deepEqual(page.errors, []);
  await page.close();
});

// The sound may start only at a gesture a browser counts: a finger lifted, not one landing.
// A decided match's buttons take taps too: the rematch sets the match up afresh.
test('the first lifted finger on a phone starts the sound; once a match is decided, rematch and menu take taps', async () => {
  const page = await open({ viewport: phone() });
  const state = () => page.evaluate(() => window.pebbleclash.sound().state);
  const middle = await pageSpot(page, { x: 0, y: 0, w: W, h: H });
  await fingers(page, [{ id: 1, ...middle }]);
  await frames(page);
  assert.equal(await state(), 'none', 'a finger on the glass starts nothing');
  await fingers(page, []);
  await frames(page);
  await page.waitForFunction(() => window.pebbleclash.sound().state === 'running', { polling: 20 });
  assert.equal(await screen(page), 1);
  // Fighter 2 given back to a person (two taps on its choice: hard, then you), who walks
  // off Bloodbath's ledge on the keys, which hide the thumbs' controls; the next touch
  // brings them back.
  await tap(page, await pageSpot(page, mapButton(5)));
  for (const expected of [2, 0]) {
    await tap(page, await pageSpot(page, { x: 5, y: 132 + 44 + 9 - 2 - 14, w: 32, h: 14 }));
    assert.equal(await probe(page, 11), expected);
  }
  await tap(page, await pageSpot(page, { x: 377, y: 233, w: 100, h: 20 }));
  await frames(page, 60);
  assert.equal(await screen(page), 2);
  await page.keyboard.down('KeyF');
  for (let i = 0; i < 600 && await probe(page, 9) === 0; i++) await frames(page, 10);
  await page.keyboard.up('KeyF');
  assert.equal(await page.$eval('#taps', (e) => e.hidden), true, 'a key hid the controls');
  assert.equal(await probe(page, 9), 1, 'fighter 1 won');
  await tap(page, { x: 422, y: 100 });
  assert.equal(await page.$eval('#taps', (e) => !e.hidden), true, 'a touch brought the controls back');
  assert.deepEqual(await page.evaluate(() => window.pebbleclash.touch.taps), ['menu', 'rematch']);
  assert.equal(await probe(page, 9), 1, 'a touch beside the buttons leaves the banner up');
  await tap(page, await controlSpot(page, 'rematch'));
  await frames(page);
  assert.deepEqual([await screen(page), await probe(page, 9), await probe(page, 1)], [2, 0, 5], 'a rematch on Bloodbath');
  assert.deepEqual(await page.evaluate(() => window.pebbleclash.touch.taps), ['pause']);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('upright, a phone asks to be turned, pauses, and plays on when turned and tapped; the page never scrolls or zooms', async () => {
  const page = await open({ viewport: phone() });
  const page_ = await page.evaluate(() => {
    const s = getComputedStyle(document.body);
    return { touchAction: s.touchAction, select: s.userSelect || s.webkitUserSelect, overscroll: s.overscrollBehaviorY,
             viewport: document.querySelector('meta[name=viewport]').content };
  });
  assert.equal(page_.touchAction, 'none');
  assert.equal(page_.select, 'none');
  assert.equal(page_.overscroll, 'none');
  assert.match(page_.viewport, /user-scalable=no/);
  assert.equal(await page.evaluate(() => {
    const e = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
    document.getElementById('help').dispatchEvent(e);
    return e.defaultPrevented;
  }), true, 'no long-press menu, on the canvas or beside it');
  assert.equal(await page.$eval('#error', (e) => getComputedStyle(e).userSelect), 'text', 'a message can still be copied');
  await tap(page, await pageSpot(page, { x: 0, y: 0, w: W, h: H }));
  await tap(page, await pageSpot(page, { x: 377, y: 233, w: 100, h: 20 }));
  await frames(page, 2);
  assert.equal(await screen(page), 2);
  assert.equal(await page.$eval('#turn', (e) => e.hidden), true);

  await page.setViewport(phone(3, 390, 844));
  await frames(page, 2);
  assert.equal(await page.$eval('#turn', (e) => !e.hidden), true, 'the turn picture shows');
  assert.equal(await page.$eval('#pad', (e) => e.hidden), true);
  assert.equal(await probe(page, 7), 1, 'paused while upright');
  const turnPicture = await page.$eval('#turnPicture', (c) => c.width * c.height > 0);
  assert.ok(turnPicture);

  await page.setViewport(phone());
  await frames(page, 2);
  assert.equal(await page.$eval('#turn', (e) => e.hidden), true);
  await tap(page, { x: 422, y: 100 });
  await frames(page);
  assert.equal(await probe(page, 7), 0, 'a tap plays on');
  assert.deepEqual(await page.evaluate(() => [scrollX, scrollY, visualViewport.scale]), [0, 0, 1]);
  assert.deepEqual(page.errors, []);
  await page.close();
});
