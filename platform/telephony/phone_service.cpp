/*
 * Keeps the table of phone applications and opened phones and routes the speaker switch to a
 * backend session. An application handle leads to its session, and a phone handle leads to its
 * application and device index, so switching the speaker takes two lookups. One mutex guards both
 * maps and the handle counter. Backend calls that open a session or switch the speaker run outside
 * it.
 */
#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

#include "platform/telephony/api_version.h"
#include "platform/telephony/telephony.h"
#include "platform/telephony/telephony_backend.h"

namespace platform::telephony {
namespace {

struct OpenPhone {
  PhoneApp app = 0;
  uint32_t device = 0;
};

struct Registry {
  std::mutex lock;
  std::map<PhoneApp, std::shared_ptr<backend::PhoneSession>> apps;
  std::map<Phone, OpenPhone> phones;
  // Applications and phones draw from this one counter: the first application gets 1 and a phone
  // opened next gets 2. Starting at 1 keeps 0 free for "none".
  uint32_t next_handle = 1;
};

Registry& registry() {
  // Allocated once and not destroyed, so the registry stays usable while static objects are torn
  // down at exit.
  static auto* r = new Registry;
  return *r;
}

// Returns its own reference, so the session outlives the lock even when another thread shuts the
// application down meanwhile.
std::shared_ptr<backend::PhoneSession> find_app(PhoneApp app) {
  std::lock_guard<std::mutex> guard(registry().lock);
  auto it = registry().apps.find(app);
  return it == registry().apps.end() ? nullptr : it->second;
}

}  // namespace

int32_t phone_initialize(const std::u16string& app_name, PhoneApp& app, uint32_t& device_count) {
  (void)app_name;  // nothing shows it
  std::shared_ptr<backend::PhoneSession> session = backend::current()->open_phones();
  if (!session) return kErrOperationFailed;
  std::lock_guard<std::mutex> guard(registry().lock);
  app = registry().next_handle++;
  // The count has to be read before the next line moves the session away.
  device_count = session->device_count();
  registry().apps[app] = std::move(session);
  return kOk;
}

int32_t phone_negotiate_api_version(PhoneApp app, uint32_t device, uint32_t low, uint32_t high,
                                    uint32_t& version) {
  std::shared_ptr<backend::PhoneSession> session = find_app(app);
  if (!session) return kErrBadHandle;
  if (device >= session->device_count()) return kErrBadDevice;
  return negotiate_api_version(low, high, version);
}

int32_t phone_open(PhoneApp app, uint32_t device, Phone& phone, uint32_t version, uint32_t privilege) {
  std::shared_ptr<backend::PhoneSession> session = find_app(app);
  if (!session) return kErrBadHandle;
  if (device >= session->device_count()) return kErrBadDevice;
  if (!api_version_known(version)) return kErrIncompatibleVersion;
  if (privilege != PHONEPRIVILEGE_OWNER) return kErrBadArgument;
  std::lock_guard<std::mutex> guard(registry().lock);
  phone = registry().next_handle++;
  registry().phones[phone] = OpenPhone{app, device};
  return kOk;
}

int32_t phone_set_hook_switch(Phone phone, uint32_t hook_switch_devices, uint32_t mode) {
  // The entry is copied and the lock dropped before `find_app`, which takes the same non-recursive
  // mutex and would otherwise deadlock.
  OpenPhone open;
  {
    std::lock_guard<std::mutex> guard(registry().lock);
    auto it = registry().phones.find(phone);
    if (it == registry().phones.end()) return kErrBadHandle;
    open = it->second;
  }
  std::shared_ptr<backend::PhoneSession> session = find_app(open.app);
  if (!session) return kErrBadHandle;
  // The speaker is the one hook switch a handheld's modem lets us route.
  if (hook_switch_devices != PHONEHOOKSWITCHDEV_SPEAKER) return kErrBadArgument;
  if (mode != PHONEHOOKSWITCHMODE_SPEAKER && mode != PHONEHOOKSWITCHMODE_ONHOOK) return kErrBadArgument;
  // Speaker mode passes true; on-hook, the only other mode that gets here, passes false.
  return session->set_speaker(open.device, mode == PHONEHOOKSWITCHMODE_SPEAKER) ? kOk : kErrOperationFailed;
}

int32_t phone_close(Phone phone) {
  std::lock_guard<std::mutex> guard(registry().lock);
  return registry().phones.erase(phone) ? kOk : kErrBadHandle;
}

int32_t phone_shutdown(PhoneApp app) {
  std::shared_ptr<backend::PhoneSession> session;
  {
    std::lock_guard<std::mutex> guard(registry().lock);
    auto it = registry().apps.find(app);
    if (it == registry().apps.end()) return kErrBadHandle;
    // Moving the session out lets its reference drop after the inner block has released the lock,
    // so a session destructor does not run under it.
    session = std::move(it->second);
    registry().apps.erase(it);
    // The application's phones go with it; their handles then answer `kErrBadHandle`.
    std::erase_if(registry().phones, [&](const auto& entry) { return entry.second.app == app; });
  }
  return kOk;
}

}  // namespace platform::telephony
