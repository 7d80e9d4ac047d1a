#pragma once
// The step-by-step readers of a stored face tessellation: the root keeps the
// position in the face records, each subclass decodes one kind of item.
// They are started on a tessellation before use; the constructors only set
// the class, and nothing may read the other members before the start.
#include <cstdint>

#include "base/QmKernelExport.h"

class QM_KERNEL_API QmAnySolidFaceTessDataIterator {
 public:
  QmAnySolidFaceTessDataIterator() = default;
  QmAnySolidFaceTessDataIterator(const QmAnySolidFaceTessDataIterator&) = delete;
  QmAnySolidFaceTessDataIterator& operator=(const QmAnySolidFaceTessDataIterator&) = delete;
  virtual ~QmAnySolidFaceTessDataIterator();
};

// Reads the points of the face.
class QM_KERNEL_API QmAnyIteratorPoint : public QmAnySolidFaceTessDataIterator {
 public:
  QmAnyIteratorPoint() = default;
  ~QmAnyIteratorPoint() override;
};

// Reads the normals.
class QM_KERNEL_API QmAnyIteratorNormal : public QmAnySolidFaceTessDataIterator {
 public:
  QmAnyIteratorNormal() = default;
  ~QmAnyIteratorNormal() override;
};

// Reads points with their normals.
class QM_KERNEL_API QmAnyIteratorPointNormal : public QmAnySolidFaceTessDataIterator {
 public:
  QmAnyIteratorPointNormal() = default;
  ~QmAnyIteratorPointNormal() override;
};

// Reads the triangles.
class QM_KERNEL_API QmAnyIteratorTriangle : public QmAnySolidFaceTessDataIterator {
 public:
  QmAnyIteratorTriangle() = default;
  ~QmAnyIteratorTriangle() override;
};

// Reads triangles with their normals.
class QM_KERNEL_API QmAnyIteratorTriangleNormal : public QmAnySolidFaceTessDataIterator {
 public:
  QmAnyIteratorTriangleNormal() = default;
  ~QmAnyIteratorTriangleNormal() override;
};

// Reads triangles with one normal per point.
class QM_KERNEL_API QmAnyIteratorTriangleNormalSimple : public QmAnySolidFaceTessDataIterator {
 public:
  QmAnyIteratorTriangleNormalSimple() = default;
  ~QmAnyIteratorTriangleNormalSimple() override;
};

// Reads the bounds of the triangle entities.
class QM_KERNEL_API QmAnyIteratorEntitiesBounds : public QmAnySolidFaceTessDataIterator {
 public:
  QmAnyIteratorEntitiesBounds() = default;
  ~QmAnyIteratorEntitiesBounds() override;
};

// Reads the edges of the triangle entities.
class QM_KERNEL_API QmAnyIteratorEntitiesEdges : public QmAnySolidFaceTessDataIterator {
 public:
  QmAnyIteratorEntitiesEdges() = default;
  ~QmAnyIteratorEntitiesEdges() override;
};

// Reads the wire polylines.
class QM_KERNEL_API QmAnyIteratorWire : public QmAnySolidFaceTessDataIterator {
 public:
  QmAnyIteratorWire() = default;
  ~QmAnyIteratorWire() override;
};
