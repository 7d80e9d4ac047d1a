#pragma once
// The iterators over a computed tessellation: triangles with normals,
// entity bounds, entity edges and wires. Each is started on a tessellation
// before use; the constructors only set the class and an empty index
// array.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"

class QM_KERNEL_API QmTessDataIterator {
 public:
  QmTessDataIterator() = default;
  QmTessDataIterator(const QmTessDataIterator&) = delete;
  QmTessDataIterator& operator=(const QmTessDataIterator&) = delete;
  virtual ~QmTessDataIterator();

  QmTArray<int> m_aIndexes;
};

class QM_KERNEL_API QmTessDataIteratorTriangleNormal : public QmTessDataIterator {
 public:
  QmTessDataIteratorTriangleNormal() = default;
  ~QmTessDataIteratorTriangleNormal() override;
};

class QM_KERNEL_API QmTessDataIteratorEntitiesBounds : public QmTessDataIterator {
 public:
  QmTessDataIteratorEntitiesBounds() = default;
  ~QmTessDataIteratorEntitiesBounds() override;
};

class QM_KERNEL_API QmTessDataIteratorEntitiesEdges : public QmTessDataIterator {
 public:
  QmTessDataIteratorEntitiesEdges() = default;
  ~QmTessDataIteratorEntitiesEdges() override;
};

class QM_KERNEL_API QmTessDataIteratorWire : public QmTessDataIterator {
 public:
  QmTessDataIteratorWire() = default;
  ~QmTessDataIteratorWire() override;
};
