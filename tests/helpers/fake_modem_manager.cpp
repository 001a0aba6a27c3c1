// A stand-in for ModemManager (and, with --callaudio, for callaudiod) on a
// private bus, for the telephony tests and benchmarks. It owns the service
// names, offers one modem with the voice interface beside one without, and
// lets the test add calls, change their state and number, delete them and
// take the modem's voice away through the control interface below.
//
//   fake_modem_manager ADDRESS [--callaudio]
//
// Control interface "org.sonalin.test.FakeModem" at /org/sonalin/test:
//   AddCall(i direction, s number, i state) -> o path
//   SetState(o path, i state) -> t monotonic microseconds just before the
//                                 change was sent
//   SetNumber(o path, s number)
//   DeleteCall(o path)
//   RemoveVoice()
//   SpeakerState() -> u         (what callaudiod was last asked)
#include <ModemManager.h>
#include <systemd/sd-bus.h>
#include <time.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Serves a small D-Bus object tree from one thread: main connects, registers the vtables and then
// loops, and sd-bus calls the handlers from inside that loop. The control handlers change the
// global call table and then send the matching signals, while the property getters and ListCalls
// read the same table whenever a client asks. Because everything runs on the one thread, the
// globals need no lock. A change must be stored before it is announced, as the announcement reads
// the new value back through the getters.
constexpr char kModem[] = MM_DBUS_MODEM_PREFIX "/0";
constexpr char kPlainModem[] = MM_DBUS_MODEM_PREFIX "/1";
constexpr char kControl[] = "org.sonalin.test.FakeModem";
constexpr char kControlPath[] = "/org/sonalin/test";

// One call object on the bus. Its address is handed to sd-bus as the getters' data pointer, so it
// must stay put for as long as the slot is registered.
struct FakeCall {
  std::string path;
  int32_t state = MM_CALL_STATE_UNKNOWN;
  int32_t direction = MM_CALL_DIRECTION_UNKNOWN;
  std::string number;
  // Holds the registration of the object; dropping this reference takes the call off the bus.
  sd_bus_slot* slot = nullptr;
};

sd_bus* g_bus = nullptr;
// Owns the calls by path. The unique_ptr keeps each FakeCall at a fixed address while the map
// changes.
std::map<std::string, std::unique_ptr<FakeCall>> g_calls;
// The same paths in the order they were added. The map alone would sort them as text, putting a
// path ending in /10 before one ending in /2.
std::vector<std::string> g_order;
// Only ever counts up, so a deleted call's path is not given to a later one.
int g_next_call = 1;
uint32_t g_speaker = 0;
bool g_voice = true;
sd_bus_slot* g_voice_slot = nullptr;

// The casts come before the arithmetic so that it is done in 64 bits. For example, 5 s and 2500 ns
// give 5000002, the rest of the last microsecond being cut off.
uint64_t now_usec() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<uint64_t>(t.tv_sec) * 1000000u + static_cast<uint64_t>(t.tv_nsec) / 1000u;
}

// The pointer is the one add_call passed as the last argument when it registered the object.
FakeCall* call_of(void* data) { return static_cast<FakeCall*>(data); }

int get_state(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* data, sd_bus_error*) {
  return sd_bus_message_append(reply, "i", call_of(data)->state);
}
int get_direction(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* data, sd_bus_error*) {
  return sd_bus_message_append(reply, "i", call_of(data)->direction);
}
int get_number(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* data, sd_bus_error*) {
  return sd_bus_message_append(reply, "s", call_of(data)->number.c_str());
}
int get_zero(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
  return sd_bus_message_append(reply, "i", 0);
}

// Shared by all calls; the data pointer tells them apart. The type given for each property must
// match what its getter appends.
const sd_bus_vtable kCallVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("State", "i", get_state, 0, SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE),
    SD_BUS_PROPERTY("StateReason", "i", get_zero, 0, SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE),
    SD_BUS_PROPERTY("Direction", "i", get_direction, 0, SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE),
    SD_BUS_PROPERTY("Number", "s", get_number, 0, SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE),
    SD_BUS_SIGNAL("StateChanged", "iiu", 0),
    SD_BUS_VTABLE_END};

// Writes the paths as one array of object paths. After the first failure the remaining appends are
// skipped and that error is returned; with no calls the result is a valid empty array.
int append_calls(sd_bus_message* message) {
  int r = sd_bus_message_open_container(message, 'a', "o");
  for (const std::string& path : g_order)
    if (r >= 0) r = sd_bus_message_append(message, "o", path.c_str());
  return r < 0 ? r : sd_bus_message_close_container(message);
}

// Builds the reply by hand because the array has no fixed length. The message is released on
// success and failure alike, and unref accepts null if it was never created.
int list_calls(sd_bus_message* message, void*, sd_bus_error*) {
  sd_bus_message* reply = nullptr;
  int r = sd_bus_message_new_method_return(message, &reply);
  if (r >= 0) r = append_calls(reply);
  if (r >= 0) r = sd_bus_send(nullptr, reply, nullptr);
  sd_bus_message_unref(reply);
  return r;
}

int get_calls(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
  return append_calls(reply);
}

const sd_bus_vtable kVoiceVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("ListCalls", "", "ao", list_calls, 0),
    SD_BUS_PROPERTY("Calls", "ao", get_calls, 0, SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE),
    SD_BUS_SIGNAL("CallAdded", "o", 0),
    SD_BUS_SIGNAL("CallDeleted", "o", 0),
    SD_BUS_VTABLE_END};

int get_manufacturer(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
  return sd_bus_message_append(reply, "s", "Sonalin test modem");
}

const sd_bus_vtable kModemVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("Manufacturer", "s", get_manufacturer, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_VTABLE_END};

// Fills in the error as well as returning null. The callers then return -ENOENT, but sd-bus
// answers the client with the named error set here.
FakeCall* find_call(const char* path, sd_bus_error* error) {
  auto it = g_calls.find(path ? path : "");
  if (it != g_calls.end()) return it->second.get();
  sd_bus_error_set(error, "org.sonalin.test.NoCall", "no such call");
  return nullptr;
}

int add_call(sd_bus_message* message, void*, sd_bus_error*) {
  int32_t direction = 0;
  int32_t state = 0;
  const char* number = nullptr;
  int r = sd_bus_message_read(message, "isi", &direction, &number, &state);
  if (r < 0) return r;
  auto call = std::make_unique<FakeCall>();
  // The number is used up even if the registration below fails.
  call->path = std::string(MM_DBUS_CALL_PREFIX "/") + std::to_string(g_next_call++);
  call->direction = direction;
  call->number = number;
  call->state = state;
  r = sd_bus_add_object_vtable(g_bus, &call->slot, call->path.c_str(), MM_DBUS_INTERFACE_CALL, kCallVtable,
                               call.get());
  if (r < 0) return r;
  // Copied because the call is moved into the map on the next line.
  const std::string path = call->path;
  g_calls[path] = std::move(call);
  g_order.push_back(path);
  // The vtable must already be registered, since this signal lists the interfaces found on the
  // object with their properties.
  sd_bus_emit_object_added(g_bus, path.c_str());
  sd_bus_emit_signal(g_bus, kModem, MM_DBUS_INTERFACE_MODEM_VOICE, "CallAdded", "o", path.c_str());
  // Sends the current list through get_calls, so the new path has to be in g_order by now.
  sd_bus_emit_properties_changed(g_bus, kModem, MM_DBUS_INTERFACE_MODEM_VOICE, "Calls", nullptr);
  return sd_bus_reply_method_return(message, "o", path.c_str());
}

int set_state(sd_bus_message* message, void*, sd_bus_error* error) {
  const char* path = nullptr;
  int32_t state = 0;
  int r = sd_bus_message_read(message, "oi", &path, &state);
  if (r < 0) return r;
  FakeCall* call = find_call(path, error);
  if (!call) return -ENOENT;
  const int32_t old = call->state;
  call->state = state;
  // Taken after the state is stored and before either signal goes out, so a test can subtract it
  // from its own monotonic reading to get the delay of the announcement.
  const uint64_t sent = now_usec();
  // ModemManager announces a change both ways; a client may follow either.
  sd_bus_emit_signal(g_bus, path, MM_DBUS_INTERFACE_CALL, "StateChanged", "iiu", old, state, 0u);
  sd_bus_emit_properties_changed(g_bus, path, MM_DBUS_INTERFACE_CALL, "State", nullptr);
  return sd_bus_reply_method_return(message, "t", sent);
}

int set_number(sd_bus_message* message, void*, sd_bus_error* error) {
  const char* path = nullptr;
  const char* number = nullptr;
  int r = sd_bus_message_read(message, "os", &path, &number);
  if (r < 0) return r;
  FakeCall* call = find_call(path, error);
  if (!call) return -ENOENT;
  call->number = number;
  sd_bus_emit_properties_changed(g_bus, path, MM_DBUS_INTERFACE_CALL, "Number", nullptr);
  return sd_bus_reply_method_return(message, "");
}

int delete_call(sd_bus_message* message, void*, sd_bus_error* error) {
  const char* path = nullptr;
  int r = sd_bus_message_read(message, "o", &path);
  if (r < 0) return r;
  FakeCall* call = find_call(path, error);
  if (!call) return -ENOENT;
  // The erase below destroys the call and its path, yet the path is still needed for g_order and
  // the last signal.
  const std::string kept = call->path;
  // Comes before the slot is dropped, because sd-bus looks up the interfaces to name from the
  // vtables still registered.
  sd_bus_emit_object_removed(g_bus, kept.c_str());
  sd_bus_slot_unref(call->slot);
  g_calls.erase(kept);
  std::erase(g_order, kept);
  sd_bus_emit_signal(g_bus, kModem, MM_DBUS_INTERFACE_MODEM_VOICE, "CallDeleted", "o", kept.c_str());
  return sd_bus_reply_method_return(message, "");
}

int remove_voice(sd_bus_message* message, void*, sd_bus_error*) {
  // A second request changes nothing and sends no signal, but still gets its reply.
  if (g_voice) {
    sd_bus_emit_interfaces_removed(g_bus, kModem, MM_DBUS_INTERFACE_MODEM_VOICE, nullptr);
    sd_bus_slot_unref(g_voice_slot);
    g_voice_slot = nullptr;
    g_voice = false;
  }
  return sd_bus_reply_method_return(message, "");
}

int speaker_state(sd_bus_message* message, void*, sd_bus_error*) {
  return sd_bus_reply_method_return(message, "u", g_speaker);
}

const sd_bus_vtable kControlVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("AddCall", "isi", "o", add_call, 0),
    SD_BUS_METHOD("SetState", "oi", "t", set_state, 0),
    SD_BUS_METHOD("SetNumber", "os", "", set_number, 0),
    SD_BUS_METHOD("DeleteCall", "o", "", delete_call, 0),
    SD_BUS_METHOD("RemoveVoice", "", "", remove_voice, 0),
    SD_BUS_METHOD("SpeakerState", "", "u", speaker_state, 0),
    SD_BUS_VTABLE_END};

int enable_speaker(sd_bus_message* message, void*, sd_bus_error*) {
  // sd-bus reads a D-Bus boolean into an int, so a bool here would be overwritten past its end.
  int enable = 0;
  int r = sd_bus_message_read(message, "b", &enable);
  if (r < 0) return r;
  g_speaker = enable ? 1 : 0;
  return sd_bus_reply_method_return(message, "b", 1);
}

const sd_bus_vtable kCallAudioVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("EnableSpeaker", "b", "b", enable_speaker, 0),
    SD_BUS_VTABLE_END};

// sd-bus returns errors as negative errno values, hence the sign change for strerror. The result
// is the exit code for main.
int fail(const char* what, int r) {
  std::fprintf(stderr, "fake_modem_manager: %s: %s\n", what, std::strerror(-r));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: fake_modem_manager ADDRESS [--callaudio]\n");
    return 2;
  }
  const bool callaudio = argc > 2 && std::strcmp(argv[2], "--callaudio") == 0;
  int r = sd_bus_new(&g_bus);
  if (r >= 0) r = sd_bus_set_address(g_bus, argv[1]);
  if (r >= 0) r = sd_bus_set_bus_client(g_bus, 1);
  if (r >= 0) r = sd_bus_start(g_bus);
  if (r < 0) return fail("connect", r);

  // Needed for the added and removed signals sent later, which go out from an object manager at or
  // above the object's path.
  r = sd_bus_add_object_manager(g_bus, nullptr, MM_DBUS_PATH);
  if (r >= 0) r = sd_bus_add_object_vtable(g_bus, nullptr, kModem, MM_DBUS_INTERFACE_MODEM, kModemVtable, nullptr);
  // This registration keeps its slot so that remove_voice can undo it alone; those given a null
  // slot last as long as the bus connection.
  if (r >= 0)
    r = sd_bus_add_object_vtable(g_bus, &g_voice_slot, kModem, MM_DBUS_INTERFACE_MODEM_VOICE, kVoiceVtable, nullptr);
  if (r >= 0)
    r = sd_bus_add_object_vtable(g_bus, nullptr, kPlainModem, MM_DBUS_INTERFACE_MODEM, kModemVtable, nullptr);
  if (r >= 0) r = sd_bus_add_object_vtable(g_bus, nullptr, kControlPath, kControl, kControlVtable, nullptr);
  if (r >= 0 && callaudio)
    r = sd_bus_add_object_vtable(g_bus, nullptr, "/org/mobian_project/CallAudio", "org.mobian_project.CallAudio",
                                 kCallAudioVtable, nullptr);
  if (r < 0) return fail("objects", r);
  // The names last: once the service name is there, everything is.
  if (callaudio && (r = sd_bus_request_name(g_bus, "org.mobian_project.CallAudio", 0)) < 0)
    return fail("callaudio name", r);
  // With no flags the request fails if another process already owns the name, and the program ends
  // instead of queueing for it.
  if ((r = sd_bus_request_name(g_bus, MM_DBUS_SERVICE, 0)) < 0) return fail("name", r);

  for (;;) {
    r = sd_bus_process(g_bus, nullptr);
    if (r < 0) return fail("process", r);
    // A positive result means something was handled and more may be queued, so the queue is
    // emptied before waiting.
    if (r > 0) continue;
    r = sd_bus_wait(g_bus, UINT64_MAX);
    // A signal interrupting the wait is not an error; the loop just goes round again.
    if (r < 0 && r != -EINTR) return fail("wait", r);
  }
}
