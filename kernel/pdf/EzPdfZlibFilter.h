#pragma once
// The stream filters of the PDF writer: the small filter interface and its
// one implementation, zlib's deflate ("FlateDecode"). Write feeds bytes
// (ignored once the compressed stream is finished); the first Read ends the
// compressed stream, and every compressed byte comes out through Read.
#include <cstdint>
#include <string>

#include "base/QmKernelExport.h"

namespace ezpdf::filters {

class QM_KERNEL_API filter {
 public:
  virtual ~filter() = default;
  virtual filter& Read(uint8_t* buffer, uint64_t count) = 0;
  virtual filter& Write(const uint8_t* bytes, uint32_t count) = 0;
  // The number of bytes the last Read delivered.
  virtual uint64_t GetCount() const = 0;
  virtual const char* GetName() const = 0;
};

class QM_KERNEL_API zlib : public filter {
 public:
  // A deflate state at the given level (zlib's defaults for the rest: the
  // zlib wrapper with its Adler-32 check, 15 window bits, memory level 8).
  explicit zlib(int level = 9);
  ~zlib() override;
  zlib(const zlib&) = delete;
  zlib& operator=(const zlib&) = delete;

  filter& Read(uint8_t* buffer, uint64_t count) override;
  filter& Write(const uint8_t* bytes, uint32_t count) override;
  uint64_t GetCount() const override { return m_uLastCount; }
  const char* GetName() const override { return "FlateDecode"; }

 private:
  void Append(std::size_t produced);

  struct State;
  State* m_pState;
  std::string m_sCollected;
  std::size_t m_uReadPosition = 0;
  uint64_t m_uLastCount = 0;
  uint32_t m_uFinished = 0;
};

}  // namespace ezpdf::filters
