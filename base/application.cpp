#include "base/application.h"

#include <atomic>

#include "base/active_scheduler.h"
#include "base/fatal_error.h"
#include "base/log.h"
#include "platform/window/tick_count.h"

namespace os {
namespace {

std::atomic<Application*> g_application{nullptr};

constexpr char16_t kClassPrefix[] = u"RirezarClass_";
// The system's class of dialogs, which message boxes are.
constexpr char16_t kDialogClass[] = u"#32770";
// Titles are read back into a buffer of 260 characters with its terminator.
constexpr size_t kMaxTitle = 259;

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
    return false;
  }
  // Every start of either program queues here until the holder has a window
  // that can receive the hand-over, or has started the recorder.
  mutex->wait();
  instance_mutex_ = std::move(mutex);

  command_line_ = command_line;
  found_ = false;
  for (const platform::ipc::DirectoryWindow& window : platform::ipc::list_top_level_windows())
    if (!EnumProc(window)) break;
  return found_;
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
    const platform::CopyData data{0, static_cast<uint32_t>(command_line_.size() * sizeof(char16_t)),
                                  command_line_.data()};
    // A window whose process ended since the listing takes nothing; the
    // search goes on rather than dropping the command.
    if (!platform::ipc::send_copy_data(window, 0, data)) return true;
    found_ = true;
    return false;
  }
  if (info.class_name == kDialogClass && info.title.substr(0, kMaxTitle) == name_) {
    get_log() << u"Application::EnumProc window found 2\n";
    if (!platform::ipc::bring_to_foreground(window)) return true;
    found_ = true;
    return false;
  }
  return true;
}

}  // namespace os
