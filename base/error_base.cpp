#include "base/error_base.h"

namespace liba {

void ErrorBase::set_error(const std::u16string& text) { errors_.push_back(text); }

}  // namespace liba
