#pragma once

#include <atomic>
#include <cstdint>

namespace liba {

// A view (offset, length) on a reference-counted heap block of bytes. Copies
// share the block; writing goes through writable(), which first gives the view
// a block of its own while the block is shared, so bytes already handed to
// another thread never change under it.
class SharedBuffer {
 public:
  SharedBuffer();
  explicit SharedBuffer(uint32_t size);
  SharedBuffer(uint32_t size, const void* source);
  SharedBuffer(const SharedBuffer& other);
  SharedBuffer(SharedBuffer&& other) noexcept;
  SharedBuffer& operator=(const SharedBuffer& other);
  SharedBuffer& operator=(SharedBuffer&& other) noexcept;
  ~SharedBuffer();

  static SharedBuffer slice(const SharedBuffer& source, uint32_t offset, uint32_t length);

  const uint8_t* data() const { return block_->bytes + offset_; }
  uint8_t* writable();
  uint32_t length() const { return length_; }
  uint32_t offset() const { return offset_; }

  void fill(uint8_t value);
  uint32_t copy_from(uint32_t position, const SharedBuffer& other);

  // How many views share this view's block; 1 when the view owns it alone.
  uint32_t reference_count() const { return block_->references.load(std::memory_order_acquire); }
  bool shares_block_with(const SharedBuffer& other) const { return block_ == other.block_; }

 private:
  struct Block {
    std::atomic<uint32_t> references;
    uint8_t* bytes;
    uint32_t size;
  };

  static Block* new_block(uint32_t size);
  static void release(Block* block);

  Block* block_;
  uint32_t offset_;
  uint32_t length_;
};

}  // namespace liba
