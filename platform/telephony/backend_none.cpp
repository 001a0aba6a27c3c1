/*
 * Supplies a backend whose sessions are real but empty objects rather than null, so
 * Application::start succeeds, line_initialize reports a device count of 0, and a later line_open
 * finds every device number out of range.
 */
#include "platform/telephony/telephony_backend.h"

namespace platform::telephony::backend {
namespace {

// No telephony at all: no line and no phone device, and nothing fails.
class NoLines : public LineSession {
 public:
  std::vector<std::u16string> line_names() const override { return {}; }
  bool watch(uint32_t) override { return false; }
  void unwatch(uint32_t) override {}
  std::vector<uint32_t> calls(uint32_t) override { return {}; }
  bool call(uint32_t, CallRecord&) override { return false; }
};

class NoPhones : public PhoneSession {
 public:
  uint32_t device_count() const override { return 0; }
  bool set_speaker(uint32_t, bool) override { return false; }
};

class NoneBackend : public Backend {
 public:
  // The events reference is not kept, since there is no call here whose state could change.
  std::unique_ptr<LineSession> open_lines(Events&) override { return std::make_unique<NoLines>(); }
  std::unique_ptr<PhoneSession> open_phones() override { return std::make_unique<NoPhones>(); }
};

}  // namespace

std::shared_ptr<Backend> make_none_backend() { return std::make_shared<NoneBackend>(); }

}  // namespace platform::telephony::backend
