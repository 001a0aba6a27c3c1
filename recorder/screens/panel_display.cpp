/*
 * Turns keys and clock taps into named commands broadcast to the form, and seconds into clock
 * text. The panel does not act on the commands itself.
 */
#include "recorder/screens/panel_display.h"

#include "recorder/screens/panel_texts.h"

using rirezar::PropertySource;

PanelDisplay::PanelDisplay(rirezar::Container& container)
    : KeyedPanel(container, u"panelDisplay"),
      title_(*get_panel_container(), u"frmTitle", PropertySource::own_section),
      info_(*get_panel_container(), u"frmInfo", PropertySource::own_section),
      clock_(*get_panel_container(), u"btnClock", PropertySource::own_section) {
  clock_.set_want_focus(false);
}

// The caller passes the figure that fits the mode, as the mode only adds the sign: 3725.6 reads
// 1:02:05, or -1:02:05 when remaining. Switching the mode therefore shows at the next call.
void PanelDisplay::set_time(double seconds) { clock_.set_text(clock_text(seconds, remaining_)); }

bool PanelDisplay::on_keydown(rirezar::KeyCode key) {
  switch (key) {
    case rirezar::key::enter: on_menu_item_click_broadcast(u"DisplayEnter"); return true;
    case rirezar::key::left: on_menu_item_click_broadcast(u"DisplayLeft"); return true;
    case rirezar::key::right: on_menu_item_click_broadcast(u"DisplayRight"); return true;
    default: return false;
  }
}

void PanelDisplay::on_click(rirezar::Control* sender, bool* double_tap) {
  if (sender == &clock_) {
    on_menu_item_click_broadcast(u"DisplayEnter");
    return;
  }
  KeyedPanel::on_click(sender, double_tap);
}
