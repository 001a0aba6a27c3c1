#pragma once

#include <cstdint>
#include <string>

#include "ui/canvas.h"

namespace rirezar {

class Control;
struct MenuItem;

// What a grid tells of a tap on one of its cells: the cell, where inside it
// the pointer was, the point in form coordinates, and whether the release
// completed a double tap (always false for alternative clicks).
struct CellEvent {
  int32_t column = 0;
  int32_t row = 0;
  Point offset;
  Point point;
  bool double_tap = false;
};

// A tap on a column header.
struct HeaderEvent {
  int32_t column = 0;
  Point offset;
  Point point;
  bool double_tap = false;
};

// How an in-place edit of a cell ended.
struct EditResult {
  int32_t column = 0;
  int32_t row = 0;
  bool accepted = false;
};

// How a control tells its owner that something happened. A control raises
// a notification by calling the operation on itself; a control passes every
// notification on to its container, and a container to its own listener, so
// a notification climbs the tree until some class handles it. Nothing here
// does anything by itself.
class Listener {
 public:
  virtual void on_click(Control* sender, bool* double_tap);
  virtual void on_item_click_broadcast(Control* sender, const CellEvent& event);
  virtual void on_item_alternative_click_broadcast(Control* sender, const CellEvent& event);
  virtual void on_item_edited(Control* sender, const EditResult& result);
  virtual void on_changed(Control* sender);
  virtual void on_menu_item_click_broadcast(const std::u16string& command);
  virtual void on_track(Control* sender, double position);
  virtual void on_state_changed(Control* sender);
  virtual void on_text_changed(Control* sender);
  virtual void on_header_click(Control* sender, const HeaderEvent& event);
  virtual void on_header_alternative_click(Control* sender, const HeaderEvent& event);
  virtual void on_selection_changed(Control* sender);
  virtual void on_highlight_changed(Control* sender);
  virtual void on_focus_request();
  virtual void on_menu_popup(MenuItem& menu);

 protected:
  Listener() = default;
  virtual ~Listener() = default;
};

// The same operations, each passing the notification unchanged to the
// listener that next() names; nothing happens when it names none. Controls
// pass to their container, containers to their listener.
class ForwardingListener : public Listener {
 public:
  void on_click(Control* sender, bool* double_tap) override;
  void on_item_click_broadcast(Control* sender, const CellEvent& event) override;
  void on_item_alternative_click_broadcast(Control* sender, const CellEvent& event) override;
  void on_item_edited(Control* sender, const EditResult& result) override;
  void on_changed(Control* sender) override;
  void on_menu_item_click_broadcast(const std::u16string& command) override;
  void on_track(Control* sender, double position) override;
  void on_state_changed(Control* sender) override;
  void on_text_changed(Control* sender) override;
  void on_header_click(Control* sender, const HeaderEvent& event) override;
  void on_header_alternative_click(Control* sender, const HeaderEvent& event) override;
  void on_selection_changed(Control* sender) override;
  void on_highlight_changed(Control* sender) override;
  void on_focus_request() override;
  void on_menu_popup(MenuItem& menu) override;

 protected:
  virtual Listener* next_listener() const = 0;
};

}  // namespace rirezar
