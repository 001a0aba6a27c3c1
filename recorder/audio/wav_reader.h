#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/locks.h"
#include "base/nocopy.h"
#include "base/streams.h"
#include "recorder/audio/file_reader.h"
#include "recorder/audio/pipeline.h"
#include "recorder/audio/wav_info.h"

namespace audio {

// What the three WAV readers share: the file, whether its header was
// accepted, and the reader's own mutex, which every operation takes. An
// invalid reader answers empty blocks and zeros.
class FileReaderWAV : public FileReader, liba::Nocopy {
 public:
  bool is_valid() override;
  bool at_end() override;
  int32_t channels() override;
  int32_t bits_per_sample() override;
  int32_t sample_rate() override;
  int32_t bit_rate() override;

  virtual const WAVInfo& format();

 protected:
  // Parses the header from the stream into `info`; the stream is usually the
  // note's os::File, but any reader will do.
  FileReaderWAV(std::unique_ptr<liba::StreamReader> stream, std::unique_ptr<WAVInfo> info);
  static std::unique_ptr<liba::StreamReader> open_file(const std::u16string& path);

  uint32_t data_offset() const { return static_cast<uint32_t>(info_->data_offset); }
  // Bytes from the current file position to the end of the file.
  uint32_t bytes_left();
  // The bytes of the data chunk the file really holds: an interrupted
  // recording never got its data size (0), and a damaged one may claim more
  // than was written.
  int64_t data_bytes();

  std::unique_ptr<liba::StreamReader> file_;
  bool valid_ = false;
  liba::Mutex mutex_;
  std::unique_ptr<WAVInfo> info_;
};

// PCM: units are bytes of the data chunk; get_data counts frames.
class FileReaderWAVPCM : public Provider<PCMData>, public FileReaderWAV {
 public:
  explicit FileReaderWAVPCM(const std::u16string& path);
  explicit FileReaderWAVPCM(std::unique_ptr<liba::StreamReader> stream);

  PCMData get_data(int32_t frames) override;

  int64_t units_at(double seconds) override;
  double seconds_at(int64_t units) override;
  int64_t length_units() override;
  int64_t position_units() override;
  void seek_units(int64_t units) override;
  void copy_seconds(double seconds) override;
  void copy_units(int64_t units) override;
};

// ADPCM and GSM: units are coded blocks, counted from the start of the data.
template <typename Info, typename Data>
class FileReaderWAVBlocks : public Provider<Data>, public FileReaderWAV {
 public:
  Data get_data(int32_t blocks) override;

  int64_t units_at(double seconds) override;
  double seconds_at(int64_t units) override;
  int64_t length_units() override;
  int64_t position_units() override;
  void seek_units(int64_t units) override;
  void copy_seconds(double seconds) override;
  void copy_units(int64_t units) override;

 protected:
  explicit FileReaderWAVBlocks(std::unique_ptr<liba::StreamReader> stream);
  const Info& info() const { return static_cast<const Info&>(*info_); }
  // The block handed on for the given whole coded blocks.
  virtual Data make_block(const SharedBuffer& bytes) = 0;

  int64_t position_ = 0;
};

class FileReaderWAVADPCM : public FileReaderWAVBlocks<WAVInfoADPCM, ADPCMData> {
 public:
  explicit FileReaderWAVADPCM(const std::u16string& path);
  explicit FileReaderWAVADPCM(std::unique_ptr<liba::StreamReader> stream);

 protected:
  ADPCMData make_block(const SharedBuffer& bytes) override;
};

class FileReaderWAVGSM : public FileReaderWAVBlocks<WAVInfoGSM, GSMData> {
 public:
  explicit FileReaderWAVGSM(const std::u16string& path);
  explicit FileReaderWAVGSM(std::unique_ptr<liba::StreamReader> stream);

 protected:
  GSMData make_block(const SharedBuffer& bytes) override;
};

extern template class FileReaderWAVBlocks<WAVInfoADPCM, ADPCMData>;
extern template class FileReaderWAVBlocks<WAVInfoGSM, GSMData>;

}  // namespace audio
