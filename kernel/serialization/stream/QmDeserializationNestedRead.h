#pragma once
// QmDeserializationNestedRead: while it lives, the reader's read data is
// the nested read data of the one it had (or that one itself when it has
// none), as inside a user-data block that the kernel wrote; the end
// restores it.
#include "base/QmKernelExport.h"

class QmDeserialization;
class QmDeserializationHelper;

class QM_KERNEL_API QmDeserializationNestedRead {
 public:
  explicit QmDeserializationNestedRead(QmDeserialization& reader);
  QmDeserializationNestedRead(const QmDeserializationNestedRead&) = delete;
  QmDeserializationNestedRead& operator=(const QmDeserializationNestedRead&) = delete;
  ~QmDeserializationNestedRead();

 private:
  QmDeserialization& m_rReader;
  QmDeserializationHelper* m_pSaved;
};
