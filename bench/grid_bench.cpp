// The grid's costs on a list of 10,000 notes drawn as the notes list draws
// them (the item look's picture under every cell, a place icon, the name in
// the look's font): painting the page that shows, and scrolling it by one
// page with the repaint of the rows that this brings into sight.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/gfx/device_context.h"
#include "platform/gfx/raster.h"
#include "platform/text/utf.h"
#include "platform/gfx/picture.h"
#include "tools/skinc/skin_source.h"
#include "tools/skinc/skin_writer.h"
#include "tools/skinc/zip_writer.h"
#include "ui/container.h"
#include "ui/control_grid.h"
#include "ui/grid_selection_multi_row.h"
#include "ui/text_output.h"

namespace {

using platform::Bitmap;
using rirezar::Point;
using rirezar::Size;

constexpr int32_t rows = 10000;

// The names tie the parts together: the list's KindScroll and KindHScroll pick the bar kinds
// below, which in turn pick Arrow, Space and Thumb, and the pictures "item", "selected" and "icon"
// are the .bmp entries that ListForm puts into the archive. An ItemHeight of 40 in a form 588 high
// leaves room for at most 14 whole rows. Renaming one side means renaming the other.
const char* const skin_source = R"(version "Sonalin_1.01"
resolution 480 640
form "FormList" {
  point Size 480 588
  control "lstFiles" {
    point Position 0 0 point Size 480 588 text KindScroll "VBar" text KindHScroll "HBar" int ScrollWidth 24
    int ItemHeight 40
    picture ItemNormal "item" 0 0 2 2 10 10 12 12 stretch font ItemNormal "12 0 0 0 Tahoma" colour ItemNormal 20 20 20
    picture ItemSelection "selected" 0 0 2 2 10 10 12 12 stretch colour ItemSelection 255 255 255
    picture IconMainMemory "icon" 0 0 0 0 16 16 16 16 stretch
  }
}
kind "Arrow" { picture Normal "item" 0 0 2 2 10 10 12 12 stretch }
kind "Space" { picture Normal "item" 0 0 2 2 10 10 12 12 stretch }
kind "Thumb" { picture Normal "selected" 0 0 2 2 10 10 12 12 stretch }
kind "VBar" { text KindMin "Arrow" text KindMax "Arrow" text KindSpace "Space" text KindTrack "Thumb" int MinButtonSize 24 int MaxButtonSize 24 int Vertical 1 }
kind "HBar" { text KindMin "Arrow" text KindMax "Arrow" text KindSpace "Space" text KindTrack "Thumb" int MinButtonSize 24 int MaxButtonSize 24 }
)";

// Colour steps across the picture, so that drawing copies real pixels.
Bitmap ramp(int32_t w, int32_t h, uint32_t colour) {
  // The step is added to the whole colour value, so it can carry from the lowest byte into the
  // next: in a 12 x 12 picture the last pixel adds 11 * 9 + 11 * 5 = 154, which takes the low byte
  // of 0x203080 from 128 past 255. That only varies the colours further.
  Bitmap b(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) b.set_pixel(x, y, colour + static_cast<uint32_t>(x * 9 + y * 5));
  return b;
}

// Rows of notes: an icon, a gap and the name.
class NoteGrid : public rirezar::ControlGrid, public rirezar::GridSelectionStrategyMultiRowCE {
 public:
  // The icon is fetched once here instead of for every cell. refresh() is called in the body,
  // because virtual calls made while the base class is still being constructed would not reach the
  // overrides below.
  explicit NoteGrid(rirezar::Container& container)
      : ControlGrid(container, u"lstFiles", rirezar::PropertySource::own_section),
        icon_(get_picture(u"IconMainMemory", {})) {
    refresh();
  }
  int32_t get_item_count() const override { return rows; }
  int32_t get_column_count() const override { return 3; }
  int32_t get_column_width(int32_t column) const override { return column == 0 ? 32 : column == 1 ? 4 : -1; }
  void paint_cell(int32_t column, int32_t row, rirezar::Canvas canvas, Point position, Size size, bool selected,
                  bool highlighted) override {
    // Every cell gets the look's picture first, the narrow gap column included, and the icon or
    // the name goes over it.
    const rirezar::StateLook& look = get_item_look(selected, highlighted);
    rirezar::draw_picture(look.picture, canvas, rirezar::Rect{position.x, position.y, position.x + size.width,
                                                              position.y + size.height});
    // The 16 x 16 icon sits in the middle of its cell: 8 + 16 + 8 fills the column's 32 and 12 +
    // 16 + 12 the row's 40. A change of ItemHeight or of the column width needs new offsets here.
    if (column == 0)
      rirezar::draw_picture(icon_, canvas, rirezar::Rect{position.x + 8, position.y + 12, position.x + 24,
                                                         position.y + 28});
    if (column == 2)
      rirezar::draw_text(look.font, canvas, look.colour, u"Note " + platform::from_utf8(std::to_string(row)) + u".wav",
                         position, size, 0, 1);
    ++cells;
  }

  int64_t cells = 0;

 private:
  rirezar::SkinPicture icon_;
};

// The form keeps working from the skin and the grid from the form, so the members are declared in
// that order and must be released in the reverse one.
struct ListForm {
  std::string folder;
  rirezar::Properties skin;
  std::unique_ptr<rirezar::Container> form;
  std::unique_ptr<NoteGrid> grid;

  ListForm() {
    folder = std::filesystem::temp_directory_path() / ("grid-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto binary = skinc::compile_skin(skinc::parse_skin_source(skin_source).value());
    const auto archive = skinc::stored_archive({{"list.skin", binary.value()},
                                                {"item.bmp", platform::encode_bmp24(ramp(12, 12, 0x605040))},
                                                {"selected.bmp", platform::encode_bmp24(ramp(12, 12, 0x203080))},
                                                {"icon.bmp", platform::encode_bmp24(ramp(16, 16, 0x208020))}});
    // The stream is a temporary that closes at the end of this statement, so the archive is
    // completely written before the skin is loaded from it.
    std::ofstream(folder + "/list.skin", std::ios::binary)
        .write(reinterpret_cast<const char*>(archive.data()), static_cast<std::streamsize>(archive.size()));
    skin.load(platform::from_utf8(folder + "/list.skin"), Size{480, 640});
    // Without a window: painting is the controls' alone.
    form = std::make_unique<rirezar::Container>(&skin, u"FormList", nullptr, nullptr);
    form->set_rect(Point{}, Size{480, 588});
    grid = std::make_unique<NoteGrid>(*form);
    grid->set_selected(3, true);
    form->set_active(true);
  }
  ~ListForm() {
    // The controls go first, grid before container, while the skin they were built from still
    // exists; the folder follows last.
    grid.reset();
    form.reset();
    std::filesystem::remove_all(folder);
  }

  // What the form's paint does for a dirty rectangle.
  void paint(platform::DeviceContext& dc, const rirezar::Rect& dirty) {
    // The canvas and the paint call get the same corner and size, so the pass is confined to the
    // dirty rectangle.
    const Point at{dirty.left, dirty.top};
    const Size size{dirty.width(), dirty.height()};
    rirezar::CanvasImpl canvas(dc, at, size);
    form->paint(&canvas, at, size);
  }
};

// Built on the first call and shared by both benchmarks, which keeps compiling and loading the
// skin out of the timed loops. The scroll position and the cell count therefore survive from one
// run to the next, and each benchmark sets what it depends on before its loop.
ListForm& list_form() {
  static ListForm f;
  return f;
}

void BM_GridPaintVisiblePage(benchmark::State& state) {
  ListForm& f = list_form();
  Bitmap screen(480, 588);
  platform::DeviceContext dc;
  dc.select_bitmap(&screen);
  f.grid->vertical_bar().set_position(rows / 2);
  // The library may call this function several times while it looks for a fitting iteration count;
  // cells left from an earlier call would inflate the average below.
  f.grid->cells = 0;
  for (auto _ : state) {
    f.paint(dc, rirezar::Rect{0, 0, 480, 588});
    benchmark::DoNotOptimize(screen.pixel(100, 100));
  }
  // An average per pass: 14 rows of three columns, for example, would give 42.
  state.counters["cells_per_paint"] = static_cast<double>(f.grid->cells) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_GridPaintVisiblePage)->Unit(benchmark::kMillisecond);

// One page on and the items' area painted again, as a tap on the space
// below the thumb does; from the end the list starts over at the top.
void BM_GridScrollOnePage(benchmark::State& state) {
  ListForm& f = list_form();
  Bitmap screen(480, 588);
  platform::DeviceContext dc;
  dc.select_bitmap(&screen);
  rirezar::ControlScrollBar& bar = f.grid->vertical_bar();
  bar.set_position(0);
  // Read once before the loop, since scrolling changes which rows show and not where the items'
  // area lies.
  const rirezar::Rect items = f.grid->painter().rect();
  for (auto _ : state) {
    const int32_t before = bar.get_position();
    bar.set_position(before + bar.get_page());
    // A position that did not move means the end was reached. Without the jump to the top all
    // further passes would repaint the same last page.
    if (bar.get_position() == before) bar.set_position(0);
    f.paint(dc, items);
    benchmark::DoNotOptimize(screen.pixel(100, 100));
  }
  // With a page of 0 the bar would never advance and the loop would time repaints without
  // scrolling, so such a run is reported as an error.
  if (bar.get_page() <= 0) state.SkipWithError("the grid shows no whole row");
}
BENCHMARK(BM_GridScrollOnePage)->Unit(benchmark::kMillisecond);

}  // namespace
