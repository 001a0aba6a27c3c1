#pragma once

#include <string>

#include "base/load_result.h"
#include "base/zip_file.h"
#include "platform/gfx/bitmap.h"

namespace rirezar {

// Turns a picture name (without extension) into a bitmap, trying in order:
// the archive member name.gif, then name.bmp, through the platform's image
// decompressor; name.bmp through the program's own BMP reader; the loose
// file name.png beside the skin; the loose files name.bmp, name.gif and
// name.jpg beside the skin through the decompressor. A source that does not
// exist is skipped, and so is a damaged one, except for an archive member
// the decompressor rejects and a PNG that is not whole: those end the
// search. An empty bitmap when no source exists; a failure, saying which
// source and why, when the search ended on such a source or found only
// damaged ones.
//
// The bit depth is the decompressor's output: 24 drops the alpha bytes, 0 is
// the screen's (32 bits, a PNG's alpha kept); the other sources ignore it.
liba::LoadResult<platform::Bitmap> load_zipped_image(const std::u16string& name, const std::u16string& folder,
                                                     liba::ZipFile& archive, int bit_depth);

// The decompressor is part of the platform; a handheld that lacks it reads
// the archive's BMP pictures with the program's own reader, and nothing else.
// Tests switch it off to take that path.
void set_image_decompressor_present(bool present);
bool image_decompressor_present();

}  // namespace rirezar
