#pragma once

#include <string>

#include "recorder/core/document.h"
#include "recorder/notes/note_operations.h"
#include "ui/form.h"

// The note operations' questions and messages as message screens over the
// dialog skin, which is loaded for each message with the main screen's
// language and released when it is answered.
class ScreenMessages : public os::NoteMessages {
 public:
  ScreenMessages(rirezar::Form& parent, const Document& document);

  std::u16string show_message(const std::u16string& kind, const std::u16string& caption_key,
                              const std::u16string& text) override;

 private:
  rirezar::Form& parent_;
  const Document& document_;
};
