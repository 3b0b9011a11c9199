// Where the browser edition spends the 16383-point hydrogen session: the
// session of session_bench.mjs typed into the page in chromium under the
// DevTools sampling profiler, the profile written for the DevTools'
// Performance panel, and the functions that took the most time themselves
// printed. The page's WebAssembly functions have their C++ names when it
// is linked with them:
//
//   emcmake cmake --preset web -B build/web-names -DCMAKE_EXE_LINKER_FLAGS=--profiling-funcs
//   cmake --build build/web-names -j8
//   node bench/web/session_profile.mjs build/web-names/talvorin.html session.cpuprofile
//
// The profiler slows the page down; the benchmark gives the figures.
import { writeFileSync } from 'node:fs';
import { resolve } from 'node:path';

import { Browser } from '../../tests/web/session.mjs';
import { busyTime, recordBusyTime } from './busy_time.mjs';

const [pageArgument, output, shownText = '40'] = process.argv.slice(2);
if (!pageArgument || !output) {
  console.error('usage: node bench/web/session_profile.mjs PAGE PROFILE [SHOWN]');
  process.exit(2);
}
process.env.TALVORIN_PAGE = resolve(pageArgument);
const script = '16383\n1\n1\n0\n-0.5\n20\n\n\nx\nresultado.txt\n';
const kSamplingInterval_us = 100;

const browser = await Browser.launch();
const session = await browser.open({ beforeLoad: recordBusyTime });
await session.cdp.send('Profiler.enable');
await session.cdp.send('Profiler.setSamplingInterval', { interval: kSamplingInterval_us });
await session.cdp.send('Profiler.start');
await session.type(script);
await session.download('resultado.txt');
const { profile } = await session.cdp.send('Profiler.stop');
const { ms: busyMs } = await busyTime(session.page);
await session.close();
await browser.close();
writeFileSync(output, JSON.stringify(profile));

// Self time by function name; a sample's time is the gap to the next one.
const nodes = new Map(profile.nodes.map((node) => [node.id, node]));
const selfMs = new Map();
for (let i = 0; i < profile.samples.length; ++i) {
  const name = nodes.get(profile.samples[i]).callFrame.functionName || '(anonymous)';
  const gapMs = (profile.timeDeltas[i + 1] ?? 0) / 1000;
  selfMs.set(name, (selfMs.get(name) ?? 0) + gapMs);
}
console.log(`program time under the profiler: ${busyMs.toFixed(0)} ms (key waits left out)`);
console.log('self time (ms), the whole session with its key waits:');
const rows = [...selfMs.entries()].sort((a, b) => b[1] - a[1]).slice(0, Number(shownText));
for (const [name, ms] of rows) console.log(`${ms.toFixed(1).padStart(8)}  ${name.slice(0, 120)}`);
