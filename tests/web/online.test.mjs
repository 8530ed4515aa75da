// The page's online side in Debian's headless Chromium, against the lobby that scripts/web
// runs beside the page: the lobby's address the page picks, its WebSocket link (events in
// order, sends queued while it connects, why it closed), a hosted room's link and Copy
// button, and the timer that steps a hidden page. All on 127.0.0.1; every process started
// here is ended by its pid.
//   node --test online.test.mjs   with PEBBLECLASH_SITE, PEBBLECLASH_LOBBY (the lobby
//   program), PEBBLECLASH_SOURCE and PEBBLECLASH_NODE_MODULES set (tests/web/run does it)
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import net from 'node:net';
import path from 'node:path';
import { once } from 'node:events';
import { useStandInFrames } from './stand_in_frames.mjs';

const require = createRequire(path.join(process.env.PEBBLECLASH_NODE_MODULES, 'x.js'));
const puppeteer = require('puppeteer-core');

const site = process.env.PEBBLECLASH_SITE;
const lobbyProgram = process.env.PEBBLECLASH_LOBBY;
const source = process.env.PEBBLECLASH_SOURCE;
const work = mkdtempSync(path.join(tmpdir(), 'pebbleclash-online-'));
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// A program started here, with its standard output gathered; `line(re)` waits for a line
// that matches, `end()` stops it by its pid and waits for it.
function started(command, args, env = {}) {
  const child = spawn(command, args, { env: { ...process.env, ...env }, stdio: ['ignore', 'pipe', 'pipe'] });
  child.errors = '';
  child.stderr.on('data', (d) => { child.errors += d; process.stderr.write(d); });
  let out = '';
  const waiters = [];
  child.stdout.on('data', (d) => {
    out += d;
    for (const w of waiters) w();
  });
  child.line = (re) => new Promise((resolve, reject) => {
    const look = () => {
      const m = out.match(re);
      if (m) resolve(m);
    };
    waiters.push(look);
    child.once('exit', () => reject(new Error(`${command} ended before printing ${re}:\n${out}`)));
    look();
  });
  child.output = () => out;
  child.end = async () => {
    if (child.exitCode !== null || child.signalCode !== null) return;
    child.kill('SIGTERM');
    await once(child, 'exit');
  };
  return child;
}

// Whether anything accepts a TCP connection at that address.
const accepts = (port) => new Promise((resolve) => {
  const socket = net.connect({ host: '127.0.0.1', port }, () => { socket.destroy(); resolve(true); });
  socket.on('error', () => resolve(false));
});
// A port nothing listens on: one the system handed out and took back.
async function freePort() {
  const server = net.createServer();
  server.listen(0, '127.0.0.1');
  await once(server, 'listening');
  const { port } = server.address();
  server.close();
  await once(server, 'close');
  return port;
}

let web, address, lobby, browser;

before(async () => {
  web = started(path.join(source, 'scripts', 'web'), ['--no-build', '--lobby-port', '0', '0'],
    { PEBBLECLASH_LOBBY_PROGRAM: lobbyProgram });
  [, lobby] = await web.line(/^lobby (ws:\/\/127\.0\.0\.1:[0-9]+)$/m);
  [, address] = await web.line(/^open (\S+)$/m);
  browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, args: ['--no-sandbox', '--disable-gpu'],
  });
});

after(async () => {
  await browser?.close();
  await web?.end();
  rmSync(work, { recursive: true, force: true });
});

// A page at `url` (scripts/web's address unless given), with stand-in animation frames
// that run only when a test calls frameAfter: so a test knows what stepped the game.
async function open(url = address, { context = browser } = {}) {
  const page = await context.newPage();
  page.setDefaultTimeout(120000);
  page.setDefaultNavigationTimeout(120000);
  await page.setViewport({ width: 1366, height: 768 });
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.errors = errors;
  await useStandInFrames(page);
  await page.goto(url);
  await page.waitForFunction(() => window.pebbleclash && window.pebbleclash.probe && window.frameAfter &&
    (window.frameAfter(0), window.pebbleclash.firstFrameMs !== undefined), { polling: 20 });
  return page;
}

// The page's links, driven from the test as the game drives them: open, send, and the
// events a poll takes, as [kind, text or bytes] (0 Opened, 1 Text, 2 Binary, 3 Closed).
const linkOpen = (page, url) => page.evaluate((url) => window.pebbleclash.links.open(url), url);
const linkSend = (page, id, message) => page.evaluate((id, message) => window.pebbleclash.links.send(id,
  typeof message !== 'string', typeof message === 'string' ? new TextEncoder().encode(message) : new Uint8Array(message)), id, message);
const linkPoll = (page, id) => page.evaluate((id) => {
  const links = window.pebbleclash.links, out = [];
  while (links.nextKind(id) >= 0) {
    const kind = links.nextKind(id), bytes = links.take(id);
    out.push([kind, kind === 2 ? [...bytes] : new TextDecoder().decode(bytes)]);
  }
  return out;
}, id);
// Polls until `count` events came, or the generous bound runs out.
async function events(page, id, count) {
  const got = [];
  for (let i = 0; i < 1200 && got.length < count; i++) {
    got.push(...await linkPoll(page, id));
    if (got.length < count) await sleep(25);
  }
  return got;
}
// A room opened by one link and joined by another, both paired.
async function pairedRoom(host, guest) {
  const a = await linkOpen(host, lobby);
  await linkSend(host, a, 'HOST 1');
  const [[opened], [kind, line]] = await events(host, a, 2);
  assert.deepEqual([opened, kind], [0, 1]);
  const code = line.split(' ')[1];
  const b = await linkOpen(guest, lobby);
  await linkSend(guest, b, `JOIN ${code} 1`);
  assert.deepEqual(await events(guest, b, 2), [[0, ''], [1, 'PAIRED']]);
  assert.deepEqual(await events(host, a, 1), [[1, 'PAIRED']]);
  return { a, b, code };
}

test('scripts/web prints the page with its lobby, and the page picks ?lobby=, the built-in lobby, or its own host\'s port 7420', async () => {
  assert.match(address, /^http:\/\/127\.0\.0\.1:[0-9]+\/\?lobby=ws:\/\/127\.0\.0\.1:[0-9]+$/);
  assert.equal(new URL(address).searchParams.get('lobby'), lobby);
  const base = address.split('?')[0];
  // A page whose lobby is built in: the same files, with the string scripts/web --lobby sets.
  const built = path.join(work, 'built');
  cpSync(site, built, { recursive: true });
  const script = path.join(built, 'pebbleclash.js');
  const text = readFileSync(script, 'utf8');
  assert.ok(text.includes('Module.pebbleclashLobby=""'), 'the page carries an empty built-in lobby');
  writeFileSync(script, text.replace('Module.pebbleclashLobby=""', 'Module.pebbleclashLobby="wss://lobby.example.org/pc"'));
  const server = started('python3', [path.join(source, 'web', 'serve.py'), built, '0']);
  const [, builtAddress] = await server.line(/^(http\S+)$/m);
  try {
    for (const [url, expected] of [
      [address, lobby],
      [base, 'ws://127.0.0.1:7420'],
      [`${base}?lobby=wss://far.example.net:9000/x?y=1`, 'wss://far.example.net:9000/x?y=1'],
      // Nothing but ws:// or wss:// counts: anything else is as if unset.
      [`${base}?lobby=javascript:alert(1)`, 'ws://127.0.0.1:7420'],
      [`${base}?lobby=https://far.example.net`, 'ws://127.0.0.1:7420'],
      [`${base}?lobby=ws://`, 'ws://127.0.0.1:7420'],
      [`${base}?lobby=ws://far.example.net/${'x'.repeat(3000)}`, 'ws://127.0.0.1:7420'],
      [builtAddress, 'wss://lobby.example.org/pc'],
      [`${builtAddress}?lobby=ws://127.0.0.1:9`, 'ws://127.0.0.1:9'],
    ]) {
      const page = await open(url);
      assert.equal(await page.evaluate(() => window.pebbleclash.lobby), expected, url);
      const args = await page.evaluate(() => Module.arguments);
      assert.equal(args[args.indexOf('--lobby') + 1], expected);
      assert.equal(await page.evaluate(() => window.pebbleclash.links.count().held), 0, 'nothing connects by itself');
      await page.close();
    }
  } finally {
    await server.end();
  }
});

test('?room= joins only a well-formed code, upper-cased', async () => {
  const base = address.split('?')[0];
  for (const [room, expected] of [['ABCDEF', 'ABCDEF'], ['abc234', 'ABC234'], ['ABCDE0', null], ['ABCDEFG', null],
    ['ABC', null], ['AB CDE', null], ['ABCDEI', null], ['', null]]) {
    const page = await open(`${base}?room=${encodeURIComponent(room)}`);
    const args = await page.evaluate(() => Module.arguments);
    assert.equal(args.includes('--join') ? args[args.indexOf('--join') + 1] : null, expected, room);
    await page.close();
  }
});

test('a link carries text lines and binary messages both ways in order, sends waiting while it connects', async () => {
  const host = await open(), guest = await open();
  // HOST and JOIN go at once after opening, before the socket is open: they wait for it.
  const { a, b } = await pairedRoom(host, guest);
  const messages = [[4, 0, 0, 0, 0], [255, ...Array(300).fill(7)], [1]];
  for (const m of messages) await linkSend(guest, b, m);
  assert.deepEqual(await events(host, a, 3), messages.map((m) => [2, m]));
  await linkSend(host, a, [9]);
  assert.deepEqual(await events(guest, b, 1), [[2, [9]]]);

  // The game's close gives Closed with no reason at once; the other side hears PEER-LEFT.
  await host.evaluate((a) => window.pebbleclash.links.close(a), a);
  assert.deepEqual(await linkPoll(host, a), [[3, '']]);
  assert.deepEqual(await events(guest, b, 1), [[1, 'PEER-LEFT']]);
  await linkSend(host, a, [1]);
  assert.deepEqual(await linkPoll(host, a), [], 'nothing after Closed');
  // Letting go of a link ends its socket too.
  await guest.evaluate((b) => window.pebbleclash.links.forget(b), b);
  assert.deepEqual(await guest.evaluate(() => window.pebbleclash.links.count()), { held: 0, open: 0 });
  assert.deepEqual([...host.errors, ...guest.errors], []);
  await host.close();
  await guest.close();
});

test('a link that cannot open or loses its lobby says why, once, last', async () => {
  const page = await open();
  const refused = `ws://127.0.0.1:${await freePort()}`;
  for (const [url, reason] of [
    [refused, refused],
    ['ws://bad host/', /^(not a lobby address: )?ws:\/\/bad host\/$/],
  ]) {
    const id = await linkOpen(page, url);
    await linkSend(page, id, 'HOST 1');
    const got = await events(page, id, 1);
    await sleep(200);
    got.push(...await linkPoll(page, id));
    assert.equal(got.length, 1, JSON.stringify(got));
    assert.equal(got[0][0], 3);
    if (typeof reason === 'string') assert.equal(got[0][1], reason);
    else assert.match(got[0][1], reason);
  }

  // A lobby of its own, ended under an open link: the link was lost, not closed.
  const own = started(lobbyProgram, ['--listen', '127.0.0.1:0']);
  const [, url] = await own.line(/^listening on (ws:\/\/\S+)$/m);
  const id = await linkOpen(page, url);
  await linkSend(page, id, 'HOST 1');
  assert.equal((await events(page, id, 2))[1][0], 1, 'ROOM');
  own.kill('SIGKILL');
  await once(own, 'exit');
  assert.deepEqual(await events(page, id, 1), [[3, 'lost the connection to the lobby']]);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a hosted room shows its link with a Copy button until it is paired; in a frame, its code', async () => {
  const context = await browser.createBrowserContext();
  await context.overridePermissions(new URL(address).origin, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
  const host = await open(address, { context }), guest = await open(address, { context });
  const room = () => host.evaluate(() => window.pebbleclash.room());
  assert.equal((await room()).shown, false);
  const a = await linkOpen(host, lobby);
  await linkSend(host, a, 'HOST 1');
  const [, [, line]] = await events(host, a, 2);
  const code = line.split(' ')[1];
  const shown = await room();
  assert.equal(shown.shown, true);
  const link = `${address.split('?')[0]}?lobby=${lobby}&room=${code}`;
  assert.equal(shown.text, link, 'the page\'s own address, its lobby and the room');
  assert.deepEqual(await host.$eval('#room input', (e) => e.value), link);
  // A person's click (puppeteer's own click waits for an animation frame, which this page
  // runs only when told).
  const button = await host.$eval('#room button', (b) => { const r = b.getBoundingClientRect(); return { x: r.x + r.width / 2, y: r.y + r.height / 2 }; });
  await host.bringToFront();
  await host.mouse.click(button.x, button.y);
  await host.waitForFunction(() => document.querySelector('#room button').textContent === 'Copied', { polling: 20 });
  assert.equal(await host.evaluate(() => navigator.clipboard.readText()), link);
  assert.equal(await host.evaluate(() => document.activeElement.id), 'canvas', 'the keys go back to the game');
  // Opening the link asks the game to join that room, at that lobby.
  const friend = await open(link, { context });
  const args = await friend.evaluate(() => Module.arguments);
  assert.equal(args[args.indexOf('--join') + 1], code);
  assert.equal(args[args.indexOf('--lobby') + 1], lobby);
  await friend.close();

  const b = await linkOpen(guest, lobby);
  await linkSend(guest, b, `JOIN ${code} 1`);
  await events(guest, b, 2);
  await host.waitForFunction(() => !window.pebbleclash.room().shown, { polling: 20 });
  // A room given up before anyone came takes its link away with it.
  const c = await linkOpen(host, lobby);
  await linkSend(host, c, 'HOST 1');
  await events(host, c, 2);
  assert.equal((await room()).shown, true);
  await host.evaluate((c) => window.pebbleclash.links.close(c), c);
  assert.equal((await room()).shown, false);

  // In a frame the page's address is the frame's, not the site's: the code is what to share.
  const framedSite = path.join(work, 'framed');
  cpSync(site, framedSite, { recursive: true });
  writeFileSync(path.join(framedSite, 'outer.html'), '<!doctype html><iframe id="game" src="index.html" width="1000" height="600"></iframe>');
  const server = started('python3', [path.join(source, 'web', 'serve.py'), framedSite, '0']);
  const [, framedAddress] = await server.line(/^(http\S+)$/m);
  try {
    const outer = await context.newPage();
    await outer.goto(`${framedAddress}outer.html`);
    const frame = await (await outer.waitForSelector('#game')).contentFrame();
    await frame.waitForFunction(() => window.pebbleclash && window.pebbleclash.links, { polling: 20 });
    const id = await frame.evaluate((url) => {
      const links = window.pebbleclash.links, id = links.open(url);
      links.send(id, false, new TextEncoder().encode('HOST 1'));
      return id;
    }, lobby);
    await frame.waitForFunction(() => window.pebbleclash.room().shown, { polling: 20 });
    const framed = await frame.evaluate(() => window.pebbleclash.room());
    assert.match(framed.text, /^[A-Z2-9]{6}$/);
    assert.match(framed.label, /code/);
    await frame.evaluate((id) => window.pebbleclash.links.close(id), id);
    await outer.close();
  } finally {
    await server.end();
  }
  assert.deepEqual([...host.errors, ...guest.errors], []);
  await context.close();
});

// The page as the browser shows it when its tab is in the background, or shown again.
const hidden = (page, hidden) => page.evaluate((hidden) => {
  Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden });
  Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (hidden ? 'hidden' : 'visible') });
  document.dispatchEvent(new Event('visibilitychange'));
}, hidden);

test('a hidden page steps from a timer while a link is open, and only then', async () => {
  const page = await open();
  const hide = (h) => hidden(page, h);
  const steps = () => page.evaluate(() => window.pebbleclash.probe(6));
  await hide(true);
  assert.equal(await page.evaluate(() => window.pebbleclash.ticking()), false, 'no link, no timer');
  const id = await linkOpen(page, lobby);
  assert.equal(await page.evaluate(() => window.pebbleclash.ticking()), true);
  // No animation frame runs in this page unless the test calls one: these steps are the timer's.
  const before = await steps();
  await page.waitForFunction((before) => window.pebbleclash.probe(6) >= before + 30, { polling: 50 }, before);
  await hide(false);
  assert.equal(await page.evaluate(() => window.pebbleclash.ticking()), false, 'shown again, the animation frames step it');
  const shownAt = await steps();
  await sleep(300);
  assert.equal(await steps(), shownAt);
  await hide(true);
  assert.equal(await page.evaluate(() => window.pebbleclash.ticking()), true);
  await page.evaluate((id) => window.pebbleclash.links.close(id), id);
  await page.waitForFunction(() => !window.pebbleclash.ticking(), { polling: 20 });
  const closedAt = await steps();
  await sleep(300);
  assert.equal(await steps(), closedAt, 'its link closed, a hidden page rests');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('scripts/web refuses a lobby address that is not a plain ws:// or wss:// one, and what it does not know', async () => {
  for (const args of [['--lobby', 'http://far.example.net'], ['--lobby', 'ws://far"+alert(1)+"'], ['--lobby', 'wss://a b'],
    ['--lobby-port', 'x'], ['--lobby'], ['--everything']]) {
    const run = started(path.join(source, 'scripts', 'web'), ['--no-build', ...args]);
    const [status] = await once(run, 'exit');
    assert.equal(status, 2, args.join(' '));
    assert.match(run.errors, /^(usage|web: --lobby needs)/, args.join(' '));
  }
});

test('scripts/web ends its lobby and its server when it is stopped', async () => {
  const own = started(path.join(source, 'scripts', 'web'), ['--no-build', '--lobby-port', '0', '0'],
    { PEBBLECLASH_LOBBY_PROGRAM: lobbyProgram });
  const [, lobbyPort] = await own.line(/^lobby ws:\/\/127\.0\.0\.1:([0-9]+)$/m);
  const [, pagePort] = await own.line(/^open http:\/\/127\.0\.0\.1:([0-9]+)\//m);
  assert.deepEqual([await accepts(Number(lobbyPort)), await accepts(Number(pagePort))], [true, true]);
  await own.end();
  assert.equal(own.exitCode ?? own.signalCode, 143);
  assert.deepEqual([await accepts(Number(lobbyPort)), await accepts(Number(pagePort))], [false, false]);
});

// --- whole online matches ---------------------------------------------------------------
const probe = (page, what) => page.evaluate((what) => window.pebbleclash.probe(what), what);
const onlineText = (page, what) => page.evaluate((what) => window.pebbleclash.onlineText(what), what);
const frames = (page, n = 1) => page.evaluate((n) => { for (let i = 0; i < n; i++) window.frameAfter(1000 / 60); }, n);
const Screen = { menu: 1, online: 3, onlineMatch: 4 };
const Stage = { choose: 1, waiting: 4, choosing: 6, failed: 7 };
// Steps the pages a frame at a time, each in turn, until `done` holds, or fails after a
// generous bound; the network's messages arrive between the steps. No faster than the game
// runs: the lobby cuts a client that sends more than 240 messages a second, as a page
// stepped flat out on a fast machine does.
async function stepUntil(pages, done, what) {
  for (let i = 0; i < 6000; i++) {
    if (await done()) return;
    for (const p of pages) await frames(p);
    await sleep(1000 / 60);
  }
  assert.fail(`never: ${what}`);
}
// The key events of a confirmed script up to frame `last`: both fighters' flags of frames
// 1 to last + 1. The seed line is each side's own.
const eventsUpTo = (script, last) => script.split('\n').filter((l) => /^[0-9]+ /.test(l) && Number(l.split(' ')[0]) <= last);

test('two pages play each other through scripts/web\'s lobby: hosted from the menu, joined by the link, the same match on both', async () => {
  const host = await open();
  await host.keyboard.press('Space');
  await frames(host, 2);
  assert.equal(await probe(host, 0), Screen.menu);
  await host.keyboard.press('KeyO');
  await frames(host, 2);
  assert.equal(await probe(host, 0), Screen.online);
  await host.keyboard.press('KeyH');
  await stepUntil([host], async () => await probe(host, 13) === Stage.waiting, 'the host waits with a code');
  const code = await onlineText(host, 2);
  const room = await host.evaluate(() => window.pebbleclash.room());
  assert.equal(room.code, code, 'the bar offers the code the screen shows');

  const guest = await open(room.text);
  await stepUntil([host, guest], async () => await probe(host, 13) === Stage.choosing && await probe(guest, 13) === Stage.choosing,
    'both choose');
  assert.equal((await host.evaluate(() => window.pebbleclash.room())).shown, false, 'the link goes once the friend is there');
  for (const p of [host, guest]) await p.keyboard.press('Enter');
  await stepUntil([host, guest], async () => await probe(host, 0) === Screen.onlineMatch && await probe(guest, 0) === Screen.onlineMatch,
    'the match begins on both');
  assert.deepEqual([await probe(host, 24), await probe(guest, 24)], [0, 1], 'the host plays fighter 1');

  // Each steers its own fighter with fighter 1's keys: the host right, the guest left.
  await stepUntil([host, guest], async () => await probe(host, 14) >= 70 && await probe(guest, 14) >= 70, 'both fighters land');
  const [x1, x2] = [await probe(host, 4), await probe(host, 5)];
  await host.keyboard.down('ArrowRight');
  await guest.keyboard.down('ArrowLeft');
  await stepUntil([host, guest], async () => await probe(host, 15) >= 130 && await probe(guest, 15) >= 130, '60 frames more, confirmed');
  await host.keyboard.up('ArrowRight');
  await guest.keyboard.up('ArrowLeft');
  await stepUntil([host, guest], async () => await probe(host, 15) >= 300 && await probe(guest, 15) >= 300, '300 frames confirmed');
  for (const p of [host, guest]) {
    assert.ok(await probe(p, 4) > x1, 'fighter 1 went right');
    assert.ok(await probe(p, 5) < x2, 'fighter 2 went left');
    assert.equal(await probe(p, 21), 0, 'in step');
    assert.ok(await probe(p, 22) >= 9, 'checksums every 30 confirmed frames agreed');
  }
  // Hidden, the guest's page gets no animation frames: its timer keeps the match going, and
  // the host, stepped as fast as the test goes, keeps pace with it.
  await hidden(guest, true);
  const hiddenAt = await probe(guest, 14);
  await stepUntil([host], async () => await probe(guest, 14) >= hiddenAt + 120 && await probe(host, 15) >= hiddenAt + 100,
    'the hidden page plays on');
  assert.equal(await onlineText(host, 1), '', 'no silence noticed');
  await hidden(guest, false);
  const last = Math.min(await probe(host, 15), await probe(guest, 15)) - 1;
  const [a, b] = [eventsUpTo(await onlineText(host, 3), last), eventsUpTo(await onlineText(guest, 3), last)];
  assert.ok(a.length >= 4, a.join('\n'));
  assert.deepEqual(a, b, 'both sides confirmed the same flags');

  // Escape leaves; the other side hears it.
  await guest.keyboard.press('Escape');
  await stepUntil([host, guest], async () => await onlineText(host, 1) === 'OPPONENT LEFT', 'the host hears the guest left');
  await stepUntil([guest], async () => await probe(guest, 0) === Screen.menu, 'the guest is back in the menu');
  assert.deepEqual([...host.errors, ...guest.errors], []);
  await host.close();
  await guest.close();
});

test('a page that cannot reach its lobby says so on the screen, and its link joins nothing', async () => {
  const refused = `ws://127.0.0.1:${await freePort()}`;
  const page = await open(`${address.split('?')[0]}?lobby=${refused}&room=ABCDEF`);
  await stepUntil([page], async () => await probe(page, 13) === Stage.failed, 'the join fails');
  assert.equal(await onlineText(page, 0), `CANNOT REACH THE LOBBY: ${refused}`);
  assert.equal((await page.evaluate(() => window.pebbleclash.links.count())).open, 0);
  // And a room that is not there is one clear line too.
  const lost = await open(`${address.split('?')[0]}?lobby=${lobby}&room=ABCDEF`);
  await stepUntil([lost], async () => await probe(lost, 13) === Stage.failed, 'the join is refused');
  assert.match(await onlineText(lost, 0), /ROOM/);
  await page.close();
  await lost.close();
});

test('a code typed on the page\'s keys, its digits and Backspace too, goes to the lobby', async () => {
  const page = await open();
  await page.keyboard.press('Space');
  await frames(page, 2);
  await page.keyboard.press('KeyO');
  await frames(page, 2);
  await page.keyboard.press('KeyJ');
  await frames(page, 2);
  for (const key of ['KeyK', 'Digit7', 'KeyM', 'Digit2', 'KeyQ', 'Digit8', 'Backspace', 'Digit9']) await page.keyboard.press(key);
  await frames(page, 2);
  assert.equal(await onlineText(page, 2), 'K7M2Q9');
  await page.keyboard.press('Enter');
  await stepUntil([page], async () => await probe(page, 13) === Stage.failed, 'the lobby answers the code');
  assert.equal(await onlineText(page, 0), 'NO ROOM HAS THAT CODE');
  await page.close();
});

test('a page plays the desktop replay tool: hosted by the tool, joined by the page, the same flags confirmed on both', async (t) => {
  const frameCount = 600;
  const record = path.join(work, 'host.replay');
  const tool = started(process.env.PEBBLECLASH_REPLAY, ['--assets', path.join(source, 'assets'), '--online', lobby, '--host',
    '--map', '0', '--cpu', '1:hard', '--frames', String(frameCount), '--record', record]);
  let code;
  try {
    [, code] = await tool.line(/^room ([A-Z2-9]{6})$/m);
  } catch (e) {
    // A desktop build without its WebSocket client cannot host: nothing to play against.
    if (/WebSocket client/.test(tool.errors)) return t.skip('the replay tool has no WebSocket client');
    throw e;
  }
  // The page plays at its own pace, on its real animation frames, as a person's would.
  const page = await browser.newPage();
  page.setDefaultTimeout(120000);
  await page.setViewport({ width: 1366, height: 768 });
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(`${address.split('?')[0]}?lobby=${lobby}&room=${code}`);
  await page.waitForFunction(() => window.pebbleclash && window.pebbleclash.probe(13) === 6, { polling: 20 });
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.pebbleclash.probe(0) === 4, { polling: 20 });
  assert.equal(await probe(page, 24), 1, 'the page plays fighter 2');
  await page.waitForFunction(() => window.pebbleclash.probe(14) >= 80, { polling: 20 });
  // Fighter 2 starts on Jungle's left: right is open ground.
  const x = await probe(page, 5);
  await page.keyboard.down('ArrowRight');
  await page.waitForFunction(() => window.pebbleclash.probe(14) >= 140, { polling: 20 });
  await page.keyboard.up('ArrowRight');
  assert.ok(await probe(page, 5) > x, `the page's fighter went right: from ${x} to ${await probe(page, 5)}`);

  const [status] = await once(tool, 'exit');
  assert.equal(status, 0, 'the tool ends once both confirmed its frames');
  const trace = tool.output().split('\n').filter((l) => /^[0-9]/.test(l));
  assert.equal(trace.length, frameCount);
  assert.ok(await probe(page, 15) >= frameCount, 'the page confirmed them too');
  assert.equal(await probe(page, 21) === 1, false, 'never out of sync');
  const recorded = eventsUpTo(readFileSync(record, 'utf8'), frameCount - 1);
  assert.ok(recorded.some((l) => / down f$/.test(l)), 'the page\'s right arrow is fighter 2\'s right in the recording');
  assert.deepEqual(eventsUpTo(await onlineText(page, 3), frameCount - 1), recorded, 'the page confirmed the tool\'s flags and the tool the page\'s');
  assert.deepEqual(errors, []);
  await page.close();
});
