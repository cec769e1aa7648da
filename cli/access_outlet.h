#pragma once
// Where the run hands the screen as assistive technology sees it: the trace's a11y entries,
// keyboard play in the window and, in the browser, the page's accessible layer.
#include <optional>
#include <string>

#include "cli/keyboard_play.h"
#include "platform/access.h"

namespace vellaro::cli {

class AccessOutlet : public Access {
 public:
  // `every_frame`: something reads every frame (a window's keyboard, the page), not only the
  // frames a script asks for.
  explicit AccessOutlet(bool every_frame) : every_frame_(every_frame) {}
  void ReadEveryFrame() { every_frame_ = true; }
  // The script asks for this frame's view (its a11y command).
  void WantThisFrame() { this_frame_ = true; }
  void EndFrame() { this_frame_ = false; }

  bool Wanted() override { return every_frame_ || this_frame_; }
  void Present(const AccessView& view) override;

  // The last view presented; nullptr before the first.
  const AccessView* view() const { return view_ ? &*view_ : nullptr; }
  KeyboardPlay& keyboard() { return keyboard_; }

 private:
  bool every_frame_;
  bool this_frame_ = false;
  std::optional<AccessView> view_;
  KeyboardPlay keyboard_;
  std::string page_json_;  // what the page was last given
};

}  // namespace vellaro::cli
