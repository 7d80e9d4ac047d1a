#pragma once
// QmOldPolyLine: the legacy poly-line item (type id 1000063, PRC 233), a
// curve item whose curve is a poly-line. It has its own tessellation
// conversion (the poly-line's points are its wire) and its own parameter
// extraction; the rest is the curve item's.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgVector3d.h"
#include "representation/QmCurve.h"

class QM_KERNEL_API QmOldPolyLine : public QmCurve {
  QM_IDENTITY(QmOldPolyLine)

 public:
  QmOldPolyLine() = default;
  // The curve item over the curve (its wire body in the context, or in one
  // of its own).
  QmOldPolyLine(QmgCurve* curve, QmTopoContext* context) : QmCurve(curve, context) {}
  // The curve item's copy.
  QmOldPolyLine(const QmOldPolyLine& other) : QmCurve(other) {}
  QmOldPolyLine& operator=(const QmOldPolyLine&) = delete;
  ~QmOldPolyLine() override;

  QmOldPolyLine* Clone() const override { return new QmOldPolyLine(*this); }

  // The points of the item's curve when it is a poly-line; otherwise none.
  void GetPolyLinePoints(QmgArray<QmgVector3d>& points) const;
  // Nothing with a computed tessellation. A stored one is converted into
  // the computed form (the stored form stays); without it the poly-line's
  // points become a new wire tessellation. A failed conversion or an item
  // without points is left unchanged. 0.
  uint32_t ConvertTessellation(QmTessellationRequest& request) override;
  // Level 2: nothing, 0; otherwise the curve item's extraction.
  uint32_t ExtractParameters(QmExtractParameters& parameters) override;
};
