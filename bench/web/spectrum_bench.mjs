// What the spectrum costs in the page: sodium with L ≤ 3 and 10 states per
// L (40 states, the lines between them), opened from its link, the
// program's own time from its start to the diagram's first key wait (the
// page's account, the loading of the page left out), against the native
// program's processor time for the same spectrum as a listing. The page
// has one thread: its four searches run one after the other.
//
//   node bench/web/spectrum_bench.mjs PAGE NATIVE [RUNS]
import { execFileSync } from 'node:child_process';
import { resolve } from 'node:path';

import { Browser, explorerArguments } from '../../tests/web/session.mjs';
import { busyTime, recordBusyTime } from './busy_time.mjs';

const [pageArgument, nativeArgument, runsText = '3'] = process.argv.slice(2);
if (!pageArgument || !nativeArgument) {
  console.error('usage: node bench/web/spectrum_bench.mjs PAGE NATIVE [RUNS]');
  process.exit(2);
}
process.env.TALVORIN_PAGE = resolve(pageArgument);
const native = resolve(nativeArgument);
const runs = Number(runsText);
const kFragment = 'spectrum&potential=3&z=11&h=1.6644&d=0.584&n=11&lmax=3&count=10';

function best(values) { return Math.min(...values); }
function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

// The native program's processor time (user and system, every thread) for
// the listing, read from the shell's `times`.
function nativeProcessorMs() {
  const args = ['spectrum', ...explorerArguments(kFragment)].map((a) => `'${a}'`).join(' ');
  const told = execFileSync('bash', ['-c', `'${native}' ${args} >/dev/null; times`],
    { encoding: 'utf8' });
  // times: the shell's own line, then its children's ("0m0.301s 0m0.004s").
  const children = told.trim().split('\n').pop().split(/\s+/);
  const seconds = (text) => {
    const [, minutes, secs] = /(\d+)m([\d.]+)s/.exec(text);
    return Number(minutes) * 60 + Number(secs);
  };
  return (seconds(children[0]) + seconds(children[1])) * 1000;
}

const nativeTimes = [];
for (let i = 0; i < runs; ++i) nativeTimes.push(nativeProcessorMs());

const browser = await Browser.launch();
const pageTimes = [];
for (let i = 0; i < runs; ++i) {
  const session = await browser.open({ fragment: kFragment, beforeLoad: recordBusyTime });
  if (await session.state() !== 'waiting') throw new Error('the page shows no diagram');
  // The first stretch: the start to the diagram's first key wait.
  const { stretches } = await busyTime(session.page);
  pageTimes.push(stretches[0]);
  await session.close();
}
await browser.close();

console.log(`sodium, L <= 3, 10 states per L, native:  ${best(nativeTimes).toFixed(0)} ms ` +
            `processor time (best of ${runs}; median ${median(nativeTimes).toFixed(0)})`);
console.log(`sodium, L <= 3, 10 states per L, page:    ${best(pageTimes).toFixed(0)} ms ` +
            `to the diagram (best of ${runs}; median ${median(pageTimes).toFixed(0)})`);
