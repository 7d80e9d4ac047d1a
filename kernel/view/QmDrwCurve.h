#pragma once
// QmDrwCurve: a curve of a drawing: a 2D curve (counted) or, without one,
// the curve of a referenced drawing curve; a flag; a stored interval
// ((1, -1): unset). Type id 1000165, PRC type 1314.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmTypeIdentity.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgInterval.h"
#include "view/QmDrwEntity.h"

class QM_KERNEL_API QmDrwCurve : public QmDrwEntity {
  QM_IDENTITY(QmDrwCurve)

 public:
  // No curve, flag true, no reference, interval unset.
  QmDrwCurve() = default;
  QmDrwCurve(const QmDrwCurve&) = default;
  ~QmDrwCurve() override;

  // A default drawing curve (count 0) into out, with the curve set by
  // SetCurve (its failure traced and returned, out null). 200 when
  // allocation fails.
  static uint32_t Create(QmgCurve* curve, QmDrwCurve*& out);

  // The same curve again: 0. A curve whose dimension is not the kind's (2;
  // 3 for a 3D drawing curve) gives 20; otherwise it replaces the curve
  // (null allowed).
  virtual uint32_t SetCurve(QmgCurve* curve);
  // The same one again: 0. When the new one resolves to a curve and this
  // one has its own, their dimensions must be equal (else 20).
  uint32_t SetReferencedCurve(QmDrwCurve* curve);
  QmDrwCurve* GetReferencedCurve() const { return m_pReferencedCurve.Get(); }
  // The own curve, else the first along the chain of references; null.
  QmgCurve* GetCurve() const;
  // With an own curve: its interval when IsIntervalCurveDomain, else the
  // stored one; without: the referenced curve's, else the stored one.
  QmgInterval GetInterval() const;
  // With an own curve [a, b]: stored when both values lie in it (0); 0
  // without storing when [a, b] lies in the given interval; otherwise -1.
  // Without an own curve: passed to the referenced curve, else stored.
  uint32_t SetInterval(double start, double end);
  bool IsIntervalCurveDomain() const;

  uint32_t ComputeBoundingBox(QmgBox& box, const QmMatrix* matrix) const override;
  uint32_t GetTessellationPointCount(const QmGraphicParameters& parameters) const override;

  QmgCountedPtr<QmgCurve> m_pCurve;
  bool m_bFlag = true;
  QmCstPtr<QmDrwCurve> m_pReferencedCurve;
  double m_dStart = 1.0;
  double m_dEnd = -1.0;

 protected:
  uint32_t SetCurveOfDimension(QmgCurve* curve, uint32_t dimension, const char16_t* source);
};
