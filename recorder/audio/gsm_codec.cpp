/*
 * Makes a libgsm state set to WAV49 packing; the caller frees it with gsm_destroy.
 */
#include "recorder/audio/gsm_codec.h"

#include <gsm.h>

#include <new>

namespace audio {

gsm_state* create_gsm_wav49_state() {
  gsm state = gsm_create();
  if (!state) throw std::bad_alloc();
  int on = 1;
  gsm_option(state, GSM_OPT_WAV49, &on);
  return state;
}

}  // namespace audio
