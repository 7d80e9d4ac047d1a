#include "extract/QmAnalyticRecognition.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "extract/QmExtractedItems.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgCone.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgSphere.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTorus.h"
#include "qmkgeom/QmgTransformation.h"
#include "qmkgeom/QmgVector2d.h"

namespace {

constexpr double kPi = 3.141592653589793;
// Samples of a fit (per iso-curve and per curve) and of the final check:
// the check takes kCheckSamples over the whole range and besides
// kSpanSamples in every span between two knots, so that a piece of a
// finely knotted B-spline that leaves the candidate cannot hide between
// the rows of a fixed grid. Geometry that needs more than kMaxCheckPoints
// points (per curve, or per surface) is not recognised.
constexpr int kFitSamples = 9;
constexpr int kCheckSamples = 17;
constexpr int kSpanSamples = 6;
constexpr std::size_t kMaxCheckPoints = std::size_t{1} << 18;

using Points = std::vector<QmgVector3d>;

double Distance(const QmgVector3d& a, const QmgVector3d& b) { return std::sqrt((a - b).SquaredLength()); }

// A circle, a line or a point that fits a row of samples.
struct RowFit {
  enum Kind { kOther, kPoint, kLine, kCircle } kind = kOther;
  QmgVector3d centre;  // circle centre, or the line's first point
  QmgVector3d normal;  // circle normal, or the line direction
  double radius = 0.0;
};

bool Circumcircle(const QmgVector3d& a, const QmgVector3d& b, const QmgVector3d& c, QmgVector3d& centre,
                  QmgVector3d& normal, double& radius) {
  const QmgVector3d ab = b - a, ac = c - a;
  const QmgVector3d n = ab.Cross(ac);
  const double n2 = n.SquaredLength();
  if (!(n2 > 1e-30)) return false;
  const QmgVector3d offset = (n.Cross(ab) * ac.SquaredLength() + ac.Cross(n) * ab.SquaredLength()) * (0.5 / n2);
  centre = a + offset;
  normal = NormalizedOrZero(n);
  radius = std::sqrt(offset.SquaredLength());
  return std::isfinite(radius);
}

double LineDistance(const QmgVector3d& p, const QmgVector3d& origin, const QmgVector3d& unit) {
  const QmgVector3d d = p - origin;
  return std::sqrt((d - unit * d.Dot(unit)).SquaredLength());
}

double CircleDistance(const QmgVector3d& p, const QmgVector3d& centre, const QmgVector3d& normal, double radius) {
  const QmgVector3d d = p - centre;
  const double h = d.Dot(normal);
  const double rho = std::sqrt((d - normal * h).SquaredLength());
  return std::sqrt((rho - radius) * (rho - radius) + h * h);
}

RowFit FitRow(const Points& row, double tolerance) {
  RowFit fit;
  const QmgVector3d& first = row.front();
  const QmgVector3d& last = row.back();
  double extent = 0.0;
  for (const auto& p : row) extent = std::fmax(extent, Distance(p, first));
  if (extent <= tolerance) {
    fit.kind = RowFit::kPoint;
    fit.centre = first;
    return fit;
  }
  if (Distance(first, last) > tolerance) {
    const QmgVector3d unit = NormalizedOrZero(last - first);
    bool straight = true;
    for (const auto& p : row) straight = straight && LineDistance(p, first, unit) <= tolerance;
    if (straight) {
      fit.kind = RowFit::kLine;
      fit.centre = first;
      fit.normal = unit;
      return fit;
    }
  }
  const size_t n = row.size();
  // A closed row: three points a third of the way apart; else ends and middle.
  const bool closed = Distance(first, last) <= tolerance;
  const QmgVector3d& b = closed ? row[n / 3] : row[n / 2];
  const QmgVector3d& c = closed ? row[2 * n / 3] : last;
  if (!Circumcircle(first, b, c, fit.centre, fit.normal, fit.radius)) return fit;
  for (const auto& p : row) {
    if (CircleDistance(p, fit.centre, fit.normal, fit.radius) > tolerance) return fit;
  }
  fit.kind = RowFit::kCircle;
  return fit;
}

// The parameters a check takes over [lo, hi]: kCheckSamples evenly, and
// kSpanSamples in each span between the breaks that lie inside. Empty when
// there would be more than limit.
std::vector<double> CheckParameters(double lo, double hi, std::vector<double> breaks, std::size_t limit) {
  breaks.push_back(lo);
  breaks.push_back(hi);
  std::sort(breaks.begin(), breaks.end());
  breaks.erase(std::remove_if(breaks.begin(), breaks.end(), [&](double b) { return !(b >= lo && b <= hi); }),
               breaks.end());
  breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());
  std::vector<double> out;
  if ((breaks.size() - 1) * kSpanSamples + kCheckSamples > limit) return out;
  for (int i = 0; i < kCheckSamples; ++i) out.push_back(lo + (hi - lo) * i / (kCheckSamples - 1));
  for (std::size_t k = 0; k + 1 < breaks.size(); ++k)
    for (int i = 0; i < kSpanSamples; ++i)
      out.push_back(breaks[k] + (breaks[k + 1] - breaks[k]) * i / kSpanSamples);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// The knots of a B-spline surface as parameters of each direction (an own
// direction's knots are taken into both, whichever the own directions are).
void SurfaceBreaks(const QmgSurface& surface, std::vector<double>& uBreaks, std::vector<double>& vBreaks) {
  const auto* bspline = dynamic_cast<const QmgBSplineSurface*>(&surface);
  if (bspline == nullptr) return;
  QmgArray<double> sKnots, tKnots;
  if (bspline->GetDefinition(nullptr, nullptr, &sKnots, &tKnots, nullptr, nullptr, nullptr, nullptr) != 0) return;
  const double s0 = surface.GetOwnRange(0).m_dMin;
  const double t0 = surface.GetOwnRange(1).m_dMin;
  for (int own = 0; own < 2; ++own) {
    const QmgArray<double>& knots = own == 0 ? sKnots : tKnots;
    for (uint32_t i = 0; i < knots.Count(); ++i) {
      double u = 0.0, v = 0.0;
      if (own == 0)
        surface.FromOwn(knots[i], t0, &u, &v);
      else
        surface.FromOwn(s0, knots[i], &u, &v);
      uBreaks.push_back(u);
      vBreaks.push_back(v);
    }
  }
}

// Samples of the surface on an n x n grid: grid[i * n + j] at u_i, v_j.
bool SampleSurface(const QmgSurface& surface, const QmgDomain& domain, int n, Points& grid) {
  grid.resize(static_cast<size_t>(n) * n);
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      const double u = domain.m_min.m_dX + (domain.m_max.m_dX - domain.m_min.m_dX) * i / (n - 1);
      const double v = domain.m_min.m_dY + (domain.m_max.m_dY - domain.m_min.m_dY) * j / (n - 1);
      QmgVector3d p;
      if (surface.Evaluate(QmgVector2d(u, v), &p) != 0 || !IsFiniteVector(p)) return false;
      grid[static_cast<size_t>(i) * n + j] = p;
    }
  }
  return true;
}

// The rows of one family: u fixed (varying v) or v fixed (varying u).
std::vector<RowFit> FitFamily(const Points& grid, int n, bool uFixed, double tolerance) {
  std::vector<RowFit> fits;
  Points row(n);
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) row[j] = uFixed ? grid[static_cast<size_t>(i) * n + j] : grid[static_cast<size_t>(j) * n + i];
    fits.push_back(FitRow(row, tolerance));
  }
  return fits;
}

// A candidate analytic surface and its distance function.
struct Candidate {
  enum Kind { kNone, kPlane, kCylinder, kCone, kSphere, kTorus } kind = kNone;
  QmgVector3d origin;
  QmgVector3d axis;  // unit
  double radius = 0.0;  // cylinder, sphere, torus major, cone radius at origin
  double minor = 0.0;   // torus minor
  double slope = 0.0;   // cone: radius change per unit along the axis

  double DistanceTo(const QmgVector3d& p) const {
    const QmgVector3d d = p - origin;
    const double z = d.Dot(axis);
    // The distance from the axis from the perpendicular part itself: the
    // difference of squares would lose the tolerance far from the origin.
    const double rho = std::sqrt((d - axis * z).SquaredLength());
    switch (kind) {
      case kPlane: return std::fabs(z);
      case kCylinder: return std::fabs(rho - radius);
      case kCone: return std::fabs(rho - (radius + slope * z)) / std::sqrt(1.0 + slope * slope);
      case kSphere: return std::fabs(std::sqrt(d.SquaredLength()) - radius);
      case kTorus: return std::fabs(std::sqrt((rho - radius) * (rho - radius) + z * z) - minor);
      case kNone: break;
    }
    return 1e300;
  }
};

bool AllOf(const std::vector<RowFit>& fits, RowFit::Kind kind, bool pointsAllowed) {
  int count = 0;
  for (const auto& f : fits) {
    if (f.kind == kind) ++count;
    else if (!(pointsAllowed && f.kind == RowFit::kPoint)) return false;
  }
  return count >= 2;
}

std::vector<const RowFit*> Circles(const std::vector<RowFit>& fits) {
  std::vector<const RowFit*> out;
  for (const auto& f : fits) {
    if (f.kind == RowFit::kCircle) out.push_back(&f);
  }
  return out;
}

// Lines in one family, circles in the other: a cylinder or a cone whose
// axis joins the circle centres.
bool FitRuled(const std::vector<RowFit>& lines, const std::vector<RowFit>& circles, double tolerance,
              Candidate& c) {
  if (!AllOf(lines, RowFit::kLine, true) || !AllOf(circles, RowFit::kCircle, true)) return false;
  const auto rings = Circles(circles);
  const RowFit& a = *rings.front();
  const RowFit& b = *rings.back();
  const double h = Distance(a.centre, b.centre);
  if (!(h > tolerance)) return false;
  c.origin = a.centre;
  c.axis = NormalizedOrZero(b.centre - a.centre);
  c.radius = a.radius;
  c.slope = (b.radius - a.radius) / h;
  c.kind = std::fabs(b.radius - a.radius) <= tolerance ? Candidate::kCylinder : Candidate::kCone;
  return true;
}

// Circles in both families: a sphere when the circles of one family share
// centre and radius, a torus when they share the radius only and their
// centres lie on a circle.
bool FitDoublyCurved(const std::vector<RowFit>& family, double tolerance, Candidate& c) {
  if (!AllOf(family, RowFit::kCircle, true)) return false;
  const auto rings = Circles(family);
  const RowFit& first = *rings.front();
  bool sameCentre = true, sameRadius = true;
  for (const RowFit* r : rings) {
    sameCentre = sameCentre && Distance(r->centre, first.centre) <= tolerance;
    sameRadius = sameRadius && std::fabs(r->radius - first.radius) <= tolerance;
  }
  if (!sameRadius) return false;
  if (sameCentre) {
    c.kind = Candidate::kSphere;
    c.origin = first.centre;
    c.axis = first.normal;
    c.radius = first.radius;
    return true;
  }
  if (rings.size() < 3) return false;
  QmgVector3d centre, normal;
  double major = 0.0;
  if (!Circumcircle(rings.front()->centre, rings[rings.size() / 2]->centre, rings.back()->centre, centre, normal,
                    major)) {
    return false;
  }
  c.kind = Candidate::kTorus;
  c.origin = centre;
  c.axis = normal;
  c.radius = major;
  c.minor = first.radius;
  return true;
}

bool FitPlane(const Points& grid, int n, Candidate& c) {
  const QmgVector3d& p00 = grid[0];
  const QmgVector3d& p01 = grid[n - 1];
  const QmgVector3d& p10 = grid[static_cast<size_t>(n - 1) * n];
  const QmgVector3d& p11 = grid[static_cast<size_t>(n) * n - 1];
  QmgVector3d normal = NormalizedOrZero((p11 - p00).Cross(p01 - p10));
  if (normal.SquaredLength() == 0.0) normal = NormalizedOrZero((p10 - p00).Cross(p01 - p00));
  if (normal.SquaredLength() == 0.0) return false;
  c.kind = Candidate::kPlane;
  c.origin = p00;
  c.axis = normal;
  return true;
}

// Every check point of the surface within the tolerance of the candidate.
bool Verify(const QmgSurface& surface, const QmgDomain& domain, double tolerance, const Candidate& c) {
  std::vector<double> uBreaks, vBreaks;
  SurfaceBreaks(surface, uBreaks, vBreaks);
  const std::vector<double> us = CheckParameters(domain.m_min.m_dX, domain.m_max.m_dX, uBreaks, kMaxCheckPoints);
  const std::vector<double> vs = CheckParameters(domain.m_min.m_dY, domain.m_max.m_dY, vBreaks, kMaxCheckPoints);
  if (us.empty() || vs.empty() || us.size() * vs.size() > kMaxCheckPoints) return false;
  for (const double u : us) {
    for (const double v : vs) {
      QmgVector3d p;
      if (surface.Evaluate(QmgVector2d(u, v), &p) != 0 || !IsFiniteVector(p)) return false;
      if (!(c.DistanceTo(p) <= tolerance)) return false;
    }
  }
  return true;
}

uint32_t Build(const Candidate& c, const Points& grid, QmgCountedPtr<QmgSurface>* out) {
  QmgAxis2Placement placement;
  if (!MakePlacementFromDirection(c.origin, c.axis, placement)) return 22;
  if (c.kind == Candidate::kPlane) {
    // The plane's x-axis along the first row of samples, when it can be.
    const QmgVector3d x = NormalizedOrZero((grid.back() - grid.front()) - c.axis * (grid.back() - grid.front()).Dot(c.axis));
    QmgTransformation frame;
    if (x.SquaredLength() > 0.0 && frame.Init(c.origin, x, c.axis.Cross(x), 0) == 0) placement = frame.GetPlacement();
  }
  switch (c.kind) {
    case Candidate::kPlane: return QmgPlane::Create(placement, out);
    case Candidate::kCylinder: return QmgCylinder::Create(placement, c.radius, out);
    case Candidate::kCone: return QmgCone::Create(placement, c.radius, std::atan(c.slope) * 180.0 / kPi, out);
    case Candidate::kSphere: return QmgSphere::Create(placement, c.radius, out);
    case Candidate::kTorus: return QmgTorus::Create(placement, c.radius, c.minor, out);
    case Candidate::kNone: break;
  }
  return 22;
}

}  // namespace

uint32_t RecogniseAnalyticCurve(const QmgCurve& curve, const QmgInterval& interval, double tolerance,
                                QmgCountedPtr<QmgCurve>* out) {
  if (!(tolerance > 0.0) || !std::isfinite(tolerance)) return kQmExtractBadTolerance;
  if (interval.IsEmpty() || !std::isfinite(interval.m_dMin) || !std::isfinite(interval.m_dMax)) return 200;
  QmgArray<double> breaks;
  std::vector<double> inner;
  if (curve.GetBreakParameters(0.0, &breaks) == 0)
    for (uint32_t i = 0; i < breaks.Count(); ++i) inner.push_back(breaks[i]);
  const std::vector<double> ts = CheckParameters(interval.m_dMin, interval.m_dMax, inner, kMaxCheckPoints);
  if (ts.empty()) return 22;
  Points row(ts.size());
  for (std::size_t i = 0; i < ts.size(); ++i) {
    if (curve.Evaluate(ts[i], 5e-9, 0, &row[i]) != 0 || !IsFiniteVector(row[i])) return 200;
  }
  const RowFit fit = FitRow(row, tolerance);
  if (fit.kind == RowFit::kLine) return QmKGeomCreateSegmentCurve(row.front(), row.back(), 3, out) == 0 ? 0 : 22;
  if (fit.kind != RowFit::kCircle) return 22;
  // The arc's frame: x towards the first point, z so that the arc turns
  // anticlockwise; its sweep is the sum of the turns between samples.
  const QmgVector3d x = NormalizedOrZero(row.front() - fit.centre);
  const QmgVector3d z = NormalizedOrZero(x.Cross(row[1] - fit.centre));
  if (x.SquaredLength() == 0.0 || z.SquaredLength() == 0.0) return 22;
  const QmgVector3d y = z.Cross(x);
  double sweep = 0.0, previous = 0.0;
  for (std::size_t i = 1; i < row.size(); ++i) {
    const QmgVector3d d = row[i] - fit.centre;
    const double angle = std::atan2(d.Dot(y), d.Dot(x));
    double step = angle - previous;
    if (step < -kPi) step += 2.0 * kPi;
    if (step > kPi) step -= 2.0 * kPi;
    sweep += step;
    previous = angle;
  }
  if (!(sweep > 0.0)) return 22;
  QmgTransformation frame;
  if (frame.Init(fit.centre, x, y, 0) != 0) return 22;
  return QmKGeomCreateArcCurve(frame.GetPlacement(), fit.radius, 0.0, std::fmin(sweep, 2.0 * kPi), 3, out) == 0 ? 0 : 22;
}

uint32_t RecogniseAnalyticSurface(const QmgSurface& surface, double tolerance, QmgCountedPtr<QmgSurface>* out) {
  if (!(tolerance > 0.0) || !std::isfinite(tolerance)) return kQmExtractBadTolerance;
  if (surface.IsUnbounded()) return 200;
  const QmgDomain domain = surface.GetDomain();
  if (domain.IsEmpty() || !std::isfinite(domain.m_min.m_dX) || !std::isfinite(domain.m_min.m_dY) ||
      !std::isfinite(domain.m_max.m_dX) || !std::isfinite(domain.m_max.m_dY)) {
    return 200;
  }
  Points grid;
  if (!SampleSurface(surface, domain, kFitSamples, grid)) return 200;
  Candidate c;
  if (FitPlane(grid, kFitSamples, c) && Verify(surface, domain, tolerance, c)) return Build(c, grid, out) == 0 ? 0 : 22;
  const auto uRows = FitFamily(grid, kFitSamples, true, tolerance);
  const auto vRows = FitFamily(grid, kFitSamples, false, tolerance);
  // Ruled kinds with the lines along either direction, then the doubly
  // curved kinds with either family of circles.
  for (int attempt = 0; attempt < 4; ++attempt) {
    c = Candidate();
    const bool fits = attempt == 0   ? FitRuled(uRows, vRows, tolerance, c)
                      : attempt == 1 ? FitRuled(vRows, uRows, tolerance, c)
                      : attempt == 2 ? FitDoublyCurved(uRows, tolerance, c)
                                     : FitDoublyCurved(vRows, tolerance, c);
    if (fits && Verify(surface, domain, tolerance, c)) return Build(c, grid, out) == 0 ? 0 : 22;
  }
  return 22;
}
