// The page's side of the game, put into pebbleclash.js ahead of emscripten's loader: the
// canvas's size, the animation-frame loop, keys, the pointer, gamepads, focus, the sound,
// and the boxes that say what went wrong or that the run ended. The game itself (web/main.cpp) sees only
// the calls into it.
'use strict';

(() => {
  const W = 480, H = 256;
  const canvas = document.getElementById('canvas');
  const context = canvas.getContext('2d', { alpha: false });
  const help = document.getElementById('help');
  const statusBox = document.getElementById('status');
  const errorBox = document.getElementById('error');
  const endedBox = document.getElementById('ended');
  const page = {};
  Module.pebbleclash = page;
  window.pebbleclash = page;

  // ?seed=N fixes the power-up draws, ?missing=PATH leaves a picture out: both for tests.
  const params = new URLSearchParams(location.search);
  const seed = /^[0-9]{1,19}$/.test(params.get('seed') || '') ? params.get('seed')
    : String(crypto.getRandomValues(new Uint32Array(1))[0]);
  Module.arguments = ['--seed', seed];
  if (params.get('missing')) Module.arguments.push('--missing', params.get('missing'));

  // --- sound: the game's own samples, made in wasm and handed over once ------------------
  // The context may start only on a person's key, click or touch, so the first one starts
  // it; the samples become AudioBuffers then. Mute and volume live in localStorage, read
  // defensively: anything but the values the page writes counts as unset.
  const stored = (key) => { try { return localStorage.getItem(key); } catch { return null; } };
  const store = (key, value) => { try { localStorage.setItem(key, value); } catch { /* private mode */ } };
  const storedVolume = stored('pebbleclash.volume');
  const sound = {
    context: null, gain: null, buffers: [], voices: [], started: 0,
    muted: stored('pebbleclash.sound') === 'off',
    volume: /^(100|[0-9]{1,2})$/.test(storedVolume || '') ? Number(storedVolume) : 80,
  };
  Module.arguments.push('--volume', String(sound.volume));
  if (sound.muted) Module.arguments.push('--mute');
  const voiceCount = 8, rate = 48000;
  function startSound() {
    if (!running) return;
    // A context made before the browser counted a gesture waits, suspended, for one.
    if (sound.context) {
      if (sound.context.state === 'suspended') sound.context.resume().catch(() => {});
      return;
    }
    const AudioContext = window.AudioContext || window.webkitAudioContext;
    if (!AudioContext) return;
    sound.context = new AudioContext();
    sound.gain = sound.context.createGain();
    sound.gain.gain.value = sound.volume / 100;
    sound.gain.connect(sound.context.destination);
    for (let i = 0, n = Module._pc_sound_count(); i < n; ++i) {
      const length = Module._pc_sound_length(i), at = Module._pc_sound_samples(i) >> 1;
      const buffer = sound.context.createBuffer(1, length, rate);
      const channel = buffer.getChannelData(0);
      for (let k = 0; k < length; ++k) channel[k] = HEAP16[at + k] / 32768;
      sound.buffers.push(buffer);
    }
    sound.context.resume().catch(() => {});
  }
  // What browsers count as a person's gesture: a key, a mouse's press, and a finger or a
  // pen only as it lifts (touchend, pointerup), never as it lands.
  addEventListener('keydown', startSound, { capture: true, passive: true });
  addEventListener('touchend', startSound, { capture: true, passive: true });
  addEventListener('pointerdown', (e) => { if (e.pointerType === 'mouse') startSound(); }, { capture: true, passive: true });
  addEventListener('pointerup', (e) => { if (e.pointerType !== 'mouse') startSound(); }, { capture: true, passive: true });
  page.play = (effect, pan) => {
    const c = sound.context;
    if (!c || sound.muted || document.hidden || !document.hasFocus() || !sound.buffers[effect]) return;
    // Eight at once, as on the desktop: a new sound takes the place of the oldest.
    if (sound.voices.length >= voiceCount) sound.voices.shift().stop();
    const source = c.createBufferSource();
    source.buffer = sound.buffers[effect];
    const panner = c.createStereoPanner();
    panner.pan.value = pan / 1000;
    source.connect(panner).connect(sound.gain);
    source.onended = () => { sound.voices = sound.voices.filter((v) => v !== source); };
    sound.voices.push(source);
    source.start();
    sound.started++;
  };
  page.stopSounds = () => {
    for (const v of sound.voices) v.stop();
    sound.voices = [];
  };
  page.setSound = (muted, volume) => {
    sound.muted = muted;
    sound.volume = volume;
    if (sound.gain) sound.gain.gain.value = volume / 100;
    if (muted) page.stopSounds();
    store('pebbleclash.sound', muted ? 'off' : 'on');
    store('pebbleclash.volume', String(volume));
  };
  // For tests: the context's state, the sounds playing and the sounds started.
  page.sound = () => ({ state: sound.context ? sound.context.state : 'none', playing: sound.voices.length,
    started: sound.started, muted: sound.muted, volume: sound.volume });

  // --- the picture: the canvas at the page's size in device pixels ----------------------
  // The game draws it in wasm with the desktop's fill (or sharp, at whole multiples) and
  // redraws only what changed; the page's canvas holds exactly that many pixels, so the
  // browser never scales it. Sharp or fill (F10) lives in localStorage like the sound.
  const view = { width: 0, height: 0, sharp: stored('pebbleclash.scaling') === 'sharp', sent: '' };
  function sizeFrom(width, height) {
    view.width = Math.max(1, width);
    view.height = Math.max(1, height);
  }
  // Where the browser does not say the size in device pixels, the CSS size times the ratio,
  // rounded, is as near as a page can tell.
  function fit() {
    const r = canvas.getBoundingClientRect(), ratio = window.devicePixelRatio || 1;
    sizeFrom(Math.round(r.width * ratio), Math.round(r.height * ratio));
  }
  // The size in device pixels, where the browser tells it, differs from that by a pixel at
  // most; one that says the CSS size at another ratio (Chromium's device emulation does) is
  // not taken at its word.
  if (window.ResizeObserver) {
    const observer = new ResizeObserver((entries) => {
      const box = entries[entries.length - 1].devicePixelContentBoxSize;
      fit();
      if (box && box[0] && Math.abs(box[0].inlineSize - view.width) <= 2 && Math.abs(box[0].blockSize - view.height) <= 2)
        sizeFrom(box[0].inlineSize, box[0].blockSize);
    });
    try { observer.observe(canvas, { box: 'device-pixel-content-box' }); } catch { observer.observe(canvas); }
  }
  addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);
  fit();
  function switchScaling() {
    view.sharp = !view.sharp;
    store('pebbleclash.scaling', view.sharp ? 'sharp' : 'fill');
  }
  // For tests: the picture's size in device pixels, the device pixels a CSS pixel, and
  // where the canvas lies in it.
  page.view = () => ({
    width: canvas.width, height: canvas.height, ratio: canvas.width / canvas.getBoundingClientRect().width,
    sharp: view.sharp, x: Module._pc_placed(0), y: Module._pc_placed(1), w: Module._pc_placed(2),
    h: Module._pc_placed(3), scale: Module._pc_placed(4),
  });

  const fullscreen = document.getElementById('fullscreen');
  fullscreen.addEventListener('click', () => {
    if (document.fullscreenElement) document.exitFullscreen();
    else document.documentElement.requestFullscreen().catch(() => {});
    canvas.focus();
  });
  document.addEventListener('fullscreenchange', () => {
    fullscreen.textContent = document.fullscreenElement ? 'Leave full screen' : 'Full screen';
  });

  // --- what the game tells the page -------------------------------------------------------
  let running = false;
  function showOnly(box) {
    for (const b of [statusBox, errorBox, endedBox]) b.hidden = b !== box;
  }
  page.failed = (message) => {
    errorBox.textContent = message;
    showOnly(errorBox);
    canvas.hidden = true;
    help.hidden = true;
  };
  page.ended = () => {
    showOnly(endedBox);
    canvas.hidden = true;
    help.hidden = true;
  };
  document.getElementById('again').addEventListener('click', () => {
    showOnly(null);
    canvas.hidden = false;
    Module._pc_restart();
    canvas.focus();
  });
  page.rumble = (index, strength, ms) => {
    const pad = navigator.getGamepads ? navigator.getGamepads()[index] : null;
    const actuator = pad && pad.vibrationActuator;
    if (actuator && actuator.playEffect)
      actuator.playEffect('dual-rumble', { duration: ms, strongMagnitude: strength, weakMagnitude: strength })
        .catch(() => {});
  };
  page.showPointer = (shown) => { canvas.style.cursor = shown ? '' : 'none'; };
  Module.onAbort = (what) => page.failed(`pebbleclash: the game stopped: ${what}`);
  Module.print = (text) => console.log(text);
  Module.printErr = (text) => console.warn(text);

  // --- keys: the labelled key for letters and Space, the physical one for the rest --------
  const scancode = (n) => (n | (1 << 30));
  const byCode = {
    ArrowRight: scancode(79), ArrowLeft: scancode(80), ArrowDown: scancode(81), ArrowUp: scancode(82),
    ControlRight: scancode(228), ShiftRight: scancode(229), ShiftLeft: scancode(225), NumpadEnter: scancode(88),
    Pause: scancode(72), NumpadSubtract: scancode(86), NumpadAdd: scancode(87),
  };
  // Tab moves the menu's focus, not the page's.
  // Backspace deletes from a room code being typed.
  const byKey = { Enter: 13, Escape: 27, ' ': 32, Tab: 9, '-': 45, '=': 61, '+': 43, Backspace: 8 };
  // The keys the game acts on: the browser does nothing with them (no scrolling on the
  // arrows or Space, no shortcut on Right Ctrl + S, F, D or E).
  const gameKeys = new Set([...Object.values(byCode), 9, 13, 27, 32, ...'adefps'].map(
    (k) => (typeof k === 'string' ? k.charCodeAt(0) : k)));
  function keyOf(e) {
    if (e.code in byCode) return byCode[e.code];
    if (e.key in byKey) return byKey[e.key];
    const letter = e.key.length === 1 ? e.key.toLowerCase() : '';
    if (letter >= 'a' && letter <= 'z') return letter.charCodeAt(0);
    // Digits type a room code, as they do on the desktop.
    if (letter >= '0' && letter <= '9') return letter.charCodeAt(0);
    // A letter of another alphabet: the US letter on that key, as SDL gives on the desktop.
    if (/^\p{L}$/u.test(letter) && /^Key[A-Z]$/.test(e.code)) return e.code.toLowerCase().charCodeAt(3);
    return 0;
  }
  function onKey(e, down) {
    if (e.code === 'F10') {  // sharp or fill, as on the desktop; the page's own key
      e.preventDefault();
      if (down && !e.repeat) switchScaling();
      return;
    }
    const key = keyOf(e);
    if (!key) return;
    if (gameKeys.has(key)) e.preventDefault();
    if (down && !touch.keysUsed) { touch.keysUsed = true; showTouch(); }
    if (running && !e.repeat) Module._pc_key(key, down);
  }
  addEventListener('keydown', (e) => onKey(e, true));
  addEventListener('keyup', (e) => onKey(e, false));

  // --- the pointer, in canvas pixels, or nothing off the canvas ----------------------------
  // A CSS position to the device pixel under it, and that to the canvas pixel as the
  // desktop maps its window, through sharp or fill alike.
  function canvasPoint(e) {
    const r = canvas.getBoundingClientRect();
    const x = Math.floor((e.clientX - r.left) * canvas.width / r.width), y = Math.floor((e.clientY - r.top) * canvas.height / r.height);
    const at = x >= 0 && y >= 0 && x < canvas.width && y < canvas.height ? Module._pc_to_canvas(x, y) : -1;
    return at < 0 ? { inside: false, x: 0, y: 0 } : { inside: true, x: at & 0xffff, y: at >> 16 };
  }
  function point(e) {
    const p = canvasPoint(e);
    if (running) Module._pc_pointer(p.inside, p.x, p.y);
  }
  addEventListener('pointermove', point);
  canvas.addEventListener('pointerdown', (e) => {
    canvas.focus();
    if (!running) return;
    Module._pc_focus(true);  // the press that brings the page back counts, as a click does
    // The press says where it happened, as the pointer may have moved since the game's
    // last frame began. DOM's 0 is the left button, the game's 1.
    const p = canvasPoint(e);
    Module._pc_pointer(p.inside, p.x, p.y);
    Module._pc_mouse_down(e.button + 1, p.inside, p.x, p.y);
  });
  canvas.addEventListener('pointerleave', () => { if (running) Module._pc_pointer(false, 0, 0); });
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());

  // --- touch: the thumbs' controls over the picture's edges, and the turn-the-phone picture --
  // A phone or a tablet shows them from the start; any other device once it is touched.
  // The controls drive player 1 with player 1's own keys. One listener tests every touch's
  // position against the buttons on each change, so a thumb that slides from one button to
  // the next lets go of the first and holds the second, and several thumbs hold at once.
  const coarse = matchMedia('(pointer: coarse)').matches;
  if (coarse) Module.arguments.push('--fighter2', 'easy');  // a phone is one player
  const touchKeys = { left: scancode(80), right: scancode(79), up: scancode(82), shoot: scancode(228), bomb: scancode(81) };
  const padCanvas = document.getElementById('pad'), buttonsCanvas = document.getElementById('buttons');
  const tapsCanvas = document.getElementById('taps');
  const turn = document.getElementById('turn'), turnPicture = document.getElementById('turnPicture');
  const insetsProbe = document.getElementById('insets');
  // held: the key codes the thumbs hold now; pressed: the controls under them, as drawn.
  const touch = { mode: coarse, keysUsed: false, shown: false, upright: false, held: new Set(), pressed: new Set(), taps: [], paused: false, drawn: '' };
  page.touch = touch;

  // The look, in art pixels of 4 CSS pixels (whole device pixels at any ratio): 14 x 14
  // buttons, lit from the top left, that sink a pixel and light up while held.
  const ink = '#181425', face = '#3a4466', light = '#5a6988', depth = '#262b44', mark = '#c0cbdc';
  const heldFace = '#0099db', heldLight = '#2ce8f5', heldMark = '#ffffff', spark = '#feae34';
  const icons = {
    left: ['...#...', '..##...', '.######', '#######', '.######', '..##...', '...#...'],
    up: ['...#...', '..###..', '.#####.', '#######', '..###..', '..###..', '..###..'],
    jump: ['...#...', '..###..', '.##.##.', '##...##', '...#...', '..###..', '.##.##.', '##...##'],
    shoot: ['.......', '.######', '#######', '###.#..', '##.....', '##.....'],
    pause: ['##.##', '##.##', '##.##', '##.##', '##.##', '##.##', '##.##'],
    play: ['#....', '##...', '###..', '####.', '###..', '##...', '#....'],
    menu: ['#######', '.......', '#######', '.......', '#######'],
    rematch: ['..###..', '.#...#.', '#.....#', '#...###', '#....#.', '.#.....', '..###..'],
    bomb: ['.....o.', '....#..', '..###..', '.#####.', '###.###', '##.####', '.#####.', '..###..'],
  };
  icons.right = icons.left.map((row) => [...row].reverse().join(''));
  const unitOf = () => Math.max(1, Math.round(4 * (window.devicePixelRatio || 1)));

  function paint(ctx, rows, x, y, unit, colour) {
    rows.forEach((row, j) => [...row].forEach((c, i) => {
      if (c === '.') return;
      ctx.fillStyle = c === 'o' ? spark : colour;
      ctx.fillRect(x + i * unit, y + j * unit, unit, unit);
    }));
  }
  function drawButton(ctx, x, y, unit, icon, held) {
    const n = 14, u = unit, sink = held ? u : 0;
    const block = (i, j, w, h, colour) => { ctx.fillStyle = colour; ctx.fillRect(x + i * u, y + j * u, w * u, h * u); };
    // The outline with its corners cut, the depth below the face unless pressed into it.
    block(1, 0, n - 2, n, ink);
    block(0, 1, n, n - 2, ink);
    if (!held) block(1, n - 3, n - 2, 2, depth);
    const top = held ? 2 : 1;
    block(1, top, n - 2, n - 4, held ? heldFace : face);
    block(1, top, n - 2, 1, held ? heldLight : light);
    block(1, top, 1, n - 4, held ? heldLight : light);
    const rows = icons[icon];
    const iconX = x + Math.floor((n - rows[0].length) / 2) * u, iconY = y + Math.floor((n - 2 - rows.length) / 2) * u + u + sink;
    paint(ctx, rows, iconX, iconY, u, held ? heldMark : mark);
  }

  // Where everything goes, in device pixels and in CSS pixels: the pad in the bottom left,
  // the three buttons in the bottom right, each clear of the screen's safe-area insets.
  function touchLayout() {
    const ratio = window.devicePixelRatio || 1, unit = unitOf(), cell = 14 * unit, gap = 2 * unit;
    const s = getComputedStyle(insetsProbe), inset = (side) => parseFloat(s[`padding${side}`]) || 0;
    const margin = 12;
    const snap = (css) => Math.round(css * ratio) / ratio;
    const size = (cols, rows) => ({ w: cols * cell + (cols - 1) * gap, h: rows * cell + (rows - 1) * gap });
    const pad = size(3, 2), buttons = size(2, 2), taps = size(3, 1);
    const cssCell = cell / ratio, cssGap = gap / ratio;
    const padBox = { x: snap(inset('Left') + margin), w: pad.w / ratio, h: pad.h / ratio };
    padBox.y = snap(innerHeight - inset('Bottom') - margin - padBox.h);
    const buttonsBox = { w: buttons.w / ratio, h: buttons.h / ratio };
    buttonsBox.x = snap(innerWidth - inset('Right') - margin - buttonsBox.w);
    buttonsBox.y = snap(innerHeight - inset('Bottom') - margin - buttonsBox.h);
    const tapsBox = { x: snap(inset('Left') + margin), y: snap(inset('Top') + margin), w: taps.w / ratio, h: taps.h / ratio };
    const at = (box, col, row) => ({ x: box.x + col * (cssCell + cssGap), y: box.y + row * (cssCell + cssGap), w: cssCell, h: cssCell });
    return {
      ratio, unit, cell, gap, pad, buttons, taps, padBox, buttonsBox, tapsBox, cssCell,
      // Each control's rectangle in CSS pixels, and where it is drawn in its canvas.
      padCells: { up: [1, 0], left: [0, 1], right: [2, 1] },
      buttonCells: { bomb: [1, 0], shoot: [0, 1], jump: [1, 1] },
      tapSlots: { pause: 0, menu: 1, rematch: 2 },
      spots: {
        up: at(padBox, 1, 0), left: at(padBox, 0, 1), right: at(padBox, 2, 1),
        bomb: at(buttonsBox, 1, 0), shoot: at(buttonsBox, 0, 1), jump: at(buttonsBox, 1, 1),
        pause: at(tapsBox, 0, 0), menu: at(tapsBox, 1, 0), rematch: at(tapsBox, 2, 0),
      },
    };
  }
  let layout = touchLayout();
  page.touchSpots = () => layout.spots;

  // The controls a point holds: on the pad, the side it is past the middle on and up above
  // the middle row (a thumb between up and a side holds both, as on a real pad); among the
  // buttons, the nearest. Each group reaches half a button beyond its drawing.
  function controlsAt(x, y) {
    const reach = layout.cssCell / 2, within = (b) => x >= b.x - reach && x < b.x + b.w + reach && y >= b.y - reach && y < b.y + b.h + reach;
    if (within(layout.padBox)) {
      const mid = layout.spots.left, half = layout.cssCell / 2;
      const cx = layout.padBox.x + layout.padBox.w / 2, cy = mid.y + half;
      const out = [];
      if (x < cx - half) out.push('left');
      if (x >= cx + half) out.push('right');
      if (y < cy - half) out.push('up');
      return out;
    }
    if (within(layout.buttonsBox)) {
      let best = null, bestDistance = Infinity;
      for (const name of ['bomb', 'shoot', 'jump']) {
        const r = layout.spots[name], d = Math.hypot(x - (r.x + r.w / 2), y - (r.y + r.h / 2));
        if (d < bestDistance) { best = name; bestDistance = d; }
      }
      return [best];
    }
    return [];
  }

  function drawControls() {
    const held = [...touch.pressed].sort().join();
    const key = `${held}|${touch.taps.join()}|${layout.unit}|${layout.padBox.x},${layout.padBox.y},${layout.buttonsBox.x},${layout.buttonsBox.y}`;
    if (key === touch.drawn) return;
    touch.drawn = key;
    const place = (c, box, size) => {
      if (c.width !== size.w || c.height !== size.h) { c.width = size.w; c.height = size.h; }
      Object.assign(c.style, { left: `${box.x}px`, top: `${box.y}px`, width: `${box.w}px`, height: `${box.h}px` });
      const ctx = c.getContext('2d');
      ctx.clearRect(0, 0, c.width, c.height);
      return ctx;
    };
    const isHeld = (name) => touch.pressed.has(name);
    const step = layout.cell + layout.gap;
    const padCtx = place(padCanvas, layout.padBox, layout.pad);
    // The pad's hub, joining its three arms.
    padCtx.fillStyle = ink;
    padCtx.fillRect(step - layout.gap, step + 3 * layout.unit, layout.cell + 2 * layout.gap, layout.cell - 6 * layout.unit);
    // (Loops by name: emscripten's minifier breaks destructuring in a for-of.)
    for (const name in layout.padCells)
      drawButton(padCtx, layout.padCells[name][0] * step, layout.padCells[name][1] * step, layout.unit, name, isHeld(name));
    const buttonsCtx = place(buttonsCanvas, layout.buttonsBox, layout.buttons);
    for (const name in layout.buttonCells)
      drawButton(buttonsCtx, layout.buttonCells[name][0] * step, layout.buttonCells[name][1] * step, layout.unit, name, isHeld(name));
    const tapsCtx = place(tapsCanvas, layout.tapsBox, layout.taps);
    for (const name of touch.taps)
      drawButton(tapsCtx, layout.tapSlots[name] * step, 0, layout.unit, name === 'pause' && touch.paused ? 'play' : name, false);
  }

  // The buttons that take a tap rather than a hold, as the match stands: pause (play while
  // paused) in the fight, the menu while paused and once it is decided, then rematch too.
  // Each is the key that does it on a keyboard.
  const tapKeys = { pause: 112, menu: 27, rematch: 13 };
  function tapButtons() {
    const paused = Module._pc_probe(7) === 1, decided = Module._pc_probe(9) > 0;
    touch.paused = paused;
    return decided ? ['menu', 'rematch'] : paused ? ['pause', 'menu'] : ['pause'];
  }
  function tapAt(x, y) {
    for (const name of touch.taps) {
      const r = layout.spots[name];
      if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) return name;
    }
    return null;
  }

  function hold(keys) {
    if (!running) keys = new Set();
    for (const k of touch.held) if (!keys.has(k)) Module._pc_key(k, false);
    for (const k of keys) if (!touch.held.has(k)) Module._pc_key(k, true);
    touch.held = keys;
  }
  function touched(list) {
    const pressed = new Set();
    if (touch.shown) for (const t of list) for (const name of controlsAt(t.clientX, t.clientY)) pressed.add(name);
    touch.pressed = pressed;
    hold(new Set([...pressed].map((name) => touchKeys[name === 'jump' ? 'up' : name])));
    if (touch.shown) drawControls();
  }
  function onTouch(e) {
    const starting = e.type === 'touchstart';
    if (starting) {
      touch.keysUsed = false;
      if (!touch.mode) { touch.mode = true; showTouch(); }
    }
    // The page's buttons (full screen, play again) still take their taps.
    if (!(e.target instanceof Element && e.target.closest('button'))) e.preventDefault();
    if (starting) showTouch();
    if (starting && running && touch.shown) {
      const press = (key) => { Module._pc_key(key, true); Module._pc_key(key, false); };
      const fresh = [...e.changedTouches];
      const tapped = fresh.map((t) => tapAt(t.clientX, t.clientY)).filter((name) => name);
      for (const name of tapped) press(tapKeys[name]);
      // A tap anywhere beside the controls plays a paused match on too.
      if (!tapped.length && Module._pc_probe(7) === 1
          && fresh.every((t) => controlsAt(t.clientX, t.clientY).length === 0)) press(112);
    }
    touched(e.touches);
  }
  for (const type of ['touchstart', 'touchmove', 'touchend', 'touchcancel'])
    addEventListener(type, onTouch, { passive: false });
  // The first lifted finger (touchend counts as a gesture where touchstart may not) asks
  // once for full screen and, where the browser allows, to stay landscape; a browser
  // without element full screen plays in the window.
  let askedFullscreen = false;
  addEventListener('touchend', (e) => {
    if (askedFullscreen || !running || document.fullscreenElement || !document.fullscreenEnabled) return;
    if (e.target instanceof Element && e.target.closest('button')) return;
    askedFullscreen = true;
    document.documentElement.requestFullscreen({ navigationUI: 'hide' })
      .then(() => screen.orientation && screen.orientation.lock && screen.orientation.lock('landscape'))
      .catch(() => {});
  });
  // No long-press menu anywhere on a touched page (the canvas never has one).
  addEventListener('contextmenu', (e) => { if (touch.mode) e.preventDefault(); });

  function drawTurnPicture() {
    // An upright phone, an arrow, the phone on its side: 34 x 16 art pixels.
    const unit = unitOf(), ratio = window.devicePixelRatio || 1, w = 34, h = 16;
    turnPicture.width = w * unit;
    turnPicture.height = h * unit;
    turnPicture.style.width = `${w * unit / ratio}px`;
    turnPicture.style.height = `${h * unit / ratio}px`;
    const ctx = turnPicture.getContext('2d');
    const block = (x, y, bw, bh, colour) => { ctx.fillStyle = colour; ctx.fillRect(x * unit, y * unit, bw * unit, bh * unit); };
    const phone = (x, y, pw, ph, upright) => {
      block(x + 1, y, pw - 2, ph, '#8b9bb4');
      block(x, y + 1, pw, ph - 2, '#8b9bb4');
      block(x + 1, y + 1, pw - 2, ph - 2, '#3a4466');
      if (upright) { block(x + 2, y + 2, pw - 4, ph - 5, '#124e89'); block(x + 2, y + 2, pw - 4, 1, '#0099db'); block(x + pw / 2 - 1, y + ph - 2, 2, 1, '#c0cbdc'); }
      else { block(x + 2, y + 2, pw - 5, ph - 4, '#124e89'); block(x + 2, y + 2, pw - 5, 1, '#0099db'); block(x + pw - 2, y + ph / 2 - 1, 1, 2, '#c0cbdc'); }
    };
    phone(0, 1, 8, 14, true);
    paint(ctx, icons.right, 12 * unit, 5 * unit, unit, spark);
    phone(20, 4, 14, 8, false);
  }

  // What touch shows now: the controls in a match, the turn picture upright.
  function showTouch(screenNow = running ? Module._pc_probe(0) : -1) {
    document.body.classList.toggle('touched', touch.mode);
    const upright = touch.mode && innerHeight > innerWidth;
    if (upright !== touch.upright) {
      touch.upright = upright;
      turn.hidden = !upright;
      if (upright) drawTurnPicture();
      // The match waits, paused, while the phone is upright; a tap plays on.
      if (running) {
        if (upright) Module._pc_focus(false);
        else if (document.hasFocus()) Module._pc_focus(true);
      }
    }
    const shown = touch.mode && !touch.keysUsed && !upright && screenNow === 2;
    // Past the title the full-screen button would sit under a thumb or on the menu's Start;
    // the first tap has asked for full screen already.
    fullscreen.hidden = touch.mode && screenNow > 0;
    if (shown !== touch.shown) {
      touch.shown = shown;
      padCanvas.hidden = buttonsCanvas.hidden = tapsCanvas.hidden = !shown;
      touch.drawn = '';
      if (!shown) { touch.pressed = new Set(); hold(new Set()); }
    }
    if (shown) {
      touch.taps = tapButtons();
      drawControls();
    }
  }
  function relayout() {
    layout = touchLayout();
    touch.drawn = '';
    if (touch.upright) drawTurnPicture();
    showTouch();
  }
  addEventListener('resize', relayout);
  addEventListener('orientationchange', relayout);

  // --- focus: held keys let go when the page loses it or is hidden -------------------------
  const focus = (focused) => { if (running) Module._pc_focus(focused); };
  addEventListener('blur', () => focus(false));
  addEventListener('focus', () => focus(true));
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState !== 'visible') focus(false);
    else if (document.hasFocus()) focus(true);
  });

  // --- gamepads, read once an animation frame ---------------------------------------------
  let pads = new Set();
  const travel = (v) => Math.round(Math.max(-1, Math.min(1, v || 0)) * 32767);
  function readPads() {
    const now = new Set();
    for (const pad of (navigator.getGamepads ? navigator.getGamepads() : [])) {
      if (!pad || !pad.connected || pad.mapping !== 'standard') continue;
      now.add(pad.index);
      let buttons = 0;
      pad.buttons.forEach((b, i) => { if (b.pressed && i < 32) buttons |= 1 << i; });
      if ((buttons || pad.axes.some((a) => Math.abs(a) > 0.5)) && !touch.keysUsed) { touch.keysUsed = true; showTouch(); }
      const trigger = (i) => travel(pad.buttons[i] ? pad.buttons[i].value : 0);
      Module._pc_pad(pad.index, buttons, travel(pad.axes[0]), travel(pad.axes[1]), trigger(6), trigger(7));
    }
    for (const index of pads) if (!now.has(index)) Module._pc_pad_gone(index);
    pads = now;
  }

  // --- the loop: one call into the game per animation frame, timed ----------------------
  // Besides the script time: of it, the time spent handing redrawn rectangles to the
  // canvas, and how many rectangles and pixels those were.
  page.resetStats = () => { page.stats = { frames: 0, scriptMs: 0, maxScriptMs: 0, handMs: 0, rects: 0, pixels: 0 }; };
  page.resetStats();
  page.probe = (what) => Module._pc_probe(what);
  // What each canvas pixel shows at the centre of its block on the page, 480 x 256 RGBA.
  page.pixels = () => {
    const v = page.view(), shownNow = context.getImageData(0, 0, canvas.width, canvas.height).data;
    const out = new Array(W * H * 4);
    for (let y = 0; y < H; y++) {
      const py = v.y + Math.floor((2 * y + 1) * v.h / (2 * H));
      for (let x = 0; x < W; x++) {
        const px = v.x + Math.floor((2 * x + 1) * v.w / (2 * W)), from = (py * canvas.width + px) * 4, to = (y * W + x) * 4;
        for (let c = 0; c < 4; c++) out[to + c] = shownNow[from + c];
      }
    }
    return out;
  };
  // The page's whole picture as RGBA bytes in base64, which a test reads back at any size.
  page.shownPixels = () => {
    const data = context.getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < data.length; i += 0x8000) text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    return btoa(text);
  };
  page.gamePixels = () => Array.from(HEAPU8.subarray(Module._pc_picture(), Module._pc_picture() + W * H * 4));
  // The page's picture in wasm memory, seen in place: only the rectangles that changed are
  // handed to the canvas. A new size, or memory that grew, makes a new view.
  let image = null;
  function imageNow() {
    const at = Module._pc_screen(), bytes = canvas.width * canvas.height * 4;
    if (!image || image.data.buffer !== HEAPU8.buffer || image.data.byteOffset !== at || image.data.length !== bytes)
      image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, at, bytes), canvas.width, canvas.height);
    return image;
  }
  function frame(now) {
    requestAnimationFrame(frame);
    step(now);
  }
  // One call into the game: from an animation frame, or from online.js's timer while a
  // hidden page's online session goes on.
  function step(now) {
    const start = performance.now();
    readPads();
    const wanted = `${view.width}x${view.height}${view.sharp ? 's' : 'f'}`;
    if (wanted !== view.sent) {
      view.sent = wanted;
      if (canvas.width !== view.width) canvas.width = view.width;
      if (canvas.height !== view.height) canvas.height = view.height;
      Module._pc_view(view.width, view.height, view.sharp);
    }
    const redrawn = Module._pc_frame(now);
    if (redrawn > 0) {
      const handing = performance.now();
      const data = imageNow(), rects = Module._pc_rects() >> 2;
      for (let i = 0; i < redrawn; i++) {
        const r = HEAP32.subarray(rects + 4 * i, rects + 4 * i + 4);
        context.putImageData(data, 0, 0, r[0], r[1], r[2], r[3]);
        page.stats.pixels += r[2] * r[3];
      }
      page.stats.rects += redrawn;
      page.stats.handMs += performance.now() - handing;
      if (page.firstFrameMs === undefined) {
        page.firstFrameMs = performance.now();
        statusBox.hidden = true;
      }
    }
    const took = performance.now() - start;
    page.stats.frames++;
    page.stats.scriptMs += took;
    page.stats.maxScriptMs = Math.max(page.stats.maxScriptMs, took);
    const screenNow = Module._pc_probe(0);
    help.hidden = screenNow !== 0;
    showTouch(screenNow);
  }
  page.step = step;
  Module.postRun = [() => {
    running = true;
    canvas.focus();
    requestAnimationFrame(frame);
  }];
})();
