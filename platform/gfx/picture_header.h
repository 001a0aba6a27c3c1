#pragma once

#include <cstdint>
#include <span>

#include "platform/gfx/picture.h"

namespace platform::picture_header {

// Whether the bytes can hold a picture of that size: an uncompressed BMP
// needs all its rows; a compressed picture cannot claim more pixels than
// its format gets out of that many bytes at its very best. Decoders make the
// whole picture before they find out that the data is missing, so a few
// bytes claiming a large picture would take its memory first. Run-length
// BMPs may leave any part of a picture blank, and pass.
bool bytes_can_hold(PictureFormat format, Size size, std::span<const uint8_t> bytes);

// True when every chunk of a PNG lies whole within the bytes, up to and
// including its end chunk. The PNG decoder under SDL_image does not notice
// a short read and can go round forever on a cut-off file, so it only ever
// sees files that pass.
bool png_chunks_complete(std::span<const uint8_t> bytes);

}  // namespace platform::picture_header
