// The run the page's address asks for. None (or any other fragment) starts
// the dialogue; #explore&potential=3&z=11&h=1.6644&d=0.584&n=11&l=0 starts
// the explorer on that case, so that a link hands out a state. The
// fragment's names are the explorer's options of the case (potential, z,
// a, a1, a2, h, d, n, l, points, rmax, e, step, view-rmax, marked,
// marked-nodes) and its
// flags (density, no-potential); each value goes to the program as the
// value of its option (--z=11), a name without one as a flag (--density),
// and the program parses them as on its command line, with its messages. A name outside that list is
// refused by the page: a link chooses a case, never what else the program
// does (its exports, its files). While the explorer runs, the address
// follows its state (L, E, the step, the grid: page.js's followLink), so
// that the address bar is always the link to the screen.
//
// #spectrum&potential=3&z=11&h=1.6644&d=0.584&n=11 starts `talvorin
// spectrum` with its Grotrian diagram on the screen, on the case's names
// (potential, z, a, a1, a2, h, d, n) and lmax and count; the page adds
// the diagram's display and the folder where the program writes its two
// CSV tables (/spectrum), which the page shows and downloads.
//
// Module.talvorinRun is { mode: 'dialogue' }, or { mode: 'explore' or
// 'spectrum', values: [[name, value], ...] } (a flag's value null) with
// the program's arguments, or with `refused` naming what the page does not
// take (and `names`, the names it takes).
'use strict';

Module.talvorinRun = (function () {
  // The potential's names: every kind's parameters (potential_kinds.js).
  const kPotentialNames = ['potential'].concat(Module.talvorinPotentialKinds.names);
  const kCaseNames = {
    explore: kPotentialNames.concat(['l', 'points', 'rmax', 'e', 'step', 'view-rmax', 'marked',
      'marked-nodes', 'density', 'no-potential']),
    spectrum: kPotentialNames.concat(['lmax', 'count']),
  };
  // What the page itself adds to a run's arguments.
  const kPageArguments = { explore: [], spectrum: ['--display=auto', '--csv-files=/spectrum'] };
  const fragment = location.hash.replace(/^#/, '');
  const items = fragment.split('&');
  const mode = items[0];
  if (mode !== 'explore' && mode !== 'spectrum') {
    return { mode: 'dialogue', values: [], arguments: [] };
  }
  const values = [];
  for (const item of items.slice(1)) {
    if (item === '') continue;
    const equals = item.indexOf('=');
    let name, value;
    try {
      name = decodeURIComponent(equals < 0 ? item : item.slice(0, equals));
      value = equals < 0 ? null : decodeURIComponent(item.slice(equals + 1));
    } catch (error) {
      return { mode, values, names: kCaseNames[mode], arguments: [], refused: item };
    }
    if (!kCaseNames[mode].includes(name)) {
      return { mode, values, names: kCaseNames[mode], arguments: [], refused: name };
    }
    values.push([name, value]);
  }
  return { mode, values, names: kCaseNames[mode],
    arguments: [mode,
      ...values.map(([name, value]) => (value === null ? `--${name}` : `--${name}=${value}`)),
      ...kPageArguments[mode]] };
})();
if (Module.talvorinRun.refused === undefined) Module.arguments = Module.talvorinRun.arguments;
// An address the page does not take starts no program.
if (Module.talvorinRun.refused !== undefined) Module.noInitialRun = true;
