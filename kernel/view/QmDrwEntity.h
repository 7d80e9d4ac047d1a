#pragma once
// QmDrwEntity: the root of the 2D drawing entities (curves, vertices,
// pictures, filled areas): a flag word, the box under an optional matrix,
// the number of points that tessellating the entity needs, and the flat
// indexing with which callers walk the entities of a block. Type id
// 1000164, PRC type 1310.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTopoItem.h"
#include "core/QmTypeIdentity.h"

class QmGraphicParameters;
class QmMatrix;
class QmgBox;
class QmgCurve;

class QM_KERNEL_API QmDrwEntity : public QmTopoItem {
  QM_IDENTITY(QmDrwEntity)

 public:
  // Flag word 0.
  QmDrwEntity() = default;
  QmDrwEntity(const QmDrwEntity&) = default;
  ~QmDrwEntity() override;

  // Sets or clears one bit (0 to 31) of the flag word; the others stay.
  void SetFlagBit(uint32_t bit, bool value);
  bool GetFlagBit(uint32_t bit) const { return bit < 32 && (m_uiFlags & (1u << bit)) != 0; }

  // The entity's box under the matrix (null: none) into box. Every kind
  // overrides it; this root gives the empty box and 0.
  virtual uint32_t ComputeBoundingBox(QmgBox& box, const QmMatrix* matrix) const;
  // The number of points its tessellation needs; 0 here.
  virtual uint32_t GetTessellationPointCount(const QmGraphicParameters& parameters) const;
  // One element: index 0 gives this entity; otherwise the index drops by
  // one and the result is null.
  virtual QmDrwEntity* LocateByFlatIndex(uint32_t& index);

  uint32_t m_uiFlags = 0;
};

// Adds the point, transformed by the matrix when there is one, to the box
// (an empty box becomes the point).
QM_KERNEL_API void QmAddDrawingPoint(QmgBox& box, double x, double y, double z, const QmMatrix* matrix);
// The eight corners of the source box, transformed by the matrix when
// there is one, added to box.
QM_KERNEL_API void QmAddDrawingBoxCorners(QmgBox& box, const QmgBox& source, const QmMatrix* matrix);
// The number of points that tessellating one 2D curve needs, from its
// kind and the request's chord height and angle.
QM_KERNEL_API uint32_t QmGetCurveTessellationPointCount(const QmgCurve& curve, const QmGraphicParameters& parameters);
