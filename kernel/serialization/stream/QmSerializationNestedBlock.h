#pragma once
// QmSerializationNestedBlock: a nested user-data block. While it lives the
// writer's primitives go into the block and the write data's nested data
// (or the write data itself) is the file write data; the end writes the
// block as user data (bit count, then the bits) and restores it. An entity
// without user data of its own writes its kernel fields inside one.
#include "base/QmKernelExport.h"
#include "qmkgeom/QmgNestedBlockWriter.h"
#include "serialization/stream/QmSerialization.h"

class QmSerializationHelper;

class QM_KERNEL_API QmSerializationNestedBlock {
 public:
  explicit QmSerializationNestedBlock(QmSerialization& writer);
  QmSerializationNestedBlock(const QmSerializationNestedBlock&) = delete;
  QmSerializationNestedBlock& operator=(const QmSerializationNestedBlock&) = delete;
  ~QmSerializationNestedBlock();
  void End();

 private:
  QmSerialization& m_rWriter;
  QmgNestedBlockWriter m_oBlock;
  QmSerializationHelper* m_pSaved;
  bool m_bEnded = false;
};
