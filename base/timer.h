#pragma once

#include <cstdint>
#include <memory>

#include "base/active_object.h"
#include "base/nocopy.h"

namespace liba {

// A one-shot timer on the UI thread. The listener runs once, the given number
// of seconds after start, when the UI thread processes its completion; a
// listener that wants a periodic tick starts the timer again.
class Timer : Nocopy {
 public:
  class Listener {
   public:
    virtual void on_timer(Timer& timer) = 0;
    virtual ~Listener() = default;
  };

  explicit Timer(Listener& listener);
  virtual ~Timer();

  // Starts or restarts: an earlier run that has not happened is dropped.
  void start(double seconds);
  // Nothing happens when not running; the listener is not called.
  void stop();
  bool is_active() const;

  // The active object behind the timer; its deadline is a tick count.
  class Impl : public CActive {
   public:
    explicit Impl(Timer& owner) : owner_(owner) {}
    ~Impl() override;
    void RunL() override;
    void DoCancel() override;

    Timer& owner_;
    uint32_t deadline_ = 0;
  };

  const Impl& impl() const { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
  Listener& listener_;
};

}  // namespace liba
