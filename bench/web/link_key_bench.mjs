// How soon a key is drawn while the ladder fills in: a link opens the
// explorer on a 16383-point grid, and `delay` ms after its first frame an
// Up key is pressed; the figure is the time from that key to the first
// frame drawn after the program took it (the canvas's putImageData), with
// the ladder still being searched a state at a time between keys, and
// its two parts: the wait until the program takes the key (the work it is
// in the middle of) and the key's frame. Each
// delay is a fresh page; the ladder's end (the page's first wait with no
// limit) is given beside it.
//
//   node bench/web/link_key_bench.mjs PAGE [DELAY_MS ...]
import { resolve } from 'node:path';

import { Browser } from '../../tests/web/session.mjs';

const [pageArgument, ...delayTexts] = process.argv.slice(2);
if (!pageArgument) {
  console.error('usage: node bench/web/link_key_bench.mjs PAGE [DELAY_MS ...]');
  process.exit(2);
}
const page = resolve(pageArgument);
const delays = delayTexts.length > 0 ? delayTexts.map(Number) : [20, 20, 20, 50, 90, 140, 200, 300];

// Before the page's scripts: the moments the canvas is drawn, the key
// pressed `delay` ms after the first of them (as the browser hands the
// page a keydown), and the moment the program takes it from the queue.
function instrument(delay) {
  const bench = { frames: [], keyAt: null, takenAt: null };
  window.linkBench = bench;
  const press = () => {
    bench.keyAt = performance.now();
    document.dispatchEvent(new KeyboardEvent('keydown',
      { code: 'ArrowUp', key: 'ArrowUp', bubbles: true, cancelable: true }));
  };
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    bench.frames.push(performance.now());
    if (bench.frames.length === 1) setTimeout(press, delay);
    return put.apply(this, args);
  };
  window.Module = { preRun: [() => {
    const glue = window.Module.talvorinPage;
    const nextKey = glue.nextKey;
    glue.nextKey = function () {
      const event = nextKey.call(glue);
      if (event !== null && bench.takenAt === null) bench.takenAt = performance.now();
      return event;
    };
  }] };
}

const kCases = [
  ['sodium, 16383 points', 'explore&potential=3&z=11&h=1.6644&d=0.584&n=11&l=0&points=16383'],
  ['hydrogen, 16383 points, Rmax 400', 'explore&potential=1&rmax=400&points=16383'],
];

const browser = await Browser.launch();
for (const [name, fragment] of kCases) {
  const figures = [];
  for (const delay of delays) {
    const context = await browser.browser.createBrowserContext();
    const tab = await context.newPage();
    await tab.evaluateOnNewDocument(instrument, delay);
    await tab.setOfflineMode(true);
    await tab.goto(`file://${page}#${fragment}`);
    // The ladder is in, and the key was taken and drawn.
    await tab.waitForFunction(() => document.body.dataset.state === 'waiting' &&
      window.linkBench.takenAt !== null, { timeout: 0, polling: 'mutation' });
    const { frames, keyAt, takenAt } = await tab.evaluate(() => window.linkBench);
    const drawn = frames.find((at) => at >= takenAt);
    figures.push({ delay, keyMs: drawn - keyAt, waitMs: takenAt - keyAt, frameMs: drawn - takenAt,
      ladderMs: frames[frames.length - 1] - frames[0],
      whileFilling: drawn < frames[frames.length - 1] });
    await context.close();
  }
  console.log(`${name}:`);
  for (const { delay, keyMs, waitMs, frameMs, ladderMs, whileFilling } of figures) {
    console.log(`  a key ${delay} ms after the first frame drawn ${keyMs.toFixed(1)} ms after it ` +
      `(${waitMs.toFixed(1)} ms until the program took it, ${frameMs.toFixed(1)} ms its frame)` +
      `${whileFilling ? ', while the ladder fills in' : ''}; the ladder in after ` +
      `${ladderMs.toFixed(0)} ms`);
  }
}
await browser.close();
