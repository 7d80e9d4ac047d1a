#include "topology/tools/QmAnalyticUVCurves.h"

#include <algorithm>
#include <cmath>

#include "core/QmCountedPtrLists.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTypeIds.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/tools/QmUVImageAgreement.h"
#include "topology/tools/QmUVImageCurves.h"

namespace QmKernelTools {

namespace {

// The share of a direction's extent within which an image touches one of
// its sides (the seam of a closed direction).
constexpr double kOnSide = 1e-10;

bool IsAnalyticKind(uint32_t type) {
  return type == kQmgTypeCylinder || type == kQmgTypeCone || type == kQmgTypeSphere || type == kQmgTypeTorus;
}

// The surface's parameters of a point on it: the closed-form candidate
// nearest the point where the kind has them, else the nearest foot inside
// the domain.
bool Parameters(const QmgSurface& surface, const QmgVector3d& p, QmgVector2d& uv) {
  QmgArray<QmgVector2d> own;
  if (surface.IsSimilarityPlacement() && surface.GetAnalyticProjections(surface.UnplacePoint(p), &own)) {
    double best = HUGE_VAL;
    for (uint32_t k = 0; k < own.Count(); ++k) {
      double u = 0.0, v = 0.0;
      surface.FromOwn(own[k].m_dX, own[k].m_dY, &u, &v);
      QmgVector3d q;
      if (!std::isfinite(u) || !std::isfinite(v) || surface.Evaluate(QmgVector2d(u, v), &q) != 0) continue;
      const double d = (q - p).SquaredLength();
      if (d < best) {
        best = d;
        uv = QmgVector2d(u, v);
      }
    }
    own.Clear();
    if (best < HUGE_VAL) return true;
  }
  QmgArray<QmgSurfacePointResult> results;
  const uint32_t status = surface.ProjectPoint(p, true, nullptr, nullptr, 0, &results);
  const bool found = status == 0 && results.Count() > 0;
  if (found) uv = QmgVector2d(results[0].m_dU, results[0].m_dV);
  results.Clear();
  return found;
}

// The value moved by whole periods to lie within half a period of near.
double Unwrap(double value, double near, double period) {
  if (!(period > 0.0)) return value;
  return value + period * std::round((near - value) / period);
}

struct StraightImage {
  QmgVector2d start, end;  // at the interval's ends
};

// The straight image through the surface's parameters at the quarter and
// three-quarter points of the interval (inner points: an end at a pole has
// no u of its own), each direction of a periodic surface unwrapped along
// the curve, moved by whole periods so that it starts inside the domain.
bool Straight(const QmgSurface& surface, const QmgCurve& curve, const QmgInterval& interval, StraightImage& out) {
  const double t0 = interval.m_dMin, t1 = interval.m_dMax, length = t1 - t0;
  QmgVector2d uv[3];
  for (int k = 0; k < 3; ++k) {
    QmgVector3d p;
    if (curve.EvaluatePoint(t0 + length * (k + 1) / 4.0, &p) != 0 || !Parameters(surface, p, uv[k])) return false;
  }
  const double periodU = surface.IsPeriodicInDirection(true) ? surface.GetPeriod(true) : 0.0;
  const double periodV = surface.IsPeriodicInDirection(false) ? surface.GetPeriod(false) : 0.0;
  for (int k = 1; k < 3; ++k) {
    uv[k].m_dX = Unwrap(uv[k].m_dX, uv[k - 1].m_dX, periodU);
    uv[k].m_dY = Unwrap(uv[k].m_dY, uv[k - 1].m_dY, periodV);
  }
  // The middle point must lie on the line through the other two.
  const double du = uv[2].m_dX - uv[0].m_dX, dv = uv[2].m_dY - uv[0].m_dY;
  const double mu = 0.5 * (uv[0].m_dX + uv[2].m_dX), mv = 0.5 * (uv[0].m_dY + uv[2].m_dY);
  const double step = std::max(std::fabs(du), std::fabs(dv));
  if (!(step > 0.0) || std::fabs(uv[1].m_dX - mu) > 1e-9 * step || std::fabs(uv[1].m_dY - mv) > 1e-9 * step)
    return false;
  // The parameters run linearly with the curve's: the interval's ends lie
  // a half step beyond the quarter points.
  out.start = QmgVector2d(uv[0].m_dX - 0.5 * du, uv[0].m_dY - 0.5 * dv);
  out.end = QmgVector2d(uv[2].m_dX + 0.5 * du, uv[2].m_dY + 0.5 * dv);
  const QmgDomain domain = surface.GetDomain();
  const auto shift = [](double& a, double& b, double low, double period) {
    if (!(period > 0.0)) return;
    const double least = std::min(a, b);
    const double by = period * std::floor((least - low) / period + kOnSide);
    a -= by;
    b -= by;
  };
  shift(out.start.m_dX, out.end.m_dX, domain.m_min.m_dX, periodU);
  shift(out.start.m_dY, out.end.m_dY, domain.m_min.m_dY, periodV);
  return true;
}

// Whether the image stays within the domain (up to rounding).
bool WithinDomain(const QmgDomain& domain, const StraightImage& image) {
  const double su = domain.m_max.m_dX - domain.m_min.m_dX, sv = domain.m_max.m_dY - domain.m_min.m_dY;
  const auto inside = [&](const QmgVector2d& p) {
    return p.m_dX >= domain.m_min.m_dX - kOnSide * su && p.m_dX <= domain.m_max.m_dX + kOnSide * su &&
           p.m_dY >= domain.m_min.m_dY - kOnSide * sv && p.m_dY <= domain.m_max.m_dY + kOnSide * sv;
  };
  return inside(image.start) && inside(image.end);
}

// Whether the image runs along a side of a closed direction (a seam: the
// opposite side is a second image of the same curve).
bool AlongSeam(const QmgSurface& surface, const StraightImage& image) {
  const QmgDomain domain = surface.GetDomain();
  const auto onSide = [](double a, double b, double low, double high) {
    const double tolerance = kOnSide * (high - low);
    return std::fabs(a - b) <= tolerance &&
           (std::fabs(a - low) <= tolerance || std::fabs(a - high) <= tolerance);
  };
  return (surface.IsClosedInDirection(true) &&
          onSide(image.start.m_dX, image.end.m_dX, domain.m_min.m_dX, domain.m_max.m_dX)) ||
         (surface.IsClosedInDirection(false) &&
          onSide(image.start.m_dY, image.end.m_dY, domain.m_min.m_dY, domain.m_max.m_dY));
}

}  // namespace

uint32_t MakeExactAnalyticUVCurves(QmFace& face, uint32_t* made, QmTArray<const QmCoEdge*>* seams) {
  if (made != nullptr) *made = 0;
  const QmgSurface* surface = face.GetSurface();
  if (surface == nullptr || !IsAnalyticKind(surface->GetType())) return 0;
  const QmgDomain domain = surface->GetDomain();
  if (!std::isfinite(domain.m_max.m_dX - domain.m_min.m_dX) || !std::isfinite(domain.m_max.m_dY - domain.m_min.m_dY))
    return 0;
  QmCountedPtrArray<QmCoEdge> coEdges;
  face.GetCoEdges(coEdges);
  for (uint32_t i = 0; i < coEdges.m_uiCount; ++i) {
    QmCoEdge* coEdge = coEdges.m_pData[i].Get();
    if (coEdge == nullptr || coEdge->GetUVCurve() != nullptr || coEdge->GetEdge() == nullptr) continue;
    const QmEdge& edge = *coEdge->GetEdge();
    const QmgCurve* curve = edge.GetCurve();
    if (curve == nullptr || (curve->GetType() != kQmgTypeLine && curve->GetType() != kQmgTypeCircle)) continue;
    const QmgInterval interval = edge.GetInterval();
    if (!(interval.m_dMin < interval.m_dMax) || !std::isfinite(interval.m_dMax - interval.m_dMin)) continue;
    // The edge's size: the largest chord between its ends and middle (a
    // line's length, at least a circle arc's chord).
    QmgVector3d ends[3];
    if (curve->EvaluatePoint(interval.m_dMin, &ends[0]) != 0 ||
        curve->EvaluatePoint(0.5 * (interval.m_dMin + interval.m_dMax), &ends[1]) != 0 ||
        curve->EvaluatePoint(interval.m_dMax, &ends[2]) != 0)
      continue;
    const double size = std::max({std::sqrt((ends[1] - ends[0]).SquaredLength()),
                                  std::sqrt((ends[2] - ends[1]).SquaredLength()),
                                  std::sqrt((ends[2] - ends[0]).SquaredLength()), 1e-300});
    StraightImage straight;
    if (!Straight(*surface, *curve, interval, straight) || !WithinDomain(domain, straight)) continue;
    QmgCountedPtr<QmgCurve> image;
    if (CreateUVSegment(straight.start, straight.end, interval, image) != 0) continue;
    if (!UVImageMeetsTheEdge(*surface, *curve, *image, interval, size)) continue;
    if (AlongSeam(*surface, straight)) {
      if (seams != nullptr) seams->Append(coEdge);
      continue;
    }
    coEdge->SetUVCurveAndOrientation(image.Get(), coEdge->GetOrientation());
    if (made != nullptr) ++*made;
  }
  return 0;
}

}  // namespace QmKernelTools
