// The page's side of online play, put into pebbleclash.js after page.js: the browser's own
// WebSocket behind the game's Link (web/web_link.cpp opens, writes and reads it through
// `links`), the lobby's address, a hosted room's link with its Copy button, and the timer
// that steps a hidden page while a link is open. Nothing connects until the game asks.
'use strict';

(() => {
  const page = Module.pebbleclash;
  const params = new URLSearchParams(location.search);

  // --- where the lobby is: ?lobby=URL, else the one built in, else this host's port 7420 --
  // Only a ws:// or wss:// address of sane length counts; anything else is as if unset.
  const lobbyAddress = (text) => {
    if (typeof text !== 'string' || text.length > 2000) return null;
    try {
      const url = new URL(text);
      return (url.protocol === 'ws:' || url.protocol === 'wss:') && url.hostname ? text : null;
    } catch {
      return null;
    }
  };
  const asked = lobbyAddress(params.get('lobby'));
  const builtIn = lobbyAddress(Module.pebbleclashLobby);
  // A page opened from the disk has no host, and so no lobby of its own.
  const own = location.hostname ? `${location.protocol === 'https:' ? 'wss' : 'ws'}://${location.hostname}:7420` : null;
  const lobby = asked || builtIn || own;
  page.lobby = lobby;
  if (lobby) Module.arguments.push('--lobby', lobby);
  // ?room=CODE, the link a host hands out, goes straight to joining that room.
  const codeAlphabet = 'ABCDEFGHJKMNPQRSTUVWXYZ23456789';
  const roomCode = (text) => (typeof text === 'string' && text.length === 6 &&
    [...text].every((c) => codeAlphabet.includes(c)) ? text : null);
  const joining = roomCode((params.get('room') || '').toUpperCase());
  if (joining) Module.arguments.push('--join', joining);

  // --- the sockets ---------------------------------------------------------------------
  // Each link's events wait here in order, as { kind, bytes }, until the game's poll takes
  // them; what the game sends before the socket opens waits in `outgoing`. Kinds are
  // LinkEvent::Kind's: 0 Opened, 1 Text, 2 Binary, 3 Closed (once, last).
  const Opened = 0, Text = 1, Binary = 2, Closed = 3;
  const encoder = new TextEncoder(), decoder = new TextDecoder();
  const sockets = new Map();
  let nextId = 1;
  function finish(link, reason) {
    if (link.closed) return;
    link.closed = true;
    link.outgoing = [];
    link.events.push({ kind: Closed, bytes: encoder.encode(reason) });
    if (room.link === link) showRoom(null);
  }
  // Browsers say nothing of why a socket failed, only whether it ever opened and how the
  // other end closed it; one that never opened names the address it tried, as the screens
  // say already that the lobby could not be reached.
  function reasonOf(link, e) {
    if (!link.opened) return link.url;
    if (e.wasClean && (e.code === 1000 || e.code === 1001 || e.code === 1005)) return '';
    if (e.reason) return `the lobby closed the connection: ${e.reason}`;
    return 'lost the connection to the lobby';
  }
  const links = {
    open(url) {
      const id = nextId++;
      const link = { url, socket: null, events: [], outgoing: [], opened: false, closed: false };
      sockets.set(id, link);
      try {
        link.socket = new WebSocket(url);
      } catch (e) {
        // The browser's own words are long and its own; what they come to is short.
        finish(link, location.protocol === 'https:' && /^ws:/i.test(url) ? 'an https page needs a wss:// lobby'
          : `not a lobby address: ${url}`);
        return id;
      }
      const socket = link.socket;
      socket.binaryType = 'arraybuffer';
      socket.onopen = () => {
        if (link.closed) return;
        link.opened = true;
        link.events.push({ kind: Opened, bytes: new Uint8Array(0) });
        for (const m of link.outgoing) socket.send(m);
        link.outgoing = [];
        keepGoing();
      };
      socket.onmessage = (e) => {
        if (link.closed) return;
        if (typeof e.data === 'string') {
          link.events.push({ kind: Text, bytes: encoder.encode(e.data) });
          noticeLine(link, e.data);
        } else {
          link.events.push({ kind: Binary, bytes: new Uint8Array(e.data) });
        }
      };
      socket.onclose = (e) => finish(link, reasonOf(link, e));
      keepGoing();
      return id;
    },
    send(id, binary, bytes) {
      const link = sockets.get(id);
      if (!link || link.closed) return;
      const message = binary ? bytes : decoder.decode(bytes);
      if (link.opened) link.socket.send(message);
      else link.outgoing.push(message);
    },
    nextKind(id) {
      const link = sockets.get(id);
      return link && link.events.length ? link.events[0].kind : -1;
    },
    nextLength(id) {
      const link = sockets.get(id);
      return link && link.events.length ? link.events[0].bytes.length : 0;
    },
    take(id) {
      const link = sockets.get(id);
      return link && link.events.length ? link.events.shift().bytes : new Uint8Array(0);
    },
    // The game's close: Closed comes at once, whatever the socket still does.
    close(id) {
      const link = sockets.get(id);
      if (!link || link.closed) return;
      if (link.socket) link.socket.close(1000);
      finish(link, '');
    },
    // The game let go of the link: the socket goes with it.
    forget(id) {
      const link = sockets.get(id);
      if (!link) return;
      if (link.socket && !link.closed) link.socket.close(1000);
      link.closed = true;
      if (room.link === link) showRoom(null);
      sockets.delete(id);
    },
    // For tests: how many links the game holds, and how many of them are open.
    count: () => ({ held: sockets.size, open: [...sockets.values()].filter((l) => l.opened && !l.closed).length }),
  };
  page.links = links;
  const live = () => [...sockets.values()].some((l) => !l.closed);

  // --- a hosted room: its code and link, with a Copy button -----------------------------
  // The lobby's ROOM line says a room is open and waiting; PAIRED, or the link's end, that
  // it is not any more. In a frame (a game-hosting site) the page's own address is the
  // frame's, not the site's, so there the code alone is what a friend needs.
  const framed = (() => { try { return window.top !== window.self; } catch { return true; } })();
  const room = { link: null, code: null, text: '' };
  const style = document.createElement('style');
  style.textContent = `
    #room { position: fixed; left: 50%; bottom: 8px; transform: translateX(-50%); display: flex; gap: 10px;
            align-items: center; max-width: 96vw; padding: 6px 12px; background: rgba(27, 29, 34, 0.92); color: #fff;
            border: 1px solid #8a8f99; border-radius: 6px; font: 15px system-ui, sans-serif; user-select: text; }
    #room span, #room button { white-space: nowrap; }
    #room input { min-width: 0; max-width: 60vw; font: 14px ui-monospace, monospace; color: #fff; background: #000;
                  border: 1px solid #666; padding: 3px 6px; }
    #room button { padding: 3px 12px; font: inherit; cursor: pointer; }`;
  document.head.append(style);
  const bar = document.createElement('div');
  bar.id = 'room';
  bar.hidden = true;
  const label = document.createElement('span');
  const field = document.createElement('input');
  field.readOnly = true;
  field.setAttribute('aria-label', 'Room link');
  const copy = document.createElement('button');
  copy.type = 'button';
  bar.append(label, field, copy);
  document.body.append(bar);
  function roomLink(code) {
    // A friend's page must find the same lobby: an address asked for goes along, escaped
    // only where it would end the value, so that the link still reads.
    const lobbyPart = asked ? `lobby=${asked.replace(/[%&#+ ]/g, encodeURIComponent)}&` : '';
    return `${location.origin}${location.pathname}?${lobbyPart}room=${code}`;
  }
  function showRoom(link, code) {
    room.link = link;
    room.code = link ? code : null;
    bar.hidden = !link;
    if (!link) return;
    room.text = framed ? code : roomLink(code);
    label.textContent = framed ? 'Tell your friend the room code' : 'Send your friend this link';
    field.value = room.text;
    field.style.width = `${room.text.length + 1}ch`;
    copy.textContent = framed ? 'Copy code' : 'Copy link';
  }
  function noticeLine(link, line) {
    const words = line.split(' ');
    if (words[0] === 'ROOM' && words.length === 2 && roomCode(words[1])) showRoom(link, words[1]);
    else if (room.link === link && (line === 'PAIRED' || line === 'PEER-LEFT')) showRoom(null);
  }
  copy.addEventListener('click', () => {
    const done = () => { copy.textContent = 'Copied'; };
    const byHand = () => {
      field.focus();
      field.select();
      try { if (document.execCommand('copy')) done(); } catch { /* the text stays selected to copy */ }
    };
    if (navigator.clipboard && navigator.clipboard.writeText) navigator.clipboard.writeText(room.text).then(done, byHand);
    else byHand();
    document.getElementById('canvas').focus();
  });
  // For tests: what the online screens say (web/main.cpp's pc_online_text).
  page.onlineText = (what) => UTF8ToString(Module._pc_online_text(what));
  page.room = () => ({ shown: !bar.hidden, code: room.code, text: room.text, label: label.textContent });

  // --- a hidden page: no animation frames, so a timer steps the game while a link is open --
  // A worker's timer, as the page's own timers run once a second at best while it is hidden;
  // the page's own timer where a worker cannot start.
  let ticking = null, tickerSource = null;
  function keepGoing() {
    const wanted = document.hidden && live();
    if (wanted === !!ticking) return;
    if (!wanted) {
      ticking.stop();
      ticking = null;
      return;
    }
    const tick = () => {
      if (!document.hidden || !live()) keepGoing();
      else page.step(performance.now());
    };
    try {
      if (!tickerSource) tickerSource = URL.createObjectURL(new Blob(['setInterval(() => postMessage(0), 1000 / 60);'], { type: 'text/javascript' }));
      const worker = new Worker(tickerSource);
      worker.onmessage = tick;
      ticking = { stop: () => worker.terminate() };
    } catch {
      const timer = setInterval(tick, 1000 / 60);
      ticking = { stop: () => clearInterval(timer) };
    }
  }
  document.addEventListener('visibilitychange', keepGoing);
  page.ticking = () => !!ticking;
})();
