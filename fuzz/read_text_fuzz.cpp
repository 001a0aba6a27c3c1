// Text files (language files, settings) come from anywhere; decoding them must
// never crash, whatever their bytes and length.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "base/text.h"

namespace {

class BytesReader : public liba::StreamReader {
 public:
  BytesReader(const uint8_t* data, uint32_t size) : data_(data), size_(size) {}
  uint32_t read(void* destination, uint32_t n) override {
    const uint32_t count = position_ < size_ ? std::min(n, size_ - position_) : 0;
    if (count) std::memcpy(destination, data_ + position_, count);
    position_ += count;
    return count;
  }
  uint32_t skip(uint32_t n) override {
    position_ += n;
    return n;
  }
  uint32_t size() override { return size_; }
  bool seek(uint32_t position) override {
    position_ = position;
    return true;
  }
  uint32_t tell() override { return position_; }

 private:
  const uint8_t* data_;
  uint32_t size_;
  uint32_t position_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  BytesReader whole(data + 1, static_cast<uint32_t>(size - 1));
  os::read_text(whole);
  // The first byte picks a maximum, so odd and short limits are covered too.
  BytesReader limited(data + 1, static_cast<uint32_t>(size - 1));
  os::read_text(limited, data[0]);
  return 0;
}
