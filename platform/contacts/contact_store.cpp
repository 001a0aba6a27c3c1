#include "platform/contacts/contact_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "platform/contacts/vcard_parser.h"

namespace platform::contacts {
namespace {

std::string data_home() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && *data) return data;
  const char* home = std::getenv("HOME");
  return std::string(home ? home : "") + "/.local/share";
}

bool is_vcard_name(const std::string& name) {
  if (name.size() < 4) return false;
  std::string extension = name.substr(name.size() - 4);
  std::transform(extension.begin(), extension.end(), extension.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return extension == ".vcf";
}

// The vCard files below the folder, in name order; links to folders are
// not followed, so a loop of links cannot trap us.
std::vector<std::string> vcard_files(const std::string& folder) {
  std::vector<std::string> files;
  std::error_code error;
  std::filesystem::recursive_directory_iterator it(
      folder, std::filesystem::directory_options::skip_permission_denied, error);
  for (; !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    std::error_code ignored;
    if (it->is_regular_file(ignored) && is_vcard_name(it->path().filename().string()))
      files.push_back(it->path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Gives `each` the cards of the file as they are read, with their place in
// the file, so that a large file is never held whole. False when `each`
// asked to stop.
bool read_cards(const std::string& path, const std::function<bool(ParsedCard&, size_t)>& each) {
  // Not blocking: a FIFO named like a phone book must not hang the start.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return true;
  struct stat st;
  bool go_on = true;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    VCardReader reader;
    size_t index = 0;
    const auto hand_on = [&] {
      for (ParsedCard& card : reader.take_cards())
        if (go_on) go_on = each(card, index++);
    };
    char buffer[65536];
    for (;;) {
      const ssize_t r = ::read(fd, buffer, sizeof buffer);
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) break;
      reader.feed(std::string_view(buffer, static_cast<size_t>(r)));
      hand_on();
      if (!go_on) break;
    }
    if (go_on) {
      reader.finish();
      hand_on();
    }
  }
  ::close(fd);
  return go_on;
}

// FNV-1a folded into the positive ints, 0 left out.
int32_t object_id_of(const std::string& key) {
  uint32_t hash = 2166136261u;
  for (unsigned char c : key) {
    hash ^= c;
    hash *= 16777619u;
  }
  hash &= 0x7FFFFFFFu;
  return static_cast<int32_t>(hash == 0 ? 1 : hash);
}

// Calls `each` with every contact until it answers false.
void for_each_contact(const std::function<bool(Contact&)>& each) {
  for (const std::string& folder : contact_folders()) {
    for (const std::string& file : vcard_files(folder)) {
      const bool go_on = read_cards(file, [&](ParsedCard& card, size_t index) {
        card.contact.object_id =
            object_id_of(card.uid.empty() ? "file:" + file + "#" + std::to_string(index) : "uid:" + card.uid);
        return each(card.contact);
      });
      if (!go_on) return;
    }
  }
}

}  // namespace

std::vector<std::string> contact_folders() {
  const char* chosen = std::getenv("SONALIN_CONTACTS");
  if (chosen && *chosen) return {chosen};
  const std::string data = data_home();
  return {data + "/kpeoplevcard", data + "/sonalin/contacts"};
}

std::vector<Contact> load_contacts() {
  std::vector<Contact> contacts;
  for_each_contact([&](Contact& contact) {
    contacts.push_back(std::move(contact));
    return true;
  });
  return contacts;
}

bool find_contact_by_number(const std::u16string& number, Contact& contact) {
  if (number.empty()) return false;
  bool found = false;
  for_each_contact([&](Contact& candidate) {
    found = std::find(candidate.phones.begin(), candidate.phones.end(), number) != candidate.phones.end();
    if (found) contact = std::move(candidate);
    return !found;
  });
  return found;
}

}  // namespace platform::contacts
