// The control tree's costs on a form of 200 controls in nested panels (the
// tree of the tests, with pictures): one pointer press and its release routed
// down to a control three panels deep, and a full repaint of the form at
// 480 x 640, every row drawing its background and every control its masked
// face.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/device_context.h"
#include "platform/gfx/raster.h"
#include "platform/text/utf.h"
#include "platform/gfx/picture.h"
#include "tests/ui/control_tree.h"
#include "tools/skinc/skin_source.h"
#include "tools/skinc/skin_writer.h"
#include "tools/skinc/zip_writer.h"
#include "ui/container.h"

namespace {

using platform::Bitmap;
using rirezar::Point;
using rirezar::Size;

// Colour steps across the picture, so that drawing copies real pixels.
Bitmap ramp(int32_t w, int32_t h, uint32_t colour) {
  Bitmap b(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) b.set_pixel(x, y, colour + static_cast<uint32_t>(x * 9 + y * 5));
  return b;
}

// White where the face shows, black where it is see-through: rounded
// corners.
Bitmap corner_mask(int32_t w, int32_t h) {
  Bitmap b(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const bool corner = (x < 2 || x >= w - 2) && (y < 2 || y >= h - 2);
      b.set_pixel(x, y, corner ? 0 : 0xFFFFFF);
    }
  return b;
}

// A control as skinned buttons are: its face picture over its rectangle.
class FaceControl : public rirezar::Control {
 public:
  FaceControl(rirezar::Container& container, const std::u16string& id)
      : Control(container, id, rirezar::PropertySource::own_section), face_(get_picture(u"Face", {})) {}
  void paint(rirezar::Canvas canvas, Point dirty_position, Size dirty_size) override {
    rirezar::draw_picture(face_, canvas, rect());
    Control::paint(canvas, dirty_position, dirty_size);
  }

 private:
  rirezar::SkinPicture face_;
};

struct TreeForm {
  std::string folder;
  rirezar::Properties skin;
  std::unique_ptr<rirezar::Container> form;
  std::unique_ptr<control_tree::Tree<FaceControl>> tree;

  TreeForm() {
    folder = std::filesystem::temp_directory_path() / ("control-tree-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto binary = skinc::compile_skin(skinc::parse_skin_source(control_tree::skin_source(true)).value());
    const auto archive = skinc::stored_archive({{"tree.skin", binary.value()},
                                                {"panel.bmp", platform::encode_bmp24(ramp(16, 16, 0x203040))},
                                                {"face.bmp", platform::encode_bmp24(ramp(12, 12, 0x605040))},
                                                {"face_1.bmp", platform::encode_bmp24(corner_mask(12, 12))}});
    std::ofstream(folder + "/tree.skin", std::ios::binary)
        .write(reinterpret_cast<const char*>(archive.data()), static_cast<std::streamsize>(archive.size()));
    skin.load(platform::from_utf8(folder + "/tree.skin"), Size{480, 640});
    // Without a window: routing and painting are the container's alone.
    form = std::make_unique<rirezar::Container>(&skin, u"FormTree", nullptr, nullptr);
    form->set_rect(Point{}, Size{480, 640});
    tree = std::make_unique<control_tree::Tree<FaceControl>>(*form);
    form->set_active(true);
  }
  ~TreeForm() {
    tree.reset();
    form.reset();
    std::filesystem::remove_all(folder);
  }
};

TreeForm& tree_form() {
  static TreeForm f;
  return f;
}

// Presses alternate between the first and the last column, so that every
// press moves hover, capture and focus at each of the three levels.
void BM_PointerPressThroughTree(benchmark::State& state) {
  TreeForm& f = tree_form();
  if (f.tree->size() != 200) state.SkipWithError("the tree is not complete");
  const Point points[] = {control_tree::box_position(0, 0, 3), control_tree::box_position(3, 3, 10)};
  size_t n = 0;
  for (auto _ : state) {
    const Point p{points[n % 2].x + 1, points[n % 2].y + 1};
    f.form->on_pointer_down(p, false);
    f.form->on_pointer_up(p, false);
    ++n;
  }
  if (!f.form->focused_control()) state.SkipWithError("the presses reached no control");
}
BENCHMARK(BM_PointerPressThroughTree)->Unit(benchmark::kMicrosecond);

void BM_FullRepaint480x640(benchmark::State& state) {
  TreeForm& f = tree_form();
  Bitmap screen(480, 640);
  platform::DeviceContext dc;
  dc.select_bitmap(&screen);
  for (auto _ : state) {
    rirezar::CanvasImpl canvas(dc, Point{}, Size{480, 640});
    canvas.fill_rect(Point{}, Size{480, 640}, platform::rgb(0, 255, 255));
    f.form->paint(&canvas, Point{}, Size{480, 640});
    benchmark::DoNotOptimize(screen.pixel(5, 5));
  }
  state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_FullRepaint480x640)->Unit(benchmark::kMillisecond);

}  // namespace
