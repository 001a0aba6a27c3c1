// The demonstration form as a program: it guards the single instance as the
// recorder does and, as the first start, shows the form in the device
// screen (headless or in a desktop window, as SONALIN_DISPLAY says) and runs
// its modal loop; what the form hears goes to the report file, one line
// each. A later start hands its command line to the running form window
// and ends. "demo-exit" as the command line closes the running form;
// "demo-shot FILE" keeps a picture of the screen as it is then in FILE.
// With --controls the form is the screen of every simple control, with
// --grid the screen of grids and scroll bars, with --edit the screen of
// edit controls, and the report tells where on
// the screen the controls are that a test presses.
//
//   form_demo <report> [--screenshot FILE] [--controls | --grid | --edit] [-- command words...]
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "base/application.h"
#include "platform/display/device_screen.h"
#include "platform/gfx/picture.h"
#include "platform/text/utf.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"
#include "tests/ui/demo/demo_form.h"
#include "tests/ui/demo/edit_form.h"
#include "tests/ui/demo/grid_form.h"

namespace {

int g_report = -1;

void report(const std::string& line) {
  const std::string text = line + "\n";
  if (::write(g_report, text.data(), text.size()) < 0) ::_exit(3);
}

void report_point(const std::string& name, const rirezar::Form& form, platform::Point point) {
  const platform::Point at = platform::client_to_screen(form.window(), point);
  report("at " + name + " " + std::to_string(at.x) + " " + std::to_string(at.y));
}

void report_place(const std::string& name, const rirezar::Form& form, const rirezar::Control& control) {
  report_point(name, form,
               platform::Point{control.position().x + control.size().width / 2,
                               control.position().y + control.size().height / 2});
}

// The middle of a row of a grid, as it shows now.
void report_row(const std::string& name, const rirezar::Form& form, const rirezar::ControlGrid& grid, int32_t row) {
  const platform::Point corner = grid.cell_origin(-1, row);
  report_point(name, form,
               platform::Point{corner.x + grid.painter().size().width / 2, corner.y + grid.item_height() / 2});
}

// Dispatches what is queued now, so that everything asked for is painted.
void settle() {
  platform::Message m;
  while (platform::peek_message(m, {}, 0, 0, platform::PeekMode::remove)) platform::dispatch_message(m);
}

template <typename Base>
class Reporting : public Base {
 public:
  using Base::Base;
  void on_command_line(const std::u16string& text) override {
    report("got [" + platform::to_utf8(text) + "]");
    if (text == u"demo-exit") this->close();
    if (text.rfind(u"demo-shot ", 0) == 0) {
      // What is to be painted again is, before the picture is taken.
      platform::Message m;
      while (platform::peek_message(m, {}, platform::WM_PAINT, platform::WM_PAINT, platform::PeekMode::remove))
        platform::dispatch_message(m);
      report(platform::write_png(platform::compose_screen(), platform::to_utf8(text.substr(10))) ? "shot"
                                                                                                   : "shot failed");
    }
    Base::on_command_line(text);
  }
};

std::u16string join_command_line(int first, int argc, char** argv) {
  std::string line;
  for (int i = first; i < argc; ++i) {
    const std::string word = argv[i];
    if (!line.empty()) line += ' ';
    line += word.find(' ') == std::string::npos ? word : "\"" + word + "\"";
  }
  return platform::from_utf8(line);
}

// Shows the form, lets the next start in, keeps the first picture when
// asked, reports where things are and runs the form until it closes.
template <typename FormType, typename Places>
void run(FormType& form, os::Application& application, const std::string& screenshot, Places places) {
  form.show(true);
  application.release_instance();
  settle();
  if (!screenshot.empty()) platform::write_png(platform::compose_screen(), screenshot);
  places(form);
  demo::note_sink() = &report;
  form.do_modal();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  g_report = ::open(argv[1], O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  std::string screenshot;
  bool controls = false, grids = false, edits = false;
  int words = argc;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--screenshot" && i + 1 < argc) screenshot = argv[++i];
    else if (arg == "--controls") controls = true;
    else if (arg == "--grid") grids = true;
    else if (arg == "--edit") edits = true;
    else if (arg == "--") {
      words = i + 1;
      break;
    }
  }

  os::Application application(0);
  if (application.show_running_instance_open_bracket(join_command_line(words, argc, argv), u"Sonalin")) {
    report("handed over");
    return 10;
  }
  platform::start_display();
  rirezar::Properties skin;
  skin.load(platform::from_utf8(controls || grids || edits ? SONALIN_CONTROLS_SKIN : SONALIN_DEMO_SKIN),
            platform::Size{480, 640});
  if (grids) {
    Reporting<demo::GridForm> form(skin);
    run(form, application, screenshot, [](demo::GridForm& f) {
      report("ready");
      report_row("notes_row2", f, f.notes, 2);
      report_row("notes_row5", f, f.notes, 5);
      report_place("notes_down", f, f.notes.vertical_bar().max_button());
      report_place("table_thumb", f, f.table.horizontal_bar().thumb());
      report_place("bar_thumb", f, f.bar.thumb());
      report_place("bar_right", f, f.bar.max_button());
    });
  } else if (edits) {
    Reporting<demo::EditForm> form(skin);
    run(form, application, screenshot, [](demo::EditForm& f) {
      report("ready");
      report_place("name", f, f.name);
      report_place("line", f, f.line);
      report_place("narrow", f, f.narrow);
    });
  } else if (controls) {
    Reporting<demo::ControlsForm> form(skin);
    run(form, application, screenshot, [](demo::ControlsForm& f) {
      report("ready");
      report_place("button2", f, f.button2);
      report_place("check", f, f.check);
      report_place("bar_right", f, f.bar_right);
      report_place("choice_right", f, f.choice.right_button());
    });
  } else {
    Reporting<demo::DemoForm> form(skin);
    run(form, application, screenshot, [](demo::DemoForm& f) {
      const platform::Point status = platform::client_to_screen(f.window(), f.status.position());
      report("ready " + std::to_string(status.x) + " " + std::to_string(status.y));
    });
  }
  report("end");
  platform::stop_display();
  return 0;
}
