/*
 * Shares loaded skin bitmaps among picture objects and works out which bitmap pixel a drawn point
 * shows. A picture finds or loads its cache entry when made, copies add uses to the same entry,
 * and the release of the last use erases it. A second count, of picture objects, decides how long
 * the cache itself exists. The hit test maps both axes back into the bitmap and then looks at the
 * mask.
 */
#include "ui/pictures.h"

#include <map>
#include <memory>
#include <tuple>
#include <utility>

namespace rirezar {

// A failed load is kept too, so while a picture holds it, further requests for the same key get
// the same reason without another read.
struct SkinPicture::Entry {
  SkinBitmap bitmap;
  std::u16string failure;  // why it has no image
  int32_t uses = 0;
};

namespace {

using Key = std::tuple<int32_t, std::u16string, std::u16string>;  // scale, skin file, picture name
using PictureCache = std::map<Key, std::unique_ptr<SkinPicture::Entry>>;

// Made with the first picture object of the process, empty ones included,
// and gone with the last.
std::unique_ptr<PictureCache> g_cache;
int32_t g_pictures = 0;

void picture_made() {
  if (g_pictures++ == 0) g_cache = std::make_unique<PictureCache>();
}

void picture_gone() {
  if (--g_pictures == 0) g_cache.reset();
}

}  // namespace

SkinPicture::SkinPicture() { picture_made(); }

SkinPicture::SkinPicture(const std::u16string& skin_file, const std::u16string& name, bool stretch_middle,
                         int32_t scale, liba::ZipFile* archive)
    : stretch(stretch_middle) {
  picture_made();
  auto [it, added] = g_cache->try_emplace(Key{scale, skin_file, name});
  if (added) {
    it->second = std::make_unique<Entry>();
    liba::LoadResult<SkinBitmap> loaded = load_skin_bitmap(skin_file, name, scale, archive);
    // The reason is read before the value is moved out of the result.
    it->second->failure = loaded.reason();
    it->second->bitmap = std::move(loaded).value();
  }
  entry_ = it->second.get();
  ++entry_->uses;
  p3 = p4 = Point{entry_->bitmap.width, entry_->bitmap.height};
}

SkinPicture::SkinPicture(const SkinPicture& other)
    : p1(other.p1), p2(other.p2), p3(other.p3), p4(other.p4), stretch(other.stretch), entry_(other.entry_) {
  picture_made();
  if (entry_) ++entry_->uses;
}

SkinPicture& SkinPicture::operator=(const SkinPicture& other) {
  // The new use is counted before the old one is released, so assigning a picture to itself cannot
  // erase its own entry.
  if (other.entry_) ++other.entry_->uses;
  release();
  entry_ = other.entry_;
  p1 = other.p1;
  p2 = other.p2;
  p3 = other.p3;
  p4 = other.p4;
  stretch = other.stretch;
  return *this;
}

SkinPicture::~SkinPicture() {
  // The release may search the cache, so it comes before the count that can destroy the cache.
  release();
  picture_gone();
}

void SkinPicture::release() {
  Entry* entry = std::exchange(entry_, nullptr);
  if (!entry || --entry->uses > 0) return;
  for (auto it = g_cache->begin(); it != g_cache->end(); ++it)
    if (it->second.get() == entry) {
      g_cache->erase(it);
      break;
    }
}

const SkinBitmap* SkinPicture::bitmap() const { return entry_ ? &entry_->bitmap : nullptr; }

const std::u16string& SkinPicture::failure() const {
  static const std::u16string none;
  return entry_ ? entry_->failure : none;
}

int32_t SkinPicture::uses() const { return entry_ ? entry_->uses : 0; }

size_t SkinPicture::cached_bitmaps() { return g_cache ? g_cache->size() : 0; }

// Corners 0, 10, 20, 30 over [100, 160) leave a span of 40 for a middle of 10. Coordinate 105
// shows 5 and 155 shows 25; 125 lies 15 into the span and shows 10 + 15 * 10 / 40 = 13 stretched,
// or 10 + 15 % 10 = 15 tiled.
int32_t source_coordinate(int32_t coordinate, int32_t d0, int32_t d1, int32_t c1, int32_t c2, int32_t c3, int32_t c4,
                          bool stretch) {
  if (coordinate < d0 || coordinate >= d1) return -1;
  const int64_t o = int64_t{coordinate} - d0, left = int64_t{c2} - c1, right = int64_t{c4} - c3,
                width = int64_t{d1} - d0, middle = int64_t{c3} - c2;
  if (o <= left) return static_cast<int32_t>(c1 + o);
  if (o >= width - right) return static_cast<int32_t>(c3 + (o - (width - right)));
  const int64_t span = width - right - left;
  // An empty middle would make the remainder below divide by zero.
  if (middle <= 0 || span <= 0) return c2;
  if (stretch) return static_cast<int32_t>(c2 + (o - left) * middle / span);
  return static_cast<int32_t>(c2 + (o - left) % middle);
}

bool is_transparent(const SkinPicture& picture, const Rect& destination, Point point) {
  const SkinBitmap* bitmap = picture.bitmap();
  if (!bitmap || !bitmap->has_image()) return true;
  const int32_t x = source_coordinate(point.x, destination.left, destination.right, picture.p1.x, picture.p2.x,
                                      picture.p3.x, picture.p4.x, picture.stretch);
  const int32_t y = source_coordinate(point.y, destination.top, destination.bottom, picture.p1.y, picture.p2.y,
                                      picture.p3.y, picture.p4.y, picture.stretch);
  if (x < 0 || y < 0) return true;
  if (!bitmap->has_mask()) return false;
  // Corners that a skin placed beyond its mask show nothing there.
  if (x >= bitmap->mask.width() || y >= bitmap->mask.height()) return true;
  // The top byte is ignored, so 0xFF000000 counts as black too.
  return (bitmap->mask.pixel(x, y) & 0x00FFFFFFu) == 0;
}

}  // namespace rirezar
