#pragma once
// Changes to the geometry of a curve item made in place on its wire body.
// A factor or placement given in the item's units reaches the body in the
// body's own units. The item is passed as a constant, but the body it
// holds changes. Each answers 0, 200 (traced) when the item has no body,
// or the topology operation's status (traced).
#include <cstdint>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgAxis2Placement.h"

class QmCurve;

class QM_KERNEL_API QmCurveTools {
 public:
  // The body scaled by the item's scale times the factor (nothing when
  // that product is 1 within 1e-12).
  static uint32_t Scale(const QmCurve& curve, double factor);
  // The body transformed by the placement, its origin divided by the
  // item's scale; the value is passed on to the edges.
  static uint32_t TransformByPlacement(const QmCurve& curve, const QmgAxis2Placement& placement, double value);
  // The wire edge's curve replaced by one restricted to the edge's
  // interval.
  static uint32_t RestrictToInterval(const QmCurve& curve);
};
