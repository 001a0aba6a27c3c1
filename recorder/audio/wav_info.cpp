#include "recorder/audio/wav_info.h"

#include <algorithm>
#include <cstring>

#include "platform/bytes/byte_order.h"
#include "recorder/audio/adpcm_format.h"

namespace audio {

namespace wav {

bool read_u16(liba::StreamReader& in, uint16_t* value) {
  uint8_t b[2];
  if (in.read(b, 2) != 2) return false;
  *value = platform::load_le16(b);
  return true;
}

bool read_i32(liba::StreamReader& in, int32_t* value) {
  uint8_t b[4];
  if (in.read(b, 4) != 4) return false;
  *value = static_cast<int32_t>(platform::load_le32(b));
  return true;
}

bool write_u16(liba::StreamWriter& out, uint16_t value) {
  uint8_t b[2];
  platform::store_le16(b, value);
  return out.write(b, 2) == 2;
}

bool write_i32(liba::StreamWriter& out, int32_t value) {
  uint8_t b[4];
  platform::store_le32(b, static_cast<uint32_t>(value));
  return out.write(b, 4) == 4;
}

bool write_id(liba::StreamWriter& out, const char (&id)[5]) { return out.write(id, 4) == 4; }

}  // namespace wav

namespace {

bool read_id(liba::StreamReader& in, char (&id)[4]) { return in.read(id, 4) == 4; }

bool is_id(const char (&got)[4], const char (&wanted)[5]) { return std::memcmp(got, wanted, 4) == 0; }

bool expect_id(liba::StreamReader& in, const char (&wanted)[5]) {
  char id[4];
  return read_id(in, id) && is_id(id, wanted);
}

// Moves forward by n bytes, but never past the end of the stream: a size
// field that points outside the file is a broken header, not a place to go.
bool skip_within(liba::StreamReader& in, uint64_t n) {
  const uint64_t target = static_cast<uint64_t>(in.tell()) + n;
  if (target > in.size()) return false;
  return n == 0 || in.seek(static_cast<uint32_t>(target));
}

// Chunk identifiers are letters, digits and underscores, filled up with
// blanks at the end ("fmt ", "id3 ", "_PMX").
bool is_chunk_id(const uint8_t* id) {
  int length = 4;
  while (length > 1 && id[length - 1] == ' ') --length;
  return std::all_of(id, id + length, [](uint8_t c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
  });
}

// Whether a chunk header starts at `at`: an identifier, and a size that stays
// within the file ("data" may claim more, as a recording cut short does).
bool chunk_header_at(liba::StreamReader& in, uint32_t at) {
  uint8_t header[8];
  if (!in.seek(at) || in.read(header, 8) != 8 || !is_chunk_id(header)) return false;
  const uint32_t size = platform::load_le32(header + 4);
  return std::memcmp(header, "data", 4) == 0 || uint64_t{at} + 8 + size <= in.size();
}

// RIFF pads a chunk of odd size to an even length, but some writers leave
// the pad byte out, and others write something printable in it. The pad is
// skipped unless a chunk header starts right after the body and none after
// the pad byte.
void skip_pad_byte(liba::StreamReader& in) {
  const uint32_t at = in.tell();
  const bool padded = at < in.size() && (chunk_header_at(in, at + 1) || !chunk_header_at(in, at));
  in.seek(padded ? at + 1 : at);
}

// Moves past the rest of a chunk's body and its pad byte, if any.
bool skip_chunk_rest(liba::StreamReader& in, uint64_t rest, uint32_t chunk_size) {
  if (!skip_within(in, rest)) return false;
  if (chunk_size % 2) skip_pad_byte(in);
  return true;
}

bool read_chunk_header(liba::StreamReader& in, char (&id)[4], uint32_t* size) {
  int32_t field;
  if (!read_id(in, id) || !wav::read_i32(in, &field)) return false;
  // Sizes are taken as unsigned: a "negative" size cannot send a search
  // backwards into a loop.
  *size = static_cast<uint32_t>(field);
  return true;
}

uint64_t remaining(liba::StreamReader& in) {
  const uint32_t size = in.size();
  const uint32_t at = in.tell();
  return at < size ? size - at : 0;
}

}  // namespace

bool WAVInfo::read_extra(liba::StreamReader&) { return true; }
bool WAVInfo::write_extra(liba::StreamWriter&) { return true; }

bool WAVInfoPCM::read_extra(liba::StreamReader& in) {
  if (format_tag == 1) return true;
  if (format_tag != 0xFFFE) return false;
  // The extensible layout: PCM when its sub-format is the PCM identifier.
  static const uint8_t pcm_sub_format[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                             0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
  uint16_t extra_size, valid_bits;
  int32_t channel_mask;
  uint8_t sub_format[16];
  return wav::read_u16(in, &extra_size) && extra_size >= 22 && wav::read_u16(in, &valid_bits) &&
         wav::read_i32(in, &channel_mask) && in.read(sub_format, 16) == 16 &&
         std::memcmp(sub_format, pcm_sub_format, 16) == 0;
}

bool WAVInfoPCM::write_extra(liba::StreamWriter&) { return true; }

// Only a header that describes frames of whole bytes at a real rate is a
// stream that can be played.
bool WAVInfoPCM::is_supported() const {
  return channels >= 1 && bits_per_sample >= 1 && sample_rate > 0 &&
         block_align == channels * ((bits_per_sample + 7) / 8);
}

const std::vector<WAVInfoADPCM::Coefficients>& WAVInfoADPCM::standard_coefficients() {
  static const std::vector<Coefficients> table = {{256, 0},    {512, -256}, {0, 0},      {192, 64},
                                                  {240, 0},    {460, -208}, {392, -232}};
  return table;
}

bool WAVInfoADPCM::read_extra(liba::StreamReader& in) {
  uint16_t extra_size, count;
  if (!wav::read_u16(in, &extra_size) || !wav::read_u16(in, &samples_per_block) || !wav::read_u16(in, &count))
    return false;
  coefficient_count = count;
  // The count may be anything up to 65535; the table is read in one piece,
  // and only when the stream really holds that many pairs.
  const uint32_t bytes = static_cast<uint32_t>(count) * 4;
  if (bytes > remaining(in)) return false;
  std::vector<uint8_t> raw(bytes);
  if (bytes && in.read(raw.data(), bytes) != bytes) return false;
  std::vector<Coefficients> table(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* p = &raw[i * 4];
    table[i].first = static_cast<int16_t>(platform::load_le16(p));
    table[i].second = static_cast<int16_t>(platform::load_le16(p + 2));
  }
  coefficients = std::move(table);
  return true;
}

bool WAVInfoADPCM::write_extra(liba::StreamWriter& out) {
  const uint16_t count = static_cast<uint16_t>(coefficients.size());
  if (!wav::write_u16(out, static_cast<uint16_t>((count + 1) * 4)) || !wav::write_u16(out, samples_per_block) ||
      !wav::write_u16(out, count))
    return false;
  for (const Coefficients& pair : coefficients) {
    if (!wav::write_u16(out, static_cast<uint16_t>(pair.first)) ||
        !wav::write_u16(out, static_cast<uint16_t>(pair.second)))
      return false;
  }
  return wav::write_id(out, "fact") && wav::write_i32(out, 4) && wav::write_i32(out, fact_samples);
}

bool WAVInfoADPCM::is_supported() const {
  // The samples per block must be what the block holds, or the length and
  // the decoded audio would disagree.
  const int32_t block_samples = adpcm::samples_per_block(block_align, channels);
  return format_tag == 2 && (channels == 1 || channels == 2) && bits_per_sample == 4 && coefficient_count == 7 &&
         sample_rate > 0 && block_samples > 0 && samples_per_block == block_samples;
}

bool WAVInfoGSM::read_extra(liba::StreamReader& in) {
  uint16_t extra_size;
  return wav::read_u16(in, &extra_size) && wav::read_u16(in, &samples_per_block);
}

bool WAVInfoGSM::write_extra(liba::StreamWriter& out) {
  return wav::write_u16(out, 2) && wav::write_u16(out, samples_per_block) && wav::write_id(out, "fact") &&
         wav::write_i32(out, 4) && wav::write_i32(out, fact_samples);
}

bool WAVInfoGSM::is_supported() const {
  return format_tag == 0x31 && channels == 1 && sample_rate == 8000 && samples_per_block == 320 &&
         block_align == 65;
}

bool find_chunk(liba::StreamReader& in, const char (&id)[5], int32_t* size) {
  for (;;) {
    char got[4];
    uint32_t chunk_size;
    if (!read_chunk_header(in, got, &chunk_size)) return false;
    if (is_id(got, id)) {
      *size = static_cast<int32_t>(chunk_size);
      return true;
    }
    if (!skip_chunk_rest(in, chunk_size, chunk_size)) return false;
  }
}

namespace {

bool read_common_fields(liba::StreamReader& in, WAVInfo& info) {
  uint16_t tag, channels, block_align, bits;
  int32_t rate, avg;
  if (!wav::read_u16(in, &tag) || !wav::read_u16(in, &channels) || !wav::read_i32(in, &rate) ||
      !wav::read_i32(in, &avg) || !wav::read_u16(in, &block_align) || !wav::read_u16(in, &bits))
    return false;
  info.format_tag = tag;
  info.channels = channels;
  info.sample_rate = rate;
  info.avg_bytes_per_sec = avg;
  info.block_align = block_align;
  info.bits_per_sample = bits;
  return true;
}

// The "fmt " chunk may follow others (JUNK, bext, LIST); the stream ends
// after it.
bool read_format(liba::StreamReader& in, WAVInfo& info) {
  int32_t fmt_size;
  if (!find_chunk(in, "fmt ", &fmt_size)) return false;
  info.fmt_size = fmt_size;
  const uint32_t start = in.tell();
  if (!read_common_fields(in, info) || !info.read_extra(in)) return false;
  const uint64_t used = in.tell() - start;
  const uint32_t size = static_cast<uint32_t>(fmt_size);
  return used <= size && skip_chunk_rest(in, size - used, size);
}

// Walks the chunks up to "data", taking the sample count from a "fact" chunk
// on the way. The count is optional: a note without one is as long as its
// data, and one placed after the data is not looked for.
bool read_chunks_to_data(liba::StreamReader& in, WAVInfo& info, WAVLayout* layout) {
  for (;;) {
    char id[4];
    uint32_t size;
    if (!read_chunk_header(in, id, &size)) return false;
    const uint32_t body = in.tell();
    if (is_id(id, "data")) {
      info.data_size = static_cast<int32_t>(size);
      info.data_offset = static_cast<int32_t>(body);
      return true;
    }
    int32_t samples;
    if (is_id(id, "fact") && info.has_fact() && size >= 4 && wav::read_i32(in, &samples)) {
      info.set_fact_samples(samples);
      if (layout) layout->fact_samples_offset = body;
    }
    if (!in.seek(body) || !skip_chunk_rest(in, size, size)) return false;
  }
}

}  // namespace

bool parse_wav_header(liba::StreamReader& in, WAVInfo& info, WAVLayout* layout) {
  if (!in.good() || !in.seek(0)) return false;
  int32_t riff_size;
  if (!expect_id(in, "RIFF") || !wav::read_i32(in, &riff_size)) return false;
  info.riff_size = riff_size;
  return expect_id(in, "WAVE") && read_format(in, info) && read_chunks_to_data(in, info, layout) &&
         info.is_supported();
}

bool write_wav_header(liba::StreamWriter& out, WAVInfo& info) {
  if (!out.seek(0)) return false;
  return wav::write_id(out, "RIFF") && wav::write_i32(out, info.riff_size) && wav::write_id(out, "WAVE") &&
         wav::write_id(out, "fmt ") && wav::write_i32(out, info.fmt_size) && wav::write_u16(out, info.format_tag) &&
         wav::write_u16(out, static_cast<uint16_t>(info.channels)) && wav::write_i32(out, info.sample_rate) &&
         wav::write_i32(out, info.avg_bytes_per_sec) && wav::write_u16(out, info.block_align) &&
         wav::write_u16(out, static_cast<uint16_t>(info.bits_per_sample)) && info.write_extra(out) &&
         wav::write_id(out, "data") && wav::write_i32(out, info.data_size);
}

}  // namespace audio
