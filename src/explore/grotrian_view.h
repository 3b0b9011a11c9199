// The Grotrian diagram as a view of the interactive loop, in two roles:
// - the explorer's G: its case's diagram (spectrum_view.h), computed beside
//   the keys; Tab and Shift+Tab move the highlight from level to level,
//   Enter or a click on a level opens that level in the explorer, G or Esc
//   goes back;
// - `talvorin spectrum --display`: a spectrum found before, the program's
//   whole screen; Tab, Shift+Tab or a click only highlights a level, Esc
//   ends.
// The highlighted level's facts are on the row under the diagram.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "dialogue/text_screen.h"
#include "explore/interactive_loop.h"
#include "explore/spectrum_view.h"
#include "numerics/potential.h"
#include "numerics/transitions.h"
#include "spectrum/spectrum_computation.h"

namespace talvorin {

class GrotrianView final : public InteractiveView {
 public:
  using LevelOpener = std::function<void(const SpectrumState&)>;

  // The explorer's diagram of `potential`, whose computation `spectrum`
  // has started; `open_level` takes the level Enter or a click chooses.
  GrotrianView(TextScreen& screen, const PotentialInputs& potential, CaseSpectrum& spectrum,
               LevelOpener open_level);
  // The diagram of a spectrum already found, under `title`.
  GrotrianView(TextScreen& screen, const Spectrum& spectrum, std::string title);

  void draw() override;
  ViewStep handle_event(const KeyPoll& event) override;
  bool work_left() const override;
  bool work_in_background() const override;
  bool do_work() override;
  void finish_work() override;

 private:
  // The spectrum whose levels the keys and the mouse pick (none while it
  // is computed, or where it could not be found).
  const Spectrum* pickable() const;
  ViewStep handle_pointer(const PointerEvent& pointer);
  ViewStep handle_key(Key key);

  TextScreen& screen_;
  PotentialInputs potential_;
  CaseSpectrum* computed_ = nullptr;  // the explorer's case
  const Spectrum* found_ = nullptr;   // or a spectrum found before
  std::string title_;
  LevelOpener open_level_;  // none: levels are only highlighted
  std::optional<std::size_t> highlighted_;
};

}  // namespace talvorin
