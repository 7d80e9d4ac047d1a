/*
 * Answers each request on a chain of curves by passing it to the members and translating
 * parameters both ways. Evaluation goes through Locate, which picks the member and maps the chain
 * parameter into that member's own interval. Tessellation and length cut the range at the joints
 * with GetMemberParts and run the base class routine on each piece. The nearest point search asks
 * the members' own solvers and maps their answers back to chain parameters. The constructor takes
 * over the members and the destructor deletes them, which decides who must clean up when a step
 * fails.
 */
#include "geomlib/curves/GxCompositeCurve.h"

#include "geomlib/curves/GxBSplineCurve.h"

#include <algorithm>
#include <cmath>

#include "geomlib/base/GxAlloc.h"
#include "geomlib/base/GxExtent3d.h"

GxCompositeCurve::GxCompositeCurve(uint32_t dimension, const GxTA<const GxCurve*>& members, uint32_t closed,
                                   const GxTA<int32_t>* senses, const GxTA<double>* joints)
    : GxCurve(dimension), m_uiClosed(closed) {
  const uint32_t n = members.GetCount();
  // An empty list gives a null block and a count of zero, which the other methods accept as an
  // empty chain.
  m_pMembers = n > 0 ? static_cast<Member*>(GxCalloc(n, sizeof(Member), GetMemPool())) : nullptr;
  if (m_pMembers == nullptr) {
    // The members are ours even when they cannot be held.
    for (uint32_t i = 0; i < n; ++i) delete const_cast<GxCurve*>(members[i]);
    return;
  }
  m_uiCount = n;
  for (uint32_t i = 0; i < n; ++i) {
    Member& m = m_pMembers[i];
    m.tag = 2;
    // A sense list shorter than the member list is allowed, and any non-zero value is stored as 1:
    // senses {0, 5} for three members become 0, 1, 1.
    m.sense = senses != nullptr && i < senses->GetCount() ? ((*senses)[i] != 0 ? 1u : 0u) : 1u;
    m.curve = const_cast<GxCurve*>(members[i]);
    if (joints != nullptr && joints->GetCount() >= n) {
      // Entry i of the list is the joint after member i. With joints 5, 7, 9, member 1 gets (5,
      // 7); member 0 gets (9, 5) in a closed chain and (kGxNoBound, 5) in an open one.
      m.joint[0] = i > 0 ? (*joints)[i - 1] : closed != 0 ? (*joints)[n - 1] : kGxNoBound;
      m.joint[1] = (*joints)[i];
    }
  }
}

GxCompositeCurve::~GxCompositeCurve() {
  // The curves are deleted one by one because the block is raw memory from GxCalloc, and GxFree
  // runs no destructors.
  for (uint32_t i = 0; i < m_uiCount; ++i) delete m_pMembers[i].curve;
  GxFree(m_pMembers);
}

// The pointers handed out still belong to the composite, so the caller must not delete them or use
// them after it is gone. Both lists are emptied first and stay parallel.
GxStatus GxCompositeCurve::GetMembers(uint32_t* dimension, GxTA<const GxCurve*>& members, uint32_t* closed,
                                      GxTA<int32_t>* senses) const {
  *dimension = GetDimension();
  *closed = m_uiClosed;
  members.SetSize(0);
  if (senses != nullptr) senses->SetSize(0);
  for (uint32_t i = 0; i < m_uiCount; ++i) {
    members.Add(m_pMembers[i].curve);
    if (senses != nullptr) senses->Add(static_cast<int32_t>(m_pMembers[i].sense));
  }
  return kGxSuccess;
}

GxStatus GxCompositeCurve::Transform(const GxAxis2Placement& frame, const double* scale) {
  for (uint32_t i = 0; i < m_uiCount; ++i) {
    if (m_pMembers[i].curve != nullptr) (void)m_pMembers[i].curve->Transform(frame, scale);
  }
  return kGxSuccess;
}

// Copies every member and then builds a new composite around the copies with the same senses.
// Until that constructor runs, the copies belong to this method.
GxStatus GxCompositeCurve::Copy(GxContext* context, GxCurve** copy) const {
  *copy = nullptr;
  GxTA<const GxCurve*> copies;
  GxTA<int32_t> senses;
  for (uint32_t i = 0; i < m_uiCount; ++i) {
    GxCurve* member = nullptr;
    const GxStatus status = m_pMembers[i].curve->Copy(context, &member);
    if (status != kGxSuccess) {
      // Entry i has failed, so only the copies collected before it need deleting.
      for (uint32_t k = 0; k < copies.GetCount(); ++k) delete const_cast<GxCurve*>(copies[k]);
      return status;
    }
    copies.Add(member);
    senses.Add(static_cast<int32_t>(m_pMembers[i].sense));
  }
  auto* made = new (context) GxCompositeCurve(GetDimension(), copies, m_uiClosed, &senses, nullptr);
  if (made == nullptr) {
    // The constructor did not run, so nobody has taken the copies. Once it has run, they belong to
    // the composite and must not be deleted here.
    for (uint32_t k = 0; k < copies.GetCount(); ++k) delete const_cast<GxCurve*>(copies[k]);
    return kGxOutOfMemory;
  }
  if (!made->IsValid()) {
    delete made;
    return kGxOutOfMemory;
  }
  *copy = made;
  return kGxSuccess;
}

// The whole part of t picks the member and the fraction f its position. With three members and t =
// 1.25, member 1 over [10, 20] gives u = 12.5, or 17.5 with sense 0. A joint value belongs to the
// member that starts there. The chain must not be empty, since the last index is m_uiCount - 1;
// callers test this first.
const GxCompositeCurve::Member& GxCompositeCurve::Locate(double t, double* u) const {
  const double n = m_uiCount;
  // NaN and both infinities become 0, so the cast below gets a value that fits.
  t = std::clamp(std::isfinite(t) ? t : 0.0, 0.0, n);
  uint32_t i = static_cast<uint32_t>(std::floor(t));
  double f = t - i;
  // Only t = n comes here; it is the end of the last member, not the start of a further one.
  if (i >= m_uiCount) {
    i = m_uiCount - 1;
    f = 1.0;
  }
  const Member& m = m_pMembers[i];
  GxExtent1d range;
  m.curve->GetNaturalInterval(&range);
  const double a = range.m_dMin, b = range.m_dMax;
  *u = std::clamp(m.sense != 0 ? a + (b - a) * f : a + (b - a) * (1.0 - f), std::min(a, b), std::max(a, b));
  return m;
}

GxStatus GxCompositeCurve::Evaluate(double t, uint32_t derivatives, bool side, GxVector3d* out) const {
  if (m_uiCount == 0) return kGxBadArgument;
  double u = 0.0;
  const Member& m = Locate(t, &u);
  const GxStatus status = m.curve->Evaluate(u, derivatives, side, out);
  if (status != kGxSuccess) return status;
  if (m.sense == 0) {
    // Running a member backwards replaces u by -u, which multiplies derivative k by -1 to the
    // power k. The first and third change sign, the second does not.
    for (uint32_t k = 1; k <= derivatives; k += 2) out[k] = -1.0 * out[k];
  }
  return kGxSuccess;
}

GxStatus GxCompositeCurve::EvaluatePoint(double t, GxVector3d* point) const { return Evaluate(t, 0, false, point); }

GxExtent1d* GxCompositeCurve::GetNaturalInterval(GxExtent1d* interval) const {
  interval->m_dMin = 0.0;
  interval->m_dMax = m_uiCount;
  return interval;
}

// Clears the outputs, then appends the samples of each member's part. If a part fails, the samples
// of the earlier parts remain in the outputs, so they are of use only on success.
GxStatus GxCompositeCurve::Tessellate(const GxExtent1d& interval, double chordTolerance, double angleTolerance,
                                     uint32_t minSegments, GxTA<double>* parameters, GxTA<GxVector3d>& points) const {
  const GxExtent1d range = ResolveInterval(interval);
  if (m_uiCount < 2 || range.IsEmpty() || !(range.m_dMax > range.m_dMin))
    return GxCurve::Tessellate(interval, chordTolerance, angleTolerance, minSegments, parameters, points);
  const double a = range.m_dMin, b = range.m_dMax;
  if (parameters != nullptr) parameters->SetSize(0);
  points.SetSize(0);
  GxTA<GxExtent1d> parts;
  GetMemberParts(range, parts);
  GxTA<double> partParameters;
  GxTA<GxVector3d> partPoints;
  for (uint32_t i = 0; i < parts.GetCount(); ++i) {
    const double lo = parts[i].m_dMin, hi = parts[i].m_dMax;
    // Rounding up keeps the total at or above the minimum. For 10 segments over [0.5, 3] the parts
    // are 0.5, 1 and 1 long out of 2.5 and get 2, 4 and 4.
    const uint32_t segments =
        minSegments > 0 ? static_cast<uint32_t>(std::ceil(minSegments * (hi - lo) / (b - a))) : 0;
    // The class name in the call matters: a plain Tessellate would come back to this override and
    // recurse without end.
    const GxStatus status =
        GxCurve::Tessellate({lo, hi}, chordTolerance, angleTolerance, segments, &partParameters, partPoints);
    if (status != kGxSuccess) return status;
    // The joint is the last sample of one part and the first of the next.
    for (uint32_t k = points.GetCount() == 0 ? 0 : 1; k < partPoints.GetCount(); ++k) {
      if (parameters != nullptr) parameters->Add(partParameters[k]);
      points.Add(partPoints[k]);
    }
  }
  return kGxSuccess;
}

GxStatus GxCompositeCurve::ComputeLength(const GxExtent1d& interval, double tolerance, double* length) const {
  if (length == nullptr || std::isnan(interval.m_dMin) || std::isnan(interval.m_dMax)) return kGxBadArgument;
  const GxExtent1d range = ResolveInterval(interval);
  if (m_uiCount < 2 || range.IsEmpty() || !(range.m_dMax > range.m_dMin) || !std::isfinite(range.m_dMin) ||
      !std::isfinite(range.m_dMax))
    return GxCurve::ComputeLength(interval, tolerance, length);
  GxTA<GxExtent1d> parts;
  GetMemberParts(range, parts);
  // With three parts a tolerance of 0.003 gives 0.001 to each, so the sum stays within the whole.
  // The lower limit of 1 avoids a division by zero when there are no parts.
  const double share = tolerance / std::max(parts.GetCount(), 1u);
  double sum = 0.0;
  for (uint32_t i = 0; i < parts.GetCount(); ++i) {
    double part = 0.0;
    const GxStatus status = GxCurve::ComputeLength(parts[i], share, &part);
    if (status != kGxSuccess) return status;
    sum += part;
  }
  *length = sum;
  return kGxSuccess;
}

// Cuts the range at whole numbers: [0.5, 2.25] on three members gives [0.5, 1], [1, 2] and [2,
// 2.25]. Pieces without length are dropped, so a range beyond the end of the chain gives no parts.
void GxCompositeCurve::GetMemberParts(const GxExtent1d& range, GxTA<GxExtent1d>& parts) const {
  parts.SetSize(0);
  if (m_uiCount == 0) return;
  const uint32_t first = static_cast<uint32_t>(std::clamp(std::floor(range.m_dMin), 0.0, double(m_uiCount - 1)));
  for (uint32_t i = first; i < m_uiCount && i < range.m_dMax; ++i) {
    const double lo = std::max(range.m_dMin, double(i)), hi = std::min(range.m_dMax, double(i + 1));
    if (hi > lo) parts.Add(GxExtent1d{lo, hi});
  }
}

GxStatus GxCompositeCurve::SolvePointDistance(const GxExtent1d& interval, uint32_t type, const GxVector3d& point,
                                              double tolerance, const double* value, const void* vectorData,
                                              uint32_t maxSolutions, GxSolutionArray& solutions) const {
  return SolvePointDistanceExtended(interval, type, point, tolerance, value, vectorData, maxSolutions, solutions,
                                    false);
}

GxStatus GxCompositeCurve::EvaluateExtended(double t, uint32_t derivatives, bool side, double tolerance,
                                            bool allowOutside, GxVector3d* out, bool polynomialExtension) const {
  if (m_uiCount == 0) return kGxBadArgument;
  // Written as a negated test so that NaN is refused as well. With three members, t = 3.2 is an
  // error here, but without allowOutside Locate clamps it to the end of the chain.
  if (allowOutside && !(t >= 0.0 && t <= m_uiCount)) return kGxBadArgument;
  double u = 0.0;
  const Member& m = Locate(t, &u);
  const GxStatus status =
      m.curve->EvaluateExtended(u, derivatives, side, tolerance, allowOutside, out, polynomialExtension);
  if (status != kGxSuccess) return status;
  if (m.sense == 0) {
    for (uint32_t k = 1; k <= derivatives; k += 2) out[k] = -1.0 * out[k];
  }
  return kGxSuccess;
}

GxStatus GxCompositeCurve::EvaluatePointExtended(double t, double tolerance, bool allowOutside, GxVector3d* out,
                                                 bool polynomialExtension) const {
  return EvaluateExtended(t, 0, false, tolerance, allowOutside, out, polynomialExtension);
}

// Handles only the two nearest-point problems; other types return kGxDegenerate. Members are
// ranked by a cheap box distance, solved in that order, and their solutions merged and sorted by
// distance.
GxStatus GxCompositeCurve::SolvePointDistanceExtended(const GxExtent1d&, uint32_t type, const GxVector3d& point,
                                                      double tolerance, const double* value, const void* vectorData,
                                                      uint32_t maxSolutions, GxSolutionArray& solutions,
                                                      bool extend) const {
  solutions.Empty();
  if (type != kGxProblemNearest && type != kGxProblemNearest0) return kGxDegenerate;
  struct BoxDistance {
    double value;
    uint32_t member;
  };
  GxTA<BoxDistance> order;
  for (uint32_t i = 0; i < m_uiCount; ++i) {
    const GxCurve* curve = m_pMembers[i].curve;
    if (curve == nullptr) return kGxOutOfMemory;
    GxExtent1d range;
    curve->GetNaturalInterval(&range);
    GxExtent3d box;
    const GxStatus status = curve->ComputeBoundingVolume(range, &box, nullptr);
    if (status != kGxSuccess) return status;
    // The squared distance to the box; inside it, smaller the nearer the
    // centre (and negative).
    const double q[3] = {point.x, point.y, point.z};
    const double lo[3] = {box.m_oMin.x, box.m_oMin.y, box.m_oMin.z};
    const double hi[3] = {box.m_oMax.x, box.m_oMax.y, box.m_oMax.z};
    double d2 = 0.0;
    for (int k = 0; k < 3; ++k) {
      // The distance to the box along one axis, zero between its faces. For a box from 0 to 2 on
      // each axis and the point (5, 1, 3), the three values are 3, 0 and 1, so d2 is 10.
      const double out = q[k] < lo[k] ? lo[k] - q[k] : q[k] > hi[k] ? q[k] - hi[k] : 0.0;
      d2 += out * out;
    }
    if (std::fabs(d2) < 1e-12) {
      const GxVector3d centre = box.m_oMin + 0.5 * (box.m_oMax - box.m_oMin);
      // A point in the box is at most half a diagonal from the centre, so the value cannot be
      // positive and such members come before those whose box is farther off.
      d2 = (point - centre).SquaredLength() - (box.m_oMax - box.m_oMin).SquaredLength();
    }
    order.Add({d2, i});
  }
  std::sort(order.GetData(), order.GetData() + order.GetCount(),
            [](const BoxDistance& a, const BoxDistance& b) { return a.value < b.value; });
  double best = kGxNoBound;
  for (uint32_t k = 0; k < order.GetCount(); ++k) {
    // Both sides are squared distances. With a best of 4, a distance of 2, a box is skipped when
    // its value exceeds 4.4, a distance of about 2.1.
    if (order[k].value > 1.1 * best) continue;
    const uint32_t i = order[k].member;
    const Member& m = m_pMembers[i];
    GxExtent1d range;
    m.curve->GetNaturalInterval(&range);
    GxSolutionArray local;
    // Both ends of an inner member are joints, so only the first and last members may be extended.
    const bool memberExtend = extend && (i == 0 || i + 1 == m_uiCount);
    const GxStatus status = m.curve->SolvePointDistanceExtended(range, type, point, tolerance, value, vectorData,
                                                                maxSolutions, local, memberExtend);
    if (status == kGxNotAvailable) {
      // A member without the extended solve answers the plain one.
      if (const GxStatus plain = m.curve->SolvePointDistance(range, type, point, tolerance, value, vectorData,
                                                             maxSolutions, local);
          plain != kGxSuccess) {
        return plain;
      }
    } else if (status != kGxSuccess) {
      return status;
    }
    // Takes the first solution as the member's nearest, so the members' solvers must list that one
    // first.
    if (local.GetCount() > 0) best = std::min(best, local[0].a.value * local[0].a.value);
    const double length = range.m_dMax - range.m_dMin;
    for (uint32_t j = 0; j < local.GetCount(); ++j) {
      GxSolution s = local[j];
      const double f = length > 0.0 ? (s.a.t1 - range.m_dMin) / length : 0.0;
      // The inverse of Locate: on member 1 over [10, 20] with sense 0, a parameter of 17.5 gives f
      // = 0.75 and the chain parameter 1.25. A member interval without length gives f = 0.
      s.a.t1 = m.sense != 0 ? i + f : i + 1 - f;
      s.curve1 = this;
      solutions.Add(s);
    }
  }
  std::stable_sort(solutions.GetData(), solutions.GetData() + solutions.GetCount(),
                   [](const GxSolution& a, const GxSolution& b) { return a.a.value < b.a.value; });
  // A maximum of zero asks for the nearest solution alone. Any other maximum goes to the members'
  // solvers, and the merged list is not cut to it.
  if (maxSolutions == 0 && solutions.GetCount() > 1) solutions.SetSize(1);
  return kGxSuccess;
}

GxStatus GxCompositeCurve::ConvertToBSpline(GxContext* context, GxBSplineCurve*& curve) {
  curve = nullptr;
  GxTA<GxBSplineCurve*> chain;
  GxTA<int> forward;
  for (uint32_t i = 0; i < m_uiCount; ++i) {
    if (m_pMembers[i].curve == nullptr || !m_pMembers[i].curve->IsKindOf(kGxClassBSplineCurve)) return kGxBadArgument;
    chain.Add(static_cast<GxBSplineCurve*>(m_pMembers[i].curve));
    forward.Add(m_pMembers[i].sense != 0 ? 1 : 0);
  }
  // Add reports nothing here, so a short list is how running out of memory shows. Merging it would
  // silently lose members.
  if (chain.GetCount() != m_uiCount || forward.GetCount() != m_uiCount) return kGxOutOfMemory;
  const GxStatus status = GxBSplineCurve::MergeCurves(context, chain, &forward, curve);
  if (status == kGxSuccess && curve == nullptr) return kGxOutOfMemory;
  return status;
}
