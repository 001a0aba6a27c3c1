#pragma once

#include <functional>
#include <memory>
#include <string>

#include "recorder/audio/adpcm_encoder.h"
#include "recorder/audio/gsm_encoder.h"
#include "recorder/audio/mp3_encoder.h"
#include "recorder/audio/mp3_reader.h"
#include "recorder/audio/mp3_writer.h"
#include "recorder/audio/record_chain.h"
#include "recorder/audio/wav_reader.h"
#include "recorder/audio/wav_writer.h"

namespace audio {

// PCM WAV: the writer takes the PCM itself and is its own encoder.
class RecordChainWAV : public RecordChain {
 public:
  RecordChainWAV(const std::u16string& path, bool append);
  ~RecordChainWAV() override;

  Encoder* encoder() override { return writer_.get(); }
  Consumer<PCMData>& input() override { return *writer_; }
  FileWriter& writer() override { return *writer_; }
  std::u16string codec_name() override { return u"PCM"; }

  using RecordChain::attach;
  bool attach(FileReaderWAVPCM& reader) override;

 private:
  std::unique_ptr<FileWriterWAVPCM> writer_;
};

// An encoder followed by the file writer of its coded blocks. `Reader` is
// the reader of the files such a chain writes, and the one it attaches.
template <typename EncoderType, typename Writer, typename Reader>
class RecordChainBase : public RecordChain {
 public:
  // The encoder is made for the writer, which knows the coding of the note
  // being extended.
  using MakeEncoder = std::function<std::unique_ptr<EncoderType>(Writer&)>;

  RecordChainBase(const std::u16string& path, bool append, std::u16string codec_name,
                  const MakeEncoder& make_encoder);
  // Hands the encoder's last output to the writer before the writer
  // completes the file.
  ~RecordChainBase() override;

  Encoder* encoder() override { return encoder_.get(); }
  Consumer<PCMData>& input() override { return *encoder_; }
  FileWriter& writer() override { return *writer_; }
  std::u16string codec_name() override { return codec_name_; }

  using RecordChain::attach;
  bool attach(Reader& reader) override;

 private:
  std::unique_ptr<Writer> writer_;
  std::unique_ptr<EncoderType> encoder_;
  std::u16string codec_name_;
};

using RecordChainMP3 = RecordChainBase<EncoderMP3, FileWriterMP3, FileReaderMP3>;
using RecordChainADPCM = RecordChainBase<EncoderADPCM, FileWriterWAVADPCM, FileReaderWAVADPCM>;
using RecordChainGSM = RecordChainBase<EncoderGSM, FileWriterWAVGSM, FileReaderWAVGSM>;

extern template class RecordChainBase<EncoderMP3, FileWriterMP3, FileReaderMP3>;
extern template class RecordChainBase<EncoderADPCM, FileWriterWAVADPCM, FileReaderWAVADPCM>;
extern template class RecordChainBase<EncoderGSM, FileWriterWAVGSM, FileReaderWAVGSM>;

}  // namespace audio
