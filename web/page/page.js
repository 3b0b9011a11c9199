// The page's side of the browser edition: what the program's browser
// display (src/platform/browser/browser_display.cpp) and file system call
// (Module.talvorinPage), and the page's state around the run the address
// asks for, the dialogue or the explorer. Its parts, each a file of this
// folder: address.js (the run), keyboard.js, mouse.js, screen.js (the canvas and
// the turns while computing), bell.js, downloads.js, explore_form.js,
// energy_slider.js, refusal.js (a refused case in the page's terms),
// spectrum_tables.js (the spectrum's tables beside its diagram).
//
// document.body.dataset.state tells where the program is: "loading",
// "running" (computing or drawing, or looking for a key between steps of
// work), "waiting" (for a key, with no limit, the queue empty)
// and "ended". document.body.dataset.mode is "dialogue", "explore" or
// "spectrum".
//
// While the program runs every key is the program's and is kept from the
// browser (F5 and Ctrl+R do not reload the page, Tab does not move the
// focus, F1 does not open the browser's help); the page keeps Alt+Enter
// for its full screen, and the system keeps its own (the Windows or
// Command key). In full screen the keyboard is locked to the page where
// the browser can do it (the Keyboard Lock API), so that even the
// browser's reserved Ctrl+N, Ctrl+T and Ctrl+W reach the program; holding
// Esc leaves full screen there. The page's help (the toolbar's "Ayuda")
// names all this. A reload or a closed tab during a session asks first;
// the form's start, which says that it ends the session, does not. After
// the end the final screen stays until the user asks for a new run, with
// the button or F2.
'use strict';

Module.talvorinPage = (function () {
  const run = Module.talvorinRun;
  const keyboard = Module.talvorinKeyboard;
  const screen = Module.talvorinScreen;
  const bell = Module.talvorinBell;
  const downloads = Module.talvorinDownloads;
  const exploreForm = Module.talvorinExploreForm;
  const energySlider = Module.talvorinEnergySlider;
  const spectrumTables = Module.talvorinSpectrumTables;
  const canvas = screen.canvas;
  const stage = document.getElementById('stage');
  const status = document.getElementById('status');
  const ended = document.getElementById('ended');
  const help = document.getElementById('help');
  let waiting = false;
  const messages = [];    // what the program wrote on standard error
  document.body.dataset.mode = run.mode;

  // The page's own dialogs (the help, the explorer's form) take the keys
  // while they are open.
  const dialogOpen = () => help.open || exploreForm.open;
  const state = () => document.body.dataset.state;

  // The browser's leave-page confirmation, while a session is under way.
  function holdSession(event) {
    event.preventDefault();
    event.returnValue = '';
  }

  function setState(next) {
    document.body.dataset.state = next;
    // The screen itself shows what the program does (its progress counter
    // while it computes); the line only says when it has ended.
    status.textContent = next === 'ended' ? 'Terminado' : '';
    if (next === 'ended') {
      window.removeEventListener('beforeunload', holdSession);
    } else if (next !== 'loading') {
      window.addEventListener('beforeunload', holdSession);
    }
  }

  // The program's end, by itself or by a failure of the page: the final
  // screen stays, the focus with it (not on the button, which the next
  // Enter would press).
  function showEnd() {
    setState('ended');
    energySlider.disable();
    ended.hidden = false;
    if (!dialogOpen()) canvas.focus();
  }

  // An end before the program opened its screen: a case it refused (its
  // message told by the form's field, refusal.js), or one the page
  // refused.
  function showRefusal(text, detail) {
    document.getElementById('ended-text').textContent = text;
    const shown = document.getElementById('ended-detail');
    shown.textContent = detail;
    shown.hidden = false;
    document.getElementById('new-run').hidden = true;
    showEnd();
  }

  // A new run once every download has started (a reload would drop them).
  function newRun() { downloads.afterAll(() => location.reload()); }

  // Another run, which the user has asked for in the form: the session
  // under way ends without the leave-page question. The address keeps the
  // case, so it can be copied as a link.
  function startRun(fragment) {
    window.removeEventListener('beforeunload', holdSession);
    if (fragment === '') {
      location.assign(location.href.replace(/#.*$/, ''));
    } else {
      // One navigation, the reload, at the new address: setting the hash
      // would first change the address within this document (hashchange)
      // and only then start anew.
      if (location.hash !== '#' + fragment) history.pushState(null, '', '#' + fragment);
      location.reload();
    }
  }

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
    const lock = navigator.keyboard;
    if (!lock || !lock.lock) return;
    if (document.fullscreenElement) {
      lock.lock().catch(() => {});
    } else {
      lock.unlock();
    }
  }

  function keyDown(event) {
    bell.keyPressed();
    // The help's and the form's keys are their own (Esc closes them).
    if (dialogOpen()) return;
    if (state() === 'ended') {
      if (event.code === 'F2' && !event.repeat && !document.getElementById('new-run').hidden) {
        event.preventDefault();
        newRun();
      }
      return;
    }
    if (state() === 'loading') return;
    if (event.altKey && (event.code === 'Enter' || event.code === 'NumpadEnter')) {
      event.preventDefault();
      if (!event.repeat) toggleFullScreen();
      return;
    }
    // The system's own key: the program has none such.
    if (event.metaKey) return;
    event.preventDefault();
    keyboard.push(keyboard.eventOf(event));
  }

  document.addEventListener('keydown', keyDown, true);
  // The mouse on the screen, while the program runs and no dialog of the
  // page's is open: the views that take it (the explorer, the diagram) read
  // it, the dialogue drops it.
  Module.talvorinMouse.attach(canvas, keyboard.push,
    () => !dialogOpen() && state() !== 'ended' && state() !== 'loading');
  document.addEventListener('fullscreenchange', fullScreenChanged);
  document.getElementById('fullscreen').addEventListener('click', toggleFullScreen);
  document.getElementById('screenshot').addEventListener('click', () => {
    keyboard.pushKey('PrintScreen');
    canvas.focus();
  });
  document.getElementById('new-run').addEventListener('click', newRun);
  document.getElementById('help-button').addEventListener('click', () => {
    if (help.open) return;
    help.showModal();
    help.scrollTop = 0;  // from its start, though the focus is on its button at the end
  });
  help.addEventListener('close', () => canvas.focus());
  exploreForm.attach({
    run,
    sessionEnded: () => state() === 'ended',
    startRun,
    closed: () => canvas.focus(),
  });
  spectrumTables.attach({ download: (name, bytes, type) => downloads.add(name, bytes, type) });
  energySlider.attach({
    keyboard,
    taking: () => state() === 'running' || state() === 'waiting',
    released: () => canvas.focus(),
  });
  // A new address typed or pasted into this page's tab: its run.
  window.addEventListener('hashchange', () => location.reload());
  canvas.addEventListener('blur', () => {
    if (state() !== 'ended' && !dialogOpen()) setTimeout(() => canvas.focus(), 0);
  });

  return {
    present: screen.present,
    nextTurn: screen.nextTurn,
    hasKey: keyboard.hasKey,
    nextKey: keyboard.nextKey,
    // Resolves when a key is queued, or after `timeoutMs` (−1: no limit);
    // meanwhile the program waits.
    // A wait with a limit is the program looking for a key between two
    // steps of work (the explorer's ladder filled a state at a time): it
    // is still running, and the page says so; it waits only without one.
    keyEvent(timeoutMs) {
      // The spectrum's tables are written before its diagram waits.
      if (run.mode === 'spectrum') spectrumTables.read();
      if (keyboard.hasKey()) return Promise.resolve();
      if (timeoutMs >= 0) return keyboard.whenKey(timeoutMs);
      waiting = true;
      setState('waiting');
      bell.prepareSoon();
      return keyboard.whenKey(timeoutMs).then(() => {
        waiting = false;
        setState('running');
      });
    },
    ring: bell.ring,
    download(name, bytes, type) { downloads.add(name, bytes, type); },
    programEnded() { showEnd(); },
    // A failure of the page itself (the module stopped).
    aborted(what) {
      document.getElementById('ended-text').textContent = 'El programa se ha detenido: ' + what;
      showEnd();
    },
    get waiting() { return waiting; },
    // The explorer's state as its fragment (explore&potential=1&…&step=…),
    // after each frame that changed it: the address follows in place of
    // the page's history entry, never adding one, so that Back leaves the
    // page as before and the address bar is the link to the screen. The
    // form's case follows too.
    followLink(fragment) {
      if (location.hash !== '#' + fragment) history.replaceState(history.state, '', '#' + fragment);
      const values = [];
      for (const item of fragment.split('&').slice(1)) {
        const equals = item.indexOf('=');
        values.push(equals < 0 ? [item, null] : [item.slice(0, equals), item.slice(equals + 1)]);
      }
      run.values = values;
    },
    programStarted() { setState('running'); },
    // What the program writes on standard error, also kept for the page.
    error(text) {
      messages.push(text);
      console.warn(text);
    },
    // main() has returned or is waiting for the page. Returned before it
    // opened its screen, the program has refused its case, with its
    // message; an address the page does not take has started no program.
    mainReturned() {
      if (screen.presented || state() === 'ended') return;
      const spectrum = run.mode === 'spectrum';
      const formButton = spectrum ? '«Espectro…»' : '«Explorar…»';
      if (run.refused !== undefined) {
        const names = run.names.join(', ');
        showRefusal(spectrum ? 'El enlace no es un caso del espectro:'
          : 'El enlace no es un caso del explorador:',
        `«${run.refused}» no es uno de sus parámetros (${names}). ${formButton} abre el ` +
          'formulario del caso.');
      } else {
        showRefusal(spectrum ? 'El espectro no ha empezado:' : 'El explorador no ha empezado:',
          `${Module.talvorinRefusal.describe(messages.join('\n'), exploreForm.label)} ` +
          `${formButton} abre el formulario del caso.`);
      }
    },
  };
})();

Module.printErr = (text) => Module.talvorinPage.error(text);

// The screenshot folder holds the names earlier runs of this page gave, so
// that PrtSc goes on with the next number.
Module.preRun = (Module.preRun || []).concat([() => {
  FS.mkdir('/screenshots');
  Module.talvorinSpectrumTables.prepare();
  for (const name of Module.talvorinDownloads.screenshotNames()) {
    FS.writeFile('/screenshots/' + name, '');
  }
}]);
Module.onRuntimeInitialized = () => {
  Module.talvorinPage.programStarted();
  document.getElementById('screen').focus();
};
Module.postRun = (Module.postRun || []).concat([() => Module.talvorinPage.mainReturned()]);
Module.onAbort = (what) => Module.talvorinPage.aborted(what);
