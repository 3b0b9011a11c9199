// The program's own time in the page: the stretches between one key wait
// and the next (start-up to the first prompt, each key's work, the end),
// the key waits left out. The page itself keeps no account; a benchmark
// opens the page with `recordBusyTime` as its `beforeLoad`, which wraps the
// page's glue before the program starts, and reads `busyTime(page)`.
//
// The stretches are taken where the program calls the glue: a stretch ends
// when the program asks for a key and none is queued (keyEvent) or when it
// ends (programEnded); the next starts when that key arrives, before the
// program resumes, or when the program starts (programStarted).
export function recordBusyTime() {
  const stretches = [];
  let runningSince = null;
  const start = () => { runningSince = performance.now(); };
  const end = () => {
    if (runningSince !== null) stretches.push(performance.now() - runningSince);
    runningSince = null;
  };
  // The page's script (its --pre-js) keeps a Module that exists already,
  // with its preRun, which runs before main.
  window.Module = { preRun: [() => {
    const page = window.Module.talvorinPage;
    const { keyEvent, programStarted, programEnded } = page;
    page.programStarted = function () { start(); return programStarted.call(page); };
    page.programEnded = function () { end(); return programEnded.call(page); };
    page.keyEvent = function (timeoutMs) {
      if (page.hasKey()) return keyEvent.call(page, timeoutMs);
      end();
      return keyEvent.call(page, timeoutMs).then(start);
    };
  }] };
  window.talvorinBusyTime = {
    get ms() { return stretches.reduce((sum, ms) => sum + ms, 0); },
    get stretches() { return stretches.slice(); },
  };
}

// The total and the stretches recorded so far in `page` (a puppeteer page).
export function busyTime(page) {
  return page.evaluate(() => ({
    ms: window.talvorinBusyTime.ms,
    stretches: window.talvorinBusyTime.stretches,
  }));
}
