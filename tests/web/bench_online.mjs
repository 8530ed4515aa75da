// What an online match costs the page in Debian's headless Chromium, on its real animation
// frames: two pages of one browser play each other through a lobby on 127.0.0.1 whose
// --faults hold each message 50 ± 10 ms and stall 2 % of them 200 ms longer, so that the
// rollback session goes back and steps again all the time. Each page turns and jumps, shoots
// and bombs at its own random moments, and asks for the rematch as soon as a match is decided.
// Over 10 s: the script time of each animation frame's call into the game, per page, and
// what the session did (frames stepped a second, frames stepped again per frame, rollbacks,
// the longest, holds, the round trip). The lobby and the server are ended by their pids.
//   node bench_online.mjs   with PEBBLECLASH_SITE, PEBBLECLASH_SOURCE, PEBBLECLASH_LOBBY and
//   PEBBLECLASH_NODE_MODULES set (tests/web/run --bench does it)
import { spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import { once } from 'node:events';
import path from 'node:path';

const require = createRequire(path.join(process.env.PEBBLECLASH_NODE_MODULES, 'x.js'));
const puppeteer = require('puppeteer-core');
const seconds = Number(process.env.PEBBLECLASH_BENCH_SECONDS || 10);
const faults = process.env.PEBBLECLASH_BENCH_FAULTS || '50:10:2';
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// A program's first line of standard output.
async function firstLine(child) {
  let out = '';
  for await (const chunk of child.stdout) {
    out += chunk;
    if (out.includes('\n')) return out.split('\n')[0].trim();
  }
  throw new Error(`${child.spawnargs[0]} printed nothing`);
}
const lobbyProcess = spawn(process.env.PEBBLECLASH_LOBBY, ['--listen', '127.0.0.1:0', '--faults', faults],
  { stdio: ['ignore', 'pipe', 'ignore'] });
const server = spawn('python3', [path.join(process.env.PEBBLECLASH_SOURCE, 'web', 'serve.py'), process.env.PEBBLECLASH_SITE, '0'],
  { stdio: ['ignore', 'pipe', 'inherit'] });
let browser;
try {
  const lobby = (await firstLine(lobbyProcess)).replace(/^listening on /, '');
  const address = await firstLine(server);
  browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, args: ['--no-sandbox', '--disable-gpu'],
  });
  const until = async (page, test, what, arg) => {
    try {
      await page.waitForFunction(test, { polling: 20, timeout: 60000 }, arg);
    } catch {
      throw new Error(`never: ${what}`);
    }
  };
  const probe = (page, what) => page.evaluate((what) => window.pebbleclash.probe(what), what);
  const newPage = async (url) => {
    const page = await browser.newPage();
    await page.setViewport({ width: 1920, height: 1080 });
    await page.goto(url);
    await until(page, () => window.pebbleclash && window.pebbleclash.firstFrameMs !== undefined, 'the page starts');
    return page;
  };

  const host = await newPage(`${address}?lobby=${lobby}&seed=1`);
  await host.keyboard.press('Space');
  await until(host, () => window.pebbleclash.probe(0) === 1, 'the menu');
  await host.keyboard.press('KeyO');
  await until(host, () => window.pebbleclash.probe(0) === 3, 'the online screen');
  await host.keyboard.press('KeyH');
  await until(host, () => window.pebbleclash.room().shown, 'a room');
  const guest = await newPage((await host.evaluate(() => window.pebbleclash.room())).text);
  for (const page of [host, guest]) await until(page, () => window.pebbleclash.probe(13) === 6, 'both choosing');
  for (const page of [host, guest]) await page.keyboard.press('Enter');
  for (const page of [host, guest]) await until(page, () => window.pebbleclash.probe(0) === 4, 'the match');

  // Each page plays by itself: every 100 to 400 ms it picks a new set of keys to hold, and
  // Enter once a banner shows, for the rematch.
  for (const [page, seed] of [[host, 1], [guest, 2]]) {
    await page.evaluate((seed) => {
      let state = seed * 2654435761 >>> 0;
      const random = () => { state = (state * 1664525 + 1013904223) >>> 0; return state / 2 ** 32; };
      const keys = [['ArrowLeft', 'ArrowLeft'], ['ArrowRight', 'ArrowRight'], ['ArrowUp', 'ArrowUp'],
        ['ControlRight', 'Control'], ['ArrowDown', 'ArrowDown']];
      const held = new Set();
      const send = (type, [code, key]) => window.dispatchEvent(new KeyboardEvent(type, { code, key }));
      const change = () => {
        for (const k of keys) {
          const want = random() < (k[0] === 'ArrowLeft' || k[0] === 'ArrowRight' ? 0.4 : 0.25);
          if (want && !held.has(k)) { held.add(k); send('keydown', k); }
          if (!want && held.has(k)) { held.delete(k); send('keyup', k); }
        }
        if (window.pebbleclash.probe(9) > 0) {
          send('keydown', ['Enter', 'Enter']);
          send('keyup', ['Enter', 'Enter']);
        }
        setTimeout(change, 100 + 300 * random());
      };
      change();
    }, seed);
  }
  await sleep(2000);  // past the start, into the give and take

  const session = async (page) => {
    const at = {};
    for (const [name, what] of [['frame', 14], ['stepped', 16], ['redone', 17], ['rollbacks', 18], ['longest', 19],
      ['rtt', 20], ['state', 21], ['sums', 22], ['holds', 23], ['waits', 25], ['steps', 6]]) at[name] = await probe(page, what);
    return at;
  };
  const before = [];
  for (const page of [host, guest]) {
    await page.evaluate(() => window.pebbleclash.resetStats());
    before.push(await session(page));
  }
  const start = Date.now();
  await sleep(seconds * 1000);
  const elapsed = (Date.now() - start) / 1000;
  for (const [i, page] of [host, guest].entries()) {
    const r = await page.evaluate(() => window.pebbleclash.stats);
    const now = await session(page);
    const b = before[i];
    // A rematch starts a new session: its figures count from nothing.
    const since = (name) => (now[name] >= b[name] ? now[name] - b[name] : now[name]);
    const stepped = since('stepped'), redone = since('redone');
    console.log(`online match, the ${i ? 'guest' : 'host'}'s page, lobby --faults ${faults}: script ` +
      `${(r.scriptMs / r.frames).toFixed(3)} ms a frame on average (target <= 2 ms), slowest ${r.maxScriptMs.toFixed(2)} ms; ` +
      `${(since('steps') / elapsed).toFixed(2)} game steps and ${(stepped / elapsed).toFixed(2)} match frames a second ` +
      `(target 60 +- 0.5, holds included), ${(redone / Math.max(1, stepped)).toFixed(2)} frames stepped again a frame, ` +
      `${since('rollbacks')} rollbacks, the longest ${now.longest} frames, ${since('holds')} holds, ${since('waits')} waits, round trip ${now.rtt} ms, ` +
      `${now.state === 0 ? 'in step' : now.state === 1 ? 'OUT OF SYNC' : 'ended'} (${now.sums} checksums agreed), ` +
      `${(r.frames / elapsed).toFixed(2)} animation frames a second, over ${elapsed.toFixed(1)} s`);
  }
} finally {
  await browser?.close();
  for (const child of [server, lobbyProcess]) {
    if (child.exitCode === null && child.signalCode === null) {
      child.kill('SIGTERM');
      await once(child, 'exit');
    }
  }
}
