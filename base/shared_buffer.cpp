/*
 * Implements byte views that share heap blocks by counting references, and copies the bytes only
 * when a sharing view is about to write. Each view holds one reference, which release gives back,
 * freeing the block with the last one. fill and copy_from take their destination from writable, so
 * what other views see stays unchanged.
 */
#include "base/shared_buffer.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace liba {

SharedBuffer::Block* SharedBuffer::new_block(uint32_t size) {
  auto* block = new Block;
  block->references.store(1, std::memory_order_relaxed);
  try {
    block->bytes = new uint8_t[size == 0 ? 1 : size];
  } catch (...) {
    delete block;
    throw;
  }
  block->size = size;
  return block;
}

void SharedBuffer::release(Block* block) {
  // fetch_sub returns the count before the decrement, so 1 marks the last view. acq_rel makes the
  // other views' use of the bytes happen before the delete.
  if (block && block->references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    delete[] block->bytes;
    delete block;
  }
}

SharedBuffer::SharedBuffer() : block_(new_block(0)), offset_(0), length_(0) {}

SharedBuffer::SharedBuffer(uint32_t size) : block_(new_block(size)), offset_(0), length_(size) {}

SharedBuffer::SharedBuffer(uint32_t size, const void* source) : SharedBuffer(size) {
  if (size) std::memcpy(block_->bytes, source, size);
}

SharedBuffer::SharedBuffer(const SharedBuffer& other)
    : block_(other.block_), offset_(other.offset_), length_(other.length_) {
  block_->references.fetch_add(1, std::memory_order_relaxed);
}

// A moved-from view is left as a fresh empty view rather than a null one, so
// that every operation stays valid on it.
SharedBuffer::SharedBuffer(SharedBuffer&& other) noexcept : SharedBuffer(other) {}

SharedBuffer& SharedBuffer::operator=(const SharedBuffer& other) {
  if (this != &other) {
    other.block_->references.fetch_add(1, std::memory_order_relaxed);
    release(block_);
    block_ = other.block_;
    offset_ = other.offset_;
    length_ = other.length_;
  }
  return *this;
}

SharedBuffer& SharedBuffer::operator=(SharedBuffer&& other) noexcept { return *this = other; }

SharedBuffer::~SharedBuffer() { release(block_); }

SharedBuffer SharedBuffer::slice(const SharedBuffer& source, uint32_t offset, uint32_t length) {
  // Clamped so that a view can never reach outside the bytes its source sees.
  offset = std::min(offset, source.length_);
  // The offset is clamped first, so this subtraction cannot wrap: offset 8 and length 5 on a
  // 10-byte view give 2 bytes.
  length = std::min(length, source.length_ - offset);
  SharedBuffer view(source);
  view.offset_ = source.offset_ + offset;
  view.length_ = length;
  return view;
}

uint8_t* SharedBuffer::writable() {
  if (block_->references.load(std::memory_order_acquire) != 1) {
    // Allocating before the release leaves the view intact if new_block throws. Only the visible
    // bytes are copied, hence offset 0 afterwards, and pointers from an earlier data() no longer
    // belong to this view.
    Block* own = new_block(length_);
    if (length_) std::memcpy(own->bytes, block_->bytes + offset_, length_);
    release(block_);
    block_ = own;
    offset_ = 0;
  }
  return block_->bytes + offset_;
}

void SharedBuffer::fill(uint8_t value) {
  uint8_t* p = writable();
  if (length_) std::memset(p, value, length_);
}

uint32_t SharedBuffer::copy_from(uint32_t position, const SharedBuffer& other) {
  if (position >= length_) return 0;
  const uint32_t n = std::min(other.length_, length_ - position);
  if (n == 0) return 0;
  // Keep the source alive and unchanged even when it shares our block.
  const SharedBuffer source(other);
  // When the block is shared, `source` keeps the count above 1, so writable moves this view to a
  // new block while source.data() still points at the old bytes.
  std::memmove(writable() + position, source.data(), n);
  return n;
}

}  // namespace liba
