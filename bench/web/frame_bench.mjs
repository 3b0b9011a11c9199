// What a frame costs the page: the canvas's share of presenting a band of
// one text row (eight pixel rows, what a typed key changes) against the
// whole screen (200 rows), each presented many times in chromium; and the
// program's whole time for a typed key at a prompt (the line editor, the
// band's conversion and its presentation), which the page spends once the
// program presents only the rows that changed.
//
//   node bench/web/frame_bench.mjs PAGE [FRAMES]
import { resolve } from 'node:path';

import { Browser } from '../../tests/web/session.mjs';
import { busyTime, recordBusyTime } from './busy_time.mjs';

const [pageArgument, framesText = '2000'] = process.argv.slice(2);
if (!pageArgument) {
  console.error('usage: node bench/web/frame_bench.mjs PAGE [FRAMES]');
  process.exit(2);
}
process.env.TALVORIN_PAGE = resolve(pageArgument);
const frames = Number(framesText);

const browser = await Browser.launch();
const session = await browser.open({ beforeLoad: recordBusyTime });

// The canvas's share: the page's present() with a band of `rows` rows.
const presentMs = (rows) => session.page.evaluate((rows, frames) => {
  const band = new Uint8Array(640 * rows * 4).fill(170);
  const top = 100 - (rows >> 1);
  const started = performance.now();
  for (let i = 0; i < frames; ++i) {
    band[0] = i & 255;  // a band that differs from the one before
    Module.talvorinPage.present(band, 640, 200, top, rows);
  }
  // The canvas is drawn when its pixels are read back: wait for that too.
  document.getElementById('screen').getContext('2d').getImageData(0, 0, 1, 1);
  return (performance.now() - started) / frames;
}, rows, frames);

const oneRowMs = await presentMs(8);
const fullMs = await presentMs(200);

// A typed key at the first prompt: the program's time between key waits.
const before = (await busyTime(session.page)).stretches.length;
const digits = '1234567890'.repeat(20);
for (const digit of digits) await session.press({ text: digit });
// The page's clock counts in steps of about a tenth of a millisecond: the
// mean of many keys, not one key's time.
const stretches = (await busyTime(session.page)).stretches.slice(before);
const mean = stretches.reduce((sum, ms) => sum + ms, 0) / stretches.length;

await session.close();
await browser.close();
console.log(`canvas share of a frame, one text row (8 pixel rows): ${(oneRowMs * 1000).toFixed(1)} us`);
console.log(`canvas share of a frame, whole screen (200 rows):     ${(fullMs * 1000).toFixed(1)} us`);
console.log(`a typed key at a prompt, the program's whole time:    ${(mean * 1000).toFixed(1)} us ` +
            `(mean of ${stretches.length})`);
