#pragma once

#include <cstdint>
#include <span>

namespace platform::picture_header {

// True when every chunk of a PNG lies whole within the bytes, up to and
// including its end chunk. The PNG decoder under SDL_image does not notice
// a short read and can go round forever on a cut-off file, so it only ever
// sees files that pass.
bool png_chunks_complete(std::span<const uint8_t> bytes);

}  // namespace platform::picture_header
