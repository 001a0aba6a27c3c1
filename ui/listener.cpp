/*
 * Gives each notification two behaviours: Listener's ends it, ForwardingListener's hands it to the
 * next listener. Each forwarder asks next_listener() once per call and keeps no state, so a
 * changed container or listener counts from the next notification on. A class that overrides an
 * operation thereby stops the climb there, unless its override calls the forwarding version
 * itself.
 */
#include "ui/listener.h"

namespace rirezar {

// The empty bodies let a class override just the notifications it handles.
void Listener::on_click(Control*, bool*) {}
void Listener::on_item_click_broadcast(Control*, const CellEvent&) {}
void Listener::on_item_alternative_click_broadcast(Control*, const CellEvent&) {}
void Listener::on_item_edited(Control*, const EditResult&) {}
void Listener::on_changed(Control*) {}
void Listener::on_menu_item_click_broadcast(const std::u16string&) {}
void Listener::on_track(Control*, double) {}
void Listener::on_state_changed(Control*) {}
void Listener::on_text_changed(Control*) {}
void Listener::on_header_click(Control*, const HeaderEvent&) {}
void Listener::on_header_alternative_click(Control*, const HeaderEvent&) {}
void Listener::on_selection_changed(Control*) {}
void Listener::on_highlight_changed(Control*) {}
void Listener::on_focus_request() {}
void Listener::on_menu_popup(MenuItem&) {}

// The pointer goes on as it came and is not read here, so what a handler writes through it reaches
// the code that raised the click.
void ForwardingListener::on_click(Control* sender, bool* double_tap) {
  if (Listener* next = next_listener()) next->on_click(sender, double_tap);
}
// The sender stays the control that raised the event, not the one passing it on, so a handler far
// up the tree can still tell the source apart.
void ForwardingListener::on_item_click_broadcast(Control* sender, const CellEvent& event) {
  if (Listener* next = next_listener()) next->on_item_click_broadcast(sender, event);
}
void ForwardingListener::on_item_alternative_click_broadcast(Control* sender, const CellEvent& event) {
  if (Listener* next = next_listener()) next->on_item_alternative_click_broadcast(sender, event);
}
void ForwardingListener::on_item_edited(Control* sender, const EditResult& result) {
  if (Listener* next = next_listener()) next->on_item_edited(sender, result);
}
void ForwardingListener::on_changed(Control* sender) {
  if (Listener* next = next_listener()) next->on_changed(sender);
}
void ForwardingListener::on_menu_item_click_broadcast(const std::u16string& command) {
  if (Listener* next = next_listener()) next->on_menu_item_click_broadcast(command);
}
void ForwardingListener::on_track(Control* sender, double position) {
  if (Listener* next = next_listener()) next->on_track(sender, position);
}
void ForwardingListener::on_state_changed(Control* sender) {
  if (Listener* next = next_listener()) next->on_state_changed(sender);
}
void ForwardingListener::on_text_changed(Control* sender) {
  if (Listener* next = next_listener()) next->on_text_changed(sender);
}
void ForwardingListener::on_header_click(Control* sender, const HeaderEvent& event) {
  if (Listener* next = next_listener()) next->on_header_click(sender, event);
}
void ForwardingListener::on_header_alternative_click(Control* sender, const HeaderEvent& event) {
  if (Listener* next = next_listener()) next->on_header_alternative_click(sender, event);
}
void ForwardingListener::on_selection_changed(Control* sender) {
  if (Listener* next = next_listener()) next->on_selection_changed(sender);
}
void ForwardingListener::on_highlight_changed(Control* sender) {
  if (Listener* next = next_listener()) next->on_highlight_changed(sender);
}
// Carries no sender, so a handler cannot learn from the call who asked for the focus.
void ForwardingListener::on_focus_request() {
  if (Listener* next = next_listener()) next->on_focus_request();
}
// The menu goes up by reference: entries that a handler adds land in the caller's own record.
void ForwardingListener::on_menu_popup(MenuItem& menu) {
  if (Listener* next = next_listener()) next->on_menu_popup(menu);
}

}  // namespace rirezar
