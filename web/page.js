// The page's side of the browser edition: the canvas, the keyboard queue,
// the bell, the downloads and the page's state, as the program's browser
// display (src/platform/private/browser_display.cpp) calls them.
//
// document.body.dataset.state tells where the program is: "loading",
// "running" (computing or drawing), "waiting" (for a key, the queue empty)
// and "ended".
//
// While the program runs every key is the program's and is kept from the
// browser (F5 and Ctrl+R do not reload the page); the page keeps Alt+Enter
// for its full screen, and the system keeps its own (the Windows or
// Command key). In full screen the keyboard is locked to the page where
// the browser can do it (the Keyboard Lock API), so that even the
// browser's reserved Ctrl+N, Ctrl+T and Ctrl+W reach the program; holding
// Esc leaves full screen there. The page's help (the toolbar's "Ayuda")
// names all this. A reload or a closed tab during a session asks first.
// After the end the final screen stays until the user asks for a new run,
// with the button or F2.
'use strict';

Module.talvorinPage = (function () {
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const stage = document.getElementById('stage');
  const status = document.getElementById('status');
  const ended = document.getElementById('ended');
  const help = document.getElementById('help');
  const storageKey = 'talvorin-screenshots';

  // Physical keys by their USB HID usage codes, the numbers the program's
  // key table is indexed by.
  const usb = { Enter: 40, Escape: 41, Backspace: 42, Tab: 43, Space: 44, Minus: 45,
    Equal: 46, BracketLeft: 47, BracketRight: 48, Backslash: 49, IntlHash: 50,
    Semicolon: 51, Quote: 52, Backquote: 53, Comma: 54, Period: 55, Slash: 56,
    CapsLock: 57, PrintScreen: 70, ScrollLock: 71, Pause: 72, Insert: 73, Home: 74,
    PageUp: 75, Delete: 76, End: 77, PageDown: 78, ArrowRight: 79, ArrowLeft: 80,
    ArrowDown: 81, ArrowUp: 82, NumLock: 83, NumpadDivide: 84, NumpadMultiply: 85,
    NumpadSubtract: 86, NumpadAdd: 87, NumpadEnter: 88, Numpad0: 98, NumpadDecimal: 99,
    IntlBackslash: 100, ControlLeft: 224, ShiftLeft: 225, AltLeft: 226, MetaLeft: 227,
    ControlRight: 228, ShiftRight: 229, AltRight: 230, MetaRight: 231 };
  for (let i = 0; i < 26; ++i) usb['Key' + String.fromCharCode(65 + i)] = 4 + i;
  for (let i = 1; i <= 9; ++i) { usb['Digit' + i] = 29 + i; usb['Numpad' + i] = 88 + i; }
  usb.Digit0 = 39;
  for (let i = 1; i <= 12; ++i) usb['F' + i] = 57 + i;
  const kCancel = 155;  // Ctrl+Pause, the break key, where the system reports it so

  // Modifier bits above the 16 bits of the usage code.
  const kShift = 1 << 16, kCtrl = 1 << 17, kAlt = 1 << 18, kNumLock = 1 << 19;

  const queue = [];
  let wake = null;
  let waiting = false;
  let image = null;
  let audio = null;

  // The browser's leave-page confirmation, while a session is under way.
  function holdSession(event) {
    event.preventDefault();
    event.returnValue = '';
  }

  function setState(state) {
    document.body.dataset.state = state;
    // The screen itself shows what the program does (its progress counter
    // while it computes); the line only says when it has ended.
    status.textContent = state === 'ended' ? 'Terminado' : '';
    if (state === 'ended') {
      window.removeEventListener('beforeunload', holdSession);
    } else if (state !== 'loading') {
      window.addEventListener('beforeunload', holdSession);
    }
  }

  // The program's end, by itself or by a failure of the page: the final
  // screen stays, the focus with it (not on the button, which the next
  // Enter would press).
  function showEnd() {
    setState('ended');
    ended.hidden = false;
    if (!help.open) canvas.focus();
  }

  function newRun() { location.reload(); }

  function toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (stage.requestFullscreen) {
      stage.requestFullscreen().catch(() => {});
    }
    canvas.focus();
  }

  // In the page's full screen every key, the browser's reserved ones
  // included, goes to the page where the browser offers it.
  function fullScreenChanged() {
    const keyboard = navigator.keyboard;
    if (!keyboard || !keyboard.lock) return;
    if (document.fullscreenElement) {
      keyboard.lock().catch(() => {});
    } else {
      keyboard.unlock();
    }
  }

  function push(event) {
    queue.push(event);
    if (wake) { const resolve = wake; wake = null; resolve(); }
  }

  function keyDown(event) {
    startAudio();
    // The help's keys are the help's own (Esc closes it).
    if (help.open) return;
    const state = document.body.dataset.state;
    if (state === 'ended') {
      if (event.code === 'F2' && !event.repeat) {
        event.preventDefault();
        newRun();
      }
      return;
    }
    if (state === 'loading') return;
    if (event.altKey && (event.code === 'Enter' || event.code === 'NumpadEnter')) {
      event.preventDefault();
      if (!event.repeat) toggleFullScreen();
      return;
    }
    // The system's own key: the program has none such.
    if (event.metaKey) return;
    event.preventDefault();
    // AltGr (Ctrl+Alt on some systems) types the layout's third characters:
    // those are text, not Alt combinations.
    const altGraph = event.getModifierState && event.getModifierState('AltGraph');
    let code = event.key === 'Cancel' ? kCancel : (usb[event.code] || 0);
    if (event.shiftKey) code |= kShift;
    if (event.ctrlKey && !altGraph) code |= kCtrl;
    if (event.altKey && !altGraph) code |= kAlt;
    if (event.getModifierState && event.getModifierState('NumLock')) code |= kNumLock;
    // The character the key typed with the user's layout (a dead key types
    // nothing; the key after it types the composed character).
    const text = [...event.key].length === 1 ? event.key : '';
    push({ code, text });
  }

  // The bell's audio context. A browser takes tens of milliseconds to make
  // the first one of a page (it opens its sound output), so it is made
  // while the program waits for its first key, once the prompt is painted,
  // not in that key's handler. Made without the user's gesture it starts
  // suspended: every key resumes it, as browsers allow sound after a key.
  function prepareAudio() {
    if (audio !== null) return;
    const AudioContext = window.AudioContext || window.webkitAudioContext;
    audio = AudioContext ? new AudioContext() : false;
  }

  function startAudio() {
    prepareAudio();
    if (audio && audio.state === 'suspended') audio.resume().catch(() => {});
  }

  function saveScreenshotName(name) {
    const match = /^talvorin-(\d+)\.png$/.exec(name);
    if (!match) return;
    try {
      const used = JSON.parse(sessionStorage.getItem(storageKey) || '[]');
      if (!used.includes(name)) used.push(name);
      sessionStorage.setItem(storageKey, JSON.stringify(used));
    } catch (error) { /* no storage: numbers start again with the next run */ }
  }

  document.addEventListener('keydown', keyDown, true);
  document.addEventListener('fullscreenchange', fullScreenChanged);
  document.getElementById('fullscreen').addEventListener('click', toggleFullScreen);
  document.getElementById('screenshot').addEventListener('click', () => {
    push({ code: usb.PrintScreen, text: '' });
    canvas.focus();
  });
  document.getElementById('new-run').addEventListener('click', newRun);
  document.getElementById('help-button').addEventListener('click', () => {
    if (help.open) return;
    help.showModal();
    help.scrollTop = 0;  // from its start, though the focus is on its button at the end
  });
  help.addEventListener('close', () => canvas.focus());
  canvas.addEventListener('blur', () => {
    if (document.body.dataset.state !== 'ended' && !help.open) {
      setTimeout(() => canvas.focus(), 0);
    }
  });

  return {
    // Rows firstRow … firstRow + rows − 1 of the picture, in `rgba`.
    present(rgba, width, height, firstRow, rows) {
      if (image === null) image = context.createImageData(width, height);
      image.data.set(rgba, firstRow * width * 4);
      context.putImageData(image, 0, 0, 0, firstRow, width, rows);
    },
    hasKey() { return queue.length > 0; },
    nextKey() { return queue.length > 0 ? queue.shift() : null; },
    keyEvent(timeoutMs) {
      if (queue.length > 0) return Promise.resolve();
      waiting = true;
      setState('waiting');
      if (audio === null) requestAnimationFrame(() => setTimeout(prepareAudio, 0));
      return new Promise((resolve) => {
        wake = resolve;
        if (timeoutMs >= 0) setTimeout(() => { if (wake === resolve) wake = null; resolve(); }, timeoutMs);
      }).then(() => {
        waiting = false;
        setState('running');
      });
    },
    // One turn of the page's event loop: a message, not a timer, so it is
    // not slowed down to the timers' minimum delay.
    nextTurn() {
      return new Promise((resolve) => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => resolve();
        channel.port2.postMessage(0);
      });
    },
    ring() {
      if (!audio) return;
      const now = audio.currentTime;
      const tone = audio.createOscillator();
      const gain = audio.createGain();
      tone.type = 'square';
      tone.frequency.value = 800;
      gain.gain.setValueAtTime(0, now);
      gain.gain.linearRampToValueAtTime(0.15, now + 0.005);
      gain.gain.setValueAtTime(0.15, now + 0.145);
      gain.gain.linearRampToValueAtTime(0, now + 0.15);
      tone.connect(gain).connect(audio.destination);
      tone.start(now);
      tone.stop(now + 0.16);
    },
    download(name, bytes, type) {
      saveScreenshotName(name);
      const link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob([bytes], { type }));
      link.download = name;
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(link.href), 60000);
    },
    programEnded() {
      showEnd();
    },
    // A failure of the page itself (the module stopped).
    aborted(what) {
      document.getElementById('ended-text').textContent = 'El programa se ha detenido: ' + what;
      showEnd();
    },
    get waiting() { return waiting; },
    programStarted() { setState('running'); },
  };
})();

// The screenshot folder holds the names earlier runs of this page gave, so
// that PrtSc goes on with the next number.
Module.preRun = (Module.preRun || []).concat([() => {
  FS.mkdir('/screenshots');
  let used = [];
  try { used = JSON.parse(sessionStorage.getItem('talvorin-screenshots') || '[]'); } catch (e) {}
  for (const name of used) FS.writeFile('/screenshots/' + name, '');
}]);
Module.onRuntimeInitialized = () => {
  Module.talvorinPage.programStarted();
  document.getElementById('screen').focus();
};
Module.onAbort = (what) => Module.talvorinPage.aborted(what);
