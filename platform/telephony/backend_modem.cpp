/*
 * Carries voice calls of modems over D-Bus, and switches the loudspeaker through a second service.
 * In the line session, signal handlers on the bus thread translate object paths to call ids,
 * update the call table and report changes through the events object. The program's thread queues
 * jobs for that thread, wakes it through an event descriptor and blocks until the job has run. The
 * phone session has no thread and calls the session bus directly. ModemBackend makes either kind
 * of session on request.
 */
#include <ModemManager.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "platform/telephony/call_table.h"
#include "platform/telephony/modem_bus.h"
#include "platform/telephony/modem_messages.h"
#include "platform/telephony/telephony.h"
#include "platform/telephony/telephony_backend.h"
#include "platform/text/utf.h"

namespace platform::telephony {
namespace {

// Letting go of a slot also removes its signal match, so resetting a Slot is how a handler is
// taken off the bus.
struct SlotRelease {
  void operator()(sd_bus_slot* slot) const { sd_bus_slot_unref(slot); }
};
using Slot = std::unique_ptr<sd_bus_slot, SlotRelease>;

constexpr char kBusDriver[] = "org.freedesktop.DBus";

// The modems of ModemManager that can carry voice calls, each one line
// device named "Cellular Line". One thread owns the bus connection: it
// follows the calls' signals into a call table that the program's thread
// reads, and runs what that thread asks of the bus (opening and closing a
// line) in between.
class ModemLineSession : public backend::LineSession {
 public:
  explicit ModemLineSession(backend::Events& events) : events_(events) {
    wake_fd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // Without the descriptor there is no worker. on_worker then returns at once, so the session
    // has no devices and watch answers false.
    if (wake_fd_ < 0) return;
    // Started in the body, not in the initialiser list: the thread uses members declared after
    // worker_, which must exist by then.
    worker_ = std::thread([this] { run(); });
    on_worker([this] { connect(); });
  }

  ~ModemLineSession() override {
    if (worker_.joinable()) {
      {
        std::lock_guard<std::mutex> guard(jobs_lock_);
        stopping_ = true;
      }
      // The worker may be asleep in poll without a time limit, so it has to be woken to see
      // stopping_. The descriptor is closed only after the join because the worker polls it until
      // then.
      wake();
      worker_.join();
    }
    if (wake_fd_ >= 0) ::close(wake_fd_);
  }

  std::vector<std::u16string> line_names() const override {
    return std::vector<std::u16string>(modems_.size(), kCellularLineName);
  }

  bool watch(uint32_t device) override {
    bool ok = false;
    on_worker([&] { ok = start_watching(device); });
    return ok;
  }

  void unwatch(uint32_t device) override {
    on_worker([&] { stop_watching(device); });
  }

  std::vector<uint32_t> calls(uint32_t device) override { return table_.live(device); }

  bool call(uint32_t id, backend::CallRecord& record) override { return table_.find(id, record); }

 private:
  // The two matches of one watched modem. Erasing the entry ends both, and change_state reports
  // only for devices that have an entry.
  struct Watched {
    Slot added;
    Slot deleted;
  };

  // --- the program's thread ---

  // Runs the job on the bus thread and waits for it.
  void on_worker(std::function<void()> job) {
    // Must not be called on the bus thread, and so not from within an Events call either: that
    // thread would wait for itself forever.
    if (!worker_.joinable()) return;
    bool done = false;
    {
      std::lock_guard<std::mutex> guard(jobs_lock_);
      // Capturing locals by reference works because the caller stays below until the job has run.
      // The flag is set under the lock, so the change cannot fall between the caller's test of it
      // and its sleep.
      jobs_.push_back([&] {
        job();
        std::lock_guard<std::mutex> finished(jobs_lock_);
        done = true;
        jobs_done_.notify_all();
      });
    }
    wake();
    std::unique_lock<std::mutex> guard(jobs_lock_);
    jobs_done_.wait(guard, [&] { return done; });
  }

  // The counter keeps a wake-up that comes before the worker reaches poll. Several of them add up
  // and are cleared by one read.
  void wake() {
    const uint64_t one = 1;
    if (::write(wake_fd_, &one, sizeof one) < 0) {
      // The counter is full: the worker is awake anyway.
    }
  }

  // --- the bus thread ---

  void run() {
    for (;;) {
      if (!run_jobs()) break;
      // Comes after the jobs and before the wait: a method call made by a job can leave signals
      // already read into the connection, which its descriptor no longer announces.
      if (bus_) process();
      wait();
    }
    // The slots go before the connection they belong to, and all of it on this thread, the only
    // one that uses the bus.
    watched_.clear();
    call_slots_.clear();
    owner_slot_.reset();
    removed_slot_.reset();
    bus_.reset();
  }

  // False when the session ends.
  bool run_jobs() {
    std::deque<std::function<void()>> jobs;
    {
      std::lock_guard<std::mutex> guard(jobs_lock_);
      if (stopping_) return false;
      // Taken out in one go so that the jobs run without the lock; each of them takes it at its
      // end to report that it is done, and would block if it were still held.
      jobs.swap(jobs_);
    }
    for (auto& job : jobs) job();
    return true;
  }

  void process() {
    for (;;) {
      // Handles one step per call, running the signal handlers from inside it. A positive result
      // means there may be more, 0 that nothing is waiting.
      const int r = sd_bus_process(bus_.get(), nullptr);
      if (r == 0) return;
      if (r < 0) {
        // The connection is gone: so is every call we knew of.
        end_calls([](uint32_t) { return true; });
        // Only after end_calls, because calls of a device without an entry here end without an
        // event. From now on the session has no bus: watch answers false, and wait listens for
        // jobs alone.
        watched_.clear();
        call_slots_.clear();
        owner_slot_.reset();
        removed_slot_.reset();
        bus_.reset();
        return;
      }
    }
  }

  void wait() {
    pollfd fds[2] = {{wake_fd_, POLLIN, 0}, {-1, 0, 0}};
    int timeout = -1;
    if (bus_) {
      fds[1].fd = sd_bus_get_fd(bus_.get());
      fds[1].events = static_cast<short>(sd_bus_get_events(bus_.get()));
      uint64_t until = 0;
      // The time is absolute, in microseconds of the monotonic clock; UINT64_MAX stands for no
      // limit.
      if (sd_bus_get_timeout(bus_.get(), &until) >= 0 && until != UINT64_MAX) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const uint64_t now_usec = static_cast<uint64_t>(now.tv_sec) * 1000000u + static_cast<uint64_t>(now.tv_nsec) / 1000u;
        // Rounded up, since waking just short of the deadline would only send the loop round
        // again: 1500 microseconds left give (1500 + 999) / 1000 = 2 milliseconds. The cap of a
        // minute keeps the value within an int, and waking early does no harm.
        timeout = until <= now_usec ? 0 : static_cast<int>(std::min<uint64_t>((until - now_usec + 999) / 1000, 60000));
      }
    }
    if (::poll(fds, bus_ ? 2 : 1, timeout) > 0 && (fds[0].revents & POLLIN)) {
      // Reading sets the counter back to 0; otherwise poll would return at once every time.
      uint64_t count;
      if (::read(wake_fd_, &count, sizeof count) < 0) {
        // Nothing was pending after all.
      }
    }
  }

  // No ModemManager, or no bus: no line device, and nothing fails.
  void connect() {
    bus_ = open_modem_bus();
    if (!bus_) return;
    owner_ = name_owner(bus_.get(), MM_DBUS_SERVICE);
    if (owner_.empty()) {
      bus_.reset();
      // With bus_ empty, each later watch answers false.
      return;
    }
    sd_bus_slot* slot = nullptr;
    const std::string owner_rule = std::string("type='signal',sender='") + kBusDriver +
                                   "',path='/org/freedesktop/DBus',interface='org.freedesktop.DBus',"
                                   "member='NameOwnerChanged',arg0='" MM_DBUS_SERVICE "'";
    if (sd_bus_add_match(bus_.get(), &slot, owner_rule.c_str(), &on_owner_changed, this) >= 0) owner_slot_.reset(slot);
    if (sd_bus_match_signal(bus_.get(), &slot, MM_DBUS_SERVICE, MM_DBUS_PATH, "org.freedesktop.DBus.ObjectManager",
                            "InterfacesRemoved", &on_interfaces_removed, this) >= 0)
      removed_slot_.reset(slot);
    // A device number is an index into this list. It is filled only here, so the numbers keep
    // their meaning for as long as the session lives.
    modems_ = voice_modems();
  }

  std::vector<std::string> voice_modems() {
    std::vector<std::string> out;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    if (sd_bus_call_method(bus_.get(), MM_DBUS_SERVICE, MM_DBUS_PATH, "org.freedesktop.DBus.ObjectManager",
                           "GetManagedObjects", &error, &reply, "") >= 0)
      read_voice_modems(reply, out);
    // After a failed call the reply is still null, which unref accepts, so both paths clean up
    // alike.
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    // The bus lists them in no particular order; modem 2 comes before 10.
    std::sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) {
      // Shorter paths come first, then text order. For paths that differ only in their number this
      // is the order of the numbers, where plain text order would put "10" before "2".
      return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    return out;
  }

  bool start_watching(uint32_t device) {
    if (!bus_ || device >= modems_.size()) return false;
    const char* modem = modems_[device].c_str();
    // Holds the matches until everything has worked; on an early return they are released with it.
    Watched watched;
    sd_bus_slot* slot = nullptr;
    if (sd_bus_match_signal(bus_.get(), &slot, MM_DBUS_SERVICE, modem, MM_DBUS_INTERFACE_MODEM_VOICE, "CallAdded",
                            &on_call_added, this) < 0)
      return false;
    watched.added.reset(slot);
    if (sd_bus_match_signal(bus_.get(), &slot, MM_DBUS_SERVICE, modem, MM_DBUS_INTERFACE_MODEM_VOICE, "CallDeleted",
                            &on_call_deleted, this) < 0)
      return false;
    watched.deleted.reset(slot);
    // These matches serve all devices: made with the first one watched, dropped by stop_watching
    // with the last.
    if (call_slots_.empty() && !watch_call_changes()) return false;
    watched_[device] = std::move(watched);
    // Signals that come while the list is read find the calls known and
    // change them; a call added meanwhile is not taken twice.
    for (const std::string& path : list_calls(modem))
      if (!call_ids_.count(path)) track_call(device, path, false);
    return true;
  }

  void stop_watching(uint32_t device) {
    watched_.erase(device);
    if (watched_.empty()) call_slots_.clear();
    // Forgotten without a word: nobody listens for them any more, and a
    // later watch reads them afresh.
    for (auto it = call_ids_.begin(); it != call_ids_.end();) {
      backend::CallRecord record;
      if (table_.find(it->second, record) && record.device == device) {
        table_.set_state(it->second, LINECALLSTATE_DISCONNECTED);
        it = call_ids_.erase(it);
      } else {
        ++it;
      }
    }
  }

  // Calls change state and learn their number through signals of their own
  // objects, wherever those are.
  bool watch_call_changes() {
    sd_bus_slot* slot = nullptr;
    if (sd_bus_match_signal(bus_.get(), &slot, MM_DBUS_SERVICE, nullptr, MM_DBUS_INTERFACE_CALL, "StateChanged",
                            &on_state_changed, this) < 0)
      return false;
    call_slots_.emplace_back(slot);
    const std::string rule = "type='signal',sender='" MM_DBUS_SERVICE
                             "',interface='org.freedesktop.DBus.Properties',member='PropertiesChanged',arg0='" MM_DBUS_INTERFACE_CALL
                             "'";
    if (sd_bus_add_match(bus_.get(), &slot, rule.c_str(), &on_properties_changed, this) < 0) {
      // Both matches or none, so that an empty call_slots_ reliably means they still have to be
      // made.
      call_slots_.clear();
      return false;
    }
    call_slots_.emplace_back(slot);
    return true;
  }

  // A failed call gives an empty list, so watching goes on with no calls known so far.
  std::vector<std::string> list_calls(const char* modem) {
    std::vector<std::string> paths;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    if (sd_bus_call_method(bus_.get(), MM_DBUS_SERVICE, modem, MM_DBUS_INTERFACE_MODEM_VOICE, "ListCalls", &error,
                           &reply, "") >= 0)
      read_object_paths(reply, paths);
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    return paths;
  }

  // Reads the call's properties and keeps it; a new call is reported in the
  // state it has, an existing one only listed.
  void track_call(uint32_t device, const std::string& path, bool report) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    CallProperties properties;
    const bool ok = sd_bus_call_method(bus_.get(), MM_DBUS_SERVICE, path.c_str(), "org.freedesktop.DBus.Properties",
                                       "GetAll", &error, &reply, "s", MM_DBUS_INTERFACE_CALL) >= 0 &&
                    read_call_properties(reply, properties);
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    if (!ok) return;  // gone already

    backend::CallRecord record;
    record.device = device;
    record.media_mode = LINEMEDIAMODE_INTERACTIVEVOICE;
    apply_properties(properties, record);
    // A call that does not tell its state is treated as one in the unknown state.
    const uint32_t state = line_state(properties.state.value_or(MM_CALL_STATE_UNKNOWN));
    // A call to be reported enters the table as idle, so that change_state below moves it to its
    // real state and tells the program.
    record.state = report ? LINECALLSTATE_IDLE : state;
    const uint32_t id = table_.add(record);
    call_ids_[path] = id;
    if (report) change_state(id, device, state);
  }

  void change_state(uint32_t id, uint32_t device, uint32_t state) {
    // The table changes before the event goes out, so a program that reads the call in answer
    // finds the new state. One change can be announced by both StateChanged and PropertiesChanged;
    // the table's answer decides whether it is passed on.
    if (table_.set_state(id, state) && watched_.count(device)) events_.call_state(device, id, state);
  }

  // Ends the tracked calls that `which` picks by id, telling the program.
  template <typename Which>
  void end_calls(Which which) {
    for (auto it = call_ids_.begin(); it != call_ids_.end();) {
      backend::CallRecord record;
      if (which(it->second) && table_.find(it->second, record)) {
        change_state(it->second, record.device, LINECALLSTATE_DISCONNECTED);
        it = call_ids_.erase(it);
      } else {
        ++it;
      }
    }
  }

  // Signals claiming to be ModemManager's are believed only from its owner.
  bool from_modem_manager(sd_bus_message* message) const {
    const char* sender = sd_bus_message_get_sender(message);
    // The sender is the unique connection name that the bus itself fills in, so owner_ holds that
    // kind of name and not the service's. While there is no owner, every signal is refused.
    return sender && !owner_.empty() && owner_ == sender;
  }

  int device_of_modem(const char* path) const {
    if (!path) return -1;
    for (size_t i = 0; i < modems_.size(); ++i)
      if (modems_[i] == path) return static_cast<int>(i);
    return -1;
  }

  static int on_call_added(sd_bus_message* message, void* data, sd_bus_error*) {
    auto* self = static_cast<ModemLineSession*>(data);
    const char* path = nullptr;
    const int device = self->device_of_modem(sd_bus_message_get_path(message));
    // The order of the tests matters: path is filled by the read, and only then can it be looked
    // up. A call already taken from the list is not added twice.
    if (!self->from_modem_manager(message) || device < 0 || !self->watched_.count(static_cast<uint32_t>(device)) ||
        sd_bus_message_read(message, "o", &path) < 0 || self->call_ids_.count(path))
      return 0;
    self->track_call(static_cast<uint32_t>(device), path, true);
    return 0;
  }

  static int on_call_deleted(sd_bus_message* message, void* data, sd_bus_error*) {
    auto* self = static_cast<ModemLineSession*>(data);
    const char* path = nullptr;
    if (!self->from_modem_manager(message) || sd_bus_message_read(message, "o", &path) < 0) return 0;
    auto it = self->call_ids_.find(path);
    if (it == self->call_ids_.end()) return 0;
    // Copied because end_calls erases the map entry that the iterator stands on.
    const uint32_t id = it->second;
    self->end_calls([id](uint32_t call) { return call == id; });
    return 0;
  }

  static int on_state_changed(sd_bus_message* message, void* data, sd_bus_error*) {
    auto* self = static_cast<ModemLineSession*>(data);
    const char* path = sd_bus_message_get_path(message);
    int32_t old_state = 0;
    int32_t new_state = 0;
    uint32_t reason = 0;
    if (!self->from_modem_manager(message) || !path ||
        sd_bus_message_read(message, "iiu", &old_state, &new_state, &reason) < 0)
      return 0;
    self->state_reported(path, new_state);
    return 0;
  }

  static int on_properties_changed(sd_bus_message* message, void* data, sd_bus_error*) {
    auto* self = static_cast<ModemLineSession*>(data);
    const char* path = sd_bus_message_get_path(message);
    const char* interface = nullptr;
    CallProperties properties;
    // Reading the interface name moves the message on to the changed properties, which
    // read_call_properties takes next, so these two cannot change places.
    if (!self->from_modem_manager(message) || !path || !self->call_ids_.count(path) ||
        sd_bus_message_read(message, "s", &interface) < 0 || std::strcmp(interface, MM_DBUS_INTERFACE_CALL) != 0 ||
        !read_call_properties(message, properties))
      return 0;
    const uint32_t id = self->call_ids_[path];
    backend::CallRecord record;
    if (self->table_.find(id, record)) {
      // The signal carries changed properties only, so they are laid over the stored record and
      // the whole is written back.
      apply_properties(properties, record);
      self->table_.update(record);
    }
    // Comes last, so that a number learned in the same signal is in the table before the program
    // hears of the state.
    if (properties.state) self->state_reported(path, *properties.state);
    return 0;
  }

  void state_reported(const char* path, int32_t modem_state) {
    auto it = call_ids_.find(path);
    if (it == call_ids_.end()) return;
    const uint32_t id = it->second;
    const uint32_t state = line_state(modem_state);
    // A finished call goes through end_calls so that its path is forgotten as well; a CallDeleted
    // that follows finds nothing and is ignored.
    if (state == LINECALLSTATE_DISCONNECTED) {
      end_calls([id](uint32_t call) { return call == id; });
      return;
    }
    backend::CallRecord record;
    if (table_.find(id, record)) change_state(id, record.device, state);
  }

  // ModemManager went away or another instance took its name: its calls
  // and modems are gone with it.
  static int on_owner_changed(sd_bus_message* message, void* data, sd_bus_error*) {
    auto* self = static_cast<ModemLineSession*>(data);
    const char* sender = sd_bus_message_get_sender(message);
    const char* name = nullptr;
    const char* old_owner = nullptr;
    const char* new_owner = nullptr;
    if (!sender || std::strcmp(sender, kBusDriver) != 0 ||
        sd_bus_message_read(message, "sss", &name, &old_owner, &new_owner) < 0 || self->owner_ == new_owner)
      return 0;
    self->end_calls([](uint32_t) { return true; });
    // Empty when the service went away, which makes from_modem_manager refuse all signals until a
    // new owner appears. The watches and the modem list stay, so signals of a new instance are
    // taken for the same paths.
    self->owner_ = new_owner;
    return 0;
  }

  // A modem that loses its voice interface (unplugged, reset) ends its calls.
  static int on_interfaces_removed(sd_bus_message* message, void* data, sd_bus_error*) {
    auto* self = static_cast<ModemLineSession*>(data);
    const char* path = nullptr;
    if (!self->from_modem_manager(message) || sd_bus_message_read(message, "o", &path) < 0) return 0;
    const int device = self->device_of_modem(path);
    std::vector<std::string> interfaces;
    // The list of interfaces follows the path in the message. Removing other interfaces of the
    // modem leaves its calls alone.
    if (device < 0 || !read_strings(message, interfaces) ||
        std::find(interfaces.begin(), interfaces.end(), MM_DBUS_INTERFACE_MODEM_VOICE) == interfaces.end())
      return 0;
    self->end_calls([self, device](uint32_t id) {
      backend::CallRecord record;
      return self->table_.find(id, record) && record.device == static_cast<uint32_t>(device);
    });
    return 0;
  }

  // Called from the bus thread, and has to outlive the session, whose destructor waits for that
  // thread.
  backend::Events& events_;
  backend::CallTable table_;
  // Written by the bus thread before the constructor returns; read-only
  // after.
  std::vector<std::string> modems_;

  std::thread worker_;
  int wake_fd_ = -1;
  // Guards jobs_, stopping_ and the done flag of a waiting on_worker call.
  std::mutex jobs_lock_;
  std::condition_variable jobs_done_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;

  // The bus thread's own.
  BusConnection bus_;
  // The unique bus name of ModemManager's present instance, empty while none runs.
  std::string owner_;
  Slot owner_slot_;
  Slot removed_slot_;
  std::vector<Slot> call_slots_;
  std::map<uint32_t, Watched> watched_;
  std::map<std::string, uint32_t> call_ids_;  // object path → call id
};

constexpr char kCallAudioService[] = "org.mobian_project.CallAudio";
constexpr char kCallAudioPath[] = "/org/mobian_project/CallAudio";

// The speaker: callaudiod switches the call audio to the loudspeaker and
// back. One phone device where it runs or can be started on the session bus.
class CallAudioPhones : public backend::PhoneSession {
 public:
  CallAudioPhones() : bus_(open_session_bus()) {
    // Decided once, here. A service that can only be activated is not started by this; the bus
    // starts it on the first EnableSpeaker call.
    present_ = bus_ && (!name_owner(bus_.get(), kCallAudioService).empty() || activatable());
  }

  uint32_t device_count() const override { return present_ ? 1 : 0; }

  bool set_speaker(uint32_t device, bool on) override {
    if (!present_ || device != 0) return false;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    // An int and not a bool, because sd-bus writes a "b" value as an int.
    int success = 0;
    const bool ok = sd_bus_call_method(bus_.get(), kCallAudioService, kCallAudioPath, kCallAudioService,
                                       "EnableSpeaker", &error, &reply, "b", on ? 1 : 0) >= 0 &&
                    sd_bus_message_read(reply, "b", &success) >= 0 && success;
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    return ok;
  }

 private:
  // If the bus does not answer, the list stays empty and the service counts as absent.
  bool activatable() {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    std::vector<std::string> names;
    if (sd_bus_call_method(bus_.get(), kBusDriver, "/org/freedesktop/DBus", kBusDriver, "ListActivatableNames",
                           &error, &reply, "") >= 0)
      read_strings(reply, names);
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    return std::find(names.begin(), names.end(), kCallAudioService) != names.end();
  }

  BusConnection bus_;
  bool present_ = false;
};

// Holds no state of its own: each session it opens makes its own bus connection.
class ModemBackend : public backend::Backend {
 public:
  std::unique_ptr<backend::LineSession> open_lines(backend::Events& events) override {
    return std::make_unique<ModemLineSession>(events);
  }
  std::unique_ptr<backend::PhoneSession> open_phones() override { return std::make_unique<CallAudioPhones>(); }
};

}  // namespace

namespace backend {

std::shared_ptr<Backend> make_modem_backend() { return std::make_shared<ModemBackend>(); }

}  // namespace backend
}  // namespace platform::telephony
