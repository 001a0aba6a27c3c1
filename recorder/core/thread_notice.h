#pragma once

#include <atomic>
#include <functional>

#include "base/active_object.h"

// Carries one event from an audio thread to the user-interface thread, where
// the document may tell its views: armed on the UI thread, signalled from any
// thread, its handler run by the active scheduler. Without a scheduler (a
// program with no message loop) it is never armed, and whoever wants the
// news reads the state it concerns instead.
class ThreadNotice : public CActive {
 public:
  explicit ThreadNotice(std::function<void()> handler) : handler_(std::move(handler)) {}
  ~ThreadNotice() override;

  // UI thread: waits for one signal from now on.
  void arm();
  // Any thread: the first signal after arm runs the handler; others are
  // ignored.
  void signal();
  // UI thread: no handler runs for a signal that has not been handled yet.
  void disarm() { Cancel(); }

  void RunL() override { handler_(); }
  void DoCancel() override;

 private:
  const std::function<void()> handler_;
  // Set while a signal would complete the request; whoever clears it, the
  // signal or the cancel, makes the one completion.
  std::atomic<bool> armed_{false};
};
