// The page's side of the game, put into pebbleclash.js ahead of emscripten's loader: the
// canvas's size, the animation-frame loop, keys, the pointer, gamepads, focus, the sound,
// and the boxes that say what went wrong or that the run ended. The game itself (web/main.cpp) sees only
// the calls into it.
'use strict';

(() => {
  const W = 480, H = 256;
  const canvas = document.getElementById('canvas');
  const context = canvas.getContext('2d', { alpha: false });
  const picture = context.createImageData(W, H);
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
    if (sound.context || !running) return;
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
  for (const kind of ['keydown', 'pointerdown', 'touchstart'])
    addEventListener(kind, startSound, { capture: true, passive: true });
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

  // --- the canvas: the largest whole multiple of 480 x 256 device pixels that fits -------
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const scale = Math.max(1, Math.floor(Math.min(innerWidth * ratio / W, innerHeight * ratio / H)));
    canvas.style.width = `${W * scale / ratio}px`;
    canvas.style.height = `${H * scale / ratio}px`;
    page.scale = scale;
  }
  addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);
  fit();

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
  const byKey = { Enter: 13, Escape: 27, ' ': 32, Tab: 9, '-': 45, '=': 61, '+': 43 };
  // The keys the game acts on: the browser does nothing with them (no scrolling on the
  // arrows or Space, no shortcut on Right Ctrl + S, F, D or E).
  const gameKeys = new Set([...Object.values(byCode), 9, 13, 27, 32, ...'adefps'].map(
    (k) => (typeof k === 'string' ? k.charCodeAt(0) : k)));
  function keyOf(e) {
    if (e.code in byCode) return byCode[e.code];
    if (e.key in byKey) return byKey[e.key];
    const letter = e.key.length === 1 ? e.key.toLowerCase() : '';
    if (letter >= 'a' && letter <= 'z') return letter.charCodeAt(0);
    // A letter of another alphabet: the US letter on that key, as SDL gives on the desktop.
    if (/^\p{L}$/u.test(letter) && /^Key[A-Z]$/.test(e.code)) return e.code.toLowerCase().charCodeAt(3);
    return 0;
  }
  function onKey(e, down) {
    const key = keyOf(e);
    if (!key) return;
    if (gameKeys.has(key)) e.preventDefault();
    if (running && !e.repeat) Module._pc_key(key, down);
  }
  addEventListener('keydown', (e) => onKey(e, true));
  addEventListener('keyup', (e) => onKey(e, false));

  // --- the pointer, in canvas pixels, or nothing off the canvas ----------------------------
  function canvasPoint(e) {
    const r = canvas.getBoundingClientRect();
    const x = Math.floor((e.clientX - r.left) * W / r.width), y = Math.floor((e.clientY - r.top) * H / r.height);
    const inside = x >= 0 && y >= 0 && x < W && y < H;
    return { inside, x: inside ? x : 0, y: inside ? y : 0 };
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
      const trigger = (i) => travel(pad.buttons[i] ? pad.buttons[i].value : 0);
      Module._pc_pad(pad.index, buttons, travel(pad.axes[0]), travel(pad.axes[1]), trigger(6), trigger(7));
    }
    for (const index of pads) if (!now.has(index)) Module._pc_pad_gone(index);
    pads = now;
  }

  // --- the loop: one call into the game per animation frame, timed ----------------------
  page.stats = { frames: 0, scriptMs: 0, maxScriptMs: 0 };
  page.resetStats = () => { page.stats = { frames: 0, scriptMs: 0, maxScriptMs: 0 }; };
  page.probe = (what) => Module._pc_probe(what);
  page.pixels = () => Array.from(context.getImageData(0, 0, W, H).data);
  function frame(now) {
    requestAnimationFrame(frame);
    const start = performance.now();
    readPads();
    if (Module._pc_frame(now)) {
      picture.data.set(HEAPU8.subarray(Module._pc_picture(), Module._pc_picture() + W * H * 4));
      context.putImageData(picture, 0, 0);
      if (page.firstFrameMs === undefined) {
        page.firstFrameMs = performance.now();
        statusBox.hidden = true;
      }
    }
    const took = performance.now() - start;
    page.stats.frames++;
    page.stats.scriptMs += took;
    page.stats.maxScriptMs = Math.max(page.stats.maxScriptMs, took);
    help.hidden = Module._pc_probe(0) !== 0;
  }
  Module.postRun = [() => {
    running = true;
    canvas.focus();
    requestAnimationFrame(frame);
  }];
})();
