#pragma once
// Brackets a user-data block: while the block is open the writer's
// primitives go into it; End (or the destructor) writes the block to the
// enclosing output as the format's UserData: UnsignedInteger bit count,
// then the bits. Blocks nest.
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgBitWriter.h"

class QmgSerialization;

class QMKGEOM_API QmgNestedBlockWriter {
 public:
  explicit QmgNestedBlockWriter(QmgSerialization* writer);
  QmgNestedBlockWriter(const QmgNestedBlockWriter&) = delete;
  QmgNestedBlockWriter& operator=(const QmgNestedBlockWriter&) = delete;
  ~QmgNestedBlockWriter();

  // Writes the block out (once); later calls do nothing.
  void End();
  uint64_t GetBitCount() const { return m_bits.BitCount(); }
  // A block of more than 0xFFFFFFFF bits cannot be written: the writer's
  // stream gets error 1 and the block is dropped.

 private:
  QmgSerialization* m_writer;
  QmgBitWriter m_bits;
  QmgBitWriter* m_outer;
  QmgNestedBlockWriter* m_outerBlock;
  bool m_ended = false;
};
