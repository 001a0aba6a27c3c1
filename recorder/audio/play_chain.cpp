/*
 * Picks how a note is played by letting one kind of reader after another try the file. Each
 * candidate chain is built in full on the path, and the first whose reader reports itself valid
 * goes to the caller, who then owns it.
 */
#include "recorder/audio/play_chain.h"

#include "base/file.h"
#include "recorder/audio/adpcm_decoder.h"
#include "recorder/audio/gsm_decoder.h"
#include "recorder/audio/id3v1_tag.h"
#include "recorder/audio/mpc_decoder.h"
#include "recorder/audio/play_chains.h"
#include "recorder/audio/vorbis_decoder.h"
#include "recorder/audio/wav_reader.h"

namespace audio {

PlayChainMP3::PlayChainMP3(const std::u16string& path) : PlayChainReaderDecoder(u"mp3", path) {
  os::File file(path, os::File::read_mode);
  ID3v1Tag tag;
  // The base class has already set the title to the path, so an absent tag or an empty title in it
  // leaves the path showing.
  if (read_id3v1_tag(file, &tag) && !tag.title.empty()) title_ = tag.title;
}

namespace {

// The candidate when its reader accepts the file, else none.
std::unique_ptr<PlayChain> accepted(std::unique_ptr<PlayChain> chain) {
  // Whether the reader took the file is known only after construction, so a refused chain is
  // destroyed whole, decoder included.
  if (!chain->reader().is_valid()) chain.reset();
  return chain;
}

}  // namespace

std::unique_ptr<PlayChain> make_play_chain(const std::u16string& path) {
  // Each refused candidate is gone before the next opens the file.
  if (auto chain = accepted(std::make_unique<PlayChainReaderOnly<FileReaderWAVPCM>>(u"PCM", path))) return chain;
  if (auto chain = accepted(std::make_unique<PlayChainReaderDecoder<FileReaderWAVADPCM, DecoderADPCM>>(u"ADPCM", path)))
    return chain;
  if (auto chain = accepted(std::make_unique<PlayChainReaderDecoder<FileReaderWAVGSM, DecoderGSM>>(u"GSM", path)))
    return chain;
  if (auto chain = accepted(std::make_unique<PlayChainReaderOnly<DecoderVorbis>>(u"Vorbis", path))) return chain;
  if (auto chain = accepted(std::make_unique<PlayChainReaderOnly<DecoderMPC>>(u"MPC", path))) return chain;
  return accepted(std::make_unique<PlayChainMP3>(path));
}

}  // namespace audio
