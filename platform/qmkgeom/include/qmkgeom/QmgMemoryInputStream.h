#pragma once
// Input stream over bytes in memory (not copied; they must outlive it).
#include <cstddef>
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgInputStream.h"

class QMKGEOM_API QmgMemoryInputStream : public QmgInputStream {
 public:
  QmgMemoryInputStream(const void* bytes, std::size_t count);
  ~QmgMemoryInputStream() override;

 protected:
  std::size_t ReadSource(uint8_t* bytes, std::size_t count) override;
  uint64_t SourcePosition() const override { return m_pos; }
  bool SourceSeek(uint64_t position) override;
  bool SourceRemaining(uint64_t* out) const override;
  bool GetContiguous(const uint8_t** data, std::size_t* bytes) const override;

 private:
  const uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_pos = 0;
};
