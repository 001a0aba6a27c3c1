/*
 * Tests, inside one process, the two sides of passing a second start on to the running instance.
 * Application sets up the active scheduler and guards the start with a named mutex, which
 * show_running_instance_open_bracket() takes and release_instance() or the destructor lets go.
 * CommandLineReceiver accepts texts sent by WM_COPYDATA, queues them, and handles them later from
 * the message loop, bringing its window forward. The window procedure finds the receiver through
 * g_form, so a test sets that before making its windows and clears it before destroying them.
 */
#include "base/application.h"

#include <gtest/gtest.h>

#include <string>

#include "base/active_scheduler.h"
#include "base/command_line_receiver.h"
#include "base/fatal_error.h"
#include "platform/registry/registry_store.h"
#include "platform/text/utf.h"
#include "platform/window/activation.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"
#include "platform/window/window_class.h"
#include "tests/support/fatal_end.h"
#include "tests/support/test_environment.h"

namespace os {
namespace {

namespace reg = platform::registry;
using platform::Window;

std::u16string read_log() {
  const std::string bytes = sonalin_test::read_file(sonalin_test::log_file());
  std::u16string text;
  // Starts after the first two bytes and joins each pair low byte first. The casts keep a byte of
  // 0x80 or more from being sign-extended into the other half of the character.
  for (size_t i = 2; i + 1 < bytes.size(); i += 2)
    text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                         (static_cast<unsigned char>(bytes[i + 1]) << 8)));
  return text;
}

void set_log(uint32_t on) {
  // A failed ASSERT_TRUE returns from this helper only; the calling test is marked as failed but
  // goes on.
  ASSERT_TRUE(reg::set_value(reg::Root::current_user, u"Software\\Tarn", u"Log", reg::Value::of_dword(on)));
}

TEST(Application, OneInstanceGuardsAndReleasesTheMutexAndLogsItsEnd) {
  set_log(1);
  {
    Application app(42);
    EXPECT_EQ(Application::get(), &app);
    EXPECT_EQ(app.instance(), 42u);
    EXPECT_EQ(CActiveScheduler::current(), &app.active_scheduler());
    EXPECT_FALSE(app.holds_instance());
    app.release_instance();  // nothing held: nothing happens

    // False means that no running instance was found, so this start carries on, and it keeps the
    // mutex until it is released.
    EXPECT_FALSE(app.show_running_instance_open_bracket(u"record", u"Sonalin"));
    EXPECT_EQ(app.window_class_name(), u"RirezarClass_Sonalin");
    EXPECT_TRUE(app.holds_instance());
    // A second object on the same name plays another start. Its try_wait() fails even on the same
    // thread, so ownership belongs to the object and not to the thread or process.
    platform::ipc::NamedMutex other;
    ASSERT_TRUE(other.open(u"RirezarClass_Sonalin"));
    EXPECT_FALSE(other.try_wait());
    app.release_instance();
    EXPECT_FALSE(app.holds_instance());
    EXPECT_TRUE(other.try_wait());
    // Has to be given up here, because the next open bracket takes the same mutex and waits for
    // whoever holds it.
    other.release();

    // The destructor lets go of a mutex still held.
    EXPECT_FALSE(app.show_running_instance_open_bracket(u"", u"Sonalin"));
    EXPECT_FALSE(other.try_wait());
  }
  EXPECT_EQ(Application::get(), nullptr);
  EXPECT_EQ(CActiveScheduler::current(), nullptr);
  platform::ipc::NamedMutex after;
  ASSERT_TRUE(after.open(u"RirezarClass_Sonalin"));
  EXPECT_TRUE(after.try_wait());

  const std::u16string log = read_log();
  set_log(0);
  // Each search begins where the last match ended, so the four steps must appear in the order 1 to
  // 4.
  size_t at = 0;
  for (int step = 1; step <= 4; ++step) {
    const std::u16string line = u" Application::~Application " + platform::from_utf8(std::to_string(step)) + u"\n";
    const size_t found = log.find(line, at);
    ASSERT_NE(found, std::u16string::npos) << step;
    // Preceded by the tick count at the start of its line.
    const size_t start = log.rfind(u'\n', found);
    // Cuts out what stands between the previous line break and the match: "\n123
    // Application::~Application 1" gives "123", as the space belongs to the searched text. Without
    // an earlier break rfind() gives npos, and the cut starts at 0.
    const std::u16string ticks = log.substr(start == std::u16string::npos ? 0 : start + 1,
                                            found - (start == std::u16string::npos ? 0 : start + 1));
    ASSERT_FALSE(ticks.empty()) << step;
    for (char16_t c : ticks) EXPECT_TRUE(c >= u'0' && c <= u'9') << step;
    at = found + line.size();
  }
}

TEST(Application, SecondInstanceAndLongNameAreFatal) {
  Application app(0);
  {
    const sonalin_test::FatalEnd end = sonalin_test::run_to_fatal_end([] { Application second(0); });
    EXPECT_TRUE(end.ended);
    EXPECT_NE(end.shown.find("[Application::Application] instance != 0"), std::string::npos);
  }
  // The failed second construction must leave the first object registered as the current one.
  EXPECT_EQ(Application::get(), &app);

  // 13 characters of prefix and 25 of name make 38, the longest allowed.
  EXPECT_FALSE(app.show_running_instance_open_bracket(u"", u"abcdefghijklmnopqrstuvwxy"));
  app.release_instance();
  // One letter more makes 13 + 26 = 39 characters, which is refused.
  const sonalin_test::FatalEnd end = sonalin_test::run_to_fatal_end(
      [&] { app.show_running_instance_open_bracket(u"", u"abcdefghijklmnopqrstuvwxyz"); });
  EXPECT_TRUE(end.ended);
  EXPECT_NE(end.shown.find("[Application::Application] Application name is too long. Sorry."), std::string::npos);
}

// The mutex needs a folder named sonalin under XDG_RUNTIME_DIR, and the plain file in its place
// prevents that. The start must then end with a message naming the path, and not run on unguarded.
TEST(Application, AStartThatCannotBeGuardedEndsWithAMessage) {
  const std::string runtime = sonalin_test::make_temp_folder("runtime");
  sonalin_test::write_file(runtime + "/sonalin", "");  // a file where the folder belongs
  sonalin_test::ScopedVariable variable("XDG_RUNTIME_DIR", runtime.c_str());
  Application app(0);
  const sonalin_test::FatalEnd end =
      sonalin_test::run_to_fatal_end([&] { app.show_running_instance_open_bracket(u"record", u"Sonalin"); });
  EXPECT_TRUE(end.ended);
  EXPECT_NE(end.shown.find("Sonalin cannot make sure that it runs only once: the folder \"" + runtime + "/sonalin\""),
            std::string::npos);
  EXPECT_FALSE(app.holds_instance());
}

// A form-like window built on the receiver, recording what it handles.
struct Recorded : CommandLineReceiver {
  std::vector<std::u16string> handled;
  void on_command_line(const std::u16string& text) override {
    // Noted before the base class runs, which still gets the text and does its own handling.
    handled.push_back(text);
    CommandLineReceiver::on_command_line(text);
  }
};
Recorded* g_form = nullptr;

platform::LResult form_procedure(Window window, uint32_t message, platform::WParam wparam, platform::LParam lparam) {
  platform::LResult result = 0;
  // handle_message() tells whether it dealt with the message and leaves the reply in result; the
  // rest gets default handling. Windows from make_window() share this procedure, so messages to
  // the others pass through g_form too.
  if (g_form && g_form->handle_message(message, wparam, lparam, result)) return result;
  return platform::default_window_procedure(window, message, wparam, lparam);
}

Window make_window(const std::u16string& class_name, Window owner = {}) {
  // The same class name may come more than once, as SomethingElse does, so the result of the
  // registration is not looked at.
  platform::register_class(platform::WindowClass{class_name, 0, &form_procedure});
  platform::CreateWindowParams params;
  params.class_name = class_name;
  params.title = u"Sonalin";
  params.style = platform::WS_VISIBLE;
  params.parent = owner;
  return platform::create_window(params);
}

void pump() {
  platform::Message m;
  while (platform::peek_message(m, {}, 0, 0, platform::PeekMode::remove)) platform::dispatch_message(m);
}

platform::LResult send_text(Window window, const std::u16string& text, uintptr_t number = 0) {
  // The size is in bytes, two for each UTF-16 unit: "record" gives 12. The structure and the text
  // need to last only until send_message() returns, so a receiver that handles the text later must
  // keep its own copy.
  const platform::CopyData data{number, static_cast<uint32_t>(text.size() * 2), text.data()};
  return platform::send_message(window, platform::WM_COPYDATA, 0, reinterpret_cast<platform::LParam>(&data));
}

TEST(CommandLineReceiver, QueuesTextsAndHandlesEachOnceNewestFirst) {
  Recorded form;
  g_form = &form;
  const Window window = make_window(u"RirezarClass_ReceiverTest");
  form.set_window(window);

  // The reply is 1 for a text that was taken and 0 for one that was refused. An empty text is
  // taken as well and holds its own place in the queue.
  EXPECT_EQ(send_text(window, u"record"), 1);
  EXPECT_EQ(send_text(window, u""), 1);
  EXPECT_EQ(send_text(window, u"stop"), 1);
  EXPECT_EQ(send_text(window, u"ignored", 7), 0);  // another sender's number
  EXPECT_EQ(form.pending().size(), 3u);
  EXPECT_TRUE(form.handled.empty());  // nothing is acted on inside the send
  pump();
  EXPECT_EQ(form.handled, (std::vector<std::u16string>{u"stop", u"", u"record"}));
  EXPECT_TRUE(form.pending().empty());

  // A stray private message with nothing pending does nothing.
  platform::post_message(window, WM_COMMAND_LINE, 0, 0);
  pump();
  EXPECT_EQ(form.handled.size(), 3u);

  // An odd byte count keeps the whole characters.
  const char16_t text[] = u"ab";
  // Three bytes hold one whole two-byte character, so "a" arrives and the odd byte is dropped.
  const platform::CopyData odd{0, 3, text};
  platform::send_message(window, platform::WM_COPYDATA, 0, reinterpret_cast<platform::LParam>(&odd));
  pump();
  EXPECT_EQ(form.handled.back(), u"a");
  // Cleared first, so that messages sent during the window's destruction get default handling and
  // no longer reach the receiver.
  g_form = nullptr;
  platform::destroy_window(window);
}

TEST(CommandLineReceiver, BringsTheFormOrTheModalWindowOverItForward) {
  Recorded form;
  g_form = &form;
  const Window main = make_window(u"RirezarClass_ForwardTest");
  form.set_window(main);
  const Window other = make_window(u"SomethingElse");
  // With another window in front, main can only come forward because of the text sent next.
  platform::set_foreground_window(other);

  send_text(main, u"record");
  pump();
  EXPECT_EQ(platform::get_foreground_window(), main);

  // A modal chain: main owns a disabled dialog, which owns an enabled one. A
  // hidden window main owns, made before them, is not the one over it.
  const Window hidden = make_window(u"SomethingElse", main);
  platform::show_window(hidden, platform::Show::hide);
  const Window dialog = make_window(u"SomethingElse", main);
  const Window inner = make_window(u"SomethingElse", dialog);
  // Disabling both leaves inner as the enabled end of the chain, and so the window to bring
  // forward.
  platform::enable_window(main, false);
  platform::enable_window(dialog, false);
  platform::set_foreground_window(other);
  send_text(main, u"");
  pump();
  EXPECT_EQ(platform::get_foreground_window(), inner);

  // Of two visible owned windows the front-most wins, whichever came first.
  platform::enable_window(dialog, true);
  const Window later = make_window(u"SomethingElse", main);
  // Putting a window in front and then other over it leaves the first one above its sibling.
  // Trying both shows that stacking order decides, not the order of creation.
  for (const Window front : {dialog, later}) {
    platform::set_foreground_window(front);
    platform::set_foreground_window(other);
    send_text(main, u"");
    pump();
    EXPECT_EQ(platform::get_foreground_window(), front);
  }
  g_form = nullptr;
  platform::destroy_window(main);
  platform::destroy_window(other);
}

}  // namespace
}  // namespace os
