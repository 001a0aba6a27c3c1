#pragma once

// A test's link between two stages that ends with the scope: declared after
// both stages, it unlinks them before either is destroyed, also when the
// test stops early at a failed assertion (destroying a linked stage ends the
// program).

#include "recorder/audio/pipeline.h"

namespace audio::test_links {

template <typename Data>
class ScopedLink {
 public:
  ScopedLink(Provider<Data>& provider, Consumer<Data>* consumer) : provider_(provider) {
    link<Data>(provider, consumer);
  }
  ~ScopedLink() { link<Data>(provider_, nullptr); }
  ScopedLink(const ScopedLink&) = delete;
  ScopedLink& operator=(const ScopedLink&) = delete;

 private:
  Provider<Data>& provider_;
};

}  // namespace audio::test_links
