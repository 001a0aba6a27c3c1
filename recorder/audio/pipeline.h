#pragma once

#include <atomic>
#include <cstdint>

#include "base/fatal_error.h"
#include "base/locks.h"
#include "base/nocopy.h"
#include "recorder/audio/blocks.h"

namespace audio {

template <typename Data>
class Provider;

// The receiving end of a link. Its mutex is held by whoever hands it data, so
// locks are always taken in pipeline order: upstream before downstream when
// pushing, downstream before upstream when pulling.
template <typename Data>
class Consumer {
 public:
  Consumer() = default;
  Consumer(const Consumer&) = delete;
  Consumer& operator=(const Consumer&) = delete;

  virtual void on_data(const Data&) {}

  // Waits for an on_data running on another thread; does not unlink. The
  // owner unlinks first: a provider left linked would push into freed
  // memory, so that is ended here as the programming error it is.
  virtual ~Consumer() {
    liba::ScopedLock wait(mutex_);
    if (provider_.load())
      os::fatal_error(u"Consumer::~Consumer()", u"A stage is destroyed while a provider is still linked to it");
  }

  Provider<Data>* provider() const { return provider_.load(std::memory_order_acquire); }
  liba::Mutex& mutex() { return mutex_; }

 private:
  template <typename D>
  friend void link(Provider<D>& provider, Consumer<D>* consumer);
  template <typename D>
  friend void push(Provider<D>& provider, const D& block);

  std::atomic<Provider<Data>*> provider_{nullptr};
  liba::Mutex mutex_;
};

template <typename Data>
class Provider {
 public:
  Provider() = default;
  Provider(const Provider&) = delete;
  Provider& operator=(const Provider&) = delete;
  // Does not unlink: the owner unlinks first, or the consumer would keep
  // a provider that no longer exists (its next pull reads freed memory).
  virtual ~Provider() {
    if (consumer_.load())
      os::fatal_error(u"Provider::~Provider()", u"A stage is destroyed while it is still linked to a consumer");
  }

  // At most `count` units (frames for PCM, coded blocks otherwise); the empty
  // block at the end of the data.
  virtual Data get_data(int32_t count) = 0;

  Consumer<Data>* consumer() const { return consumer_.load(std::memory_order_acquire); }

 private:
  template <typename D>
  friend void link(Provider<D>& provider, Consumer<D>* consumer);
  template <typename D>
  friend void push(Provider<D>& provider, const D& block);

  std::atomic<Consumer<Data>*> consumer_{nullptr};
  // Held by push for the whole hand-over and by link, so that once link has
  // returned no push still reaches the consumer it replaced, and its owner may
  // destroy it.
  liba::Mutex link_mutex_;
};

// Connects a provider to a consumer (or to none), replacing the provider's
// previous link. Waits for an on_data in progress on either consumer.
template <typename Data>
void link(Provider<Data>& provider, Consumer<Data>* consumer) {
  liba::ScopedLock link_lock(provider.link_mutex_);
  if (Consumer<Data>* old = provider.consumer_.load()) {
    liba::ScopedLock lock(old->mutex_);
    old->provider_.store(nullptr);
    provider.consumer_.store(nullptr);
  }
  if (consumer) {
    liba::ScopedLock lock(consumer->mutex_);
    consumer->provider_.store(&provider);
    provider.consumer_.store(consumer);
  }
}

// Hands a block to the provider's consumer, if it has one.
template <typename Data>
void push(Provider<Data>& provider, const Data& block) {
  liba::ScopedLock link_lock(provider.link_mutex_);
  Consumer<Data>* consumer = provider.consumer_.load();
  if (!consumer) return;
  liba::ScopedLock lock(consumer->mutex_);
  // A consumer relinked to another provider no longer takes this one's data.
  if (consumer->provider_.load() != &provider) return;
  consumer->on_data(block);
}

// Asks the consumer's provider for data; the empty block when there is none.
template <typename Data>
Data pull(Consumer<Data>& consumer, int32_t count) {
  Provider<Data>* provider = consumer.provider();
  return provider ? provider->get_data(count) : Data{};
}

// A stage that turns each block into another, in either direction.
template <typename In, typename Out>
class Processor : public Consumer<In>, public Provider<Out> {
 public:
  void on_data(const In& block) override {
    liba::ScopedLock lock(this->mutex());
    push<Out>(*this, process(block));
  }

  Out get_data(int32_t count) override {
    liba::ScopedLock lock(this->mutex());
    return process(pull<In>(*this, count));
  }

 protected:
  // Must turn the empty block into an empty block.
  virtual Out process(const In& block) = 0;
};

}  // namespace audio
