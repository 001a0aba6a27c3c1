#include "recorder/screens/panel_play.h"

#include "platform/power/display_power.h"
#include "recorder/screens/panel_texts.h"

PanelPlay::PanelPlay(rirezar::Container& container, Document& document)
    : ControlPanel(container, u"panelPlay", rirezar::PropertySource::own_section),
      document_(document),
      display_(*get_panel_container()),
      levels_(*get_panel_container(), PanelLevels::Variant::playback),
      position_(*get_panel_container()) {}

bool PanelPlay::refresh() {
  if (!document_.is_playing()) return false;
  // The machine must not go to sleep under a note that plays.
  platform::system_idle_timer_reset();
  audio::FileReader& reader = document_.play_chain->reader();
  const double played = reader.position_seconds();
  display_.set_time(display_.shows_remaining() ? reader.duration() - played : played);
  display_.set_title(title());
  display_.set_info(info_text(reader.sample_rate(), reader.bits_per_sample(), reader.bit_rate()));
  levels_.show_slider(document_.player.volume());
  levels_.show_levels(document_.player.level(0), document_.player.level(1));
  const int64_t length = reader.length_units();
  position_.show_position(length > 0 ? static_cast<double>(reader.position_units()) / static_cast<double>(length) : 0);
  return document_.player.is_finished();
}

std::u16string PanelPlay::title() const {
  // A chain without a tag's title gives the path it opened: the folders in
  // front would fill the little room there is.
  const std::u16string title = document_.play_chain->title();
  if (title != document_.SelectedPath) return title;
  return title.substr(title.rfind(u'/') + 1);
}
