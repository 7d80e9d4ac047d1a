#pragma once
// Output stream that appends to a byte array in memory: its own, the
// caller's std::vector, or the caller's QmgByteArrayTarget. Bytes go at
// the write position, which starts at the array's end; Seek moves it back
// to rewrite bytes (the array never shrinks).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgByteArrayTarget.h"
#include "qmkgeom/QmgOutputStream.h"

class QMKGEOM_API QmgMemoryOutputStream : public QmgOutputStream {
 public:
  QmgMemoryOutputStream();
  explicit QmgMemoryOutputStream(std::vector<uint8_t>& target);
  explicit QmgMemoryOutputStream(QmgByteArrayTarget& target);
  ~QmgMemoryOutputStream() override;

  // The array's bytes (complete after Flush).
  const uint8_t* GetBuffer() const;
  std::size_t GetBufferSize() const;

 protected:
  bool Sink(const uint8_t* bytes, std::size_t count) override;
  uint64_t SinkPosition() const override { return m_pos; }
  bool SinkSeek(uint64_t position) override;

 private:
  class VectorTarget;
  QmgByteArrayTarget* m_target;
  QmgByteArrayTarget* m_owned = nullptr;
  std::size_t m_pos;
};
