#include "tessellation/tessinside/QmFaceParameterDomains.h"

#include <cmath>

#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgSurfaceAnalyser.h"
#include "tessellation/QmFaceLoopWinding.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/QmSurfaceClosureTable.h"
#include "tessellation/tessellationi/QmTessellationState.h"
#include "tessellation/delaunay2/LoopParameterUnwrap.h"
#include "tessellation/tessellationi/QmParameterLineTessellation.h"
#include "tessellation/tessinside/QmFaceRecordLoops.h"
#include "tessellation/tessinside/QmInteriorWorkStore.h"
#include "tessellation/tessnogaps/CurveMatchesIsoRange.h"
#include "tessellation/triangle/AnalyseSurfaceBorders.h"

namespace {

constexpr double kClampMargin = 1e-6;

void Extend(QmgDomain& box, double u, double v) {
  if (box.IsEmpty()) {
    box = QmgDomain(u, v, u, v);
    return;
  }
  if (u < box.m_min.m_dX) box.m_min.m_dX = u;
  if (v < box.m_min.m_dY) box.m_min.m_dY = v;
  if (u > box.m_max.m_dX) box.m_max.m_dX = u;
  if (v > box.m_max.m_dY) box.m_max.m_dY = v;
}

// Calls f(u, v) for every UV entry of every stripe of the loop except the
// last entry of each stripe.
template <class F>
void ForEachLoopUV(const QmArrayOfStripes& loop, F&& f) {
  for (uint32_t s = 0; s < loop.GetCount(); ++s) {
    const QmTArray<double>& uv = loop.GetStripe(s).m_aParameters;
    const uint32_t points = uv.GetCount() / 2;
    for (uint32_t k = 0; k + 1 < points; ++k) f(uv[2 * k], uv[2 * k + 1]);
  }
}

void ClampToSurface(QmgDomain& box, const QmgDomain& s) {
  if (box.m_min.m_dX < s.m_min.m_dX - kClampMargin) box.m_min.m_dX = s.m_min.m_dX;
  if (box.m_min.m_dY < s.m_min.m_dY - kClampMargin) box.m_min.m_dY = s.m_min.m_dY;
  if (box.m_max.m_dX > s.m_max.m_dX + kClampMargin) box.m_max.m_dX = s.m_max.m_dX;
  if (box.m_max.m_dY > s.m_max.m_dY + kClampMargin) box.m_max.m_dY = s.m_max.m_dY;
}

// The face tolerance the driver stores in the record (its second value);
// a record without one uses the loop tolerance of 1e-6.
double FaceTolerance(const QmSolidFaceTessData& face) {
  return face.m_aParamBox[1] > 0.0 ? face.m_aParamBox[1] : 1e-6;
}

// A face on a surface closed in a direction that it does not go round may
// have its loop parameters written on either copy of the seam (a torus
// face whose edge on the seam circle carries the period's end, its other
// edges the start): the box of the parameters as written then spans the
// whole period, and a grid over it is a period's worth of rows of which
// the face holds a few, and tells the triangulation that the face's cells
// are that many times finer than they are. Along each such direction the
// box becomes the extent of the loops followed point by point the short
// way round (as the triangulation takes them), brought onto the surface's
// own range where it fits there, when that is narrower than as written.
void KeepToUnwrappedExtent(const QmSolidFaceTessData& face, const QmgSurface& surface, const QmgDomain& s,
                           QmgDomain& box) {
  if (box.IsEmpty()) return;
  const double tolerance = face.m_aParamBox[0] > 0.0 ? face.m_aParamBox[0] : 0.0;
  double period[2] = {0.0, 0.0};
  const double spans[2] = {s.m_max.m_dX - s.m_min.m_dX, s.m_max.m_dY - s.m_min.m_dY};
  for (int a = 0; a < 2; ++a) {
    const bool closed = QmSurfaceClosureTable::IsClosed(surface, a == 0);
    if (closed && std::isfinite(spans[a]) && spans[a] > 0.0 && !FaceGoesRoundSeam(face, surface, a, closed, tolerance))
      period[a] = spans[a];
  }
  if (period[0] == 0.0 && period[1] == 0.0) return;
  const QmgSurfaceAnalyser analyser(&surface, tolerance);
  qmdelaunay::LoopParameterUnwrap unwrap(face.m_aLoops, period, [&analyser](const double uv[2]) {
    return analyser.GetStatus() == 0 && !analyser.IsRegularParameter(QmgVector2d(uv[0], uv[1]));
  });
  if (!unwrap.IsActive()) return;
  QmgDomain followed;
  for (uint32_t l = 0; l < face.m_aLoops.m_uiCount; ++l) {
    if (face.m_aLoops.m_pData[l].Get() == nullptr) continue;
    unwrap.StartLoop(l);
    ForEachLoopUV(GetStripeSet(face.m_aLoops, l), [&](double u, double v) {
      double uv[2] = {u, v};
      unwrap.NextLoopPoint(uv);
      Extend(followed, uv[0], uv[1]);
    });
  }
  if (followed.IsEmpty()) return;
  for (int a = 0; a < 2; ++a) {
    if (period[a] == 0.0) continue;
    double lo = a == 0 ? followed.m_min.m_dX : followed.m_min.m_dY;
    double hi = a == 0 ? followed.m_max.m_dX : followed.m_max.m_dY;
    double& boxLo = a == 0 ? box.m_min.m_dX : box.m_min.m_dY;
    double& boxHi = a == 0 ? box.m_max.m_dX : box.m_max.m_dY;
    const double slack = 1e-9 * period[a];
    if (!(hi - lo < boxHi - boxLo - slack)) continue;
    const double rangeLo = a == 0 ? s.m_min.m_dX : s.m_min.m_dY, rangeHi = a == 0 ? s.m_max.m_dX : s.m_max.m_dY;
    const double shift = std::round((0.5 * (rangeLo + rangeHi) - 0.5 * (lo + hi)) / period[a]) * period[a];
    if (std::isfinite(shift) && lo + shift >= rangeLo - slack && hi + shift <= rangeHi + slack) {
      lo += shift;
      hi += shift;
    }
    boxLo = lo;
    boxHi = hi;
  }
}

}  // namespace

void ReserveDomainArray(QmDomainArray& domains, uint32_t n) { domains.SetCapacity(n); }

int ComputeFaceParameterDomains(const QmSolidFaceTessData& face, const QmgSurface& surface, QmDomainArray& domains,
                                bool seamHandling) {
  domains.m_uiCount = 0;
  const QmgDomain s = surface.GetDomain();
  if (IsClosedLoopFaceRecord(face)) {
    const auto& closed = static_cast<const QmSolidFaceTessDataLClosed&>(face);
    const QmTArray<int>& indexes = closed.m_aSeamIndexes;
    ReserveDomainArray(domains, indexes.GetCount());
    for (uint32_t i = 0; i < indexes.GetCount(); ++i) {
      if (indexes[i] < 0) ThrowStrongAssertFailed();
      QmgDomain box;
      ForEachLoopUV(GetStripeSet(closed.m_aClosedLoops, static_cast<uint32_t>(indexes[i])),
                    [&](double u, double v) { Extend(box, u, v); });
      if (!box.IsEmpty()) ClampToSurface(box, s);
      domains.Append(box);
    }
    return 0;
  }

  bool flagU = false, flagV = false;
  double du = (s.m_max.m_dX - s.m_min.m_dX) / 10.0;
  double dv = (s.m_max.m_dY - s.m_min.m_dY) / 10.0;
  if (seamHandling) {
    const double tolerance = FaceTolerance(face);
    const bool closedU = CurveMatchesIsoRange(surface, s, true, tolerance);
    const bool closedV = CurveMatchesIsoRange(surface, s, false, tolerance);
    if (closedU || closedV) {
      const QmSurfaceBorderAnswers a = AnalyseSurfaceBorders(surface, tolerance);
      if (closedU) {
        flagU = a.m_abU[0] && a.m_abU[1] && a.m_abV[0] && a.m_abV[1];
        dv /= 10.0;
      } else {
        flagV = a.m_abU[0] && !a.m_abU[1] && a.m_abV[0] && !a.m_abV[1];
        du /= 10.0;
      }
    }
  }

  QmgDomain box;
  bool crossing = false;
  for (uint32_t l = 0; l < face.m_aLoops.m_uiCount; ++l) {
    bool previousNearU = false, previousNearV = false;
    ForEachLoopUV(GetStripeSet(face.m_aLoops, l), [&](double u, double v) {
      Extend(box, u, v);
      if (!(flagU || flagV) || crossing) return;
      const bool nearU = std::fabs(u - s.m_min.m_dX) < du || std::fabs(u - s.m_max.m_dX) < du;
      const bool nearV = std::fabs(v - s.m_min.m_dY) < dv || std::fabs(v - s.m_max.m_dY) < dv;
      if ((previousNearU && nearV) || (previousNearV && nearU)) crossing = true;
      previousNearU = nearU;
      previousNearV = nearV;
    });
  }
  if (seamHandling) KeepToUnwrappedExtent(face, surface, s, box);
  if (crossing && !box.IsEmpty()) {
    if (flagU) {
      if (s.m_min.m_dX < box.m_min.m_dX) box.m_min.m_dX = s.m_min.m_dX;
      if (s.m_max.m_dX > box.m_max.m_dX) box.m_max.m_dX = s.m_max.m_dX;
    } else {
      if (s.m_min.m_dY < box.m_min.m_dY) box.m_min.m_dY = s.m_min.m_dY;
      if (s.m_max.m_dY > box.m_max.m_dY) box.m_max.m_dY = s.m_max.m_dY;
    }
  }
  ReserveDomainArray(domains, 1);
  domains.Append(box);
  return 0;
}

int TessellateIsoSegment(const QmgSurface& surface, const QmgDomain* domain, const QmgVector2d& start,
                         const QmgVector2d& end, const QmGraphicParameters& request, QmPoolOfPoints& pool,
                         QmCstPtr<QmStripe>& stripe, QmEdgeTessPoint* endRecords) {
  stripe = nullptr;
  QmEdgeTessPointArray& points = GetInteriorWorkStore().m_aLinePoints;
  const int status = static_cast<int>(TessellateParameterLine(surface, domain, start, end, request, points));
  if (status != 0) return status;
  QmCstPtr<QmStripe> made(new QmStripe);
  const uint32_t n = points.m_uiCount;
  uint32_t first = 0, last = n;
  if (endRecords != nullptr) {
    if (n < 2) ThrowStrongAssertFailed();
    endRecords[0] = points[0];
    endRecords[1] = points[n - 1];
    first = 1;
    last = n - 1;
  }
  made->m_aIndexes.SetCapacity(last - first);
  made->m_aParameters.SetCapacity(2 * (last - first));
  for (uint32_t i = first; i < last; ++i) {
    QmEdgeTessPoint& p = points[i];
    ExtendTessFaceBox(p.m_oPoint);
    if (p.m_uiPoolIndex == kQmNoPoolIndex) p.m_uiPoolIndex = pool.AddPoint(p.m_oPoint);
    made->m_aIndexes.Append(static_cast<int>(p.m_uiPoolIndex));
    made->m_aParameters.Append(p.m_oUV.m_dX);
    made->m_aParameters.Append(p.m_oUV.m_dY);
  }
  stripe = made;
  return 0;
}

void IsoSegmentAtFraction(const QmgDomain& d, bool constantU, double t, QmgVector2d& start, QmgVector2d& end) {
  if (constantU) {
    const double u = (1.0 - t) * d.m_min.m_dX + t * d.m_max.m_dX;
    start = QmgVector2d(u, d.m_min.m_dY);
    end = QmgVector2d(u, d.m_max.m_dY);
  } else {
    const double v = (1.0 - t) * d.m_min.m_dY + t * d.m_max.m_dY;
    start = QmgVector2d(d.m_min.m_dX, v);
    end = QmgVector2d(d.m_max.m_dX, v);
  }
}

bool HasSameU(const QmgVector2d& a, const QmgVector2d& b) { return std::fabs(a.m_dX - b.m_dX) < 1e-12; }

bool PrecedesOnIsoLine(const QmgVector2d& a, const QmgVector2d& b) {
  if (HasSameU(a, b)) return a.m_dY - b.m_dY < 1e-12;
  return a.m_dX - b.m_dX < 1e-12;
}

void SwapPoint2d(QmgVector2d& a, QmgVector2d& b) {
  const QmgVector2d t = a;
  a = b;
  b = t;
}

void ResizeEdgeTessPointArray(QmEdgeTessPointArray& points, uint32_t n) {
  const uint32_t old = points.m_uiCount;
  if (n > points.m_uiCapacity) ReserveEdgeTessPoints(points, n);
  points.m_uiCount = n;
  // New records start as empty points, so that no reader meets garbage.
  for (uint32_t i = old; i < n; ++i) points[i] = QmEdgeTessPoint();
}
