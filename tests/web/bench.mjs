// What the page costs in Debian's headless Chromium, on its real animation frames: the
// first title frame after navigation (a fresh browser context each time, so nothing is
// cached), and over 10 s of a still menu and of a busy match (both fighters holding shoot
// and bomb) the script time of each animation frame's call into the game (timed in the page
// with performance.now()) and the game steps and animation frames a second.
//   node bench.mjs   with PEBBLECLASH_SITE, PEBBLECLASH_SOURCE and PEBBLECLASH_NODE_MODULES set
import { spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import { once } from 'node:events';
import path from 'node:path';

const require = createRequire(path.join(process.env.PEBBLECLASH_NODE_MODULES, 'x.js'));
const puppeteer = require('puppeteer-core');
const seconds = Number(process.env.PEBBLECLASH_BENCH_SECONDS || 10);

const server = spawn('python3', [path.join(process.env.PEBBLECLASH_SOURCE, 'web', 'serve.py'), process.env.PEBBLECLASH_SITE, '0'],
  { stdio: ['ignore', 'pipe', 'inherit'] });
const address = (await once(server.stdout, 'data'))[0].toString().trim();
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, args: ['--no-sandbox', '--disable-gpu'],
});
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

try {
  const firsts = [];
  for (let i = 0; i < 5; i++) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({ width: 1920, height: 1080 });
    await page.goto(address);
    await page.waitForFunction(() => window.pebbleclash && window.pebbleclash.firstFrameMs !== undefined, { polling: 10 });
    firsts.push(await page.evaluate(() => window.pebbleclash.firstFrameMs));
    await context.close();
  }
  console.log(`first title frame after navigation: median ${median(firsts).toFixed(0)} ms, ` +
    `slowest ${Math.max(...firsts).toFixed(0)} ms (target <= 1000 ms)`);

  const page = await browser.newPage();
  await page.setViewport({ width: 1920, height: 1080 });
  await page.goto(address + '?seed=1');
  await page.waitForFunction(() => window.pebbleclash && window.pebbleclash.firstFrameMs !== undefined, { polling: 10 });
  const measure = async (what, screen) => {
    await sleep(500);
    if (await page.evaluate(() => window.pebbleclash.probe(0)) !== screen) throw new Error(`${what}: not on that screen`);
    const before = await page.evaluate(() => { window.pebbleclash.resetStats(); return window.pebbleclash.probe(6); });
    const start = Date.now();
    await sleep(seconds * 1000);
    const r = await page.evaluate(() => ({ ...window.pebbleclash.stats, steps: window.pebbleclash.probe(6) }));
    const elapsed = (Date.now() - start) / 1000;
    console.log(`${what}: script ${(r.scriptMs / r.frames).toFixed(3)} ms a frame on average (target <= 2 ms), ` +
      `slowest ${r.maxScriptMs.toFixed(2)} ms; ${((r.steps - before) / elapsed).toFixed(2)} game steps a second ` +
      `(target 60 +- 0.5), ${(r.frames / elapsed).toFixed(2)} animation frames a second, over ${elapsed.toFixed(1)} s`);
  };
  await page.keyboard.press('Space');
  await measure('still menu', 1);
  await page.keyboard.press('Enter');
  // As scripts/bench-cpu plays it on Jungle: fighter 1 turns left on its ledge and fighter 2
  // steps down off its own, so their bullets pass each other and their bombs burst away
  // from both, and the two keep fighting at full health all through.
  await sleep(300);
  for (const [key, ms] of [['ArrowLeft', 50], ['KeyF', 300]]) {
    await page.keyboard.down(key);
    await sleep(ms);
    await page.keyboard.up(key);
  }
  for (const key of ['ControlRight', 'ArrowDown', 'Space', 'KeyD']) await page.keyboard.down(key);
  await measure('busy match, both fighters shooting and bombing', 2);

  // The same with a hard CPU player for fighter 2, given to it by two clicks on its choice
  // (the canvas at 4x, 28 pixels down on a 1920 x 1080 page).
  for (const key of ['ControlRight', 'ArrowDown', 'Space', 'KeyD']) await page.keyboard.up(key);
  await page.keyboard.press('Escape');
  await sleep(300);
  for (let i = 0; i < 2; i++) {
    await page.mouse.click(21 * 4 + 2, 28 + 176 * 4 + 2);
    await sleep(100);
  }
  if (process.env.PEBBLECLASH_BENCH_SHOT) await page.screenshot({ path: process.env.PEBBLECLASH_BENCH_SHOT });
  await page.keyboard.press('Enter');
  await sleep(300);
  for (const key of ['ControlRight', 'ArrowDown']) await page.keyboard.down(key);
  await measure('busy match, fighter 2 a hard CPU player', 2);
} finally {
  await browser.close();
  server.kill();
}
