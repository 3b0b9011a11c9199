#include "explore/grotrian_view.h"

#include <utility>

#include "spectrum/grotrian_diagram.h"

namespace talvorin {

GrotrianView::GrotrianView(TextScreen& screen, const PotentialInputs& potential,
                           CaseSpectrum& spectrum, LevelOpener open_level)
    : screen_(screen),
      potential_(potential),
      computed_(&spectrum),
      open_level_(std::move(open_level)) {}

GrotrianView::GrotrianView(TextScreen& screen, const Spectrum& spectrum, std::string title)
    : screen_(screen), found_(&spectrum), title_(std::move(title)) {}

const Spectrum* GrotrianView::pickable() const {
  if (found_ != nullptr) return found_;
  if (!computed_->ready() || computed_->answer().failure) return nullptr;
  return &computed_->answer().spectrum;
}

void GrotrianView::draw() {
  if (computed_ != nullptr) {
    draw_case_spectrum(screen_, potential_, *computed_, highlighted_);
    return;
  }
  draw_grotrian_diagram(
      screen_, *found_, title_, highlighted_,
      highlighted_ ? grotrian_level_facts(*found_, *highlighted_) : std::string());
}

ViewStep GrotrianView::handle_event(const KeyPoll& event) {
  if (event.kind == KeyPoll::Kind::Pointer) return handle_pointer(event.pointer);
  return handle_key(event.key);
}

ViewStep GrotrianView::handle_pointer(const PointerEvent& pointer) {
  const Spectrum* spectrum = pickable();
  if (pointer.kind != PointerEvent::Kind::Press || spectrum == nullptr) return ViewStep::GoOn;
  const std::optional<std::size_t> level = grotrian_level_at(*spectrum, pointer.x_px, pointer.y_px);
  if (!level) return ViewStep::GoOn;
  // A click on a level opens it, as Enter on it does; where levels are
  // not opened, it highlights the level, as Tab reaching it does.
  if (open_level_) {
    open_level_(spectrum->levels[*level].state);
    return ViewStep::Close;
  }
  highlighted_ = level;
  return ViewStep::GoOn;
}

ViewStep GrotrianView::handle_key(Key key) {
  const bool character = key.kind == Key::Kind::Character;
  if (character && key.code == ascii::kEsc) return ViewStep::Close;
  // G goes back to the explorer, as it came.
  if (open_level_ && character && (key.code == 'g' || key.code == 'G')) return ViewStep::Close;
  const Spectrum* spectrum = pickable();
  if (spectrum == nullptr) return ViewStep::GoOn;
  const bool tab = character && key.code == ascii::kTab;
  const bool shift_tab = key.kind == Key::Kind::Extended && key.code == scan::kShiftTab;
  if (tab || shift_tab)
    highlighted_ = next_grotrian_level(highlighted_, spectrum->levels.size(), tab);
  if (open_level_ && character && key.code == ascii::kEnter && highlighted_) {
    open_level_(spectrum->levels[*highlighted_].state);
    return ViewStep::Close;
  }
  return ViewStep::GoOn;
}

bool GrotrianView::work_left() const { return computed_ != nullptr && !computed_->ready(); }

bool GrotrianView::work_in_background() const {
  return computed_ != nullptr && computed_->in_background();
}

bool GrotrianView::do_work() {
  if (computed_ == nullptr) return false;
  // Each step moves the progress on the diagram's row.
  computed_->work();
  return true;
}

void GrotrianView::finish_work() {
  if (computed_ != nullptr) computed_->finish();
}

}  // namespace talvorin
