#pragma once

#include <vector>

#include "recorder/notes/hardware_key.h"
#include "ui/control_button.h"
#include "ui/control_list_generic.h"
#include "ui/control_menu_main.h"
#include "ui/form.h"
#include "ui/grid_selection_single_row.h"

// The choice of the hardware button that records: the buttons the shell
// keeps, at most one of them marked for the recorder. OK writes the choice,
// Cancel leaves every button as it was.
class FormButtons : public rirezar::Form {
 public:
  // One row per button: its check mark, its icon and its name. A tap on a
  // row, or Enter on the selected one, changes its mark.
  class ListButtons : public rirezar::ControlListGeneric<os::HardwareKey>,
                      public rirezar::GridSelectionStrategySingleRow {
   public:
    ListButtons(rirezar::Container& container, const std::u16string& id);

    // Every other row loses its mark; this one changes its own.
    void toggle_row(int32_t row);

    int32_t get_column_count() const override { return 3; }
    int32_t get_column_width(int32_t column) const override;
    void paint_cell(int32_t column, int32_t row, rirezar::Canvas canvas, rirezar::Point position,
                    rirezar::Size size, bool selected, bool highlighted) override;
    void raise_item_click(const rirezar::CellEvent& event) override;
    bool on_keydown(rirezar::KeyCode key) override;
    void reload_properties() override;

   private:
    void read_list_properties();
    void paint_row_back(int32_t row, rirezar::Canvas canvas, rirezar::Point position, rirezar::Size size,
                        bool selected, bool highlighted);

    int32_t icon_width_ = 0;
    int32_t icon_resolution_ = 0;
    rirezar::SkinPicture checked_;
    rirezar::SkinPicture unchecked_;
  };

  FormButtons(rirezar::Form& parent, rirezar::Properties& skin);

  void on_click(rirezar::Control* sender, bool* double_tap) override;

  ListButtons& list() { return list_; }

 private:
  rirezar::ControlMenuMain menu_;
  ListButtons list_;
  rirezar::ControlButton ok_;
  rirezar::ControlButton cancel_;
};
