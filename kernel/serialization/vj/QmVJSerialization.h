#pragma once
// QmVJSerialization and QmVJDeserialization: the writer and the reader of
// the compressed B-rep encoding. They keep the entities already coded
// (counted) so that shared geometry is written once; the coding itself
// comes with the compressed B-rep coder.
#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "qmkgeom/QmgCountedObject.h"

class QM_KERNEL_API QmVJSerialization {
 public:
  QmVJSerialization() = default;
  QmVJSerialization(const QmVJSerialization&) = delete;
  QmVJSerialization& operator=(const QmVJSerialization&) = delete;
  virtual ~QmVJSerialization();

  QmCountedPtrArray<QmgCountedObject> m_aCodedEntities;
};

class QM_KERNEL_API QmVJDeserialization {
 public:
  QmVJDeserialization() = default;
  QmVJDeserialization(const QmVJDeserialization&) = delete;
  QmVJDeserialization& operator=(const QmVJDeserialization&) = delete;
  virtual ~QmVJDeserialization();

  QmCountedPtrArray<QmgCountedObject> m_aDecodedEntities;
};
