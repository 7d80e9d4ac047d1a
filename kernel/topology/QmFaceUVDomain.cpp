// The UV domain of a face computed from its loops: boxes of the co-edges'
// UV curves (3D boxes mapped into parameter space where UV curves are
// missing), folded into the base period of periodic surfaces, with special
// boxes for loops that wrap around a period or end at a singular place and
// for point loops at an apex or a pole.
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/QmCstPtr.h"
#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgOffsetSurface.h"
#include "qmkgeom/QmgSurface.h"
#include "topology/QmBoxMerging.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFaceAcrossSeam.h"
#include "topology/QmFace.h"
#include "topology/QmFaceGeometryTools.h"
#include "topology/QmLoop.h"
#include "topology/QmTopoContext.h"
#include "topology/QmTopologyStatus.h"
#include "topology/QmVertex.h"

namespace {

constexpr char16_t kSource[] = u"topology/face";
// Used only by point loops, for the singularity test and for evaluating an edge's start. Their
// projections use the larger of the vertex or edge tolerance and the caller's.
constexpr double kPointTolerance = 5e-9;

uint32_t Trace(uint32_t status, int32_t line) { return QmTopoTrace(status, kSource, line); }

// The empty default domain (1, 0, -1, 0).
QmgDomain EmptyDomain() { return QmgDomain(); }

// Drops z, so the box must already lie in parameter space. An empty box gives the empty domain
// instead of having its bounds copied.
QmgDomain DomainOf(const QmgBox& box) {
  if (box.IsEmpty()) return EmptyDomain();
  return QmgDomain(box.m_min.m_dX, box.m_min.m_dY, box.m_max.m_dX, box.m_max.m_dY);
}

// The result is flat at z = 0, as are the points added to the UV boxes, so the two can be merged.
QmgBox BoxOf(const QmgDomain& d) {
  if (d.IsEmpty()) return QmgBox();
  return QmgBox(d.m_min.m_dX, d.m_min.m_dY, 0.0, d.m_max.m_dX, d.m_max.m_dY, 0.0);
}

// The first point replaces both corners. Taking min and max against the inverted bounds of an
// empty domain would leave those bounds in the result.
void ExtendDomain(QmgDomain& d, const QmgVector2d& p) {
  if (d.IsEmpty()) {
    d.m_min = d.m_max = p;
    return;
  }
  d.m_min.m_dX = std::min(d.m_min.m_dX, p.m_dX);
  d.m_min.m_dY = std::min(d.m_min.m_dY, p.m_dY);
  d.m_max.m_dX = std::max(d.m_max.m_dX, p.m_dX);
  d.m_max.m_dY = std::max(d.m_max.m_dY, p.m_dY);
}

// Relative to the larger magnitude, with a floor of 1e-12 near zero: for 999 and 999 it is 1e-9.
double Epsilon(double x, double y) { return (std::max(std::fabs(x), std::fabs(y)) + 1.0) * 1e-12; }

// Opens the range [lo, hi] of one direction to the surface's bound at its
// low end (towardLow) or at its high end; when the other direction is
// periodic and the range already reaches that bound, the range is opened
// to the opposite bound instead.
void OpenToBound(double& lo, double& hi, double surfaceLo, double surfaceHi, bool towardLow, bool periodic) {
  // With surface bounds [0, 6] and towardLow, [1, 2] becomes [0, 2]. If the other direction is
  // periodic, [0, 2] already touches the low bound and becomes [0, 6], because moving lo would
  // change nothing.
  if (towardLow) {
    if (periodic && std::fabs(lo - surfaceLo) < Epsilon(lo, surfaceLo))
      hi = surfaceHi;
    else
      lo = surfaceLo;
  } else {
    if (periodic && std::fabs(hi - surfaceHi) < Epsilon(hi, surfaceHi))
      lo = surfaceLo;
    else
      hi = surfaceHi;
  }
}

// Candidate values of one direction of a curve box (AddCurveBoxToPeriodicUVBox).
std::vector<double> Candidates(bool periodic, double cmin, double cmax, double smin, double smax, bool& cross) {
  std::vector<double> values;
  if (!periodic) {
    values.push_back(cmin);
    if (cmax != cmin) values.push_back(cmax);
    return values;
  }
  const double period = smax - smin;
  double a = cmin, b = cmax;
  // Snapping comes before the floor below. Without it a start a rounding error under smin would
  // count as lying in the previous period and yield the whole period.
  if (std::fabs(a - smin) < Epsilon(a, smin)) a = smin;
  if (std::fabs(b - smax) < Epsilon(b, smax)) b = smax;
  // The offset of the period in which the curve starts; 0 means the base period. A period that is
  // not positive also gives 0, which avoids the division.
  const double k = period > 0.0 ? std::floor((a - smin) / period) * period : 0.0;
  auto add = [&values](double v) {
    // Drops exact duplicates, such as a curve that starts at smin. The list never holds more than
    // three values, so a linear search is enough.
    if (std::find(values.begin(), values.end(), v) == values.end()) values.push_back(v);
  };
  if (k == 0.0) {
    // The curve starts and ends in the base period, so its range is taken as it is.
    if (b <= smax) {
      add(a);
      add(b);
    } else {
      // The curve leaves through the high end and comes back in at the low end, so both bounds are
      // needed and the range grows to the whole period.
      add(a);
      add(smin);
      add(smax);
      cross = true;
    }
  } else {
    add(smin);
    add(smax);
    cross = true;
  }
  return values;
}

// The UV point of a point in space: the first projection on the surface.
// 0 with found set when a solution exists.
uint32_t ProjectOnSurface(const QmgSurface& surface, const QmgVector3d& point, double tolerance, bool& found,
                          QmgVector2d& uv) {
  // A status of 0 does not mean that uv was set: the projection may succeed with no solutions.
  // Callers must test found as well, and uv keeps its old value when found is false.
  found = false;
  QmgArray<QmgSurfacePointResult> results;
  uint32_t status = surface.ProjectPoint(point, true, nullptr, &tolerance, 0, &results);
  if (status == 0 && results.Count() != 0) {
    uv = QmgVector2d(results[0].m_dU, results[0].m_dV);
    found = true;
  }
  results.Clear();
  return status;
}

// Whether the surface degenerates at (u, v), and the direction in which a
// point loop there cuts the face's domain (true: in v, where the u iso line
// collapses to the point).
uint32_t Singularity(const QmgSurface& surface, const QmgVector2d& uv, double tolerance, bool& singular,
                     bool& inV) {
  // Starts at a value that names no direction, so inV is false unless the surface reports
  // direction 0.
  int collapsing = -1;
  singular = false;
  uint32_t status = surface.GetSingularity(uv, tolerance, &singular, &collapsing);
  inV = collapsing == 0;
  return status;
}

}  // namespace

uint32_t AddCurveBoxToPeriodicUVBox(bool periodicU, bool periodicV, const QmgDomain& s, const QmgBox& c, QmgBox& a,
                                    bool& crossU, bool& crossV) {
  crossU = false;
  crossV = false;
  // A loop box built only by this function stays inside s in its periodic directions. A curve box
  // that it contains therefore cannot cross a seam, and leaving both flags false is right.
  if (a.IsValid() && c.m_min.m_dX >= a.m_min.m_dX && c.m_max.m_dX <= a.m_max.m_dX &&
      c.m_min.m_dY >= a.m_min.m_dY && c.m_max.m_dY <= a.m_max.m_dY && c.m_min.m_dZ >= a.m_min.m_dZ &&
      c.m_max.m_dZ <= a.m_max.m_dZ)
    return 0;
  std::vector<double> us = Candidates(periodicU, c.m_min.m_dX, c.m_max.m_dX, s.m_min.m_dX, s.m_max.m_dX, crossU);
  std::vector<double> vs = Candidates(periodicV, c.m_min.m_dY, c.m_max.m_dY, s.m_min.m_dY, s.m_max.m_dY, crossV);
  // Each pairing of a u and a v candidate is added as a corner, so a seam crossed in one direction
  // widens only that direction.
  for (double u : us)
    for (double v : vs) QmExtendBox(a, QmgVector3d(u, v, 0.0));
  return 0;
}

// Works with two boxes. Co-edges with a UV curve go straight into uvBox; for the others the 3D
// boxes of their edge curves are gathered in box3d, which is mapped into parameter space once,
// after the loop, and then merged. A loop without co-edges gives an empty domain and status 0.
uint32_t ComputePlainLoopUVBox(const QmFace& face, const QmLoop& loop, bool periodicU, double tolerance,
                               bool periodicV, QmgDomain& out) {
  const QmgSurface* surface = face.GetSurface();
  if (surface == nullptr) return Trace(kQmTopoRefused, __LINE__);
  const QmgDomain s = surface->GetDomain();
  QmgBox uvBox, box3d;
  bool lacking = false;
  for (uint32_t i = 0; i < loop.GetCoEdgeCount(); ++i) {
    const QmCoEdge* coEdge = loop.GetCoEdge(i);
    if (coEdge == nullptr) ThrowStrongAssertFailed();
    if (const QmgCurve* uv = coEdge->GetUVCurve()) {
      QmgInterval interval = uv->GetInterval();
      QmgBox box;
      uint32_t status = uv->ComputeBox(&interval, &box);
      if (status != 0) return Trace(status, __LINE__);
      // Without a periodic direction there is nothing to fold, so the boxes are merged as they
      // are, even where they reach beyond the surface's domain.
      if (!periodicU && !periodicV) {
        QmMergeBox(uvBox, box);
      } else {
        bool cu = false, cv = false;
        status = AddCurveBoxToPeriodicUVBox(periodicU, periodicV, s, box, uvBox, cu, cv);
        if (status != 0) return Trace(status, __LINE__);
      }
      continue;
    }
    QmCstPtr<QmgCurve> curve;
    coEdge->GetEdgeCurve(curve);
    if (!curve) return Trace(kQmTopoRefused, __LINE__);
    QmgInterval interval = coEdge->GetEdge()->GetInterval();
    QmgBox box;
    uint32_t status = curve->ComputeBox(&interval, &box);
    if (status != 0) return Trace(status, __LINE__);
    QmMergeBox(box3d, box);
    lacking = true;
  }
  if (lacking && box3d.IsValid()) {
    const double t = std::max(face.GetTolerance(), tolerance);
    const QmgSurface* target = surface;
    QmgBox b = box3d;
    // An offset of an extrusion or revolution surface is mapped through its basis. An offset point
    // lies at the offset distance from its basis point, so the box is grown by that distance on
    // all sides: x from 0 to 10 with distance -2 becomes -2 to 12.
    if (surface->GetType() == kQmgTypeOffsetSurface) {
      const auto* offset = static_cast<const QmgOffsetSurface*>(surface);
      const QmgSurface* basis = offset->GetBasisSurface();
      if (basis != nullptr &&
          (basis->GetType() == kQmgTypeExtrusionSurface || basis->GetType() == kQmgTypeRevolutionSurface)) {
        const double d = std::fabs(offset->GetOffsetDistance());
        target = basis;
        b.m_min = b.m_min - QmgVector3d(d, d, d);
        b.m_max = b.m_max + QmgVector3d(d, d, d);
      }
    }
    QmgBox mapped;
    // Extrusion surfaces map the whole box in one call. Other kinds map the eight corners, and the
    // UV points found span the result.
    if (target->GetType() == kQmgTypeExtrusionSurface) {
      QmgDomain d;
      uint32_t status = target->ComputeUVBoxOfBox(b, t, &d);
      if (status != 0) return Trace(status, __LINE__);
      mapped = BoxOf(d);
    } else {
      for (int corner = 0; corner < 8; ++corner) {
        // The bits of corner choose between minimum and maximum for x, y and z: corner 5 (binary
        // 101) is maximum x, minimum y, maximum z.
        QmgVector3d p((corner & 1) ? b.m_max.m_dX : b.m_min.m_dX, (corner & 2) ? b.m_max.m_dY : b.m_min.m_dY,
                      (corner & 4) ? b.m_max.m_dZ : b.m_min.m_dZ);
        QmgVector2d uv;
        bool found = false;
        if (target->GetType() == kQmgTypeRevolutionSurface) {
          double tt = t;
          // On a revolution surface a corner that cannot be mapped is merely skipped. On the
          // remaining kinds a corner without a solution is skipped too, but a projection that
          // fails ends the whole computation.
          found = target->GetUVOfPoint(p, &tt, &uv) == 0;
        } else {
          uint32_t status = ProjectOnSurface(*target, p, t, found, uv);
          if (status != 0) return Trace(kQmTopoRefused, __LINE__);
        }
        if (found) QmExtendBox(mapped, QmgVector3d(uv.m_dX, uv.m_dY, 0.0));
      }
    }
    QmMergeBox(uvBox, mapped);
  }
  out = DomainOf(uvBox);
  return 0;
}

// Sorts the loop into one of three cases: closed in parameter space (single set, only extended
// filled), open but meeting at one singular point (both boxes equal), or wrapping around a period
// (own is the curves' box, extended is that box opened to the side of the face). One path returns
// 0 without setting extended, own or single, so the caller must initialise them.
uint32_t ComputeWrappingLoopUVBoxes(QmTopoContext& context, const QmFace& face, const QmLoop& loop,
                                    double tolerance, const double* uPeriod, const double* vPeriod,
                                    QmgDomain& extended, QmgDomain& own, bool& single, bool& crossU, bool& crossV) {
  crossU = false;
  crossV = false;
  const QmgSurface* surface = face.GetSurface();
  if (surface == nullptr) return Trace(kQmTopoMissing, __LINE__);
  const QmgDomain s = surface->GetDomain();
  const bool periodGiven = uPeriod != nullptr || vPeriod != nullptr;
  QmgBox l;
  for (uint32_t i = 0; i < loop.GetCoEdgeCount(); ++i) {
    const QmCoEdge* coEdge = loop.GetCoEdge(i);
    if (coEdge == nullptr) ThrowStrongAssertFailed();
    const QmgCurve* uv = coEdge->GetUVCurve();
    if (uv == nullptr) return Trace(kQmTopoMissing, __LINE__);
    QmgInterval interval = uv->GetInterval();
    QmgBox box;
    uint32_t status = uv->ComputeBox(&interval, &box);
    if (status != 0) return Trace(status, __LINE__);
    // Without a period no folding takes place, the crossing flags stay false and the closure check
    // below is skipped, so the loop counts as closed.
    if (!periodGiven) {
      QmMergeBox(l, box);
    } else {
      bool cu = false, cv = false;
      status = AddCurveBoxToPeriodicUVBox(uPeriod != nullptr, vPeriod != nullptr, s, box, l, cu, cv);
      if (status != 0) return Trace(status, __LINE__);
      crossU = crossU || cu;
      crossV = crossV || cv;
    }
  }
  bool closed = true, shiftedInU = false;
  QmgVector2d a, b;
  if (periodGiven) {
    uint32_t status = loop.CheckUVClosure(closed, uPeriod, vPeriod, &shiftedInU, &a, &b);
    if (status != 0) return Trace(status, __LINE__);
  }
  if (closed) {
    // Returns success with the boxes and single untouched. ComputeUVDomain starts them as empty
    // and false, so such a loop joins its pairs as two empty boxes.
    if (context.IsNoSplit() &&
        (surface->TestWithTolerance(true, tolerance) || surface->TestWithTolerance(false, tolerance)))
      return 0;
    extended = DomainOf(l);
    single = true;
    return 0;
  }
  // Open in parameter space: both ends at one singular place (an apex, a
  // pole) of the same kind.
  bool singularA = false, singularB = false, inVA = false, inVB = false;
  uint32_t status = Singularity(*surface, a, tolerance, singularA, inVA);
  if (status != 0) return Trace(status, __LINE__);
  status = Singularity(*surface, b, tolerance, singularB, inVB);
  if (status != 0) return Trace(status, __LINE__);
  // The ends may differ in UV and still be one point in space, such as a pole reached at two
  // values of u. The distance in space decides; if either evaluation fails, the loop is treated as
  // wrapping.
  if (singularA && singularB && inVA == inVB) {
    QmgVector3d pa, pb;
    if (surface->Evaluate(a, &pa) == 0 && surface->Evaluate(b, &pb) == 0 &&
        std::sqrt((pa - pb).SquaredLength()) <= tolerance) {
      extended = own = DomainOf(l);
      single = false;
      return 0;
    }
  }
  // The loop wraps around a period: the face lies on one side of it.
  const uint8_t o = loop.GetOrientation();
  // The orientation chooses the side of the loop on which the face lies. The value 2 gives no side
  // here and ends with status 4.
  if (o == 2) return Trace(4, __LINE__);
  own = DomainOf(l);
  double du = 0.0, dv = 0.0;
  for (uint32_t i = 0; i < loop.GetCoEdgeCount(); ++i) {
    const QmCoEdge* coEdge = loop.GetCoEdge(i);
    QmgVector2d start, end;
    status = coEdge->GetUVStartPoint(start);
    if (status == 0) status = coEdge->GetUVEndPoint(end);
    if (status != 0) return Trace(status, __LINE__);
    // Only the steps inside co-edges are summed, not the jumps between them. With a u period of 6,
    // steps from 0 to 3 and from 3 to 6 add up to 6, although the next co-edge starts at 0 again;
    // the sign gives the running direction.
    du += end.m_dX - start.m_dX;
    dv += end.m_dY - start.m_dY;
  }
  QmgDomain r = DomainOf(l);
  if (r.IsEmpty()) return Trace(kQmTopoRefused, __LINE__);
  // The loop runs along v, so the box is opened in u. With a nonzero orientation the face lies to
  // the left of the running direction: a positive dv opens toward low u.
  if (!shiftedInU) {
    const bool side = o != 0 ? dv > 0.0 : dv <= 0.0;
    OpenToBound(r.m_min.m_dX, r.m_max.m_dX, s.m_min.m_dX, s.m_max.m_dX, side, vPeriod != nullptr);
  } else {
    const bool side = o != 0 ? du > 0.0 : du <= 0.0;
    // The loop runs along u, and left of a positive du is high v, hence the negated side. With a v
    // range of [0, 5] and the loop at v = 2, a nonzero orientation and positive du give [2, 5];
    // orientation 0 gives [0, 2].
    OpenToBound(r.m_min.m_dY, r.m_max.m_dY, s.m_min.m_dY, s.m_max.m_dY, !side, uPeriod != nullptr);
  }
  // Curves can reach beyond the surface in a direction that was not folded. std::clamp requires
  // the surface's minimum not to exceed its maximum.
  r.m_min.m_dX = std::clamp(r.m_min.m_dX, s.m_min.m_dX, s.m_max.m_dX);
  r.m_max.m_dX = std::clamp(r.m_max.m_dX, s.m_min.m_dX, s.m_max.m_dX);
  r.m_min.m_dY = std::clamp(r.m_min.m_dY, s.m_min.m_dY, s.m_max.m_dY);
  r.m_max.m_dY = std::clamp(r.m_max.m_dY, s.m_min.m_dY, s.m_max.m_dY);
  extended = r;
  single = false;
  return 0;
}

// Projects the vertex, finds a reference point on another loop, then cuts the face's stored domain
// at the vertex and keeps the side of the reference. cut is extended, not replaced, so it must
// arrive empty.
uint32_t ComputePointLoopUVBoxes(const QmFace& face, const QmLoop& loop, double tolerance, QmgDomain& cut,
                                 QmgDomain& vertexBox) {
  const QmgSurface* surface = face.GetSurface();
  if (surface == nullptr) return Trace(kQmTopoRefused, __LINE__);
  if (loop.GetCoEdgeCount() == 0) return Trace(kQmTopoRefused, __LINE__);
  const QmCoEdge* first = loop.GetCoEdge(0);
  const QmEdge* edge = first != nullptr ? first->GetEdge() : nullptr;
  const QmVertex* vertex = edge != nullptr ? edge->GetStartVertex() : nullptr;
  if (vertex == nullptr) return Trace(kQmTopoRefused, __LINE__);
  double t = std::max(vertex->GetTolerance(), tolerance);
  QmgVector3d point;
  vertex->GetPoint(point);
  QmgArray<QmgSurfacePointResult> results;
  uint32_t status = surface->ProjectPoint(point, true, nullptr, &t, 0, &results);
  if (status != 0 || results.Count() == 0) {
    results.Clear();
    return Trace(kQmTopoRefused, __LINE__);
  }
  QmgDomain p;
  bool inV = false;
  for (uint32_t i = 0; i < results.Count(); ++i) {
    QmgVector2d uv(results[i].m_dU, results[i].m_dV);
    bool singular = false, thisInV = false;
    status = Singularity(*surface, uv, kPointTolerance, singular, thisInV);
    // One point in space can have several UV solutions, and p becomes their box. All must agree on
    // the cutting direction, since only one cut is made.
    if (status != 0 || (i != 0 && thisInV != inV)) {
      results.Clear();
      return Trace(kQmTopoRefused, __LINE__);
    }
    inV = thisInV;
    ExtendDomain(p, uv);
  }
  results.Clear();

  // A reference point on another loop tells on which side of the vertex
  // the face lies.
  bool haveReference = false;
  QmgVector2d r;
  for (uint32_t li = 0; li < face.GetNumberOfLoops() && !haveReference; ++li) {
    const QmLoop* other = face.GetLoop(li);
    if (other == nullptr) ThrowStrongAssertFailed();
    // Compared by address, so loop must be the face's own object; a copy would be taken for
    // another loop and could supply its own vertex as the reference.
    if (other == &loop) continue;
    for (uint32_t ci = 0; ci < other->GetCoEdgeCount() && !haveReference; ++ci) {
      const QmCoEdge* coEdge = other->GetCoEdge(ci);
      if (coEdge == nullptr) ThrowStrongAssertFailed();
      // A UV start point is used directly, with no projection. If it cannot be read, the search
      // goes on with the next co-edge.
      if (coEdge->GetUVCurve() != nullptr) {
        haveReference = coEdge->GetUVStartPoint(r) == 0;
        continue;
      }
      const QmEdge* e = coEdge->GetEdge();
      if (e == nullptr) continue;
      QmgVector3d q;
      double qt = tolerance;
      // Without a UV curve the edge's start vertex is projected, or the curve's start if the edge
      // has no vertex. The tolerance comes from whichever supplied the point.
      if (const QmVertex* start = e->GetStartVertex()) {
        start->GetPoint(q);
        qt = std::max(start->GetTolerance(), tolerance);
      } else if (const QmgCurve* curve = e->GetCurve()) {
        if (curve->EvaluatePoint(e->GetInterval().m_dMin, &q, kPointTolerance) != 0) continue;
        qt = std::max(e->GetTolerance(), tolerance);
      } else {
        return Trace(kQmTopoMissing, __LINE__);
      }
      bool found = false;
      if (ProjectOnSurface(*surface, q, qt, found, r) == 0 && found) haveReference = true;
    }
  }
  // A face whose only loop is the point loop ends here, because nothing tells the two sides apart.
  if (!haveReference) return Trace(kQmTopoRefused, __LINE__);

  QmgDomain f;
  face.GetUVDomain(f);
  QmgVector2d c0, c1;
  if (!inV) {
    // With the vertex at u = 0 and a stored u range of [-5, 10], a reference at u = 3 gives [0,
    // 10] and one at u = -3 gives [-5, 0]. The v range stays the stored one.
    if (p.m_min.m_dX <= r.m_dX) {
      c0 = QmgVector2d(p.m_min.m_dX, f.m_min.m_dY);
      c1 = QmgVector2d(f.m_max.m_dX, f.m_max.m_dY);
    } else {
      c0 = QmgVector2d(f.m_min.m_dX, f.m_min.m_dY);
      c1 = QmgVector2d(p.m_max.m_dX, f.m_max.m_dY);
    }
  } else {
    if (p.m_min.m_dY <= r.m_dY) {
      c0 = QmgVector2d(f.m_min.m_dX, p.m_min.m_dY);
      c1 = QmgVector2d(f.m_max.m_dX, f.m_max.m_dY);
    } else {
      c0 = QmgVector2d(f.m_min.m_dX, f.m_min.m_dY);
      c1 = QmgVector2d(f.m_max.m_dX, p.m_max.m_dY);
    }
  }
  ExtendDomain(cut, c0);
  ExtendDomain(cut, c1);
  vertexBox = p;
  return 0;
}

// Combines the loops' boxes in two groups, single boxes and pairs, then adds margins and, if
// intersect is set, narrows the result to the stored domain. With intersect false the result may
// reach beyond the stored domain.
uint32_t QmFace::ComputeUVDomain(QmTopoContext& context, bool noMargin, QmgDomain& out, bool intersect) {
  QmgSurface* surface = GetSurface();
  // 1. The directions that can be computed.
  const bool allUV = HasAllUVCurves(false);
  bool computeU = true, computeV = true;
  if (!allUV) {
    static constexpr uint32_t kTrimmedKinds[] = {kQmgTypeBlendXt, kQmgTypeTorus, kQmgTypeOffsetSurface,
                                                 kQmgTypePlane};
    auto* trimmed = FaceGeometryServices().computeTrimmedDomain;
    if (surface != nullptr && trimmed != nullptr) {
      for (uint32_t kind : kTrimmedKinds) {
        if (!surface->IsKindOf(kind)) continue;
        // An accepted answer is returned as the tool set it, with no margin and no intersection,
        // whatever noMargin and intersect say. Any other answer, including that of an unregistered
        // entry, moves on to the next kind.
        if (trimmed(kind, kind == kQmgTypePlane ? nullptr : &context, *this, out) == kQmTrimmedDomainSet) return 0;
      }
    }
    if (surface == nullptr) return Trace(kQmTopoRefused, __LINE__);
    // When UV curves are missing, only the directions reported here are computed; the other keeps
    // its stored range. With neither there is nothing to compute.
    surface->GetLinearDirections(&computeU, &computeV);
    if (!computeU && !computeV) return Trace(kQmTopoRefused, __LINE__);
  }
  if (surface == nullptr) return Trace(kQmTopoRefused, __LINE__);

  // 2. Tolerance, surface domain and periods.
  const double t = context.GetTolerance();
  const QmgDomain s = surface->GetDomain();
  // Periodic folding depends on the context as well as the surface. If it is off, null periods are
  // passed on and loops with UV curves count as closed.
  const bool periodicU = context.IsNoClamp() && surface->IsPeriodic(true);
  const bool periodicV = context.IsNoClamp() && surface->IsPeriodic(false);
  const double pu = s.m_max.m_dX - s.m_min.m_dX, pv = s.m_max.m_dY - s.m_min.m_dY;

  // 3. The boxes of the loops.
  QmgDomain acc;
  bool haveSingle = false, plainSeen = false, crossU = false, crossV = false;
  std::vector<QmgDomain> owns, extendeds;
  for (uint32_t i = 0; i < m_aLoops.m_uiCount; ++i) {
    const QmLoop* loop = m_aLoops.m_pData[i].Get();
    if (loop == nullptr) ThrowStrongAssertFailed();
    QmgDomain l1, l2;
    bool single = false;
    uint32_t status = 0;
    if (loop->IsVertexLoop()) {
      // single stays false for a point loop, so its cut domain and vertex box are handled as a
      // pair, like the boxes of a wrapping loop.
      status = ComputePointLoopUVBoxes(*this, *loop, t, l1, l2);
    } else if (loop->HasUVCurves()) {
      bool cu = false, cv = false;
      status = ComputeWrappingLoopUVBoxes(context, *this, *loop, t, periodicU ? &pu : nullptr,
                                          periodicV ? &pv : nullptr, l1, l2, single, cu, cv);
      crossU = crossU || cu;
      crossV = crossV || cv;
    } else {
      status = ComputePlainLoopUVBox(*this, *loop, periodicU, t, periodicV, l1);
      single = true;
      plainSeen = true;
    }
    if (status != 0) return Trace(status, __LINE__);
    if (single) {
      if (!haveSingle) {
        acc = l1;
        haveSingle = true;
      } else {
        MergeUVDomain(acc, l1);
      }
    } else {
      owns.push_back(l2);
      extendeds.push_back(l1);
    }
  }

  // 4. The pairs of boxes.
  if (!owns.empty()) {
    QmgDomain r;
    // One loop that lacks UV curves is enough to switch from intersecting the extended boxes to
    // uniting the own boxes.
    if (plainSeen) {
      r = owns[0];
      for (size_t i = 1; i < owns.size(); ++i) {
        if (!r.IsEmpty()) {
          if (!owns[i].IsEmpty()) MergeUVDomain(r, owns[i]);
        } else {
          r = owns[i].IsEmpty() ? EmptyDomain() : owns[i];
        }
      }
    } else {
      // Each extended box is open on the side of the face, so their intersection is the region
      // between the loops: v ranges [2, 10] and [0, 5] leave [2, 5].
      r = s;
      for (size_t i = 0; i < extendeds.size(); ++i) {
        const QmgDomain& e = extendeds[i];
        if (!r.IsEmpty() && !e.IsEmpty()) {
          r = QmgDomain(std::max(r.m_min.m_dX, e.m_min.m_dX), std::max(r.m_min.m_dY, e.m_min.m_dY),
                        std::min(r.m_max.m_dX, e.m_max.m_dX), std::min(r.m_max.m_dY, e.m_max.m_dY));
        } else {
          r = EmptyDomain();
        }
        // In a crossed direction the loop's whole extended range is put back, since the
        // intersection may have cut away part of it. The flags are gathered over all loops, so
        // this applies to each pair once any loop has crossed.
        if (crossU || crossV) {
          QmgDomain tbox(crossU ? e.m_min.m_dX : r.m_min.m_dX, crossV ? e.m_min.m_dY : r.m_min.m_dY,
                         crossU ? e.m_max.m_dX : r.m_max.m_dX, crossV ? e.m_max.m_dY : r.m_max.m_dY);
          if (tbox.IsEmpty())
            r = EmptyDomain();
          else if (r.IsEmpty())
            r = tbox;
          else
            MergeUVDomain(r, tbox);
        }
      }
    }
    if (!haveSingle) {
      acc = r;
      haveSingle = true;
    } else {
      MergeUVDomain(acc, r);
    }
  }

  // 5. The accumulated domain and the face's current one.
  if (!haveSingle || acc.IsEmpty()) return Trace(kQmTopoRefused, __LINE__);
  // A face across a seam reaches both ends of that period.
  if (allUV)
    for (const bool u : {true, false})
      if (FaceLiesAcrossSeam(*this, u)) {
        (u ? acc.m_min.m_dX : acc.m_min.m_dY) = u ? s.m_min.m_dX : s.m_min.m_dY;
        (u ? acc.m_max.m_dX : acc.m_max.m_dY) = u ? s.m_max.m_dX : s.m_max.m_dY;
      }
  const QmgDomain d = acc;
  QmgDomain f;
  GetUVDomain(f);

  // 6. The parameter at which a cone ends in its apex.
  bool haveLimit = false, limitInU = false;
  double limit = 0.0;
  // Stays false for other surface kinds and when the call fails; the margins are then not limited.
  if (surface->GetType() == kQmgTypeCone) haveLimit = surface->GetLimitParameter(&limitInU, &limit) == 0;

  // 7. Margins in the computed directions.
  QmgDomain result = f;
  for (int dir = 0; dir < 2; ++dir) {
    if (!(dir == 0 ? computeU : computeV)) continue;
    const double lo = dir == 0 ? d.m_min.m_dX : d.m_min.m_dY;
    const double hi = dir == 0 ? d.m_max.m_dX : d.m_max.m_dY;
    // Boxes from UV curves need only a rounding margin. Boxes mapped from space are rougher and
    // get a tenth of their width on each side: [2, 4] becomes [1.8, 4.2].
    double m = allUV ? std::fabs(hi - lo) * 1e-12 : std::fabs(hi - lo) / 10.0;
    if (noMargin) m = 0.0;
    double lo2 = lo - m, hi2 = hi + m;
    if (haveLimit && limitInU == (dir == 0)) {
      // The margin must not carry the range past the apex. With the apex at 0, lo = 0.1 and m =
      // 0.2 the low end becomes 0 instead of -0.1. A range that already spans the apex is left as
      // it is.
      if (lo >= limit && limit > lo - m) lo2 = limit;
      if (hi <= limit && limit < hi + m) hi2 = limit;
    }
    const double flo = dir == 0 ? f.m_min.m_dX : f.m_min.m_dY;
    const double fhi = dir == 0 ? f.m_max.m_dX : f.m_max.m_dY;
    if (intersect) {
      lo2 = std::max(flo, lo2);
      hi2 = std::min(fhi, hi2);
    }
    if (dir == 0) {
      result.m_min.m_dX = lo2;
      result.m_max.m_dX = hi2;
    } else {
      result.m_min.m_dY = lo2;
      result.m_max.m_dY = hi2;
    }
  }

  // 8, 9. Stored as it is, or narrowed to the face's current domain.
  if (!intersect) {
    out = result;
    return 0;
  }
  IntersectUVDomain(result, f);
  // Written as negated comparisons so that a NaN width is refused too. A range narrower than 1e-12
  // in either direction is refused, and out is left unwritten.
  if (!(result.m_max.m_dX - result.m_min.m_dX >= 1e-12) || !(result.m_max.m_dY - result.m_min.m_dY >= 1e-12))
    return Trace(kQmTopoRefused, __LINE__);
  out = result;
  return 0;
}

bool WidenUVDomainToLoops(QmFace& face, QmTopoContext& context, QmgDomain& domain) {
  const QmgSurface* surface = face.GetSurface();
  if (surface == nullptr || domain.IsEmpty() || !face.HasAllUVCurves(false)) return false;
  QmgDomain loops;
  // No margin, so that the domain grows only to the curves themselves, and no intersection,
  // because a result cut to the stored domain could not show that the loops reach beyond it. A
  // failure is reported only as false.
  if (face.ComputeUVDomain(context, true, loops, false) != 0 || loops.IsEmpty()) return false;
  const QmgDomain s = surface->GetDomain();
  bool grown = false;
  for (const bool u : {true, false}) {
    // In a periodic direction the loops' range may be folded or span the whole period, so it does
    // not show that the stored range is too short.
    if (surface->IsPeriodicInDirection(u)) continue;
    double& lo = u ? domain.m_min.m_dX : domain.m_min.m_dY;
    double& hi = u ? domain.m_max.m_dX : domain.m_max.m_dY;
    // The surface's bounds, where it has them (+-12345 marks none).
    const double sLow = u ? s.m_min.m_dX : s.m_min.m_dY, sHigh = u ? s.m_max.m_dX : s.m_max.m_dY;
    const double loopsLow = u ? loops.m_min.m_dX : loops.m_min.m_dY;
    const double loopsHigh = u ? loops.m_max.m_dX : loops.m_max.m_dY;
    // The loops' range is cut to a real bound, but not to the marker for no bound, which is no
    // limit. With the surface at [0, 10], the domain at [1, 4] and the loops at [0.5, 12], the
    // result is [0.5, 10].
    const double low = sLow == -kQmgUnboundedParameter ? loopsLow : std::max(loopsLow, sLow);
    const double high = sHigh == kQmgUnboundedParameter ? loopsHigh : std::min(loopsHigh, sHigh);
    // lo and hi refer into domain, so it is changed in place, and only outward.
    if (low < lo) lo = low, grown = true;
    if (high > hi) hi = high, grown = true;
  }
  return grown;
}

// Asks for the result narrowed to the stored domain, so except where a trimmed-domain tool
// answers, repeated calls can shrink the domain but not enlarge it. If the computation fails,
// nothing is stored.
uint32_t QmFace::UpdateUVDomain(QmTopoContext& context, bool noMargin) {
  QmgDomain domain;
  uint32_t status = ComputeUVDomain(context, noMargin, domain, true);
  if (status != 0) return status;
  return SetUVDomain(domain);
}
