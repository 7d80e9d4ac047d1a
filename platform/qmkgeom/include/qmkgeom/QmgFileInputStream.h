#pragma once
// Input stream over a C file opened "rb" by the caller, who also closes it.
#include <cstdint>
#include <cstdio>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgInputStream.h"

class QMKGEOM_API QmgFileInputStream : public QmgInputStream {
 public:
  explicit QmgFileInputStream(std::FILE* file);
  ~QmgFileInputStream() override;

 protected:
  std::size_t ReadSource(uint8_t* bytes, std::size_t count) override;
  uint64_t SourcePosition() const override { return m_pos; }
  bool SourceSeek(uint64_t position) override;

 private:
  std::FILE* m_file;
  uint64_t m_pos = 0;
};
