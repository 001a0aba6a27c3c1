#pragma once

// The demonstration screen of the edit control, built from
// tests/ui/demo/controls.skinsrc: a name with a text to start from, an
// empty line and an edit too narrow for what it holds. What the form hears
// is noted as in demo_form.h.

#include <string>

#include "tests/ui/demo/demo_form.h"
#include "ui/control_edit.h"

namespace demo {

class EditForm : public rirezar::Form {
 public:
  explicit EditForm(rirezar::Properties& skin)
      : Form(nullptr, &skin, u"FormEdits", nullptr),
        name(*this, u"name", own),
        line(*this, u"line", own),
        narrow(*this, u"narrow", own) {}

  void on_text_changed(rirezar::Control* sender) override {
    const auto* edit = dynamic_cast<const rirezar::ControlEdit*>(sender);
    note("text " + platform::to_utf8(sender->id()) + " [" + (edit ? platform::to_utf8(edit->get_text()) : "") + "]");
  }

  rirezar::ControlEdit name, line, narrow;

 private:
  static constexpr rirezar::PropertySource own = rirezar::PropertySource::own_section;
};

}  // namespace demo
