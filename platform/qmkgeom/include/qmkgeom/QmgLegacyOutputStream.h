#pragma once
// The layer below version 6300: one bit stream from the start to Flush,
// with doubles in the legacy form. StartCompressedPart pads to a byte and
// deflates everything after it into one zlib stream.
#include <cstddef>
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgOutputStream.h"

class QmgSerialization;

class QMKGEOM_API QmgLegacyOutputStream : public QmgOutputStream {
 public:
  QmgLegacyOutputStream(QmgSerialization* writer, QmgOutputStream* base);
  ~QmgLegacyOutputStream() override;

  bool UsesLegacyDoubles() const override;
  QmgSerialization* GetWriter() const { return m_writer; }

 protected:
  bool Sink(const uint8_t* bytes, std::size_t count) override;
  uint64_t SinkPosition() const override;
  bool SinkSeek(uint64_t position) override;
  bool SinkFlush() override;

 private:
  QmgSerialization* m_writer;
  QmgOutputStream* m_base;
};
