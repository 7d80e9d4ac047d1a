#pragma once
// QmDrwVertices: a set of 2D points of a drawing. Type id 1000166, PRC
// type 1313.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmTypeIdentity.h"
#include "qmkgeom/QmgVector2d.h"
#include "view/QmDrwEntity.h"

class QM_KERNEL_API QmDrwVertices : public QmDrwEntity {
  QM_IDENTITY(QmDrwVertices)

 public:
  // No point.
  QmDrwVertices() = default;
  QmDrwVertices(const QmDrwVertices&) = default;
  ~QmDrwVertices() override;

  // An entity (count 0) holding a copy of the points (none for null) into
  // out. 0; 200 when allocation fails.
  static uint32_t Create(const QmTArray<QmgVector2d>* points, QmDrwVertices*& out);

  void AddVertex(const QmgVector2d& point) { m_aPoints.Append(point); }
  // Copies the point at index into out; 20 past the count.
  uint32_t GetVertex(uint32_t index, QmgVector2d& out) const;
  uint32_t GetVertexCount() const { return m_aPoints.GetCount(); }

  // Each point as (x, y, 0), through the matrix when there is one. 0.
  uint32_t ComputeBoundingBox(QmgBox& box, const QmMatrix* matrix) const override;
  // The point count.
  uint32_t GetTessellationPointCount(const QmGraphicParameters& parameters) const override;
  // One element per point: an index 0 or below the count gives this
  // entity (index kept); otherwise the index drops by the count.
  QmDrwEntity* LocateByFlatIndex(uint32_t& index) override;

  QmTArray<QmgVector2d> m_aPoints;
};
