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

template <typename EncoderType, typename Writer, typename Reader>
RecordChainBase<EncoderType, Writer, Reader>::RecordChainBase(std::unique_ptr<EncoderType> encoder,
                                                              const std::u16string& path, bool append,
                                                              std::u16string codec_name)
    : encoder_(std::move(encoder)), codec_name_(std::move(codec_name)) {
  writer_ = std::make_unique<Writer>(path, append);
  link(*encoder_, writer_.get());
}

template <typename EncoderType, typename Writer, typename Reader>
RecordChainBase<EncoderType, Writer, Reader>::~RecordChainBase() {
  if constexpr (requires(EncoderType& e) { e.finish(); }) encoder_->finish();
  link(*encoder_, static_cast<Writer*>(nullptr));
  writer_.reset();
  encoder_.reset();
}

template <typename EncoderType, typename Writer, typename Reader>
bool RecordChainBase<EncoderType, Writer, Reader>::attach(Reader& reader) {
  link(reader, writer_.get());
  return true;
}

template class RecordChainBase<EncoderMP3, FileWriterMP3, FileReaderMP3>;
template class RecordChainBase<EncoderADPCM, FileWriterWAVADPCM, FileReaderWAVADPCM>;
template class RecordChainBase<EncoderGSM, FileWriterWAVGSM, FileReaderWAVGSM>;

std::unique_ptr<RecordChain> make_record_chain(const std::u16string& path, const std::u16string& codec_name,
                                               int32_t, int32_t, int32_t bit_rate, bool append) {
  if (codec_name == u"PCM") return std::make_unique<RecordChainWAV>(path, append);
  if (codec_name == u"mp3")
    return std::make_unique<RecordChainMP3>(std::make_unique<EncoderMP3>(bit_rate), path, append, u"mp3");
  if (codec_name == u"ADPCM")
    return std::make_unique<RecordChainADPCM>(std::make_unique<EncoderADPCM>(), path, append, u"ADPCM");
  if (codec_name == u"GSM")
    return std::make_unique<RecordChainGSM>(std::make_unique<EncoderGSM>(), path, append, u"GSM");
  return nullptr;
}

}  // namespace audio
