// The toolbar's "Explorar…" form: the explorer's case, the address's or
// else hydrogen, with only the chosen potential's parameters shown and
// given. Its start makes the case's address (#explore&potential=…), so the
// address is the link to the case. The toolbar's "Espectro…" opens the
// same form: its "Espectro" button starts `talvorin spectrum` on the
// potential and its parameters alone (#spectrum&potential=…), the diagram
// on the screen and the tables beside it.
'use strict';

Module.talvorinExploreForm = (function () {
  const dialog = document.getElementById('explore');
  const form = document.getElementById('explore-form');
  const kKinds = Module.talvorinPotentialKinds;
  const kGridNames = ['l', 'points', 'rmax', 'e'];
  // Each potential's names: Z, then its own parameters; and the group of
  // its own fields, by its number.
  const kPotentialNames = {};
  const kGroups = {};
  kKinds.kinds.forEach((kind) => {
    kPotentialNames[kind.number] = ['z'].concat(kind.parameters.map((p) => p.name));
  });

  // A label and its decimal field, for the parameter `name`.
  function parameterField(parent, name, label) {
    const shown = document.createElement('label');
    shown.htmlFor = 'explore-' + name;
    shown.textContent = label;
    const field = document.createElement('input');
    field.id = 'explore-' + name;
    field.name = name;
    field.inputMode = 'decimal';
    field.autocomplete = 'off';
    parent.append(shown, field);
  }

  // The potentials' choices, then Z and a group of each potential's own
  // parameters, shown while it is chosen, before L.
  (function makePotentialFields() {
    const select = form.elements.potential;
    kKinds.kinds.forEach((kind) => select.add(new Option(kind.name, kind.number)));
    const fields = document.createDocumentFragment();
    parameterField(fields, 'z', kKinds.labels.z);
    kKinds.kinds.forEach((kind) => {
      if (kind.parameters.length === 0) return;
      const group = document.createElement('fieldset');
      group.dataset.potential = kind.number;
      kind.parameters.forEach((p) => parameterField(group, p.name, p.label));
      kGroups[kind.number] = group;
      fields.append(group);
    });
    const lLabel = form.querySelector('label[for="explore-l"]');
    lLabel.parentNode.insertBefore(fields, lLabel);
    // The page's help names the same potentials.
    document.getElementById('help-potentials').textContent =
      kKinds.kinds.map((kind) => kind.name).join(', ');
  })();

  function showPotentialFields() {
    Object.values(kGroups).forEach((group) => { group.hidden = true; });
    const chosen = kGroups[form.elements.potential.value];
    if (chosen) chosen.hidden = false;
  }

  // The case `run` (Module.talvorinRun) started, else hydrogen's.
  function fill(run, sessionEnded) {
    form.reset();
    const given = run.mode !== 'dialogue' && run.refused === undefined ? run.values
      : [['potential', kKinds.kinds[0].number], ['z', '1'], ['l', '0']];
    for (const [name, value] of given) {
      const field = form.elements[name];
      if (!field) continue;
      if (field.tagName === 'SELECT' && ![...field.options].some((o) => o.value === value)) continue;
      field.value = value;
    }
    showPotentialFields();
    document.getElementById('explore-ends-session').hidden = sessionEnded;
    document.getElementById('to-dialogue').hidden = run.mode === 'dialogue';
  }

  // `mode`: 'explore', or 'spectrum' (the potential's names only).
  function caseFragment(mode) {
    const potential = form.elements.potential.value;
    const items = [mode, 'potential=' + encodeURIComponent(potential)];
    const grid = mode === 'explore' ? kGridNames : [];
    for (const name of [...(kPotentialNames[potential] || []), ...grid]) {
      const value = form.elements[name].value.trim();
      if (value !== '') items.push(name + '=' + encodeURIComponent(value));
    }
    return items.join('&');
  }

  // The form's label of the field for the option --name.
  function label(name) {
    const shown = document.querySelector(`label[for="explore-${name}"]`);
    return shown ? shown.textContent : name;
  }

  // `startRun(fragment)` is called with the case's fragment, or '' for the
  // dialogue; `closed()` whenever the form closes.
  function attach({ run, sessionEnded, startRun, closed }) {
    form.elements.potential.addEventListener('change', showPotentialFields);
    form.addEventListener('submit', (event) => {
      event.preventDefault();
      const action = event.submitter ? event.submitter.value : 'start';
      dialog.close();
      if (action === 'start') startRun(caseFragment('explore'));
      if (action === 'spectrum') startRun(caseFragment('spectrum'));
      if (action === 'dialogue') startRun('');
    });
    for (const button of ['explore-button', 'spectrum-button']) {
      document.getElementById(button).addEventListener('click', () => {
        if (dialog.open) return;
        fill(run, sessionEnded());
        dialog.showModal();
      });
    }
    dialog.addEventListener('close', closed);
  }

  return { attach, label, get open() { return dialog.open; } };
})();
