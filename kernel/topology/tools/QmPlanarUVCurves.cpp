#include "topology/tools/QmPlanarUVCurves.h"

#include <algorithm>
#include <cmath>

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

constexpr double kTwoPi = 6.283185307179586;

// The plane's affine parametrisation p = origin + u du + v dv, read from
// the surface itself; false unless du and dv are orthogonal and of the
// same length (the parameters are then a similarity of the plane). Every
// image is checked against the edge, so a rounding of the frame read here
// can only leave a co-edge to the general projection.
struct PlaneFrame {
  QmgVector3d origin, du, dv;
  double scale = 1.0;  // |du| = |dv|

  // Read at the domain's centre and steps of half its sides, inside it
  // wherever the surface keeps its parameters to its domain.
  bool Read(const QmgSurface& surface) {
    const QmgDomain domain = surface.GetDomain();
    double u = 0.0, v = 0.0, hu = 1.0, hv = 1.0;
    const double width = domain.m_max.m_dX - domain.m_min.m_dX, height = domain.m_max.m_dY - domain.m_min.m_dY;
    if (std::isfinite(width) && std::isfinite(height) && width > 0.0 && height > 0.0) {
      u = 0.5 * (domain.m_min.m_dX + domain.m_max.m_dX);
      v = 0.5 * (domain.m_min.m_dY + domain.m_max.m_dY);
      hu = 0.5 * width;
      hv = 0.5 * height;
    }
    QmgVector3d centre, pu, pv;
    if (surface.Evaluate(QmgVector2d(u, v), &centre) != 0 || surface.Evaluate(QmgVector2d(u + hu, v), &pu) != 0 ||
        surface.Evaluate(QmgVector2d(u, v + hv), &pv) != 0)
      return false;
    du = (pu - centre) * (1.0 / hu);
    dv = (pv - centre) * (1.0 / hv);
    origin = centre - du * u - dv * v;
    const double a = std::sqrt(du.SquaredLength()), b = std::sqrt(dv.SquaredLength());
    if (!(a > 0.0) || !(b > 0.0) || !std::isfinite(a + b)) return false;
    if (std::fabs(a - b) > 1e-9 * a || std::fabs(du.Dot(dv)) > 1e-9 * a * b) return false;
    scale = a;
    return true;
  }
  // The parameters of the point's foot and its distance from the plane.
  QmgVector3d Image(const QmgVector3d& p) const {
    const QmgVector3d d = p - origin;
    const QmgVector3d n = du.Cross(dv) * (1.0 / (scale * scale));
    return QmgVector3d(d.Dot(du) / (scale * scale), d.Dot(dv) / (scale * scale), d.Dot(n));
  }
  // The image of a direction, in parameters.
  QmgVector3d DirectionImage(const QmgVector3d& d) const {
    return QmgVector3d(d.Dot(du) / (scale * scale), d.Dot(dv) / (scale * scale), 0.0);
  }
};

// The image of a circle or ellipse over the edge's interval: with the
// period P and t0 the interval's start, its points are C + A cos w + B sin w
// with w = 2 pi (t - t0) / P, so C, A and B come from its points at t0,
// t0 + P / 4 and t0 + P / 2; their images give the 2D ellipse over the
// same parameters. Null when the conic leaves the plane or A and B are not
// its axes (an ellipse whose interval starts off a vertex).
QmgCountedPtr<QmgCurve> ConicImage(const PlaneFrame& plane, const QmgCurve& conic, const QmgInterval& interval,
                                   double size) {
  const double period = conic.GetPeriod();
  if (!(period > 0.0) || interval.m_dMax - interval.m_dMin > period * (1.0 + 1e-12)) return {};
  QmgVector3d p[3];
  for (int k = 0; k < 3; ++k)
    if (conic.EvaluateDerivativesAt(interval.m_dMin + k * period / 4.0, 0, 0.0, true, &p[k]) != 0) return {};
  const QmgVector3d centre = (p[0] + p[2]) * 0.5;
  const QmgVector3d a = plane.DirectionImage(p[0] - centre), b = plane.DirectionImage(p[1] - centre);
  const double ra = std::sqrt(a.SquaredLength()), rb = std::sqrt(b.SquaredLength());
  const QmgVector3d c = plane.Image(centre);
  if (!(ra > 0.0) || !(rb > 0.0) || std::fabs(c.m_dZ) > kUVImageAgreement * size ||
      std::fabs(a.Dot(b)) > 1e-9 * ra * rb)
    return {};
  QmgAxis2Placement uv;
  uv.m_origin = QmgVector3d(c.m_dX, c.m_dY, 0.0);
  uv.m_xAxis = a * (1.0 / ra);
  uv.m_yAxis = b * (1.0 / rb);
  uv.m_zAxis = uv.m_xAxis.Cross(uv.m_yAxis);
  uv.Update();
  const double turn = std::min(kTwoPi, kTwoPi * (interval.m_dMax - interval.m_dMin) / period);
  QmgCountedPtr<QmgCurve> image;
  CreateUVEllipse(uv, ra, rb, turn, interval, image);
  return image;
}

QmgCountedPtr<QmgCurve> LineImage(const PlaneFrame& plane, const QmgCurve& line, const QmgInterval& interval,
                                  double size) {
  QmgVector3d a, b;
  if (line.EvaluatePoint(interval.m_dMin, &a) != 0 || line.EvaluatePoint(interval.m_dMax, &b) != 0) return {};
  const QmgVector3d ua = plane.Image(a), ub = plane.Image(b);
  if (std::fabs(ua.m_dZ) > kUVImageAgreement * size || std::fabs(ub.m_dZ) > kUVImageAgreement * size) return {};
  QmgCountedPtr<QmgCurve> image;
  CreateUVSegment(QmgVector2d(ua.m_dX, ua.m_dY), QmgVector2d(ub.m_dX, ub.m_dY), interval, image);
  return image;
}

}  // namespace

uint32_t MakeExactPlanarUVCurves(QmFace& face, uint32_t* made) {
  if (made != nullptr) *made = 0;
  const QmgSurface* surface = face.GetSurface();
  if (surface == nullptr || !surface->IsKindOf(kQmgTypePlane)) return 0;
  PlaneFrame plane;
  if (!plane.Read(*surface)) return 0;
  QmCountedPtrArray<QmCoEdge> coEdges;
  face.GetCoEdges(coEdges);
  for (uint32_t i = 0; i < coEdges.m_uiCount; ++i) {
    QmCoEdge* coEdge = coEdges.m_pData[i].Get();
    if (coEdge == nullptr || coEdge->GetUVCurve() != nullptr || coEdge->GetEdge() == nullptr) continue;
    const QmEdge& edge = *coEdge->GetEdge();
    const QmgCurve* curve = edge.GetCurve();
    if (curve == nullptr) continue;
    const QmgInterval interval = edge.GetInterval();
    if (!(interval.m_dMin < interval.m_dMax)) continue;
    QmgBox box;
    if (curve->ComputeBox(&interval, &box) != 0 || !box.IsValid()) continue;
    const double size = std::max(std::sqrt((box.m_max - box.m_min).SquaredLength()), 1e-300);
    QmgCountedPtr<QmgCurve> image;
    if (curve->GetType() == kQmgTypeLine)
      image = LineImage(plane, *curve, interval, size);
    else if (curve->GetType() == kQmgTypeCircle || curve->GetType() == kQmgTypeEllipse)
      image = ConicImage(plane, *curve, interval, size);
    if (!image || !UVImageMeetsTheEdge(*surface, *curve, *image, interval, size)) continue;
    coEdge->SetUVCurveAndOrientation(image.Get(), coEdge->GetOrientation());
    if (made != nullptr) ++*made;
  }
  return 0;
}

}  // namespace QmKernelTools
