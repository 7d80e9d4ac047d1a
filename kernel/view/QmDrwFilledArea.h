#pragma once
// QmDrwFilledArea: a filled area of a drawing: its boundary curves
// (counted), a kind value, the index of its fill pattern in the session's
// pattern table, the pattern's angle and scale, and a flag. Type id
// 1000168, PRC type 1311.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "qmkgeom/QmgCurve.h"
#include "view/QmDrwEntity.h"

class QM_KERNEL_API QmDrwFilledArea : public QmDrwEntity {
  QM_IDENTITY(QmDrwFilledArea)

 public:
  // No boundary; kind 2; pattern index 0; angle 0; scale 1; flag false.
  QmDrwFilledArea() = default;
  QmDrwFilledArea(const QmDrwFilledArea& other);
  QmDrwFilledArea& operator=(const QmDrwFilledArea&) = delete;
  // Releases the boundary curves.
  ~QmDrwFilledArea() override;

  // An area (count 0) holding its own array of the curves (shared), the
  // kind and the pattern index into out. 20 for the pattern index
  // 0xFFFFFFFF; -1 for no curve (a null curve is refused the same way);
  // 200 when allocation fails. out is null on failure.
  static uint32_t Create(QmgCurve* const* curves, uint32_t count, int32_t kind, uint32_t patternIndex,
                         QmDrwFilledArea*& out);

  // Stored when -2 pi <= angle <= 2 pi; otherwise 20.
  uint32_t SetAngle(double angle);
  // Stored unless its magnitude is below 1e-12 (20).
  uint32_t SetScale(double scale);
  uint32_t GetBoundaryCount() const { return m_aBoundary.Count(); }
  QmgCurve* GetBoundary(uint32_t index) const { return index < m_aBoundary.Count() ? m_aBoundary[index] : nullptr; }

  // The union of the boundary curves' boxes (each over its own interval,
  // corners through the matrix; null boundaries, which files may hold, are
  // passed over); the first failure is traced and returned.
  uint32_t ComputeBoundingBox(QmgBox& box, const QmMatrix* matrix) const override;
  // The sum of the boundary curves' counts.
  uint32_t GetTessellationPointCount(const QmGraphicParameters& parameters) const override;

  QmgArray<QmgCurve*> m_aBoundary;  // counted
  int32_t m_iKind = 2;
  int32_t m_iPatternIndex = 0;
  double m_dAngle = 0.0;
  double m_dScale = 1.0;
  bool m_bFlag = false;
};
