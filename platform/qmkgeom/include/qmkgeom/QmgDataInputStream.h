#pragma once
// The reading layer of version 6300 and later (see QmgDataOutputStream):
// raw aligned reads come from the base; the first bit read after a raw
// read or a Flush starts a section, inflated from the base's current
// position when compression is on; Flush ends it. The total size, when
// not 0, is the size of the whole base data: reads beyond it fail.
#include <cstddef>
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgInputStream.h"

class QMKGEOM_API QmgDataInputStream : public QmgInputStream {
 public:
  QmgDataInputStream(QmgInputStream* base, uint64_t totalSize, bool compressed);
  ~QmgDataInputStream() override;

  bool IsDataStream() const override;
  QmgInputStream* GetBase() const { return m_base; }

 protected:
  std::size_t ReadSource(uint8_t* bytes, std::size_t count) override;
  uint64_t SourcePosition() const override;
  bool SourceSeek(uint64_t position) override;
  bool SourceRemaining(uint64_t* out) const override;

 private:
  QmgInputStream* m_base;
  uint64_t m_total;
};
