// How the page tells a case the explorer (or the spectrum) refuses. The program words its
// refusal for its command line, in English with the option's name and its
// usage line (--keys, --export …, which mean nothing in a page); the page
// says instead which field of its form is wrong and why, in Spanish, each
// field by the form's own label. The program's message has few forms, made
// by its option table and its check of the potential's parameters; a
// message of another form is told as the program wrote it, without the
// usage line. (Written in the JavaScript that Emscripten's minifier
// reads: no ?? nor ?., no destructuring in a for … of.)
'use strict';

Module.talvorinRefusal = (function () {
  // The range of an option's values, as the program words it.
  const kRanges = [
    [/^from (\S+) to (\S+)$/, (first, last) => `de ${first} a ${last}`],
    [/^below (\S+)$/, (bound) => `menor que ${bound}`],
    [/^0 or from (\S+) to (\S+) in size \(a Real\)$/,
      (least, most) => `0 o de ${least} a ${most} en valor absoluto (un número Real)`],
    [/^from (\S+) to (\S+) in size \(a Real\)$/,
      (least, most) => `de ${least} a ${most} en valor absoluto (un número Real)`],
    [/^positive$/, () => 'positivo'],
    [/^(.*) or (\S+)$/, (list, last) => `${list} o ${last}`],
  ];

  // Why a parameter cannot start a search, as the program words it after
  // the parameter's value, and as the page does (the potential kinds' own
  // words, potential_kinds.js).
  function why(text) {
    const pair = Module.talvorinPotentialKinds.whys.find((words) => words[0] === text);
    return pair ? pair[1] : null;
  }

  function translated(forms, text) {
    for (const form of forms) {
      const match = form[0].exec(text);
      if (match) return form[1](...match.slice(1));
    }
    return null;
  }

  // The refusal for the program's standard error `message`; `label(name)`
  // is the form's label of the field for the option --name.
  function describe(message, label) {
    const line = message.split('\n')[0]
      .replace(/^talvorin (explore|spectrum): /, '')
      .replace(/ \(usage: .*\)$/, '');
    const field = (name) => `«${label(name)}»`;
    let match;
    if ((match = /^--(\w+) needs a value$/.exec(line))) {
      return `${field(match[1])}: falta su valor.`;
    }
    if ((match = /^--(\w+) needs a number, not '(.*)'$/.exec(line))) {
      return `${field(match[1])}: «${match[2]}» no es un número.`;
    }
    if ((match = /^--(\w+) needs a whole number, not '(.*)'$/.exec(line))) {
      return `${field(match[1])}: «${match[2]}» no es un número entero.`;
    }
    if ((match = /^--(\w+) must be (.*), not '(.*)'$/.exec(line))) {
      const range = translated(kRanges, match[2]) || match[2];
      return `${field(match[1])}: debe ser ${range}, y es «${match[3]}».`;
    }
    if ((match = /^--(\w+) is missing \(potential (\d+) needs it\)$/.exec(line))) {
      return `${field(match[1])}: falta; el potencial ${match[2]} lo necesita.`;
    }
    if ((match = /^--(\w+) is missing$/.exec(line))) return `${field(match[1])}: falta.`;
    if ((match = /^--(\w+) must not be 0$/.exec(line))) {
      return `${field(match[1])}: no puede ser 0.`;
    }
    if ((match = /^no state to start from: (.*) \(give --e and --rmax to explore there anyway\)$/
      .exec(line))) {
      const cause = match[1];
      const anyway = 'Con «E» y «Rmax» dados en el formulario se explora de todos modos.';
      const parameter = /^--(\w+)=(\S+) (.*)$/.exec(cause);
      const told = parameter && why(parameter[3]);
      if (told) {
        return `${field(parameter[1])} = ${parameter[2]}: ${told}, y así no hay ningún estado ` +
          `del que partir. ${anyway}`;
      }
      return `No hay ningún estado del que partir (${cause}). ${anyway}`;
    }
    return line;
  }

  return { describe };
})();
