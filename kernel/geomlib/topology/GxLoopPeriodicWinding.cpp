// Whether a loop winds around a closed surface: its points in the face's
// parameter plane, the parameter followed across the seams, end a period
// away from where they began.
#include <cmath>
#include <deque>

#include "geomlib/curves/GxCurve.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxEdgeuse.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxFaceuse.h"
#include "geomlib/topology/GxLoop.h"
#include "geomlib/topology/GxLoopuse.h"

namespace {

// Ten steps give eleven samples, both ends of the use included.
constexpr uint32_t kSamplesPerUse = 10;
constexpr double kProjectionTolerance = 5e-9;

// Follows one loop through the parameter plane. The last point carries over from use to use, so
// one object serves one loop and Walk must be called in cycle order; Winding then compares the
// first and last points.
class WindingWalk {
 public:
  WindingWalk(const GxSurface& surface, const GxExtent2d& domain, bool closedU, bool closedV)
      : m_oSurface(surface), m_oDomain(domain) {
    m_abClosed[0] = closedU, m_abClosed[1] = closedV;
    m_adPeriod[0] = domain.UMax() - domain.UMin(), m_adPeriod[1] = domain.VMax() - domain.VMin();
  }

  // The samples of one use, along it: from its parameter curve when the
  // pair has one, else its edge's points projected onto the surface. A
  // step that jumps too far is halved, down to a thousandth of the use.
  GxStatus Walk(GxEdgeuse& use) {
    const GxCurve* pcurve = use.GetPairCurve();
    const GxEdge* edge = use.GetEdge();
    const GxCurve* curve = pcurve != nullptr ? pcurve : (edge != nullptr ? edge->GetCurve() : nullptr);
    if (curve == nullptr) return kGxOutOfMemory;
    GxExtent1d interval;
    if (pcurve != nullptr)
      pcurve->GetNaturalInterval(&interval);
    else
      interval = edge->GetInterval();
    // For an interval of 2 to 6, s = 0.25 gives t = 3 forwards and t = 5 for sense 2.
    const bool along = use.GetSense() != 2;
    // The fraction of a period a step may not reach. It has to stay below one half, since an
    // unwrapped step is never longer than that and a jump would go unseen.
    const double reach = pcurve != nullptr ? 0.25 : 0.2;
    // Negative until this use has an accepted sample, so the step from the previous use's end is
    // never subdivided.
    double last = -1.0;
    std::deque<double> pending;
    for (uint32_t i = 0; i <= kSamplesPerUse; ++i) pending.push_back(static_cast<double>(i) / kSamplesPerUse);
    while (!pending.empty()) {
      const double s = pending.front();
      const double t = along ? interval.m_dMin + (interval.m_dMax - interval.m_dMin) * s
                             : interval.m_dMax - (interval.m_dMax - interval.m_dMin) * s;
      GxVector3d uv;
      if (GxStatus status = PointAt(*curve, pcurve != nullptr, t, &uv); status != kGxSuccess) return status;
      if (m_bStarted && last >= 0.0 && Jumps(uv, reach)) {
        // From a gap of 0.1 the halving goes down to 0.0015625, whose half is below the limit. The
        // rest of the use is then left out, and the next use continues from the last accepted
        // point.
        if ((s - last) * 0.5 < 0.001) return kGxSuccess;
        // The refused sample stays queued behind the midpoint, so it is tried again from nearer
        // by.
        pending.push_front(0.5 * (last + s));
        continue;
      }
      Accept(uv);
      last = s;
      pending.pop_front();
    }
    return kGxSuccess;
  }

  uint8_t Winding() const {
    uint8_t winding = 0;
    for (int d = 0; d < 2; ++d) {
      if (!m_bStarted || !m_abClosed[d] || m_abBlocked[d]) continue;
      const double gap = d == 0 ? m_oLast.x - m_oFirst.x : m_oLast.y - m_oFirst.y;
      // With a period of 6, a gap of 5.9 or -6 counts as winding and 0.1 does not; the half-period
      // threshold absorbs small errors at the closing point.
      if (std::fabs(gap) > 0.5 * m_adPeriod[d]) winding |= static_cast<uint8_t>(1u << d);
    }
    return winding;
  }

 private:
  GxStatus PointAt(const GxCurve& curve, bool inParameterSpace, double t, GxVector3d* uv) {
    if (inParameterSpace) return curve.EvaluatePoint(t, uv);
    GxVector3d point;
    if (GxStatus status = curve.EvaluatePoint(t, &point); status != kGxSuccess) return status;
    if (m_bStarted) {
      bool found = false;
      GxPointSolveResult result;
      // Starts from the raw parameters of the previous projection, not from m_oLast, which may
      // have whole periods added and lie outside the domain.
      const GxStatus status = m_oSurface.ProjectPointLocally(m_oDomain, point, m_oRaw.x, m_oRaw.y, &found, &result);
      if (status == kGxSuccess && found) {
        *uv = m_oRaw = GxVector3d{result.u, result.v, 0};
        return kGxSuccess;
      }
    }
    GxSolutionArray solutions;
    // The nearest-point search over the whole domain serves the first sample and any the local
    // projection fails to find.
    if (GxStatus status = m_oSurface.SolvePointDistance(m_oDomain, kGxProblemNearest, point, kProjectionTolerance,
                                                        nullptr, false, solutions);
        status != kGxSuccess)
      return status;
    if (solutions.GetCount() == 0) return kGxBadArgument;
    *uv = m_oRaw = GxVector3d{solutions[0].a.t1, solutions[0].a.t2, 0};
    return kGxSuccess;
  }

  // Moved by whole periods to within half a period of the last point.
  GxVector3d Unwrapped(GxVector3d uv) const {
    if (!m_bStarted) return uv;
    double* c[2] = {&uv.x, &uv.y};
    const double previous[2] = {m_oLast.x, m_oLast.y};
    // With period 1 and a previous value of 0.95, an incoming 0.05 gives floor(-0.4) = -1 and
    // becomes 1.05, so crossing the seam reads as a step of 0.1.
    for (int d = 0; d < 2; ++d)
      if (m_abClosed[d] && m_adPeriod[d] > 0.0)
        *c[d] -= std::floor((*c[d] - previous[d]) / m_adPeriod[d] + 0.5) * m_adPeriod[d];
    return uv;
  }

  bool Jumps(const GxVector3d& uv, double reach) const {
    const GxVector3d u = Unwrapped(uv);
    const double steps[2] = {std::fabs(u.x - m_oLast.x), std::fabs(u.y - m_oLast.y)};
    // Open directions have no seam to lose track of, and blocked ones no longer count, so neither
    // causes halving.
    for (int d = 0; d < 2; ++d)
      if (m_abClosed[d] && !m_abBlocked[d] && steps[d] >= reach * m_adPeriod[d]) return true;
    return false;
  }

  void Accept(const GxVector3d& uv) {
    const GxVector3d u = Unwrapped(uv);
    uint32_t direction = 0;
    // Asked with the parameters as evaluated, before unwrapping. A block is never lifted, and
    // Winding reads it at the end, so a pole on the last use also cancels the winding gathered
    // earlier.
    if (m_oSurface.IsDegenerateAt(uv.x, uv.y, &direction, nullptr, true) == 1 && direction < 2)
      m_abBlocked[direction] = true;
    if (!m_bStarted) m_oFirst = u;
    m_oLast = u;
    m_bStarted = true;
  }

  // Held by reference, so the surface must outlive the walk; the domain is a copy.
  const GxSurface& m_oSurface;
  GxExtent2d m_oDomain;
  bool m_abClosed[2] = {false, false};
  bool m_abBlocked[2] = {false, false};
  double m_adPeriod[2] = {0.0, 0.0};
  bool m_bStarted = false;
  GxVector3d m_oFirst, m_oLast, m_oRaw;
};

}  // namespace

GxStatus GxLoop::ComputePeriodicWinding(const double* tolerance, uint8_t* winding, uint8_t* closedU,
                                        uint8_t* closedV) const {
  if (m_pLoopuse == nullptr) return kGxBadArgument;
  const GxFaceuse* faceuse = m_pLoopuse->GetFaceuse();
  const GxFace* face = faceuse != nullptr ? faceuse->GetFace() : nullptr;
  const GxSurface* surface = face != nullptr ? face->GetSurface() : nullptr;
  if (surface == nullptr || winding == nullptr || closedU == nullptr || closedV == nullptr) return kGxOutOfMemory;
  *winding = 0;
  const GxExtent2d domain = surface->GetNaturalUVDomain();
  uint8_t* closed[2] = {closedU, closedV};
  // The answer is written back to the caller's byte, so passing the same bytes again spares the
  // surface test.
  for (uint32_t d = 0; d < 2; ++d)
    if (*closed[d] >= 255) *closed[d] = surface->IsClosedInDirection(domain, d, tolerance) == 1 ? 1 : 0;
  // Without a closed direction no bit could be set, so no sampling is done.
  if (*closedU == 0 && *closedV == 0) return kGxSuccess;
  WindingWalk walk(*surface, domain, *closedU != 0, *closedV != 0);
  GxTA<GxEdgeuse*> uses;
  m_pLoopuse->GetEdgeuses(uses);
  for (uint32_t i = 0; i < uses.GetCount(); ++i) {
    // The result is refreshed after each use, so a failure leaves the winding of the part walked
    // so far.
    const GxStatus status = walk.Walk(*uses[i]);
    *winding = walk.Winding();
    if (status != kGxSuccess) return status;
  }
  *winding = walk.Winding();
  return kGxSuccess;
}
