#pragma once

#include <memory>
#include <optional>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/colour.h"
#include "platform/window/types.h"

namespace platform {

class Font;

// With their conventional numbers.
enum class BackgroundMode : int32_t { transparent = 1, opaque = 2 };

// What drawing goes to and the state it is done with: a selected bitmap or
// a window's surface, one clip rectangle, a font, the text colour and the
// background mode. The drawing operations themselves are free functions
// (raster.h, text.h, icon.h) taking the context.
//
// A context is used on one thread; it does not own a selected bitmap or
// font, which must outlive their selection.
class DeviceContext {
 public:
  // A context on a bitmap: nothing is drawn until one is selected.
  DeviceContext() = default;
  // A context on a window: its client coordinates, held to its client area
  // as its parents leave it visible, and further to `limit` (client
  // coordinates) when given, as painting is held to the invalid part.
  explicit DeviceContext(Window window);
  DeviceContext(Window window, const Rect& limit);
  DeviceContext(const DeviceContext&) = delete;
  DeviceContext& operator=(const DeviceContext&) = delete;

  // Selecting answers what was selected before, so that it can be put back;
  // nullptr stands for nothing (a bitmap) or the default font (a font). A
  // window context has no bitmap to select: it keeps its surface and
  // answers nullptr.
  Bitmap* select_bitmap(Bitmap* bitmap);
  Bitmap* selected_bitmap() const { return bitmap_; }
  const Font* select_font(const Font* font);
  // The font text is drawn with: the selected one, else the default font
  // (nullptr only when no font can be made at all).
  const Font* font() const;

  Colour set_text_colour(Colour colour);
  Colour text_colour() const { return text_colour_; }
  Colour set_background_colour(Colour colour);
  Colour background_colour() const { return background_colour_; }
  BackgroundMode set_background_mode(BackgroundMode mode);
  BackgroundMode background_mode() const { return background_mode_; }

  // The one clip rectangle, in the context's coordinates: cleared, drawing
  // reaches everything the context may draw on; each intersection narrows
  // it. It stays across a change of the selected bitmap.
  void clear_clip() { clip_.reset(); }
  void intersect_clip(const Rect& rect);
  // The part of the context that drawing reaches now, in its coordinates.
  Rect clip_box() const;

  // For the drawing operations: the bitmap drawn on (null when none), where
  // the context's (0, 0) lies on it, what may be read there and what may be
  // drawn now, both in bitmap coordinates and within the bitmap.
  Bitmap* target() const;
  Point origin() const { return origin_; }
  Rect readable() const;
  Rect drawable() const;

 private:
  Bitmap* bitmap_ = nullptr;
  std::shared_ptr<Bitmap> surface_;  // a window context's: kept while in use
  Point origin_;
  std::optional<Rect> limit_;  // a window context's visible part, in surface coordinates
  std::optional<Rect> clip_;   // in bitmap coordinates
  const Font* font_ = nullptr;
  Colour text_colour_ = rgb(0, 0, 0);
  Colour background_colour_ = rgb(255, 255, 255);
  BackgroundMode background_mode_ = BackgroundMode::opaque;
};

}  // namespace platform
