#include "base/application.h"

#include <atomic>

#include "base/active_scheduler.h"
#include "base/fatal_error.h"
#include "base/locks.h"
#include "base/log.h"
#include "platform/ipc/runtime_folder.h"
#include "platform/text/utf.h"
#include "platform/window/tick_count.h"

namespace os {
namespace {

std::atomic<Application*> g_application{nullptr};

constexpr char16_t kClassPrefix[] = u"RirezarClass_";
// The system's class of dialogs, which message boxes are.
constexpr char16_t kDialogClass[] = u"#32770";
// Titles are read back into a buffer of 260 characters with its terminator.
constexpr size_t kMaxTitle = 259;

// Between two searches for a running instance that did not answer.
constexpr unsigned kSearchRetryMs = 50;

// Without the instance lock or published windows a later start could not
// find this one and would run beside it; not starting is the lesser harm.
[[noreturn]] void refuse_unguarded_start(const std::u16string& name) {
  const std::string folder = platform::ipc::runtime_folder_location();
  const std::u16string where =
      folder.empty() ? u"no folder for it is known (neither XDG_RUNTIME_DIR nor HOME is set)"
                     : u"the folder \"" + platform::from_utf8(folder) +
                           u"\" must be a folder of this user that nobody else may enter";
  fatal_error(u"Application::show_running_instance_open_bracket",
              name + u" cannot make sure that it runs only once: " + where + u".");
}

void log_step(int step) {
  liba::TextOStream<char16_t>& log = get_log();
  log << static_cast<long>(platform::tick_count()) << u" Application::~Application " << step << u"\n";
}

}  // namespace

Application::Application(Instance instance) : instance_(instance), window_class_name_(kClassPrefix) {
  Application* expected = nullptr;
  if (!g_application.compare_exchange_strong(expected, this))
    fatal_error(u"Application::Application", u"instance != 0");
  scheduler_ = std::make_unique<CActiveScheduler>();
  if (!publisher_.start()) get_log() << u"Application::Application windows not published\n";
}

Application::~Application() {
  log_step(1);
  publisher_.stop();
  scheduler_.reset();
  log_step(2);
  release_instance();
  log_step(3);
  // The COM guard has nothing to end here.
  log_step(4);
  g_application.store(nullptr);
}

Application* Application::get() { return g_application.load(); }

bool Application::show_running_instance_open_bracket(const std::u16string& command_line,
                                                     const std::u16string& name) {
  name_ = name;
  window_class_name_ = kClassPrefix + name;
  if (window_class_name_.size() > kMaxWindowClassName)
    fatal_error(u"Application::Application", u"Application name is too long. Sorry.");

  auto mutex = std::make_unique<platform::ipc::NamedMutex>();
  if (!mutex->open(window_class_name_)) {
    get_log() << u"Application::show_running_instance_open_bracket mutex==0\n";
    refuse_unguarded_start(name_);
  }
  // A process whose windows later starts cannot find would run beside them.
  if (!publisher_.running() && !publisher_.start()) refuse_unguarded_start(name_);
  // Every start of either program queues here until the holder has a window
  // that can receive the hand-over, or has started the recorder.
  mutex->wait();
  instance_mutex_ = std::move(mutex);

  command_line_ = command_line;
  for (bool waiting = false;; waiting = true) {
    found_ = false;
    answered_ = true;
    bool listed = true;
    for (const platform::ipc::DirectoryWindow& window : platform::ipc::list_top_level_windows(&listed))
      if (!EnumProc(window)) break;
    if (found_) return true;
    if (listed && answered_) return false;
    // A process that lives did not answer; it may be the running instance,
    // busy or stalled. Taking silence for absence would make this start a
    // second instance, so it asks again until that process answers or ends.
    if (!waiting) get_log() << u"Application::show_running_instance_open_bracket waiting\n";
    liba::sleep_ms(kSearchRetryMs);
  }
}

void Application::release_instance() {
  if (!instance_mutex_) return;
  instance_mutex_->release();
  instance_mutex_.reset();
}

bool Application::EnumProc(const platform::ipc::DirectoryWindow& window) {
  const platform::ipc::WindowInfo& info = window.info;
  if (info.has_parent) return true;
  if (info.class_name == window_class_name_) {
    get_log() << u"Application::EnumProc window found\n";
    uint32_t size = static_cast<uint32_t>(command_line_.size() * sizeof(char16_t));
    if (command_line_.size() > platform::ipc::kMaxCopyDataSize / sizeof(char16_t)) {
      // More than any window takes: the running instance only comes forward.
      get_log() << u"Application::EnumProc command line too long\n";
      size = 0;
    }
    const platform::CopyData data{0, size, command_line_.data()};
    return handled(platform::ipc::send_copy_data(window, 0, data));
  }
  if (info.class_name == kDialogClass && info.title.substr(0, kMaxTitle) == name_) {
    get_log() << u"Application::EnumProc window found 2\n";
    return handled(platform::ipc::bring_to_foreground(window));
  }
  return true;
}

bool Application::handled(platform::ipc::Delivery delivery) {
  switch (delivery) {
    case platform::ipc::Delivery::done:
      found_ = true;
      return false;
    case platform::ipc::Delivery::unanswered:
      // Its process lives: the search must be made again.
      answered_ = false;
      return true;
    case platform::ipc::Delivery::gone:
      // A window whose process ended since the listing takes nothing; the
      // search goes on rather than dropping the command.
      break;
  }
  return true;
}

}  // namespace os
