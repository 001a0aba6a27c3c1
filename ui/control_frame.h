#pragma once

#include <string>
#include <vector>

#include "ui/alignment.h"
#include "ui/control.h"
#include "ui/state_look.h"

namespace rirezar {

// A label: a text over a background picture ("Normal"), in the font and
// colour of "Normal" ("Disabled" for the colour while it takes no input),
// inside its borders. One line is placed by both alignments and may end in
// an ellipsis when it does not fit ("Ellipsis"); with "Wrap" the text breaks
// into lines (see split_frame_text), laid out from the left border and
// stacked by the vertical alignment, cut at the control's bottom. With
// "AutoSize" the label asks its container for room for all its lines. It
// never takes the focus.
//
// The lines follow the width: they are split again on every change of the
// rectangle and of the text.
class ControlFrame : public Control {
 public:
  ControlFrame(Container& container, const std::u16string& name, PropertySource source);

  // Nothing when equal; otherwise splits and repaints.
  void set_text(const std::u16string& text);
  const std::u16string& text() const { return text_; }
  const std::vector<std::u16string>& lines() const { return lines_; }
  // What the lines need, borders included (the borders alone without
  // AutoSize).
  Size natural_size() const { return natural_; }

  bool wants_focus() const override { return false; }
  void paint(Canvas canvas, Point dirty_position, Size dirty_size) override;
  void set_rect(Point position, Size size) override;
  Size get_design_size() const override;
  void reload_properties() override;

 private:
  void read_frame_properties();
  void split();
  void paint_one_line(Canvas canvas, Colour colour);
  void paint_lines(Canvas canvas, Colour colour);

  Point border_min_;
  Point border_max_;
  StateLook normal_;
  Colour disabled_colour_ = 0;
  std::u16string text_;
  std::vector<std::u16string> lines_;
  HAlignment h_alignment_ = HAlignment::center;
  VAlignment v_alignment_ = VAlignment::vcenter;
  Size natural_;
  bool wrap_ = false;
  bool auto_size_ = false;
  bool ellipsis_ = false;
};

}  // namespace rirezar
