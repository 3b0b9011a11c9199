// Where the page spends sodium's spectrum (the case of spectrum_bench.mjs,
// from its link to the diagram's first key wait) under the DevTools
// sampling profiler: the profile written for the DevTools' Performance
// panel, and the functions that took the most time themselves printed.
// The page's WebAssembly functions have their C++ names when it is linked
// with them (see session_profile.mjs for the build):
//
//   node bench/web/spectrum_profile.mjs build/web-names/talvorin.html spectrum.cpuprofile
//
// The profiler slows the page down; the benchmark gives the figures.
import { writeFileSync } from 'node:fs';
import { resolve } from 'node:path';

import { Browser } from '../../tests/web/session.mjs';

const [pageArgument, output, shownText = '40'] = process.argv.slice(2);
if (!pageArgument || !output) {
  console.error('usage: node bench/web/spectrum_profile.mjs PAGE PROFILE [SHOWN]');
  process.exit(2);
}
process.env.TALVORIN_PAGE = resolve(pageArgument);
const kFragment = 'spectrum&potential=3&z=11&h=1.6644&d=0.584&n=11&lmax=3&count=10';
const kSamplingInterval_us = 100;

const browser = await Browser.launch();
// A page of its own, the profiler started before the page loads.
const context = await browser.browser.createBrowserContext();
const page = await context.newPage();
const cdp = await page.createCDPSession();
await cdp.send('Profiler.enable');
await cdp.send('Profiler.setSamplingInterval', { interval: kSamplingInterval_us });
await cdp.send('Profiler.start');
await page.goto('file://' + process.env.TALVORIN_PAGE + '#' + kFragment);
await page.waitForFunction(() => document.body?.dataset.state === 'waiting',
  { timeout: 0, polling: 'mutation' });
const { profile } = await cdp.send('Profiler.stop');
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
console.log('self time (ms), the page\'s load and the spectrum to its diagram:');
const rows = [...selfMs.entries()].sort((a, b) => b[1] - a[1]).slice(0, Number(shownText));
for (const [name, ms] of rows) console.log(`${ms.toFixed(1).padStart(8)}  ${name.slice(0, 120)}`);
