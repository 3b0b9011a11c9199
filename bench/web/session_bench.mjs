// The browser edition's cost against the native program's: the whole
// 16383-point hydrogen session (the first prompt to the written results
// file), typed key by key into the page in chromium, counting only the
// time the program runs (the page's own account, key waits left out), and
// the same keys as a key script to the native program without a display.
// Also the time from opening the file to the first prompt, and the page's
// size.
//
//   node bench/web/session_bench.mjs PAGE NATIVE [RUNS]
//
// TALVORIN_STRETCHES=1 also prints, for each run, the program's time between
// one key wait and the next (start-up, the solution with its plot, the
// density, the results file), and TALVORIN_CHROMIUM_FLAG gives chromium one
// flag more, for instance "--js-flags=--no-liftoff --no-wasm-lazy-compilation"
// to see the page with every function compiled by V8's optimising compiler
// beforehand (no page can ask for that).
import { execFileSync } from 'node:child_process';
import { statSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';

import { Browser, temporaryFolder } from '../../tests/web/session.mjs';
import { busyTime, recordBusyTime } from './busy_time.mjs';

const [pageArgument, nativeArgument, runsText = '3'] = process.argv.slice(2);
const page = resolve(pageArgument);
const native = resolve(nativeArgument);
process.env.TALVORIN_PAGE = page;
const runs = Number(runsText);
const script = '16383\n1\n1\n0\n-0.5\n20\n\n\nx\nresultado.txt\n';

function best(values) { return Math.min(...values); }
function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

const nativeTimes = [];
for (let i = 0; i < runs + 1; ++i) {
  const folder = temporaryFolder();
  writeFileSync(join(folder, 'keys.txt'), script);
  const started = process.hrtime.bigint();
  execFileSync(native, ['--display=none', '--keys=keys.txt'], { cwd: folder, stdio: 'ignore' });
  const elapsed = Number(process.hrtime.bigint() - started) / 1e6;
  if (i > 0) nativeTimes.push(elapsed);  // the first warms the caches
}

const browser = await Browser.launch();
const pageTimes = [];
const startupTimes = [];
for (let i = 0; i < runs; ++i) {
  const session = await browser.open({ beforeLoad: recordBusyTime });
  startupTimes.push(session.startup_ms);
  await session.type(script);
  await session.download('resultado.txt');
  const { ms, stretches } = await busyTime(session.page);
  pageTimes.push(ms);
  if (process.env.TALVORIN_STRETCHES) {
    // The stretches of a millisecond or more, each key's echo aside.
    const small = stretches.filter((ms) => ms < 1).reduce((sum, ms) => sum + ms, 0);
    const large = stretches.filter((ms) => ms >= 1).map((ms) => ms.toFixed(1));
    console.log(`program time between key waits: ${large.join(' ')} ms; ` +
                `below 1 ms: ${small.toFixed(1)} ms together`);
  }
  await session.close();
}
await browser.close();

const nativeMs = best(nativeTimes);
const pageMs = best(pageTimes);
console.log(`page size:                     ${statSync(page).size} bytes`);
console.log(`first prompt after opening:    ${best(startupTimes).toFixed(0)} ms (best of ${runs})`);
// The best runs are the machine at its quietest; the medians show how
// much a busy machine moves them.
console.log(`16383-point session, native:   ${nativeMs.toFixed(1)} ms (best of ${runs}, whole process; ` +
            `median ${median(nativeTimes).toFixed(1)})`);
console.log(`16383-point session, browser:  ${pageMs.toFixed(1)} ms (best of ${runs}, program time; ` +
            `median ${median(pageTimes).toFixed(1)})`);
console.log(`browser / native:              ${(pageMs / nativeMs).toFixed(2)} (medians: ` +
            `${(median(pageTimes) / median(nativeTimes)).toFixed(2)})`);
