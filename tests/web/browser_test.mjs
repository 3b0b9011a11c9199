// The browser edition in a real browser: the built page opened from disk in
// Debian's chromium, typed into key by key, against the native program
// given the same keys. Each test waits for the page to say that the program
// waits for a key (or has ended), never for a time.
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import {
  Browser, canvasNumbers, decodePng, differences, explorerArguments, filesIn, kWidth,
  nativeExplorerRefusal, nativeExplorerStandardError, nativeSpectrumCsv, runNative,
  runNativeExplorer, runNativeSpectrum,
} from './session.mjs';

// The hydrogen ground state as the README's session types it, up to the
// zoom question.
const kDefault = '\n1\n1\n0\n-0.5\n20\n';
// From the zoom question to the question about another calculation: no
// zoom, no new energy, a key after the density plot.
const kToAnother = '\n\nx';

let browser;
before(async () => { browser = await Browser.launch(); });
after(async () => { await browser.close(); });

// The canvas must show the native picture; the one place allowed to differ
// is the line editor's cursor mark, which the canvas shows and a
// screenshot leaves out: one 8 × 8 cell whose pixels (all, or rows 4 … 7 in
// insert mode) are the picture's colour numbers exclusive-ored with the
// text colour.
function assertSameScreen(rgba, png, what) {
  const picture = decodePng(png);
  const differing = differences(rgba, picture);
  if (differing.length === 0) return;
  const cells = new Set(differing.map(([x, y]) => `${x >> 3},${y >> 3}`));
  assert.equal(cells.size, 1, `${what}: the canvas differs in cells ${[...cells].slice(0, 8)}`);
  const [column, row] = [...cells][0].split(',').map(Number);
  const shown = canvasNumbers(rgba, picture.palette);
  const at = (x, y) => (row * 8 + y) * kWidth + column * 8 + x;
  const mark = shown[at(0, 7)] ^ picture.numbers[at(0, 7)];
  assert.notEqual(mark, 0, `${what}: the cursor cell's bottom row is not marked`);
  const firstMarkedRow = shown[at(0, 0)] === picture.numbers[at(0, 0)] ? 4 : 0;
  for (let y = 0; y < 8; ++y) {
    for (let x = 0; x < 8; ++x) {
      const expected = picture.numbers[at(x, y)] ^ (y >= firstMarkedRow ? mark : 0);
      assert.equal(shown[at(x, y)], expected, `${what}: cursor cell pixel ${x},${y}`);
    }
  }
}

// The results file with its first line (the date and time of the run) left
// out.
function withoutDateLine(bytes) {
  const text = Buffer.from(bytes);
  const end = text.indexOf('\r\n');
  assert.ok(end > 0, 'the results file has a first line');
  assert.match(text.toString('latin1', 0, end), /^\d\d-\d\d-\d{4} {4}\d\d:\d\d:\d\d$/);
  return text.subarray(end);
}

describe('the default session', () => {
  let session;
  let native;
  before(async () => {
    native = runNative(`${kDefault}{PrtSc}${kToAnother}\nresultado.txt\n`);
    session = await browser.open();
  });
  after(async () => { await session.close(); });

  // How soon is a figure of bench/web/session_bench.mjs, not of a test.
  test('the first prompt shows, and the page has no error', async () => {
    assert.equal(await session.state(), 'waiting');
    assert.deepEqual(session.errors, []);
  });

  test('typed key by key, the zoom question shows the native pixels', async () => {
    await session.type(kDefault);
    assertSameScreen(await session.canvas(), readFileSync(join(native, 'talvorin-001.png')),
      'zoom question');
  });

  test('PrtSc downloads the native screenshot, byte for byte', async () => {
    await session.press({ name: 'PrtSc' });
    const png = await session.download('talvorin-001.png');
    assert.deepEqual(png, readFileSync(join(native, 'talvorin-001.png')));
    assert.equal(await session.state(), 'waiting');
  });

  test('the results file downloads under the typed name, as the native one', async () => {
    await session.type(`${kToAnother}\nresultado.txt\n`);
    assert.equal(await session.state(), 'ended');
    const file = await session.download('resultado.txt');
    assert.deepEqual(withoutDateLine(file),
      withoutDateLine(readFileSync(join(native, 'resultado.txt'))));
    assert.deepEqual(session.downloadedNames(), ['resultado.txt', 'talvorin-001.png']);
  });

  test('after the end the page offers a new run, and the screenshot numbers go on',
    async () => {
      assert.equal(await session.page.$eval('#ended', (panel) => panel.hidden), false);
      await session.restart(() => session.page.click('#new-run'));
      assert.equal(await session.state(), 'waiting');
      await session.page.click('#screenshot');
      await session.download('talvorin-002.png');
    });
});

// Keys the browser has shortcuts for are the program's while it runs:
// Ctrl+R (Ins), Ctrl+N (End), Ctrl+T (the function-key line) and F5 (no
// use at a prompt, a key like any other at the key wait) give the native
// screen and results file, and the page keeps every key from the browser.
describe('the browser\'s shortcut keys', () => {
  function recordKeyDowns() {
    window.keyDowns = [];
    // After the page's own handler, which listens in the capture phase.
    window.addEventListener('keydown', (event) => {
      window.keyDowns.push({ code: event.code, ctrl: event.ctrlKey,
        prevented: event.defaultPrevented });
    });
  }

  test('Ctrl+R, Ctrl+N, Ctrl+T and F5 reach the program and not the browser', async () => {
    // 5, Home, insert mode, 1 before it, End, F5 (nothing), 1: 151 points.
    const keys = '5{Home}{Ctrl+R}1{Ctrl+N}{F5}1\n{Ctrl+T}1';
    const rest = '\n1\n0\n-0.5\n20\n\n\n{F5}\nteclas.txt\n';
    const native = runNative(`${keys}{PrtSc}${rest}`);
    const session = await browser.open({ beforeLoad: recordKeyDowns });
    try {
      await session.type(keys);
      assertSameScreen(await session.canvas(), readFileSync(join(native, 'talvorin-001.png')),
        'the function-key line at the potential prompt');
      await session.type(rest);
      assert.equal(await session.state(), 'ended');
      assert.deepEqual(withoutDateLine(await session.download('teclas.txt')),
        withoutDateLine(readFileSync(join(native, 'teclas.txt'))));
      const keyDowns = await session.page.evaluate(() => window.keyDowns);
      const shortcuts = keyDowns.filter(({ code, ctrl }) =>
        code === 'F5' || (ctrl && ['KeyR', 'KeyN', 'KeyT'].includes(code)));
      assert.deepEqual(shortcuts.map(({ code }) => code), ['KeyR', 'KeyN', 'F5', 'KeyT', 'F5']);
      assert.deepEqual(keyDowns.filter(({ prevented }) => !prevented), [],
        'keys left to the browser');
      assert.deepEqual(session.errors, []);
    } finally {
      await session.close();
    }
  });

  // In the page's full screen the keyboard is locked to the page, so that
  // the browser's reserved keys (Ctrl+N, Ctrl+T, Ctrl+W) reach it too; out
  // of full screen it is given back.
  test('full screen locks the keyboard to the page', async () => {
    function recordLocks() {
      window.keyboardLocks = [];
      if (!navigator.keyboard) return;
      const lock = navigator.keyboard.lock.bind(navigator.keyboard);
      const unlock = navigator.keyboard.unlock.bind(navigator.keyboard);
      navigator.keyboard.lock = (...keys) => { window.keyboardLocks.push('lock'); return lock(...keys); };
      navigator.keyboard.unlock = () => { window.keyboardLocks.push('unlock'); unlock(); };
    }
    const session = await browser.open({ beforeLoad: recordLocks });
    try {
      assert.ok(await session.page.evaluate(() => Boolean(navigator.keyboard?.lock)),
        'this chromium has the Keyboard Lock API');
      await session.press({ name: 'Alt+Enter' });
      await session.page.waitForFunction(() => window.keyboardLocks.length === 1, { timeout: 0 });
      await session.press({ name: 'Alt+Enter' });
      await session.page.waitForFunction(() => window.keyboardLocks.length === 2, { timeout: 0 });
      assert.deepEqual(await session.page.evaluate(() => window.keyboardLocks), ['lock', 'unlock']);
    } finally {
      await session.close();
    }
  });
});

// A session under way is not lost without a word: a reload or a closed tab
// asks first (the browser's leave-page dialog), and not once the run has
// ended.
describe('leaving the page', () => {
  test('a reload or a close during a session asks first; after the end it does not', async () => {
    const session = await browser.open();
    const dialogs = [];
    session.page.on('dialog', (dialog) => {
      dialogs.push(dialog.type());
      dialog.dismiss();
    });
    try {
      await session.type('12');
      const typed = await session.canvas();
      // Dismissed, the reload does not happen: the session goes on.
      await session.page.evaluate(() => location.reload());
      assert.deepEqual(dialogs, ['beforeunload']);
      assert.equal(await session.state(), 'waiting');
      assert.deepEqual(await session.canvas(), typed);
      const asked = new Promise((resolve) => session.page.once('dialog', resolve));
      await session.page.close({ runBeforeUnload: true });
      await asked;
      assert.deepEqual(dialogs, ['beforeunload', 'beforeunload']);
      assert.equal(session.page.isClosed(), false);
      // The break, then the closing key: the end.
      await session.type('{Ctrl+C}x');
      assert.equal(await session.state(), 'ended');
      await session.restart(() => session.page.evaluate(() => location.reload()));
      assert.equal(await session.state(), 'waiting');
      assert.deepEqual(dialogs, ['beforeunload', 'beforeunload']);
    } finally {
      await session.close();
    }
  });
});

// After the end the final screen stays: Enter (or any other key) does not
// start a new run; the button or F2, which the page names, do.
describe('the end', () => {
  test('Enter keeps the final screen; F2 starts a new run', async () => {
    // Counts the page's unloads where a reload keeps the count: a reload
    // asked for runs beforeunload at once, before the next key is sent.
    function countLeaving() {
      window.addEventListener('beforeunload', () => {
        sessionStorage.setItem('leaving', String(Number(sessionStorage.getItem('leaving')) + 1));
      });
    }
    const leaving = () => session.page.evaluate(() => Number(sessionStorage.getItem('leaving')));
    const native = runNative(`${kDefault}${kToAnother}\n{PrtSc}\n`);
    const session = await browser.open({ beforeLoad: countLeaving });
    try {
      await session.type(`${kDefault}${kToAnother}\n\n`);
      assert.equal(await session.state(), 'ended');
      const final = await session.canvas();
      assertSameScreen(final, readFileSync(join(native, 'talvorin-001.png')), 'the final screen');
      assert.equal(await session.page.evaluate(() => document.activeElement.id), 'screen');
      assert.match(await session.page.$eval('#ended', (panel) => panel.textContent), /F2/);
      for (const key of ['Enter', 'Space', 'x']) await session.page.keyboard.press(key);
      assert.equal(await leaving(), 0);
      assert.equal(await session.state(), 'ended');
      assert.deepEqual(await session.canvas(), final);
      await session.restart(() => session.page.keyboard.press('F2'));
      assert.equal(await session.state(), 'waiting');
      assert.equal(await leaving(), 1);
    } finally {
      await session.close();
    }
  });
});

// The help, from the toolbar: what the program is, its keys, the
// downloads. While it is open the keys are the help's; Esc closes it and
// gives the keyboard back to the program.
describe('the help', () => {
  test('opens from the toolbar, names the keys and closes with Esc', async () => {
    const session = await browser.open();
    try {
      const before = await session.canvas();
      await session.page.click('#help-button');
      assert.equal(await session.page.$eval('#help', (help) => help.open), true);
      const text = await session.page.$eval('#help', (help) => help.textContent);
      for (const named of ['Numerov', 'Ctrl+R', 'Ctrl+N', 'Ctrl+T', 'F5', 'Esc', 'Alt+Intro',
        'ImprPant', 'talvorin-001.png', 'Bad file name', 'F2', 'Explorar', 'RePág', 'Mayús+Tab',
        '#explore&potential=3', 'Espectro', 'Grotrian', '#spectrum&potential=3']) {
        assert.ok(text.includes(named), `the help does not name ${named}`);
      }
      // Every line of it, the example link too, inside the help's box.
      const overflowing = await session.page.$eval('#help', (help) => {
        const box = help.getBoundingClientRect();
        const out = [...help.querySelectorAll('p, li, td, code')].filter((element) =>
          [...element.getClientRects()].some((line) => line.right > box.right));
        return [help.scrollWidth > help.clientWidth, out.map((element) => element.textContent)];
      });
      assert.deepEqual(overflowing, [false, []], 'text runs past the help\'s edge');
      await session.page.keyboard.press('7');
      assert.deepEqual(await session.canvas(), before, 'a key reached the program under the help');
      // Esc closes it; its close event, a task of its own after, gives the
      // focus back to the screen: both are waited for.
      await session.page.keyboard.press('Escape');
      await session.page.waitForFunction(() => !document.getElementById('help').open &&
        document.activeElement.id === 'screen', { timeout: 0 });
      const native = runNative('7{PrtSc}x');
      await session.type('7');
      assertSameScreen(await session.canvas(), readFileSync(join(native, 'talvorin-001.png')),
        'the key after the help');
    } finally {
      await session.close();
    }
  });
});

// Sessions that end at a key wait of the program: the canvas there is the
// native program's screen at the same key, then a key ends the run.
const kKeyWaits = [
  // A division by zero inside the potential: the report and its key wait.
  { name: 'a run-time error is reported with its key wait', keys: '\n3\n1\n1\n0\n1\n0\n-0.5\n20\n' },
  // A folder that does not exist: "Path not found", and no download.
  { name: 'a bad file name gives the native report', keys: `${kDefault}${kToAnother}\nnohay/x.txt\n` },
  // The new-energy loop: a negative energy asks the radius again and
  // integrates anew, up to the zoom question.
  { name: 'the new-energy loop', keys: `${kDefault}\n-0.125\n30\n`, endKeys: '\n\nx\n\n' },
  // A point array past its limits: "Overflow" before any potential.
  { name: 'an oversized point count is reported', keys: '100000\n' },
  // The line editor's keys, the cursor in insert mode at the end.
  { name: 'editing keys at a prompt', keys: '125{Left}{Backspace}{End}7{Home}{Del}{Ins}{Right}',
    endKeys: '{Esc}\n1\n1\n0\n-0.5\n20\n\n\nx\n\n' },
  // é typed as a Spanish keyboard does, with its dead key.
  { name: 'an accented key', keys: `${kDefault}${kToAnother}\nsé`, endKeys: '\n\n' },
];

describe('key waits', () => {
  for (const { name, keys, endKeys = 'x' } of kKeyWaits) {
    test(name, async () => {
      const native = runNative(`${keys}{PrtSc}${endKeys}`);
      const session = await browser.open();
      try {
        await session.type(keys);
        assert.equal(await session.state(), 'waiting');
        assertSameScreen(await session.canvas(), readFileSync(join(native, 'talvorin-001.png')),
          name);
        await session.type(endKeys);
        assert.equal(await session.state(), 'ended');
        assert.deepEqual(session.downloadedNames(),
          filesIn(native).filter((file) => !file.endsWith('.png')));
        assert.deepEqual(session.errors, []);
      } finally {
        await session.close();
      }
    });
  }
});

describe('break', () => {
  for (const breakKey of ['{Ctrl+C}', '{Ctrl+Break}']) {
    test(`${breakKey} at a prompt ends the run as natively`, async () => {
      const keys = `\n1\n1${breakKey}`;
      const native = runNative(`${keys}{PrtSc}x`);
      const session = await browser.open();
      try {
        await session.type(keys);
        const waits = existsSync(join(native, 'talvorin-001.png'));
        assert.equal(await session.state(), waits ? 'waiting' : 'ended');
        if (waits) {
          assertSameScreen(await session.canvas(),
            readFileSync(join(native, 'talvorin-001.png')), breakKey);
          await session.press({ text: 'x' });
          assert.equal(await session.state(), 'ended');
        }
      } finally {
        await session.close();
      }
    });
  }
});

// The bell: the page's Web Audio tone, started by the first key. Each key
// the line editor refuses rings once; an accepted key does not.
describe('the bell', () => {
  // Counts the tones the page starts.
  function countTones() {
    window.tonesStarted = 0;
    const create = AudioContext.prototype.createOscillator;
    AudioContext.prototype.createOscillator = function () {
      const tone = create.call(this);
      const start = tone.start.bind(tone);
      tone.start = (...when) => { ++window.tonesStarted; start(...when); };
      return tone;
    };
  }
  const kCases = [
    { keys: '{Alt+X}', tones: 1 },        // an Alt combination means nothing to the editor
    { keys: '{Shift+Tab}', tones: 1 },    // nor does Shift+Tab
    { keys: '{Alt+X}7{Alt+Q}', tones: 2 },
    { keys: '12', tones: 0 },             // digits are typed
  ];
  for (const { keys, tones } of kCases) {
    test(`${keys} rings ${tones} times`, async () => {
      const session = await browser.open({ beforeLoad: countTones });
      try {
        await session.type(keys);
        assert.equal(await session.page.evaluate(() => window.tonesStarted), tones);
      } finally {
        await session.close();
      }
    });
  }

  // The bell's audio context is made while the program waits for its first
  // key, so that key's handler does not wait for the browser to open its
  // sound output; under the rule that sound needs the user's gesture (which
  // a page opened by the browser itself may already have) the first key
  // lets it run.
  test('the first key lets the bell sound', async () => {
    function keepContexts() {
      window.contexts = [];
      const Original = window.AudioContext;
      window.AudioContext = class extends Original {
        constructor(...options) {
          super(...options);
          window.contexts.push(this);
        }
      };
    }
    const strict = await Browser.launch({ soundNeedsGesture: true });
    try {
      const session = await strict.open({ beforeLoad: keepContexts });
      await session.page.waitForFunction(() => window.contexts.length === 1, { timeout: 0 });
      await session.type('1');
      await session.page.waitForFunction(() => window.contexts[0].state === 'running',
                                         { timeout: 0 });
      assert.equal(await session.page.evaluate(() => window.contexts.length), 1);
      await session.close();
    } finally {
      await strict.close();
    }
  });
});

describe('the page', () => {
  // While the 16383-point integration runs, the program hands the page its
  // progress at each turn it gives the page, and the page never lets more
  // than four turns go by without an animation frame (after three without
  // one the next turn waits for it), so the progress is seen on a fast
  // machine as on a busy one. The page's clock runs a thousand times fast
  // here, as on a machine that much slower: a frame is then due at every
  // turn the program can give (each 32nd step of the integration), so the
  // count of turns follows the count of steps, not this machine's speed.
  test('paints while the program computes', async () => {
    function recordTurns() {
      window.computing = [];
      const running = () => document.body?.dataset.state === 'running';
      const now = performance.now.bind(performance);
      const origin = now();
      performance.now = () => origin + (now() - origin) * 1000;
      const put = CanvasRenderingContext2D.prototype.putImageData;
      CanvasRenderingContext2D.prototype.putImageData = function (...args) {
        if (running()) window.computing.push('picture');
        return put.apply(this, args);
      };
      const post = MessagePort.prototype.postMessage;
      MessagePort.prototype.postMessage = function (...args) {
        if (running()) window.computing.push('turn');
        return post.apply(this, args);
      };
      const frame = () => {
        if (running()) window.computing.push('frame');
        requestAnimationFrame(frame);
      };
      requestAnimationFrame(frame);
    }
    const session = await browser.open({ beforeLoad: recordTurns });
    try {
      await session.type('16383\n1\n1\n0\n-0.5\n20\n');
      const events = await session.page.evaluate(() => window.computing);
      const count = (name) => events.filter((event) => event === name).length;
      assert.ok(count('turn') >= 100, `${count('turn')} turns while computing`);
      assert.ok(count('picture') >= count('turn'),
        `${count('picture')} pictures in ${count('turn')} turns`);
      let turnsWithoutFrame = 0;
      for (const event of events) {
        if (event === 'frame') turnsWithoutFrame = 0;
        if (event === 'turn') {
          ++turnsWithoutFrame;
          assert.ok(turnsWithoutFrame <= 4, 'five turns without a frame');
        }
      }
      assert.deepEqual(session.errors, []);
    } finally {
      await session.close();
    }
  });

  // The same file from a plain static web server (no special headers).
  test('runs from a web server as from disk', async () => {
    const server = createServer((request, response) => {
      response.writeHead(200, { 'Content-Type': 'text/html' });
      response.end(readFileSync(process.env.TALVORIN_PAGE));
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    const native = runNative(`${kDefault}{PrtSc}${kToAnother}\n\n`);
    const session = await browser.open({
      url: `http://127.0.0.1:${server.address().port}/talvorin.html`,
    });
    try {
      await session.type(kDefault);
      assertSameScreen(await session.canvas(), readFileSync(join(native, 'talvorin-001.png')),
        'zoom question');
    } finally {
      await session.close();
      server.close();
    }
  });

  // The button enters full screen (it is not shown there); Alt+Enter
  // switches both ways.
  test('the button and Alt+Enter switch full screen, and the program sees no key', async () => {
    const session = await browser.open();
    try {
      const fullScreen = () => session.page.evaluate(() => document.fullscreenElement?.id ?? null);
      const before = await session.canvas();
      await session.page.click('#fullscreen');
      await session.page.waitForFunction(() => document.fullscreenElement !== null);
      assert.equal(await fullScreen(), 'stage');
      await session.press({ name: 'Alt+Enter' });
      await session.page.waitForFunction(() => document.fullscreenElement === null);
      await session.press({ name: 'Alt+Enter' });
      await session.page.waitForFunction(() => document.fullscreenElement !== null);
      assert.equal(await fullScreen(), 'stage');
      assert.deepEqual(await session.canvas(), before);
      assert.equal(await session.state(), 'waiting');
      assert.equal(await session.page.evaluate(() => document.activeElement.id), 'screen');
    } finally {
      await session.close();
    }
  });
});

// The explorer in the page: started by the address's fragment or by the
// toolbar's form, through the program's own command line; its keys, typed
// key by key, and its slider give the native explorer's pictures.

// Sodium's case as the form makes it, and as the README's and the help's
// link gives it, on the guide's grid just below the 3s.
const kSodium = 'explore&potential=3&z=11&h=1.6644&d=0.584&n=11&l=0';
const kSodium3s = `${kSodium}&points=4000&rmax=20&e=-0.2`;
const kHydrogen = 'explore&potential=1';

// The page's pictures (PrtSc's downloads) against the native explorer's
// for the same keys, byte for byte.
async function assertSamePictures(session, native, what) {
  const pictures = filesIn(native).filter((name) => name.endsWith('.png'));
  assert.ok(pictures.length > 0, `${what}: the native explorer took no picture`);
  for (const name of pictures) {
    assert.deepEqual(await session.download(name), readFileSync(join(native, name)),
      `${what}: ${name}`);
  }
  assert.deepEqual(session.downloadedNames().filter((name) => name.endsWith('.png')), pictures);
}

describe('the explorer', () => {
  test('a link opens the explorer on its case, with the native screen', async () => {
    const native = runNativeExplorer(explorerArguments(kSodium3s), '{PrtSc}{Enter}{PrtSc}{Esc}');
    const session = await browser.open({ fragment: kSodium3s });
    try {
      assert.equal(await session.state(), 'waiting');
      assert.equal(await session.page.evaluate(() => document.body.dataset.mode), 'explore');
      assertSameScreen(await session.canvas(), readFileSync(join(native, 'talvorin-001.png')),
        'sodium\'s case');
      await session.type('{PrtSc}{Enter}{PrtSc}{Esc}');
      assert.equal(await session.state(), 'ended');
      await assertSamePictures(session, native, 'sodium\'s case');
      // Ended, the explorer's slider is gone and moves nothing.
      assert.deepEqual(await session.page.$eval('#energy-slider', (slider) =>
        [getComputedStyle(slider).visibility, slider.disabled]), ['hidden', true]);
      assert.deepEqual(session.errors, []);
    } finally {
      await session.close();
    }
  });

  // Every key of the explorer, each waited for, with a picture after most;
  // and none of them left to the browser (Tab does not move the focus, F1
  // opens no help of the browser's, PgUp/PgDn and the arrows scroll
  // nothing).
  test('its keys, typed key by key, give the native pictures and reach only the program',
    async () => {
      function recordKeyDowns() {
        window.keyDowns = [];
        window.addEventListener('keydown', (event) => {
          window.keyDowns.push({ code: event.code, prevented: event.defaultPrevented });
        });
      }
      const script = '{PrtSc}{Up}{Up}{Up}{PrtSc}{PgUp}{Down}{PrtSc}{PgDn}{PgDn}{Up}{PrtSc}' +
        '{Tab}{PrtSc}{Tab}{Shift+Tab}{PrtSc}{Enter}{PrtSc}{Right}{PrtSc}{Tab}{Left}{PrtSc}' +
        'd{PrtSc}dv{PrtSc}v{F1}{PrtSc}{F1}e-0.3{PrtSc}\n{PrtSc}r2001{PrtSc}\n60\n{PrtSc}{Esc}';
      const native = runNativeExplorer(explorerArguments(kHydrogen), script);
      const session = await browser.open({ fragment: kHydrogen, beforeLoad: recordKeyDowns });
      try {
        await session.type(script);
        assert.equal(await session.state(), 'ended');
        await assertSamePictures(session, native, 'the explorer\'s keys');
        const keyDowns = await session.page.evaluate(() => window.keyDowns);
        const codes = new Set(keyDowns.map(({ code }) => code));
        for (const code of ['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'PageUp',
          'PageDown', 'Tab', 'F1', 'Escape', 'Enter', 'KeyD', 'KeyV', 'KeyE', 'KeyR',
          'PrintScreen']) {
          assert.ok(codes.has(code), `${code} was not pressed`);
        }
        assert.deepEqual(keyDowns.filter(({ prevented }) => !prevented), [],
          'keys left to the browser');
        assert.equal(await session.page.evaluate(() => document.activeElement.id), 'screen');
        assert.deepEqual(session.errors, []);
      } finally {
        await session.close();
      }
    });

  // The mouse on the canvas gives the native pictures of the same mouse
  // events in a key script (which are those of the keys that do the same):
  // a click on 2s's rung (Tab), on 1s's label (Shift+Tab), the wheel (Up,
  // Down), a drag on the energy axis (a step a pixel); the diagram's level
  // opened by a click. Tab first: the ladder is in from then on.
  test('the mouse on the canvas gives the native pictures', async () => {
    const script = '{Tab}{Shift+Tab}{PrtSc}{Click 494,96}{PrtSc}{Click 540,143}{PrtSc}' +
      '{Wheel+2}{PrtSc}{Wheel-1 100,60}{PrtSc}{Drag 8,100 8,88}{PrtSc}' +
      'G{PrtSc}{Click 100,100}{PrtSc}{Esc}';
    const native = runNativeExplorer(explorerArguments(kHydrogen), script);
    const session = await browser.open({ fragment: kHydrogen });
    try {
      await session.type(script);
      assert.equal(await session.state(), 'ended');
      await assertSamePictures(session, native, 'the mouse');
      assert.deepEqual(session.errors, []);
    } finally {
      await session.close();
    }
  });

  // The address follows the explorer's state as its keys change it (L, E,
  // the step, what is drawn), in place of the page's entry of the history:
  // it names what the native O writes, and a fresh page opened on it
  // shows that very screen.
  for (const [what, script] of [['Up, Up, Right', '{Up}{Up}{Right}'],
    ['the next state, PgDn, |P|², no potential, the whole radius', '{Tab}{PgDn}{Down}dvt']]) {
    test(`the address reopens the screen after ${what}`, async () => {
      const session = await browser.open({ fragment: kHydrogen });
      let fragment;
      let shown;
      try {
        const entries = await session.page.evaluate(() => history.length);
        await session.type(script);
        fragment = (await session.page.evaluate(() => location.hash)).slice(1);
        assert.equal(await session.page.evaluate(() => history.length), entries,
          'the address changed the history');
        shown = await session.canvas();
        assert.deepEqual(session.errors, []);
      } finally {
        await session.close();
      }
      assert.equal(nativeExplorerStandardError(explorerArguments(kHydrogen), `${script}O{Esc}`),
        `talvorin explore ${explorerArguments(fragment).join(' ')}\n`);
      const reopened = await browser.open({ fragment });
      try {
        assert.equal(await reopened.page.evaluate(() => location.hash), '#' + fragment);
        assert.ok(Buffer.from(await reopened.canvas()).equals(Buffer.from(shown)),
          `the screen of #${fragment} differs`);
        assert.deepEqual(reopened.errors, []);
      } finally {
        await reopened.close();
      }
    });
  }

  // C hands the case on the screen to the dialogue, its answers typed
  // first, in the page as natively: the zoom question over the state's
  // plot, then the dialogue to its end with the page's keys.
  test('C hands the case to the dialogue', async () => {
    const script = 'c{PrtSc}\n\nx\n\n';
    const native = runNativeExplorer(explorerArguments(kHydrogen), script);
    const session = await browser.open({ fragment: kHydrogen });
    try {
      await session.type(script);
      assert.equal(await session.state(), 'ended');
      await assertSamePictures(session, native, 'the case handed to the dialogue');
      assert.deepEqual(session.errors, []);
    } finally {
      await session.close();
    }
  });

  // The slider beside the screen, dragged with the mouse: each mark up is
  // one Up key, each mark down one Down key, and the screen is the native
  // explorer's after as many presses; let go, it is back in the middle.
  test('the energy slider moves E as the arrow keys do', async () => {
    function recordMarks() {
      window.sliderMarks = [];
      document.addEventListener('input', (event) => {
        if (event.target.id === 'energy-slider') window.sliderMarks.push(Number(event.target.value));
      });
    }
    const session = await browser.open({ fragment: kHydrogen, beforeLoad: recordMarks });
    try {
      const box = await session.page.$eval('#energy-slider', (slider) => {
        const { x, y, width, height } = slider.getBoundingClientRect();
        return { x, y, width, height };
      });
      assert.ok(box.height > 100, `the slider is ${box.height} pixels high`);
      const middle = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
      // A drag up by a fifth of the slider, then down by a tenth, from its
      // middle, in small moves as a hand makes them.
      const drag = async (fraction) => {
        await session.page.mouse.move(middle.x, middle.y);
        await session.page.mouse.down();
        for (let i = 1; i <= 10; ++i) {
          await session.page.mouse.move(middle.x, middle.y - (box.height * fraction * i) / 10);
        }
        await session.page.mouse.up();
        await session.idle();
        const marks = await session.page.evaluate(() => window.sliderMarks.splice(0));
        assert.ok(marks.length > 0, 'the drag moved the slider');
        assert.equal(await session.page.$eval('#energy-slider', (slider) => slider.value), '0');
        return marks[marks.length - 1];
      };
      const up = await drag(0.2);
      assert.ok(up > 0, `dragged up by ${up} marks`);
      await session.press({ name: 'PrtSc' });
      const down = await drag(-0.1);
      assert.ok(down < 0, `dragged down by ${down} marks`);
      await session.press({ name: 'PrtSc' });
      assert.equal(await session.page.evaluate(() => document.activeElement.id), 'screen');
      const native = runNativeExplorer(explorerArguments(kHydrogen),
        `${'{Up}'.repeat(up)}{PrtSc}${'{Down}'.repeat(-down)}{PrtSc}{Esc}`);
      await assertSamePictures(session, native, `${up} marks up, ${-down} down`);
      assert.deepEqual(session.errors, []);
    } finally {
      await session.close();
    }
  });

  // The toolbar's form: hydrogen at first, the chosen potential's
  // parameters only; its start makes the case's address (without the
  // leave-page question: the form says that the session ends) and opens
  // it; "Volver al diálogo" opens the page without one.
  test('the toolbar\'s form starts the explorer on its case, and the address keeps it',
    async () => {
      const session = await browser.open();
      const dialogs = [];
      session.page.on('dialog', (dialog) => {
        dialogs.push(dialog.type());
        dialog.accept();
      });
      try {
        const { page } = session;
        assert.equal(await page.evaluate(() => document.body.dataset.mode), 'dialogue');
        assert.equal(await page.$eval('#energy', (slider) => getComputedStyle(slider).display),
          'none');
        await session.type('12');  // a session under way
        await page.click('#explore-button');
        const form = () => page.$eval('#explore-form', (form) => ({
          values: Object.fromEntries([...new FormData(form)]),
          shown: [...form.querySelectorAll('input, select')]
            .filter((field) => field.offsetParent !== null).map((field) => field.name),
          endsSession: !form.querySelector('#explore-ends-session').hidden,
        }));
        const first = await form();
        assert.equal(first.values.potential, '1');
        assert.equal(first.values.z, '1');
        assert.equal(first.values.l, '0');
        assert.deepEqual(first.shown, ['potential', 'z', 'l', 'points', 'rmax', 'e']);
        assert.equal(first.endsSession, true);
        // Keys typed in the form are the form's.
        const before = await session.canvas();
        await page.select('#explore-potential', '3');
        assert.deepEqual((await form()).shown,
          ['potential', 'z', 'h', 'd', 'n', 'l', 'points', 'rmax', 'e']);
        const fill = async (name, value) => {
          await page.click(`#explore-${name}`, { clickCount: 3 });
          await page.keyboard.type(value);
        };
        await fill('z', '11');
        await fill('h', '1.6644');
        await fill('d', '0.584');
        await fill('n', '11');
        assert.deepEqual(await session.canvas(), before, 'a key of the form reached the program');
        await session.restart(() => page.click('#explore-start'));
        assert.deepEqual(dialogs, []);
        // The address is the case's, and then the state's (the grid, E
        // and its step the explorer chose) as it follows the screen.
        assert.ok((await page.evaluate(() => location.hash)).startsWith('#' + kSodium + '&'));
        const native = runNativeExplorer(explorerArguments(kSodium), '{PrtSc}{Esc}');
        assertSameScreen(await session.canvas(), readFileSync(join(native, 'talvorin-001.png')),
          'the form\'s case');
        await page.click('#explore-button');
        assert.equal((await form()).values.h, '1.6644');
        await session.restart(() => page.click('#to-dialogue'));
        assert.equal(await page.evaluate(() => location.hash), '');
        assert.equal(await page.evaluate(() => document.body.dataset.mode), 'dialogue');
        const dialogue = runNative('{PrtSc}x');
        assertSameScreen(await session.canvas(), readFileSync(join(dialogue, 'talvorin-001.png')),
          'the dialogue again');
        assert.deepEqual(dialogs, []);
        assert.deepEqual(session.errors, []);
      } finally {
        await session.close();
      }
    });

  // What the program refuses, the page tells in its own terms: the form's
  // field by its label and why, in Spanish, without the command line's
  // options and usage. The values are text: markup in them stays text.
  const kRefusals = [
    { name: 'a potential out of range', fragment: 'explore&potential=4',
      told: '«Potencial»: debe ser de 1 a 3, y es «4».' },
    { name: 'a value that is no number, with markup in it',
      fragment: 'explore&potential=1&z=%3Cimg%20src%3Dx%20onerror%3Dalert(1)%3E',
      told: '«Z, carga nuclear»: «<img src=x onerror=alert(1)>» no es un número.' },
    { name: 'an L that is no whole number', fragment: 'explore&potential=1&l=1.5',
      told: '«L, momento angular»: «1.5» no es un número entero.' },
    { name: 'too few points', fragment: 'explore&potential=1&points=3',
      told: '«puntos»: debe ser de 5 a 16383, y es «3».' },
    { name: 'an energy above the levels', fragment: 'explore&potential=1&e=1',
      told: '«E»: debe ser menor que 0, y es «1».' },
    { name: 'a parameter the potential needs', fragment: 'explore&potential=3&z=11',
      told: '«H»: falta; el potencial 3 lo necesita.' },
    { name: 'a case with no state to start from', fragment: 'explore&potential=1&z=-1',
      told: '«Z, carga nuclear» = -1: no es una carga nuclear, que debe ser positiva, y así no ' +
        'hay ningún estado del que partir. Con «E» y «Rmax» dados en el formulario se explora ' +
        'de todos modos.' },
  ];
  for (const { name, fragment, told } of kRefusals) {
    test(`${name} is told in the page's terms`, async () => {
      const native = nativeExplorerRefusal(explorerArguments(fragment));
      assert.notEqual(native.status, 0);
      const session = await browser.open({ fragment });
      try {
        assert.equal(await session.state(), 'ended');
        assert.equal(await session.page.$eval('#ended-detail', (detail) => detail.textContent),
          `${told} «Explorar…» abre el formulario del caso.`);
        assert.equal(await session.page.$$eval('#ended img', (images) => images.length), 0);
        assert.deepEqual(session.errors, []);
      } finally {
        await session.close();
      }
    });
  }

  test('a link with a name that is no parameter of a case starts nothing', async () => {
    function countMain() {
      window.mainCalls = 0;
      window.Module = { preRun: [() => {
        const main = window.Module._main;
        window.Module._main = (...args) => { ++window.mainCalls; return main(...args); };
      }] };
    }
    const session = await browser.open({ fragment: `${kHydrogen}&export=x.csv`,
      beforeLoad: countMain });
    try {
      assert.equal(await session.state(), 'ended');
      const detail = await session.page.$eval('#ended-detail', (shown) => shown.textContent);
      assert.match(detail, /«export»/);
      assert.equal(await session.page.evaluate(() => window.mainCalls), 0);
      assert.equal(await session.page.$eval('#new-run', (button) => button.hidden), true);
      assert.deepEqual(session.downloadedNames(), []);
    } finally {
      await session.close();
    }
  });
});

// The spectrum from a link: the page runs `talvorin spectrum` with its
// diagram on the screen (the native pictures for the same keys, Tab's
// highlight included), its tables below it, each line named by its
// states, and their CSV downloads the native --format=csv listings.
const kSodiumSpectrum = 'spectrum&potential=3&z=11&h=1.6644&d=0.584&n=11&count=4';

describe('the spectrum', () => {
  test('a link opens the diagram with the native pictures, its tables and their CSV',
    async () => {
      const args = explorerArguments(kSodiumSpectrum);
      const keys = '{PrtSc}{Tab}{Tab}{Tab}{PrtSc}{Shift+Tab}{PrtSc}{Esc}';
      const native = runNativeSpectrum(args, keys);
      const session = await browser.open({ fragment: kSodiumSpectrum });
      try {
        assert.equal(await session.state(), 'waiting');
        assert.equal(await session.page.evaluate(() => document.body.dataset.mode), 'spectrum');
        assertSameScreen(await session.canvas(), readFileSync(join(native, 'talvorin-001.png')),
          'sodium\'s diagram');
        const lineNames = await session.page.$$eval('#spectrum-lines tbody tr',
          (rows) => rows.map((row) => row.cells[0].textContent));
        assert.ok(lineNames.includes('3p → 3s'), lineNames.join(', '));
        const levelNames = await session.page.$$eval('#spectrum-levels tbody tr',
          (rows) => rows.map((row) => row.cells[0].textContent));
        assert.deepEqual(levelNames.slice(0, 5), ['1s', '2s', '3s', '4s', '2p']);
        await session.type(keys);
        assert.equal(await session.state(), 'ended');
        await assertSamePictures(session, native, 'sodium\'s diagram');
        await session.page.click('#spectrum-download-levels');
        await session.page.click('#spectrum-download-lines');
        assert.deepEqual(await session.download('espectro-niveles.csv'),
          nativeSpectrumCsv(args, 'levels'));
        assert.deepEqual(await session.download('espectro-lineas.csv'),
          nativeSpectrumCsv(args, 'lines'));
        assert.deepEqual(session.errors, []);
      } finally {
        await session.close();
      }
    });

  test('the explorer\'s G shows the diagram, and Enter there opens the level, as natively',
    async () => {
      const keys = 'G{PrtSc}{Tab}{Tab}{Tab}{PrtSc}{Enter}{PrtSc}{Esc}';
      const native = runNativeExplorer(explorerArguments(kSodium3s), keys);
      const session = await browser.open({ fragment: kSodium3s });
      try {
        await session.type(keys);
        assert.equal(await session.state(), 'ended');
        await assertSamePictures(session, native, 'sodium\'s diagram in the explorer');
        assert.deepEqual(session.errors, []);
      } finally {
        await session.close();
      }
    });

  // A refused spectrum link is told as the explorer's is: the form's field
  // and why, in Spanish; a name that is no parameter of a spectrum starts
  // nothing.
  const kRefusals = [
    { name: 'a potential out of range', fragment: 'spectrum&potential=4',
      told: '«Potencial»: debe ser de 1 a 3, y es «4». «Espectro…» abre el formulario del caso.' },
    { name: 'a parameter the potential needs', fragment: 'spectrum&potential=3&z=11',
      told: '«H»: falta; el potencial 3 lo necesita. «Espectro…» abre el formulario del caso.' },
    { name: 'an explorer\'s name', fragment: 'spectrum&potential=1&l=0',
      told: '«l» no es uno de sus parámetros (potential, z, a, a1, a2, h, d, n, lmax, count). ' +
        '«Espectro…» abre el formulario del caso.' },
  ];
  for (const { name, fragment, told } of kRefusals) {
    test(`a spectrum link with ${name} is told in the page's terms`, async () => {
      const session = await browser.open({ fragment });
      try {
        assert.equal(await session.state(), 'ended');
        assert.equal(await session.page.$eval('#ended-detail', (detail) => detail.textContent),
          told);
        assert.equal(await session.page.$eval('#spectrum-tables', (shown) => shown.hidden), true);
        assert.deepEqual(session.errors, []);
      } finally {
        await session.close();
      }
    });
  }
});
