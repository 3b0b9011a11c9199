// Helpers of the browser tests: the same keys typed into the page in
// chromium and given to the native program as a key script, and the
// pictures and files each of them leaves.
//
// The native program runs with the terminal display on a pseudo-terminal
// (util-linux's `script`), so that, as on the page, both standard input and
// standard output are the console: a run-time error is reported on the
// screen with its key wait.
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { inflateSync } from 'node:zlib';

import puppeteer from 'puppeteer-core';

// The built page and the native program, as tests/web/run names them.
const pagePath = () => process.env.TALVORIN_PAGE;
const nativePath = () => process.env.TALVORIN_NATIVE;

export const kWidth = 640;
export const kHeight = 200;

// Splits key-script text into its keys: single characters (a line break
// is Enter) and {Name} keys.
export function keysOf(script) {
  const keys = [];
  for (let i = 0; i < script.length; ++i) {
    const c = script[i];
    if (c === '{' && script[i + 1] !== '{') {
      const end = script.indexOf('}', i);
      keys.push({ name: script.slice(i + 1, end) });
      i = end;
    } else {
      keys.push({ text: c === '\n' ? 'Enter' : c });
      if ((c === '{' || c === '}') && script[i + 1] === c) ++i;
    }
  }
  return keys;
}

export function temporaryFolder() {
  return mkdtempSync(join(tmpdir(), 'talvorin-web-'));
}

// Runs the native program on `script`, in a fresh folder; returns the
// folder (its results file and talvorin-NNN.png pictures are there).
export function runNative(script) {
  const folder = temporaryFolder();
  writeFileSync(join(folder, 'keys.txt'), script);
  execFileSync('script', ['-qec', `"${nativePath()}" --display=terminal --keys=keys.txt`,
    '/dev/null'], { cwd: folder, env: { ...process.env, TERM: 'xterm' }, stdio: 'ignore' });
  return folder;
}

// Runs the native explorer, `talvorin explore ARGUMENTS`, on `script` with
// no display, in a fresh folder; returns the folder (its talvorin-NNN.png
// pictures are there).
export function runNativeExplorer(args, script) {
  const folder = temporaryFolder();
  writeFileSync(join(folder, 'keys.txt'), script);
  execFileSync(nativePath(), ['explore', ...args, '--display=none', '--keys=keys.txt'],
    { cwd: folder, stdio: 'ignore' });
  return folder;
}

// What the native explorer, `talvorin explore ARGUMENTS`, writes on
// standard error under `script` with no display (O's command lines).
export function nativeExplorerStandardError(args, script) {
  const folder = temporaryFolder();
  writeFileSync(join(folder, 'keys.txt'), script);
  const run = spawnSync(nativePath(), ['explore', ...args, '--display=none', '--keys=keys.txt'],
    { cwd: folder, encoding: 'utf8' });
  rmSync(folder, { recursive: true, force: true });
  return run.stderr;
}

// Runs the native spectrum, `talvorin spectrum ARGUMENTS`, its diagram
// under `script` with no display, in a fresh folder; returns the folder
// (its talvorin-NNN.png pictures are there).
export function runNativeSpectrum(args, script) {
  const folder = temporaryFolder();
  writeFileSync(join(folder, 'keys.txt'), script);
  execFileSync(nativePath(), ['spectrum', ...args, '--display=none', '--keys=keys.txt'],
    { cwd: folder, stdio: 'ignore' });
  return folder;
}

// The native spectrum's CSV listing of `table` (levels or lines).
export function nativeSpectrumCsv(args, table) {
  return execFileSync(nativePath(), ['spectrum', ...args, '--format=csv', `--table=${table}`],
    { stdio: ['ignore', 'pipe', 'ignore'] });
}

// What the native explorer writes on standard error for ARGUMENTS, and its
// exit status, when it refuses them.
export function nativeExplorerRefusal(args) {
  const run = spawnSync(nativePath(), ['explore', ...args, '--display=none', '--keys=/dev/null'],
    { encoding: 'utf8' });
  return { status: run.status, stderr: run.stderr };
}

// The explorer's command-line arguments for a page address's fragment
// (explore&potential=1&z=1 …): each name=value as --name=value, a name
// alone as the flag --name.
export function explorerArguments(fragment) {
  return fragment.split('&').slice(1).map((item) => '--' + decodeURIComponent(item));
}

// The pixels of a 640 × 200 palette PNG as colour numbers, and its palette.
export function decodePng(bytes) {
  let offset = 8;
  let depth = 0;
  const palette = [];
  const data = [];
  while (offset < bytes.length) {
    const length = bytes.readUInt32BE(offset);
    const type = bytes.toString('latin1', offset + 4, offset + 8);
    const body = bytes.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') depth = body[8];
    if (type === 'PLTE') {
      for (let i = 0; i < length; i += 3) palette.push([body[i], body[i + 1], body[i + 2]]);
    }
    if (type === 'IDAT') data.push(body);
    offset += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const rowBytes = Math.ceil((kWidth * depth) / 8);
  const rows = [];
  let previous = Buffer.alloc(rowBytes);
  for (let y = 0; y < kHeight; ++y) {
    const start = y * (rowBytes + 1);
    const filter = raw[start];
    const row = Buffer.from(raw.subarray(start + 1, start + 1 + rowBytes));
    for (let x = 0; x < rowBytes; ++x) {
      const left = x > 0 ? row[x - 1] : 0;
      const up = previous[x];
      const upLeft = x > 0 ? previous[x - 1] : 0;
      let add = 0;
      if (filter === 1) add = left;
      if (filter === 2) add = up;
      if (filter === 3) add = (left + up) >> 1;
      if (filter === 4) {
        const p = left + up - upLeft;
        const pa = Math.abs(p - left), pb = Math.abs(p - up), pc = Math.abs(p - upLeft);
        add = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      }
      row[x] = (row[x] + add) & 255;
    }
    rows.push(row);
    previous = row;
  }
  const numbers = new Uint8Array(kWidth * kHeight);
  for (let y = 0; y < kHeight; ++y) {
    for (let x = 0; x < kWidth; ++x) {
      numbers[y * kWidth + x] = depth === 4 ? (rows[y][x >> 1] >> (x & 1 ? 0 : 4)) & 15
                                             : rows[y][x];
    }
  }
  return { numbers, palette };
}

// Where the canvas differs from the native picture: the differing pixels
// as [x, y] pairs.
export function differences(rgba, picture) {
  const found = [];
  for (let i = 0; i < kWidth * kHeight; ++i) {
    const [r, g, b] = picture.palette[picture.numbers[i]];
    if (rgba[4 * i] !== r || rgba[4 * i + 1] !== g || rgba[4 * i + 2] !== b ||
        rgba[4 * i + 3] !== 255) {
      found.push([i % kWidth, Math.floor(i / kWidth)]);
    }
  }
  return found;
}

// The colour number each canvas pixel shows, through the native picture's
// palette (-1 for a colour the palette has not).
export function canvasNumbers(rgba, palette) {
  const numbers = new Int16Array(kWidth * kHeight);
  for (let i = 0; i < numbers.length; ++i) {
    numbers[i] = palette.findIndex(([r, g, b]) =>
      rgba[4 * i] === r && rgba[4 * i + 1] === g && rgba[4 * i + 2] === b);
  }
  return numbers;
}

export class Browser {
  // `soundNeedsGesture` keeps the browser's own rule that a page makes
  // sound only after the user's gesture; otherwise sound is always allowed.
  static async launch({ soundNeedsGesture = false } = {}) {
    const browser = await puppeteer.launch({
      executablePath: process.env.TALVORIN_CHROMIUM || '/usr/bin/chromium',
      headless: true,
      // TALVORIN_CHROMIUM_FLAG adds one flag (the benchmarks' comparisons
      // of V8's compilers: --js-flags=...). Chromium refuses to start its
      // sandbox as root: only there is it run without.
      args: [...(process.getuid?.() === 0 ? ['--no-sandbox'] : []), '--disable-gpu',
        soundNeedsGesture ? '--autoplay-policy=user-gesture-required'
                          : '--autoplay-policy=no-user-gesture-required',
        ...(process.env.TALVORIN_CHROMIUM_FLAG ? [process.env.TALVORIN_CHROMIUM_FLAG] : [])],
    });
    return new Browser(browser);
  }

  constructor(browser) { this.browser = browser; }
  close() { return this.browser.close(); }

  // A new page on the built file, with no network, its downloads going to
  // a folder of its own; resolves when the program waits for its first
  // key (or has ended). `beforeLoad` runs in the page before its own
  // scripts; `fragment` is the address's (explore&potential=1 …); `url`
  // replaces the file's (then the network is on).
  async open({ beforeLoad = null, url = null, fragment = null } = {}) {
    const context = await this.browser.createBrowserContext();
    const page = await context.newPage();
    if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad);
    if (!url) await page.setOfflineMode(true);
    const address = url ?? 'file://' + pagePath() + (fragment === null ? '' : '#' + fragment);
    const session = new PageSession(context, page, temporaryFolder(), address);
    await session.start();
    return session;
  }
}

// Whether the page's program waits for a key with none queued, or has
// ended; false while the page is still loading its scripts.
function programIdle() {
  const state = document.body?.dataset.state;
  if (state === 'ended') return true;
  return state === 'waiting' && typeof Module !== 'undefined' && !Module.talvorinPage.hasKey();
}

export class PageSession {
  constructor(context, page, downloads, url) {
    this.url = url;
    this.context = context;
    this.page = page;
    this.downloads = downloads;
    this.finished = new Map();  // download name → path, once completed
    this.guids = new Map();
    this.waiters = [];
    this.errors = [];
  }

  async start() {
    this.page.on('pageerror', (error) => this.errors.push(error.message));
    this.cdp = await this.page.createCDPSession();
    await this.cdp.send('Browser.setDownloadBehavior', {
      behavior: 'allow', downloadPath: this.downloads, eventsEnabled: true,
      browserContextId: this.context.id,
    });
    this.cdp.on('Browser.downloadWillBegin', (event) => {
      this.guids.set(event.guid, event.suggestedFilename);
    });
    this.cdp.on('Browser.downloadProgress', (event) => {
      if (event.state !== 'completed') return;
      const name = this.guids.get(event.guid);
      this.finished.set(name, join(this.downloads, name));
      for (const waiter of this.waiters.splice(0)) waiter();
    });
    const started = Date.now();
    await this.page.goto(this.url);
    await this.idle();
    this.startup_ms = Date.now() - started;
  }

  // Resolves when the program waits for a key with none queued, or has
  // ended.
  idle() {
    return this.page.waitForFunction(programIdle, { timeout: 0, polling: 'mutation' });
  }

  // Runs `action`, which starts the page anew (a reload, another address),
  // and resolves once the new document's program waits for a key (or has
  // ended). The old document is marked first: an address changed within
  // it, or its last moments before it unloads, are not the new run. The
  // wait is taken up again in each new document until it holds.
  async restart(action) {
    await this.page.evaluate(() => { window.talvorinOldDocument = true; });
    await action();
    await this.page.waitForFunction(
      `window.talvorinOldDocument === undefined && (${programIdle})()`,
      { timeout: 0, polling: 'mutation' });
  }

  state() { return this.page.evaluate(() => document.body.dataset.state); }

  // Presses one key as the keyboard sends it, then waits until the program
  // has taken it and waits again (or has ended).
  async press(key) {
    const keyboard = this.page.keyboard;
    if (key.name && await this.mouse(key.name)) {
      // a mouse event, done
    } else if (key.text) {
      if (key.text.length === 1 && key.text.charCodeAt(0) > 127) {
        await this.typeAccented(key.text);
      } else {
        await keyboard.press(key.text);
      }
    } else {
      const parts = key.name.split('+');
      const names = { Ctrl: 'Control', Alt: 'Alt', Shift: 'Shift', PrtSc: 'PrintScreen',
        Esc: 'Escape', Break: 'Pause', Left: 'ArrowLeft', Right: 'ArrowRight',
        Up: 'ArrowUp', Down: 'ArrowDown', Ins: 'Insert', Del: 'Delete', PgUp: 'PageUp',
        PgDn: 'PageDown' };
      const last = parts.pop();
      const main = names[last] || (last.length === 1 ? last.toLowerCase() : last);
      for (const modifier of parts) await keyboard.down(names[modifier]);
      await keyboard.press(main);
      for (const modifier of parts.reverse()) await keyboard.up(names[modifier]);
    }
    await this.idle();
  }

  // The key script's mouse events ({Click X,Y}, {Drag X1,Y1 X2,Y2},
  // {Wheel+N}, {Wheel-N X,Y}) as the mouse does them on the canvas, at the
  // middle of the screen pixel named; false for a key's name.
  async mouse(name) {
    const match = /^(click|drag|wheel)([+-]\d+)?((?: \d+,\d+)*)$/i.exec(name);
    if (!match) return false;
    const box = await this.page.$eval('#screen', (canvas) => {
      const rect = canvas.getBoundingClientRect();
      return { left: rect.left, top: rect.top, width: rect.width, height: rect.height };
    });
    const points = match[3].trim().split(' ').filter((word) => word !== '').map((word) => {
      const [x, y] = word.split(',').map(Number);
      return [box.left + (x + 0.5) * box.width / 640, box.top + (y + 0.5) * box.height / 200];
    });
    const mouse = this.page.mouse;
    const kind = match[1].toLowerCase();
    if (kind === 'click') {
      await mouse.click(points[0][0], points[0][1]);
    } else if (kind === 'drag') {
      await mouse.move(points[0][0], points[0][1]);
      await mouse.down();
      await mouse.move(points[1][0], points[1][1], { steps: 4 });
      await mouse.up();
    } else {
      const [x, y] = points.length > 0 ? points[0] : [box.left + box.width / 2, box.top + box.height / 2];
      await mouse.move(x, y);
      await mouse.wheel({ deltaY: -100 * Number(match[2]) });
    }
    return true;
  }

  // An accented letter as a Spanish keyboard types it: the dead acute key
  // (the key right of Ñ), then the letter, which the browser reports with
  // the composed character.
  async typeAccented(character) {
    const letter = character.normalize('NFD')[0];
    const send = (event) => this.cdp.send('Input.dispatchKeyEvent', event);
    await send({ type: 'rawKeyDown', key: 'Dead', code: 'Quote', windowsVirtualKeyCode: 222 });
    await send({ type: 'keyUp', key: 'Dead', code: 'Quote', windowsVirtualKeyCode: 222 });
    const code = 'Key' + letter.toUpperCase();
    const virtual = letter.toUpperCase().charCodeAt(0);
    await send({ type: 'keyDown', key: character, code, text: character,
      unmodifiedText: character, windowsVirtualKeyCode: virtual });
    await send({ type: 'keyUp', key: character, code, windowsVirtualKeyCode: virtual });
  }

  async type(script) {
    for (const key of keysOf(script)) await this.press(key);
  }

  // The canvas's pixels, RGBA row by row.
  async canvas() {
    const values = await this.page.evaluate(() => {
      const canvas = document.getElementById('screen');
      return Array.from(canvas.getContext('2d').getImageData(0, 0, 640, 200).data);
    });
    return Uint8Array.from(values);
  }

  // Resolves with the bytes of the download named `name` once complete.
  async download(name) {
    while (!this.finished.has(name)) {
      await new Promise((resolve) => this.waiters.push(resolve));
    }
    return readFileSync(this.finished.get(name));
  }

  downloadedNames() { return [...this.finished.keys()].sort(); }

  async close() {
    await this.context.close();
    rmSync(this.downloads, { recursive: true, force: true });
  }
}

export function filesIn(folder) {
  return readdirSync(folder).filter((name) => name !== 'keys.txt').sort();
}
