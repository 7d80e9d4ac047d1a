/*
 * Presents part of a base curve as a curve of its own by handing evaluation, bounding and distance
 * queries straight to the base. The stored interval plays no part in those calls; it is what
 * GetNaturalInterval reports, where GetEndPoints evaluates and what Split divides.
 */
#include "geomlib/adapters/GxQmSubTrimCurve.h"

GxQmSubTrimCurve::~GxQmSubTrimCurve() = default;

GxStatus GxQmSubTrimCurve::ComputeBoundingVolume(const GxExtent1d& interval, GxExtent3d* box,
                                                 GxParallelepiped* volume) const {
  return m_pBase->ComputeBoundingVolume(interval, box, volume);
}

GxStatus GxQmSubTrimCurve::Copy(GxContext* context, GxCurve** copy) const {
  if (copy == nullptr) return kGxBadArgument;
  // The copy refers to the same base curve, so it depends on that curve's lifetime just as this
  // one does.
  auto* made = new (context) GxQmSubTrimCurve(*this);
  if (made == nullptr) return kGxOutOfMemory;
  *copy = made;
  return kGxSuccess;
}

GxStatus GxQmSubTrimCurve::Evaluate(double t, uint32_t derivatives, bool side, GxVector3d* out) const {
  return m_pBase->Evaluate(t, derivatives, side, out);
}

GxStatus GxQmSubTrimCurve::EvaluatePoint(double t, GxVector3d* point) const { return m_pBase->EvaluatePoint(t, point); }

GxStatus GxQmSubTrimCurve::EvaluateExtended(double t, uint32_t derivatives, bool side, double tolerance,
                                            bool allowOutside, GxVector3d* out, bool polynomialExtension) const {
  return m_pBase->EvaluateExtended(t, derivatives, side, tolerance, allowOutside, out, polynomialExtension);
}

GxStatus GxQmSubTrimCurve::EvaluatePointExtended(double t, double tolerance, bool allowOutside, GxVector3d* out,
                                                 bool polynomialExtension) const {
  return m_pBase->EvaluatePointExtended(t, tolerance, allowOutside, out, polynomialExtension);
}

// Fills the caller's interval, which must not be null, and returns the same pointer.
GxExtent1d* GxQmSubTrimCurve::GetNaturalInterval(GxExtent1d* interval) const {
  *interval = m_oInterval;
  return interval;
}

GxStatus GxQmSubTrimCurve::SolvePointDistance(const GxExtent1d& interval, uint32_t type, const GxVector3d& point,
                                              double tolerance, const double* value, const void* vectorData,
                                              uint32_t maxSolutions, GxSolutionArray& solutions) const {
  return m_pBase->SolvePointDistance(interval, type, point, tolerance, value, vectorData, maxSolutions, solutions);
}

// Each output is optional, and a null pointer skips it.
void GxQmSubTrimCurve::GetEndPoints(GxVector3d* start, GxVector3d* end, double* startParameter,
                                    double* endParameter) const {
  if (start != nullptr) EvaluatePoint(m_oInterval.m_dMin, start);
  if (end != nullptr) EvaluatePoint(m_oInterval.m_dMax, end);
  if (startParameter != nullptr) *startParameter = m_oInterval.m_dMin;
  if (endParameter != nullptr) *endParameter = m_oInterval.m_dMax;
}

GxStatus GxQmSubTrimCurve::Split(double t, GxQmSubTrimCurve** first, GxQmSubTrimCurve** second) const {
  if (first == nullptr || second == nullptr) return kGxBadArgument;
  // The negated test also refuses a NaN. Either end is allowed and gives one piece of zero length.
  if (!(m_oInterval.m_dMin <= t && t <= m_oInterval.m_dMax)) return kGxBadArgument;
  GxContext* context = m_pBase->GetContext();
  // Both pieces are built on the base, not on this curve, so they stay usable after it is gone and
  // repeated splits add no layers of forwarding. Splitting [0, 10] at 4 gives [0, 4] and [4, 10].
  auto* left = new (context) GxQmSubTrimCurve(*m_pBase, GxExtent1d{m_oInterval.m_dMin, t});
  if (left == nullptr) return kGxBadArgument;
  auto* right = new (context) GxQmSubTrimCurve(*m_pBase, GxExtent1d{t, m_oInterval.m_dMax});
  // The outputs are assigned only once both pieces exist, so a failure leaves the caller's
  // pointers untouched.
  if (right == nullptr) {
    delete left;
    return kGxBadArgument;
  }
  *first = left;
  *second = right;
  return kGxSuccess;
}
