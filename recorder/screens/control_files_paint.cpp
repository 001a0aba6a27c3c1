// How a row of the notes list looks: the item look of its state, the place
// icon of the note, and its name with the part that matches the typed
// filter drawn over its own background in its own colour.

#include "recorder/screens/control_files.h"
#include "recorder/screens/control_files_match.h"
#include "ui/text_output.h"

// The pictures lie in the order of the kinds, main memory first, so a kind's distance from it is
// the index; a kind outside the range gives null and its cell gets no icon.
const rirezar::SkinPicture* ControlFiles::icon_of(int32_t kind) const {
  if (kind < os::kind_main_memory || kind > os::kind_outgoing) return nullptr;
  return &icons_[static_cast<size_t>(kind - os::kind_main_memory)];
}

void ControlFiles::paint_cell(int32_t column, int32_t row, rirezar::Canvas canvas, rirezar::Point position,
                              rirezar::Size size, bool selected, bool highlighted) {
  const rirezar::StateLook& look = get_item_look(selected, highlighted);
  // Each cell paints the row's look itself, so the indent column, which matches neither branch
  // below, still shows it.
  draw_picture(look.picture, canvas,
               rirezar::Rect{position.x, position.y, position.x + size.width, position.y + size.height});
  const os::NoteEntry& note = row_note(static_cast<size_t>(row));
  if (column == column_icon) {
    if (const rirezar::SkinPicture* icon = icon_of(note.kind)) {
      const rirezar::Size own = icon->natural_size();
      // Centred: an icon 16 wide in a column of 20 starts 2 in; a wider icon gets a negative
      // offset and sticks out on both sides.
      const int32_t x = position.x + (size.width - own.width) / 2;
      const int32_t y = position.y + (size.height - own.height) / 2;
      draw_picture(*icon, canvas, rirezar::Rect{x, y, x + own.width, y + own.height});
    }
  } else if (column == column_name) {
    paint_name(note, look, canvas, position, size);
  }
}

void ControlFiles::paint_name(const os::NoteEntry& note, const rirezar::StateLook& look, rirezar::Canvas canvas,
                              rirezar::Point position, rirezar::Size size) {
  const std::optional<NameMatch> match = find_filter_match(note.name, filter_);
  // An empty filter gives no match either, so the unfiltered list draws its names in one piece.
  if (!match) {
    rirezar::draw_text(look.font, canvas, look.colour, note.name, position, size, 0, 1);
    return;
  }
  // Before, match and after: "Meeting.wav" with the filter "eti" matches [2, 5) and gives "Me",
  // "eti" and "ng.wav".
  const std::u16string parts[] = {note.name.substr(0, match->begin),
                                  note.name.substr(match->begin, match->end - match->begin),
                                  note.name.substr(match->end)};
  int32_t x = position.x;
  for (size_t i = 0; i < std::size(parts); ++i) {
    const int32_t width = rirezar::measure_text(look.font, parts[i]).width;
    const bool matching = i == 1;
    if (matching)
      draw_picture(highlighted_back_, canvas, rirezar::Rect{x, position.y, x + width, position.y + size.height});
    // The room left shrinks as x moves on, so each part is given the same right edge, the cell's.
    rirezar::draw_text(look.font, canvas, matching ? highlighted_colour_ : look.colour, parts[i],
                       rirezar::Point{x, position.y}, rirezar::Size{position.x + size.width - x, size.height}, 0, 1);
    x += width;
  }
}
