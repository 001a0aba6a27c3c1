// Painting a form: through an off-screen bitmap of the window's size, or,
// with the registry's "Flicker" switch, straight onto the window. Either
// way only the dirty rectangle is drawn again.

#include <algorithm>

#include "platform/gfx/raster.h"
#include "platform/gfx/window_paint.h"
#include "platform/window/paint.h"
#include "platform/window/window.h"
#include "ui/form.h"
#include "ui/form_impl.h"

namespace rirezar {
namespace {

// Colours no skin uses, so that a part of a form that nothing paints
// stands out.
constexpr Colour fresh_buffer_colour = platform::rgb(0, 255, 255);
constexpr Colour unbuffered_colour = platform::rgb(255, 0, 255);

Rect union_of(const Rect& a, const Rect& b) {
  return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

}  // namespace

void FormImpl::add_dirty(Point position, Size size) {
  const Rect added{position.x, position.y, position.x + size.width, position.y + size.height};
  if (added.empty()) return;
  // An empty rectangle must not enter the union: joining {0, 0, 0, 0} with {50, 60, 70, 80} would
  // give {0, 0, 70, 80} and repaint far too much.
  dirty_ = dirty_.empty() ? added : union_of(dirty_, added);
  platform::invalidate_rect(window_, &added);
}

void FormImpl::drop_back_buffer() { back_buffer_.reset(); }

void FormImpl::paint() {
  platform::WindowPaint window_paint(window_);
  const Rect client = platform::get_client_rect(window_);
  if (!form_) return;
  if (flicker_) paint_direct(window_paint.dc(), client);
  else paint_buffered(window_paint.dc(), client);
}

void FormImpl::paint_buffered(platform::DeviceContext& window_dc, const Rect& client) {
  // A missing buffer means the first paint or one after drop_back_buffer(). The new bitmap holds
  // nothing of the form yet, so whatever was collected is replaced by the form's whole size.
  if (!back_buffer_) {
    back_buffer_ = std::make_unique<platform::Bitmap>(client.width(), client.height());
    platform::DeviceContext fresh;
    fresh.select_bitmap(back_buffer_.get());
    platform::fill_rect(fresh, client, fresh_buffer_colour);
    const Size whole = form_->size();
    dirty_ = Rect{0, 0, whole.width, whole.height};
  }
  platform::DeviceContext buffer;
  buffer.select_bitmap(back_buffer_.get());
  if (!dirty_.empty()) {
    CanvasImpl canvas(buffer, Point{dirty_.left, dirty_.top}, Size{dirty_.width(), dirty_.height()});
    draw_form(canvas);
    dirty_ = Rect{};
  }
  // Copied even when nothing was dirty: a window that was merely uncovered gets its picture back
  // from the buffer without any control drawing.
  platform::copy_rect(window_dc, client, buffer, Point{0, 0}, platform::SRCCOPY);
}

void FormImpl::paint_direct(platform::DeviceContext& window_dc, const Rect& client) {
  // Parts outside the client area are not drawn, and the reset below drops them too.
  const Rect clip = platform::intersect_rects(dirty_, client);
  if (!clip.empty()) {
    CanvasImpl canvas(window_dc, Point{clip.left, clip.top}, Size{clip.width(), clip.height()});
    canvas.fill_rect(Point{clip.left, clip.top}, Size{clip.width(), clip.height()}, unbuffered_colour);
    draw_form(canvas);
  }
  dirty_ = Rect{};
}

// Reads dirty_ for the paint event, so callers clear it only afterwards. The background goes
// first, under the controls, and is laid out over the whole form so that it falls in the same
// place whichever part is dirty.
void FormImpl::draw_form(CanvasImpl& canvas) {
  const Size whole = form_->size();
  draw_picture(form_->background(), &canvas, Rect{0, 0, whole.width, whole.height});
  const Rect& dirty = dirty_;
  form_->handle(event::Paint{&canvas, Point{dirty.left, dirty.top}, Size{dirty.width(), dirty.height()}});
}

}  // namespace rirezar
