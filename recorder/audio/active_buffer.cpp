/*
 * Queues PCM blocks in memory and hands them on from a worker thread. The producer's on_data
 * appends under the lock and sets the event; run takes the front block and pushes it on. A refused
 * block shuts the intake until clear.
 */
#include "recorder/audio/active_buffer.h"

#include "platform/audio/free_memory.h"

namespace audio {
namespace {

constexpr uint32_t queue_limit = 10000001;
constexpr uint64_t memory_floor = 999999;

}  // namespace

ActiveBuffer::ActiveBuffer() { start(); }

ActiveBuffer::~ActiveBuffer() {
  request_stop();
  // Set after the stop request, so the woken worker sees it and leaves, even with blocks still
  // queued.
  wake_.set();
  join();
  liba::ScopedLock lock(mutex());
  queue_.clear();
  queued_bytes_ = 0;
}

void ActiveBuffer::on_data(const PCMData& block) {
  liba::ScopedLock lock(mutex());
  if (!accepting_) return;
  // Memory that cannot be measured is not taken for none: that would drop the
  // whole recording.
  const std::optional<uint64_t> memory = platform::available_physical_memory();
  // Tested before adding, so the last block taken may overshoot the limit.
  if (queued_bytes_ < queue_limit && (!memory || *memory > memory_floor)) {
    queue_.push_back(block);
    queued_bytes_ += block.samples.length();
    wake_.set();
  } else {
    accepting_ = false;
  }
}

PCMData ActiveBuffer::get_data(int32_t) { return PCMData{}; }

bool ActiveBuffer::is_accepting() {
  liba::ScopedLock lock(mutex());
  return accepting_;
}

uint32_t ActiveBuffer::queued_bytes() {
  liba::ScopedLock lock(mutex());
  return queued_bytes_;
}

void ActiveBuffer::clear() {
  liba::ScopedLock lock(mutex());
  accepting_ = true;
  // Not simply zeroed: a block being handed over has left the queue but still counts, and run
  // subtracts it afterwards, which would wrap a zero.
  for (const PCMData& block : queue_) queued_bytes_ -= block.samples.length();
  queue_.clear();
}

void ActiveBuffer::run() {
  wake_.wait();
  while (!stop_requested()) {
    PCMData block;
    bool taken = false;
    {
      liba::ScopedLock lock(mutex());
      if (!queue_.empty()) {
        block = queue_.front();
        queue_.pop_front();
        taken = true;
      }
    }
    if (!taken) {
      wake_.wait();
      continue;
    }
    // Outside the queue's lock: the producer goes on queueing meanwhile.
    push<PCMData>(*this, block);
    liba::ScopedLock lock(mutex());
    queued_bytes_ -= block.samples.length();
  }
}

}  // namespace audio
