/*
 * Empty bodies let callers use either implementation through the same calls; take_focus answers
 * false here, since no window has taken the focus.
 */
#include "ui/control_edit_impl.h"

namespace rirezar {

void ControlEditImpl::set_input_mode(const std::u16string&) {}
void ControlEditImpl::set_text(const std::u16string&) {}
bool ControlEditImpl::take_focus() { return false; }
void ControlEditImpl::set_selection(int32_t, int32_t) {}
void ControlEditImpl::set_readonly(bool) {}
void ControlEditImpl::set_visible(bool) {}
void ControlEditImpl::focus_gained() {}
void ControlEditImpl::focus_lost() {}
void ControlEditImpl::set_rect(Point, Size) {}

}  // namespace rirezar
