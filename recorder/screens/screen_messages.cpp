/*
 * Shows a note operation's question or message modally and returns the name of the button pressed.
 * The dialog skin is loaded anew for each message. When it loads, a form over the parent asks;
 * when it does not, the system's message box asks and its answer is turned into a button name.
 */
#include "recorder/screens/screen_messages.h"

#include "base/log.h"
#include "platform/shell/message_box.h"
#include "recorder/screens/form_message.h"
#include "recorder/screens/screens.h"

namespace {

// Without its skin the question is still asked, in the system's own box:
// a note must not be deleted or moved unasked, nor an error go unsaid.
std::u16string ask_in_message_box(rirezar::Form& parent, const std::u16string& kind, const std::u16string& caption,
                                  const std::u16string& text) {
  const bool question = kind == os::kMessageYesNo;
  const int answer = platform::message_box(text, caption, parent.window(),
                                           question ? platform::MB_YESNO | platform::MB_ICONQUESTION
                                                    : platform::MB_OK | platform::MB_ICONWARNING);
  if (!question) return answer == platform::IDOK ? u"btnOk" : u"";
  // A box that ends with neither button gives an empty name, which is neither yes nor no.
  return answer == platform::IDYES ? os::kButtonYes : answer == platform::IDNO ? u"btnNo" : u"";
}

}  // namespace

ScreenMessages::ScreenMessages(rirezar::Form& parent, const Document& document)
    : parent_(parent), document_(document) {}

std::u16string ScreenMessages::show_message(const std::u16string& kind, const std::u16string& caption_key,
                                            const std::u16string& text) {
  rirezar::Properties skin;
  // The dialog skin has no texts to offer here, so the caption is translated by the document's
  // own.
  if (!load_screen_skin(skin, kDialogsSkin, document_))
    return ask_in_message_box(parent_, kind, document_.skin.translate(caption_key), text);
  FormMessage message(parent_, skin, skin.translate(caption_key), text, kind);
  message.do_modal();
  return message.result();
}
