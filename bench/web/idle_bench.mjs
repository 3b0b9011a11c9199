// What the browser edition costs while it waits for a key: the page's main
// thread time (the DevTools' TaskDuration: script, style, layout, paint)
// and the timers and animation frames the page asks for, over a few
// seconds at the first prompt and at the zoom question over the plot. A
// key wait is a promise that only a key resolves, so both should stay at
// about nothing.
//
//   node bench/web/idle_bench.mjs PAGE [SECONDS]
import { resolve } from 'node:path';

import { Browser } from '../../tests/web/session.mjs';

const [pageArgument, secondsText = '3'] = process.argv.slice(2);
if (!pageArgument) {
  console.error('usage: node bench/web/idle_bench.mjs PAGE [SECONDS]');
  process.exit(2);
}
process.env.TALVORIN_PAGE = resolve(pageArgument);
const seconds = Number(secondsText);

// Counts the timers and frames the page asks for, from before its scripts.
function countScheduling() {
  window.scheduled = { timeouts: 0, intervals: 0, frames: 0 };
  const wrap = (name, key) => {
    const original = window[name].bind(window);
    window[name] = (...args) => { ++window.scheduled[key]; return original(...args); };
  };
  wrap('setTimeout', 'timeouts');
  wrap('setInterval', 'intervals');
  wrap('requestAnimationFrame', 'frames');
}

async function measure(session, where) {
  const busy = async () => {
    const { metrics } = await session.cdp.send('Performance.getMetrics');
    return metrics.find((metric) => metric.name === 'TaskDuration').value * 1000;
  };
  const scheduled = () => session.page.evaluate(() => ({ ...window.scheduled }));
  const [busyBefore, before] = [await busy(), await scheduled()];
  await new Promise((done) => setTimeout(done, seconds * 1000));
  const [busyAfter, after] = [await busy(), await scheduled()];
  const busyMs = busyAfter - busyBefore;
  const asked = Object.keys(after).map((key) => `${after[key] - before[key]} ${key}`).join(', ');
  console.log(`${where.padEnd(34)} main thread busy ${busyMs.toFixed(1)} ms of ${seconds * 1000} ` +
              `(${(busyMs / (seconds * 10)).toFixed(2)} %); asked for ${asked}`);
}

const browser = await Browser.launch();
const session = await browser.open({ beforeLoad: countScheduling });
await session.cdp.send('Performance.enable');
await measure(session, 'waiting at the first prompt:');
await session.type('0\n1\n1\n0\n-0.5\n20\n');
await measure(session, 'waiting at the zoom question:');
await session.close();
await browser.close();
