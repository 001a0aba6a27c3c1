#pragma once

#include <optional>
#include <string>

// Finding a face file for a family, weight and slant, through fontconfig.
namespace platform::font_face {

struct Face {
  std::string file;
  int index = 0;         // within a collection file
  bool bold = false;     // the face itself is bold
  bool italic = false;   // the face itself slants
};

// The best scalable face for the family, else the default sans face;
// nothing when fontconfig knows no face at all.
std::optional<Face> resolve(const std::string& family, int weight, bool italic);

// The default sans face alone, for when the chosen file cannot be opened.
std::optional<Face> resolve_default(int weight, bool italic);

}  // namespace platform::font_face
