#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/file.h"
#include "recorder/audio/adpcm_format.h"
#include "recorder/audio/file_reader.h"
#include "recorder/audio/pipeline.h"
#include "recorder/audio/wav_info.h"

namespace audio {

// A pass-through stage that also writes every block it sees into a WAV file.
// The file is created when the first block it can describe arrives (or, when
// appending, is the existing file cut back to the end of its data), and its
// header is completed when the writer is destroyed. Every half second of
// audio the sizes in the header are brought up to date, so a process killed
// while recording leaves a note that plays to within that much of the end.
// A block the writer cannot take (one it cannot describe, or one of another
// format than the file's) and a failed write stop the writing for good and
// clear the ok flag; a failed write first cuts the file back to its last
// whole unit. Blocks are handed on all the same.
template <typename Info, typename Data>
class FileWriterWAV : public Processor<Data, Data>, public FileWriter {
 public:
  ~FileWriterWAV() override;

  bool is_ok() override;
  // PCM: bytes of whole frames; ADPCM and GSM: blocks.
  int64_t length_units() override;

  // The header as it stands (for the chains' display and the tests).
  const Info& format() const { return info_; }

 protected:
  FileWriterWAV(const std::u16string& path, bool append, Info defaults);

  Data process(const Data& block) override;
  // Fills the header from the first block; false when the block cannot start
  // a file of this kind.
  virtual bool init_header(const Data& block) = 0;
  // False when the block was refused or not written in full.
  virtual bool write_block(const Data& block) = 0;

  // Writes the whole units of `bytes` at the end of the data. On a short
  // write the file is cut back to the last whole unit. `units` gets the number
  // of units now in the file that were not before; data size follows it.
  bool write_units(const SharedBuffer& bytes, uint32_t unit_size, uint32_t* units);

  Info info_;
  std::u16string path_;
  std::unique_ptr<os::File> file_;
  bool ok_ = true;
  int64_t units_ = 0;

 private:
  void open_for_append();
  // Puts the whole blocks written into the fact chunk's sample count.
  void count_samples();
  int64_t samples_per_unit() const;
  // Rewrites the RIFF, fact and data sizes in place.
  bool write_sizes();
  void refresh_sizes();
  void finish();

  bool appended_ = false;
  WAVLayout layout_;
  int64_t refreshed_units_ = 0;
};

class FileWriterWAVPCM : public FileWriterWAV<WAVInfoPCM, PCMData>, public Encoder {
 public:
  explicit FileWriterWAVPCM(const std::u16string& path, bool append = false);
  int32_t bit_rate() override;

 protected:
  bool init_header(const PCMData& block) override;
  bool write_block(const PCMData& block) override;
};

class FileWriterWAVADPCM : public FileWriterWAV<WAVInfoADPCM, ADPCMData> {
 public:
  explicit FileWriterWAVADPCM(const std::u16string& path, bool append = false);

  // The block layout of the note being extended, for its encoder; zeros
  // while the header is not known yet (a new file before its first block).
  adpcm::BlockLayout layout();

 protected:
  bool init_header(const ADPCMData& block) override;
  bool write_block(const ADPCMData& block) override;
};

class FileWriterWAVGSM : public FileWriterWAV<WAVInfoGSM, GSMData> {
 public:
  explicit FileWriterWAVGSM(const std::u16string& path, bool append = false);

 protected:
  bool init_header(const GSMData& block) override;
  bool write_block(const GSMData& block) override;
};

extern template class FileWriterWAV<WAVInfoPCM, PCMData>;
extern template class FileWriterWAV<WAVInfoADPCM, ADPCMData>;
extern template class FileWriterWAV<WAVInfoGSM, GSMData>;

}  // namespace audio
