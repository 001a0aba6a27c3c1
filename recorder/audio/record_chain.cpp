/*
 * Builds the chains that turn PCM into a note's file and takes them down in order. PCM goes
 * straight into the WAV writer, while the other formats pass through an encoder linked to its
 * writer. Attaching a reader goes round the encoder: the reader is linked to the writer itself.
 */
#include "recorder/audio/record_chain.h"

#include "recorder/audio/record_chains.h"

namespace audio {

RecordChainWAV::RecordChainWAV(const std::u16string& path, bool append)
    : writer_(std::make_unique<FileWriterWAVPCM>(path, append)) {}

RecordChainWAV::~RecordChainWAV() = default;

bool RecordChainWAV::attach(FileReaderWAVPCM& reader) {
  link(reader, writer_.get());
  return true;
}

// The writer is declared before the encoder and so is built first; make_encoder can therefore
// query it, as the ADPCM chain does for the layout when appending.
template <typename EncoderType, typename Writer, typename Reader>
RecordChainBase<EncoderType, Writer, Reader>::RecordChainBase(const std::u16string& path, bool append,
                                                              std::u16string codec_name,
                                                              const MakeEncoder& make_encoder)
    : writer_(std::make_unique<Writer>(path, append)),
      encoder_(make_encoder(*writer_)),
      codec_name_(std::move(codec_name)) {
  link(*encoder_, writer_.get());
}

template <typename EncoderType, typename Writer, typename Reader>
RecordChainBase<EncoderType, Writer, Reader>::~RecordChainBase() {
  // Encoders without a finish() skip this call. It has to run while the link still stands, or the
  // last output would not reach the writer.
  if constexpr (requires(EncoderType& e) { e.finish(); }) encoder_->finish();
  link(*encoder_, static_cast<Writer*>(nullptr));
  // The writer goes first, the reverse of what member order would give; the link is cut beforehand
  // so that the encoder is not left pointing at a destroyed writer.
  writer_.reset();
  encoder_.reset();
}

template <typename EncoderType, typename Writer, typename Reader>
bool RecordChainBase<EncoderType, Writer, Reader>::attach(Reader& reader) {
  link(reader, writer_.get());
  return true;
}

// The template's constructor, destructor and attach are defined only in this file, so a new
// combination needs a line here as well as its extern declaration in the header.
template class RecordChainBase<EncoderMP3, FileWriterMP3, FileReaderMP3>;
template class RecordChainBase<EncoderADPCM, FileWriterWAVADPCM, FileReaderWAVADPCM>;
template class RecordChainBase<EncoderGSM, FileWriterWAVGSM, FileReaderWAVGSM>;

std::unique_ptr<RecordChain> make_record_chain(const std::u16string& path, const std::u16string& codec_name,
                                               int32_t, int32_t, int32_t bit_rate, bool append) {
  if (codec_name == u"PCM") return std::make_unique<RecordChainWAV>(path, append);
  if (codec_name == u"mp3")
    return std::make_unique<RecordChainMP3>(path, append, u"mp3", [bit_rate](FileWriterMP3&) {
      return std::make_unique<EncoderMP3>(bit_rate);
    });
  if (codec_name == u"ADPCM")
    return std::make_unique<RecordChainADPCM>(path, append, u"ADPCM", [append](FileWriterWAVADPCM& writer) {
      // A note extended keeps the block size it was made with.
      return append ? std::make_unique<EncoderADPCM>(writer.layout()) : std::make_unique<EncoderADPCM>();
    });
  if (codec_name == u"GSM")
    return std::make_unique<RecordChainGSM>(path, append, u"GSM",
                                            [](FileWriterWAVGSM&) { return std::make_unique<EncoderGSM>(); });
  return nullptr;
}

}  // namespace audio
