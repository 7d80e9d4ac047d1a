#pragma once
// Approximation of the 3D curves of a body's edges that the caller does
// not accept as they are, within half of an edge-dependent tolerance.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmBrepData;
class QmgCurve;

namespace QmBrepDataTools {

// Tells which edge curves are acceptable without approximation.
class QM_KERNEL_API EdgeCurveFilter {
 public:
  virtual ~EdgeCurveFilter();
  virtual bool Accepts(const QmgCurve& curve) const = 0;
};

struct EdgeCurveApproximationSettings {
  // Lowest tolerance of an approximation (0: none).
  double toleranceFloor = 0.0;
  // Null: no curve is acceptable.
  const EdgeCurveFilter* filter = nullptr;
};

// Each edge curve that the filter refuses is replaced by an approximation
// within t / 2, t the larger of the edge and context tolerances (raised
// to the floor). 0 when no curve needed it; 7 when curves were
// approximated; 12 when an approximation failed (that edge keeps its
// curve; the walk goes on); 20 for a null body; 200 (traced) without
// topology context; -1 when the context holds more than one body (nothing
// changed).
QM_KERNEL_API uint32_t ApproximateEdgeCurves(QmBrepData* body, const EdgeCurveApproximationSettings& settings);

}  // namespace QmBrepDataTools
