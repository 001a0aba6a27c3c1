#pragma once

#include <memory>
#include <string>
#include <utility>

#include "recorder/audio/mp3_decoder.h"
#include "recorder/audio/mp3_reader.h"
#include "recorder/audio/play_chain.h"
#include "recorder/audio/record_chain.h"

namespace audio {

// What every playback chain holds: its codec name, its reader and its
// title.
template <typename Reader>
class PlayChainReaderOnlyBase : public PlayChain {
 public:
  PlayChainReaderOnlyBase(std::u16string codec_name, const std::u16string& path)
      : codec_name_(std::move(codec_name)), reader_(std::make_unique<Reader>(path)), title_(path) {}
  // Whatever the reader was lent to no longer hears from it.
  ~PlayChainReaderOnlyBase() override { link<Data>(*reader_, nullptr); }

  FileReader& reader() override { return *reader_; }
  std::u16string codec_name() override { return codec_name_; }
  std::u16string title() override { return title_; }
  bool attach_to(RecordChain& chain) override { return chain.attach(*reader_); }

 protected:
  using Data = decltype(std::declval<Reader&>().get_data(0));

  std::u16string codec_name_;
  std::unique_ptr<Reader> reader_;
  std::u16string title_;
};

// A reader that hands out PCM itself: PCM WAV, Ogg Vorbis, Musepack.
template <typename Reader>
class PlayChainReaderOnly : public PlayChainReaderOnlyBase<Reader> {
 public:
  using PlayChainReaderOnlyBase<Reader>::PlayChainReaderOnlyBase;

  Provider<PCMData>& provider() override { return *this->reader_; }
};

// A reader of coded blocks linked to the decoder that turns them into PCM.
template <typename Reader, typename Decoder>
class PlayChainReaderDecoder : public PlayChainReaderOnlyBase<Reader> {
 public:
  PlayChainReaderDecoder(std::u16string codec_name, const std::u16string& path)
      : PlayChainReaderOnlyBase<Reader>(std::move(codec_name), path), decoder_(std::make_unique<Decoder>()) {
    link<Data>(*this->reader_, decoder_.get());
  }
  ~PlayChainReaderDecoder() override {
    link<Data>(*this->reader_, nullptr);
    decoder_.reset();
  }

  Provider<PCMData>& provider() override { return *decoder_; }
  void reset_decoder() override { decoder_->reset(); }
  int64_t held_frames() override { return decoder_->held_frames(); }

 protected:
  using Data = typename PlayChainReaderOnlyBase<Reader>::Data;

  std::unique_ptr<Decoder> decoder_;
};

// MP3: the title comes from the file's ID3 version 1 tag when it has one.
class PlayChainMP3 : public PlayChainReaderDecoder<FileReaderMP3, DecoderMP3> {
 public:
  explicit PlayChainMP3(const std::u16string& path);
};

}  // namespace audio
