#pragma once
// The layer of version 6300 and later. Raw aligned bytes (the file header,
// U32 words) go straight to the base; every stretch of bit data from its
// first bit to the next Flush is one section: padded with zero bits to a
// whole byte and, when compression is on, deflated into one complete zlib
// stream (RFC 1950, default level) written to the base.
//
// The block size is the number of packed bytes handed to deflate at a
// time (memory per section stays near it). Built over a base stream, or
// over a parent writer for a nested section (its bytes then go to the
// parent's stream at the parent's current position).
#include <cstddef>
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgOutputStream.h"

class QmgSerialization;

class QMKGEOM_API QmgDataOutputStream : public QmgOutputStream {
 public:
  QmgDataOutputStream(QmgOutputStream* base, uint32_t blockBytes, bool compress);
  explicit QmgDataOutputStream(QmgSerialization* parent, uint32_t blockBytes = 1000000,
                               bool compress = true);
  ~QmgDataOutputStream() override;

  bool IsDataStream() const override;
  bool Flush() override;
  QmgOutputStream* GetBase() const;

 protected:
  bool Sink(const uint8_t* bytes, std::size_t count) override;
  uint64_t SinkPosition() const override;
  bool SinkSeek(uint64_t position) override;
  bool SinkFlush() override;

 private:
  QmgOutputStream* m_base;
  QmgSerialization* m_parent;
};
