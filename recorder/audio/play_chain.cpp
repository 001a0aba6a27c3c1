#include "recorder/audio/play_chain.h"

#include "recorder/audio/adpcm_decoder.h"
#include "recorder/audio/mpc_decoder.h"
#include "recorder/audio/play_chains.h"
#include "recorder/audio/vorbis_decoder.h"
#include "recorder/audio/wav_reader.h"

namespace audio {

namespace {

// The candidate when its reader accepts the file, else none.
std::unique_ptr<PlayChain> accepted(std::unique_ptr<PlayChain> chain) {
  if (!chain->reader().is_valid()) chain.reset();
  return chain;
}

}  // namespace

std::unique_ptr<PlayChain> make_play_chain(const std::u16string& path) {
  // Each refused candidate is gone before the next opens the file.
  if (auto chain = accepted(std::make_unique<PlayChainReaderOnly<FileReaderWAVPCM>>(u"PCM", path))) return chain;
  if (auto chain = accepted(std::make_unique<PlayChainReaderDecoder<FileReaderWAVADPCM, DecoderADPCM>>(u"ADPCM", path)))
    return chain;
  if (auto chain = accepted(std::make_unique<PlayChainReaderOnly<DecoderVorbis>>(u"Vorbis", path))) return chain;
  return accepted(std::make_unique<PlayChainReaderOnly<DecoderMPC>>(u"MPC", path));
}

}  // namespace audio
