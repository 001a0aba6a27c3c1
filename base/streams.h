#pragma once

#include <cstdint>

#include "base/error_base.h"

namespace liba {

// Positions and sizes are unsigned 32-bit byte counts throughout.
class StreamReader : public virtual ErrorBase {
 public:
  virtual uint32_t read(void* destination, uint32_t n) = 0;
  virtual uint32_t skip(uint32_t n) = 0;
  virtual uint32_t size() = 0;
  virtual bool seek(uint32_t position) = 0;
  virtual uint32_t tell() = 0;
};

class StreamWriter : public virtual ErrorBase {
 public:
  virtual uint32_t write(const void* source, uint32_t n) = 0;
  virtual uint32_t size() = 0;
  virtual bool seek(uint32_t position) = 0;
  virtual uint32_t tell() = 0;
};

class ResourceReader : public StreamReader {};
class ResourceWriter : public StreamWriter {};

// One object offering both interfaces; both forward to the same
// implementation, and their errors end up in one list.
class ResourceReaderWriterBase : public ResourceReader, public ResourceWriter {
 public:
  uint32_t size() override { return do_size(); }
  bool seek(uint32_t position) override { return do_seek(position); }
  uint32_t tell() override { return do_tell(); }

 protected:
  virtual uint32_t do_size() = 0;
  virtual bool do_seek(uint32_t position) = 0;
  virtual uint32_t do_tell() = 0;
};

}  // namespace liba
