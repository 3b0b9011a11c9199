// What a frame of the explorer costs in the page: the program's whole time
// for an Up key (the integration, the normalisation, the plot and the
// band's presentation), the mean of many keys, for the default grid of
// 2001 points and for 16383; and the time from the first frame to the
// ladder's, which the page's one thread searches between keys.
//
//   node bench/web/explore_bench.mjs PAGE [KEYS]
import { resolve } from 'node:path';

import { Browser } from '../../tests/web/session.mjs';
import { busyTime, recordBusyTime } from './busy_time.mjs';

const [pageArgument, keysText = '100'] = process.argv.slice(2);
if (!pageArgument) {
  console.error('usage: node bench/web/explore_bench.mjs PAGE [KEYS]');
  process.exit(2);
}
process.env.TALVORIN_PAGE = resolve(pageArgument);
const keys = Number(keysText);

// Before the page's scripts: the busy time, and the moments the canvas is
// drawn.
function recordFrames() {
  window.framesDrawn = [];
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    window.framesDrawn.push(performance.now());
    return put.apply(this, args);
  };
}

const kCases = [
  ['hydrogen, 2001 points', 'explore&potential=1'],
  ['sodium, 2001 points', 'explore&potential=3&z=11&h=1.6644&d=0.584&n=11&l=0'],
  ['sodium, 16383 points', 'explore&potential=3&z=11&h=1.6644&d=0.584&n=11&l=0&points=16383'],
];

const browser = await Browser.launch();
for (const [name, fragment] of kCases) {
  const session = await browser.open({
    fragment,
    beforeLoad: `(${recordBusyTime})(); (${recordFrames})();`,
  });
  // The first frame is drawn without the ladder, the next with it.
  const drawn = await session.page.evaluate(() => window.framesDrawn);
  const ladderMs = drawn.length >= 2 ? drawn[drawn.length - 1] - drawn[0] : NaN;
  const before = (await busyTime(session.page)).stretches.length;
  for (let i = 0; i < keys; ++i) await session.press({ name: 'Up' });
  const stretches = (await busyTime(session.page)).stretches.slice(before);
  const sorted = [...stretches].sort((a, b) => a - b);
  const mean = stretches.reduce((sum, ms) => sum + ms, 0) / stretches.length;
  console.log(`${name}: an Up key ${mean.toFixed(2)} ms (mean of ${stretches.length}, ` +
              `max ${sorted[sorted.length - 1].toFixed(2)} ms); the ladder ` +
              `${ladderMs.toFixed(0)} ms after the first frame`);
  await session.close();
}
await browser.close();
