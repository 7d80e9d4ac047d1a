#pragma once
// Output stream into a C file opened "wb" by the caller, who also closes it.
#include <cstdint>
#include <cstdio>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgOutputStream.h"

class QMKGEOM_API QmgFileOutputStream : public QmgOutputStream {
 public:
  explicit QmgFileOutputStream(std::FILE* file);
  ~QmgFileOutputStream() override;

 protected:
  bool Sink(const uint8_t* bytes, std::size_t count) override;
  uint64_t SinkPosition() const override { return m_pos; }
  bool SinkSeek(uint64_t position) override;
  bool SinkFlush() override;

 private:
  std::FILE* m_file;
  uint64_t m_pos = 0;
};
