// What the page costs in Debian's headless Chromium, on its real animation frames: the
// first title frame after navigation (a fresh browser context each time, so nothing is
// cached), and over 10 s of a still menu, of a busy match (both fighters holding shoot and
// bomb) and of a match against a hard CPU player, on a 1920 x 1080 page; then the busy match
// again filling a landscape phone's page (844 x 390 at 3 device pixels a CSS pixel) and a
// 1366 x 768 one, the picture redrawn where it changed: the script time of each animation frame's
// call into the game (timed in the page with performance.now()), the whole browser's CPU
// time (every process of Chromium's tree, from the scheduler's account in /proc) per frame
// and per second, and the game steps and animation frames a second.
// The first key starts the page's sound, so the matches are measured with its effects playing.
//   node bench.mjs   with PEBBLECLASH_SITE, PEBBLECLASH_SOURCE and PEBBLECLASH_NODE_MODULES set
import { spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import { once } from 'node:events';
import fs from 'node:fs';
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

// CPU time in ns of every process descended from the browser's, by pid: the sum of each
// thread's run time in /proc/PID/task/*/schedstat (the clock ticks of /proc/PID/stat count
// in 10 ms steps, too coarse for a still menu).
function browserCpu() {
  const children = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^[0-9]+$/.test(name)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${name}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(name));
    } catch { /* gone meanwhile */ }
  }
  const ns = new Map();
  const visit = (pid) => {
    let sum = 0;
    try {
      for (const task of fs.readdirSync(`/proc/${pid}/task`)) {
        try { sum += Number(fs.readFileSync(`/proc/${pid}/task/${task}/schedstat`, 'utf8').split(' ')[0]); } catch { /* gone */ }
      }
    } catch { return; }
    ns.set(pid, sum);
    for (const child of children.get(pid) || []) visit(child);
  };
  visit(browser.process().pid);
  return ns;
}
// The CPU seconds the tree spent between two readings: a process that started meanwhile
// counts from nothing; one that ended meanwhile is lost, as its account went with it.
function cpuSecondsBetween(before, after) {
  let ns = 0;
  for (const [pid, t] of after) ns += t - (before.get(pid) || 0);
  return ns / 1e9;
}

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
  const measure = async (what, screen, on = page) => {
    await sleep(500);
    if (await on.evaluate(() => window.pebbleclash.probe(0)) !== screen) throw new Error(`${what}: not on that screen`);
    const before = await on.evaluate(() => {
      window.pebbleclash.resetStats();
      if (window.benchWatch) window.benchWatch.decidedFrames = window.benchWatch.rematches = 0;
      return window.pebbleclash.probe(6);
    });
    const cpu0 = browserCpu();
    const soundBefore = await on.evaluate(() => window.pebbleclash.sound());
    const start = Date.now();
    await sleep(seconds * 1000);
    const r = await on.evaluate(() => ({
      ...window.pebbleclash.stats, steps: window.pebbleclash.probe(6), watch: window.benchWatch && { ...window.benchWatch },
    }));
    const cpu = cpuSecondsBetween(cpu0, browserCpu());
    const elapsed = (Date.now() - start) / 1000;
    const soundAfter = await on.evaluate(() => window.pebbleclash.sound());
    console.log(`${what}: script ${(r.scriptMs / r.frames).toFixed(3)} ms a frame on average (target <= 2 ms), ` +
      `slowest ${r.maxScriptMs.toFixed(2)} ms, ${(r.handMs / r.frames).toFixed(3)} ms of it handing ${(r.rects / r.frames).toFixed(1)} ` +
      `rectangles of ${(r.pixels / r.frames / 1000).toFixed(0)}k device pixels a frame to the canvas; the whole browser ${(cpu * 1e3 / r.frames).toFixed(3)} ms of CPU a frame ` +
      `(${(cpu / elapsed).toFixed(3)} CPU s a second, all its processes); ${((r.steps - before) / elapsed).toFixed(2)} ` +
      `game steps a second (target 60 +- 0.5), ${(r.frames / elapsed).toFixed(2)} animation frames a second, ` +
      `over ${elapsed.toFixed(1)} s` +
      (r.watch ? `; ${r.watch.rematches} rematches, ${r.watch.decidedFrames} of its frames with a banner up` : '') +
      `; sound ${soundAfter.state}, ${soundAfter.started - soundBefore.started} effects started`);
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
  // The round must go on for the CPU player to decide anything: on the first animation frame
  // that shows a banner, Enter asks for the rematch, which the game's next frame starts (and
  // again every 10 frames, should one be missed). Frames with a result on the screen are
  // counted, to show how few they are.
  await page.evaluate(() => {
    const watch = { decidedFrames: 0, rematches: 0 };
    window.benchWatch = watch;
    const enter = (type) => window.dispatchEvent(new KeyboardEvent(type, { key: 'Enter', code: 'Enter' }));
    let wasDecided = false, sincePress = 10;
    const look = () => {
      requestAnimationFrame(look);
      const decided = window.pebbleclash.probe(9) > 0;
      if (decided) watch.decidedFrames++;
      if (wasDecided && !decided) watch.rematches++;
      if (decided && sincePress >= 10) {
        enter('keydown');
        enter('keyup');
        sincePress = 0;
      }
      sincePress++;
      wasDecided = decided;
    };
    requestAnimationFrame(look);
  });
  await measure('busy match, fighter 2 a hard CPU player', 2);
  for (const key of ['ControlRight', 'ArrowDown']) await page.keyboard.up(key);
  await page.close();

  for (const [viewport, what] of [[{ width: 844, height: 390, deviceScaleFactor: 3 }, '844 x 390 at 3x'],
    [{ width: 1366, height: 768 }, '1366 x 768'], [{ width: 1920, height: 1080 }, '1920 x 1080']]) {
    const at = await browser.newPage();
    await at.setViewport(viewport);
    await at.goto(address + '?seed=1');
    await at.waitForFunction(() => window.pebbleclash && window.pebbleclash.firstFrameMs !== undefined, { polling: 10 });
    await at.keyboard.press('Space');
    await sleep(300);
    await at.keyboard.press('Enter');
    await sleep(300);
    for (const [key, ms] of [['ArrowLeft', 50], ['KeyF', 300]]) {
      await at.keyboard.down(key);
      await sleep(ms);
      await at.keyboard.up(key);
    }
    for (const key of ['ControlRight', 'ArrowDown', 'Space', 'KeyD']) await at.keyboard.down(key);
    const v = await at.evaluate(() => window.pebbleclash.view());
    await measure(`busy match filling ${what} (${v.width} x ${v.height} device pixels, ${(v.w / 480).toFixed(2)}x)`, 2, at);
    await at.close();
  }
} finally {
  await browser.close();
  server.kill();
}
