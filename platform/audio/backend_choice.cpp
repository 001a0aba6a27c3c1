/*
 * Turns a textual description into an audio backend and holds the one that newly opened devices
 * use. parse picks the kind by whole word or prefix and leaves the arguments of the file kind to
 * parse_file; nullptr from either means the text was not understood. select_audio_backend and
 * current share one slot under its mutex: the first replaces its content, the second fills it from
 * the environment if it is still empty, so an earlier choice keeps the variable from being read.
 */
#include "platform/audio/backend_choice.h"

#include <cstdlib>
#include <mutex>
#include <sstream>
#include <vector>

#include "platform/audio/audio_backend.h"

namespace platform {
namespace {

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator)) parts.push_back(part);
  // getline yields no empty last field, so it is added here: "a.wav," gives "a.wav" and "", which
  // parse_file accepts as a capture with playback discarded.
  if (!text.empty() && text.back() == separator) parts.emplace_back();
  return parts;
}

bool parse_speed(const std::string& text, double& speed) {
  char* end = nullptr;
  speed = std::strtod(text.c_str(), &end);
  // The number must use up the whole text, so "2x" fails; the comparisons also turn away NaN.
  return end && *end == '\0' && end != text.c_str() && speed > 0.0 && speed <= 1000.0;
}

// "file:<capture>,<playback>[,speed=<factor>]"
std::shared_ptr<audio_backend::Backend> parse_file(const std::string& arguments) {
  const std::vector<std::string> parts = split(arguments, ',');
  if (parts.size() < 2 || parts[0].empty()) return nullptr;
  audio_backend::FileBackendOptions options;
  options.capture = parts[0];
  options.playback = parts[1];
  for (size_t i = 2; i < parts.size(); ++i) {
    if (parts[i].rfind("speed=", 0) != 0 || !parse_speed(parts[i].substr(6), options.speed)) return nullptr;
  }
  return audio_backend::make_file_backend(options);
}

std::shared_ptr<audio_backend::Backend> parse(const std::string& description) {
  if (description.empty() || description == "sdl") return audio_backend::make_sdl_backend("");
  // A bare "sdl:" falls through to nullptr instead of meaning the default driver.
  if (description.rfind("sdl:", 0) == 0 && description.size() > 4)
    return audio_backend::make_sdl_backend(description.substr(4));
  if (description == "none") return audio_backend::make_none_backend();
  if (description.rfind("file:", 0) == 0) return parse_file(description.substr(5));
  return nullptr;
}

struct Choice {
  std::mutex lock;
  std::shared_ptr<audio_backend::Backend> backend;
};

Choice& choice() {
  static auto* c = new Choice;
  return *c;
}

}  // namespace

bool select_audio_backend(const std::string& description) {
  std::shared_ptr<audio_backend::Backend> backend = parse(description);
  if (!backend) return false;
  // Declared outside the locked block so that, if this is the last reference, the old backend is
  // destroyed after the lock is released.
  std::shared_ptr<audio_backend::Backend> previous;
  {
    std::lock_guard<std::mutex> lock(choice().lock);
    previous = std::move(choice().backend);
    choice().backend = std::move(backend);
  }
  return true;
}

namespace audio_backend {

std::shared_ptr<Backend> current() {
  std::lock_guard<std::mutex> lock(choice().lock);
  if (!choice().backend) {
    const char* variable = std::getenv("SONALIN_AUDIO");
    const std::string description = variable ? variable : "";
    choice().backend = parse(description);
    // A variable that says nothing understandable leaves the program silent
    // rather than guessing.
    if (!choice().backend) choice().backend = make_none_backend();
  }
  return choice().backend;
}

}  // namespace audio_backend
}  // namespace platform
