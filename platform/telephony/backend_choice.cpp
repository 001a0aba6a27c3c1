#include "platform/telephony/backend_choice.h"

#include <cstdlib>
#include <mutex>

#include "platform/telephony/modem_bus.h"
#include "platform/telephony/telephony_backend.h"

namespace platform::telephony {
namespace {

struct Choice {
  std::mutex lock;
  std::shared_ptr<backend::Backend> backend;
  std::string name;
};

Choice& choice() {
  static auto* c = new Choice;
  return *c;
}

// An empty description takes the modem where ModemManager runs, and the
// simulated line otherwise, so that calls can still be tried by hand.
bool parse(const std::string& description, std::shared_ptr<backend::Backend>& backend, std::string& name) {
  name = description;
  if (description.empty()) name = modem_manager_reachable() ? "modem" : "sim";
  if (name == "modem") {
    backend = backend::make_modem_backend();
  } else if (name == "sim") {
    backend = backend::make_sim_backend();
  } else if (name == "none") {
    backend = backend::make_none_backend();
  } else {
    return false;
  }
  return true;
}

}  // namespace

bool select_telephony_backend(const std::string& description) {
  std::shared_ptr<backend::Backend> backend;
  std::string name;
  if (!parse(description, backend, name)) return false;
  std::shared_ptr<backend::Backend> previous;
  std::lock_guard<std::mutex> guard(choice().lock);
  previous = std::move(choice().backend);
  choice().backend = std::move(backend);
  choice().name = name;
  return true;
}

std::string telephony_backend_name() {
  backend::current();
  std::lock_guard<std::mutex> guard(choice().lock);
  return choice().name;
}

namespace backend {

std::shared_ptr<Backend> current() {
  std::lock_guard<std::mutex> guard(choice().lock);
  if (!choice().backend) {
    const char* variable = std::getenv("SONALIN_TELEPHONY");
    // A variable that says nothing understandable leaves the program
    // without telephony rather than guessing.
    if (!parse(variable ? variable : "", choice().backend, choice().name)) {
      choice().backend = make_none_backend();
      choice().name = "none";
    }
  }
  return choice().backend;
}

}  // namespace backend
}  // namespace platform::telephony
