/*
 * Holds a face's triangulation in one of two forms behind a common root with a virtual destructor,
 * so either can be deleted through a root pointer. Both forms keep three public arrays that
 * callers fill and read directly, and differ only in the element types. The question whether
 * triangles exist is answered by each form, not by the root.
 */
#pragma once
// The triangulation a poly face keeps once it has been triangulated: its
// triangles, strips and fans, with normal indexes (QmTessDataTriangulated)
// or with their normals as floats (QmTessDataTriangulatedNoNormal). The
// root has no members.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmObjectArray.h"
#include "core/QmTypeIdentity.h"
#include "tessellation/QmTriangleBasedEntity.h"

class QM_KERNEL_API QmBaseTessDataTriangulated : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmBaseTessDataTriangulated)

 public:
  QmBaseTessDataTriangulated() = default;
  // Deleting the copies here also removes the implicit copies of both derived classes.
  QmBaseTessDataTriangulated(const QmBaseTessDataTriangulated&) = delete;
  QmBaseTessDataTriangulated& operator=(const QmBaseTessDataTriangulated&) = delete;
  ~QmBaseTessDataTriangulated() override;
};

class QM_KERNEL_API QmTessDataTriangulated : public QmBaseTessDataTriangulated {
  QM_WITHOUT_IDENTITY(QmTessDataTriangulated)

 public:
  QmTessDataTriangulated() = default;
  ~QmTessDataTriangulated() override;

  bool HasTriangles() const {
    // Counts array entries, not the triangles inside them: a single strip gives 0 + 1 + 0, hence
    // true, whatever its length.
    return m_aTriangles.GetCount() + m_aStripes.GetCount() + m_aFans.GetCount() != 0;
  }

  QmObjectArray<QmPolyBrepTriangle> m_aTriangles;
  QmObjectArray<QmTriangleStripe> m_aStripes;
  QmObjectArray<QmTriangleFan> m_aFans;
};

class QM_KERNEL_API QmTessDataTriangulatedNoNormal : public QmBaseTessDataTriangulated {
  QM_WITHOUT_IDENTITY(QmTessDataTriangulatedNoNormal)

 public:
  QmTessDataTriangulatedNoNormal() = default;
  ~QmTessDataTriangulatedNoNormal() override;

  bool HasTriangles() const {
    return m_aTriangles.GetCount() + m_aStripes.GetCount() + m_aFans.GetCount() != 0;
  }

  QmObjectArray<QmPolyBrepTriangleNoNormal> m_aTriangles;
  QmObjectArray<QmTriangleStripeNoNormal> m_aStripes;
  QmObjectArray<QmTriangleFanNoNormal> m_aFans;
};
