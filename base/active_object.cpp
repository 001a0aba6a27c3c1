/*
 * Numbers active objects and passes their calls to the current scheduler, which owns the ready
 * queue and changes the active flag. A call that needs the scheduler while none exists is a fatal
 * error.
 */
#include "base/active_object.h"

#include "base/active_log.h"
#include "base/active_scheduler.h"
#include "base/fatal_error.h"
#include "base/log.h"

namespace {

std::atomic<int32_t> g_next_id{1};

CActiveScheduler& scheduler(const char16_t* place) {
  CActiveScheduler* s = CActiveScheduler::current();
  if (!s) os::fatal_error(place, u"No active scheduler");
  return *s;
}

}  // namespace

CActive::CActive() : id_(g_next_id.fetch_add(1)) {
  os::get_log() << u"CActive::CActive() " << static_cast<int>(id_) << u"\n";
}

CActive::~CActive() {
  os::get_log() << u"CActive::~CActive() " << static_cast<int>(id_) << u"\n";
  if (IsActive())
    os::fatal_error(u"CActive::~CActive()",
                    u"Active object " + liba::decimal(id_) + u" is already active");
}

void CActive::SetActive() { scheduler(u"CActiveScheduler::set_active()").set_active(*this); }

void CActive::Notify() { scheduler(u"CActiveScheduler::notify()").notify(*this); }

// An idle object returns before the scheduler is looked up, so this also works when none exists.
void CActive::Cancel() {
  if (!IsActive()) return;
  scheduler(u"CActiveScheduler::cancel()").cancel(*this);
}
