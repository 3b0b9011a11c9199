// The page's mouse on the canvas: the left button's presses, drags and
// releases and the wheel, at the pixel of the 640 × 200 screen under the
// pointer whatever the canvas's size on the page, queued among the keys
// (keyboard.js) as one number each, which the program's browser display
// reads apart:
//   bits 0 … 9 the screen column, 10 … 17 the row, 18 … 25 the wheel's
//   steps plus 128, 26 … 27 the kind (0 press, 1 motion, 2 release,
//   3 wheel), and bit 29 set (no key's code has it).
'use strict';

Module.talvorinMouse = (function () {
  const kPointerBit = 1 << 29;
  const kinds = { press: 0, motion: 1, release: 2, wheel: 3 };
  // A wheel's notch, in the pixels the browser reports it by.
  const kWheelStep = 100;
  const kLinePixels = 33;
  const kMostSteps = 100;

  function codeOf(kind, x, y, steps) {
    return kPointerBit | (kinds[kind] << 26) | ((steps + 128) << 18) | (y << 10) | x;
  }

  // The screen pixel under the event, on the screen's edge beyond it.
  function pixelOf(canvas, event) {
    const box = canvas.getBoundingClientRect();
    const clamp = (value, size) => Math.min(size - 1, Math.max(0, Math.floor(value)));
    const x = box.width > 0 ? (event.clientX - box.left) / box.width * 640 : 0;
    const y = box.height > 0 ? (event.clientY - box.top) / box.height * 200 : 0;
    return { x: clamp(x, 640), y: clamp(y, 200) };
  }

  // Queues the canvas's mouse events through `push` while `taking()` says
  // the program takes them.
  function attach(canvas, push, taking) {
    let held = false;
    let wheelPixels = 0;
    const send = (kind, event, steps) => {
      const at = pixelOf(canvas, event);
      push({ code: codeOf(kind, at.x, at.y, steps || 0), text: '' });
    };
    canvas.addEventListener('pointerdown', (event) => {
      if (event.button !== 0 || !taking()) return;
      held = true;
      canvas.setPointerCapture(event.pointerId);
      canvas.focus();
      event.preventDefault();
      send('press', event);
    });
    canvas.addEventListener('pointermove', (event) => {
      if (!held || !taking()) return;
      send('motion', event);
    });
    const release = (event) => {
      if (!held) return;
      held = false;
      if (taking()) send('release', event);
    };
    canvas.addEventListener('pointerup', release);
    canvas.addEventListener('pointercancel', release);
    canvas.addEventListener('wheel', (event) => {
      if (!taking()) return;
      event.preventDefault();
      const scale = event.deltaMode === 1 ? kLinePixels : event.deltaMode === 2 ? 200 : 1;
      wheelPixels -= event.deltaY * scale;  // up, away from the user, is negative
      let steps = Math.trunc(wheelPixels / kWheelStep);
      // A wheel's notch smaller than kWheelStep is still a step; a
      // touchpad's glide, in small deltas, adds up to one.
      if (steps === 0 && Math.abs(event.deltaY * scale) >= kWheelStep / 2) {
        steps = wheelPixels > 0 ? 1 : -1;
        wheelPixels = steps * kWheelStep;
      }
      if (steps === 0) return;
      wheelPixels -= steps * kWheelStep;
      steps = Math.max(-kMostSteps, Math.min(kMostSteps, steps));
      send('wheel', event, steps);
    }, { passive: false });
  }

  return { attach, kPointerBit };
})();
