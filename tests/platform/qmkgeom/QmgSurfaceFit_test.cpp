// Fitting of surfaces within a tolerance, the B-spline forms a request
// accepts, and the conversion of a surface's sub-geometries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "QmgSurfaceTestHelpers.h"
#include "qmkgeom/QmKGeomApproximateSurface.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgCone.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgCylindricalSurface.h"
#include "qmkgeom/QmgEllipse.h"
#include "qmkgeom/QmgHelixCurve.h"
#include "qmkgeom/QmgOffsetSurface.h"
#include "qmkgeom/QmgPipeSurface.h"
#include "qmkgeom/QmgSphere.h"
#include "qmkgeom/QmgSurfOfExtrusion.h"
#include "qmkgeom/QmgSurfOfRevolution.h"
#include "qmkgeom/QmgTorus.h"
#include "qmkgeom/QmgTypeList.h"

using namespace qmgsurftest;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Barring rational output and capping the degree at 3 shuts out the exact rational forms of
// spheres, tori and the like, so the surface has to be fitted. The tolerance goes in unchecked;
// BadRequestsGiveAStatus passes NaN and negative values through here.
QmgApproximation CubicNonRational(double tolerance) {
  QmgApproximation a;
  a.m_bNoRational = 1;
  a.m_uiMaxDegree = 3;
  a.m_dTolerance = tolerance;
  return a;
}

// The part of the surface's domain between the fractions.
void Restrict(QmgSurface& s, double u0, double u1, double v0, double v1) {
  // The fractions apply to the domain at the time of the call, so a second call would narrow it
  // further. With v from -90 to 90, fractions 0.5 and 1.0 give 0 and 90.
  const QmgDomain d = s.GetDomain();
  const double du = d.m_max.m_dX - d.m_min.m_dX, dv = d.m_max.m_dY - d.m_min.m_dY;
  // A failed ASSERT returns from Restrict alone; the caller carries on with the surface as it is.
  ASSERT_EQ(s.SetDomain(QmgDomain(d.m_min.m_dX + u0 * du, d.m_min.m_dY + v0 * dv, d.m_min.m_dX + u1 * du,
                                  d.m_min.m_dY + v1 * dv)),
            0u);
}

// A B-spline surface of degree 7 in both directions (all its control
// points at one place when degenerate).
QmgCountedPtr<QmgSurface> Septic(bool degenerate) {
  // Points go in with i (u) outside and j (v) inside, 64 in all.
  std::vector<QmgVector3d> pts;
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 8; ++j)
      pts.push_back(degenerate ? QmgVector3d(1, 1, 1)
                               : QmgVector3d(i * 0.5, j * 0.4, std::sin(i * 0.9) * std::cos(j * 0.8)));
  QmgCountedPtr<QmgBSplineSurface> s;
  // Multiplicity 8 at both ends is the degree plus one: the patch is clamped, has a single span
  // each way and needs 16 - 7 - 1 = 8 points per direction. EXPECT is used because ASSERT cannot
  // stand in a function that returns a value.
  EXPECT_EQ(QmgBSplineSurface::Create(Arr(pts), nullptr, Arr<double>({0, 1}), Arr<double>({0, 2}),
                                      Arr<uint32_t>({8, 8}), Arr<uint32_t>({8, 8}), 7, 7, 0, 0, &s),
            0u);
  return QmgCountedPtr<QmgSurface>(s.Get());
}

// A helix has no exact B-spline form, rational or not, so whatever is built on it can be converted
// only within a tolerance.
QmgCountedPtr<QmgCurve> Helix() {
  QmgCountedPtr<QmgCurve> c;
  EXPECT_EQ(QmgHelixCurve::Create(QmgVector3d(1, 0, 0), QmgVector3d(0, 0, 2), QmgVector3d(3, 0, 1), 2.0, 0.3, true,
                                  QmgInterval(0.0, 2 * kPi), &c),
            0u);
  return c;
}

// An ellipse is exact only as a rational B-spline, so a non-rational request has to fit this arc.
QmgCountedPtr<QmgCurve> EllipseArc() {
  QmgCountedPtr<QmgCurve> c;
  EXPECT_EQ(QmgEllipse::Create(TiltedPlacement(), 3.0, 1.25, 0.2, 3.0, 3, &c), 0u);
  return c;
}

struct NamedSurface {
  std::string name;
  QmgCountedPtr<QmgSurface> surface;
};

// One surface of each kind whose exact form the cubic non-rational
// request refuses (or that has none), each over a bounded part.
std::vector<NamedSurface> Surfaces() {
  std::vector<NamedSurface> v;
  // The handle is reused: push_back stores a reference of its own before the next Create writes
  // into s.
  QmgCountedPtr<QmgSurface> s;
  EXPECT_EQ(QmgSphere::Create(TiltedPlacement(), 2.0, &s), 0u);
  // The edge at the pole shrinks to one point, so two of the four corners the fit must hit
  // coincide.
  Restrict(*s, 0.1, 0.45, 0.5, 1.0);  // up to the pole
  v.push_back({"sphere", s});
  EXPECT_EQ(QmgTorus::Create(TiltedPlacement(), 3.0, 1.0, &s), 0u);
  Restrict(*s, 0.0, 0.3, 0.1, 0.6);
  v.push_back({"torus", s});
  EXPECT_EQ(QmgCone::Create(TiltedPlacement(), 1.5, 30.0, &s), 0u);
  EXPECT_EQ(s->SetDomain(QmgDomain(20.0, 0.0, 200.0, 2.0)), 0u);
  v.push_back({"cone", s});
  EXPECT_EQ(QmgCylinder::Create(TiltedPlacement(), 1.0, &s), 0u);
  // The cylinder starts out unbounded, where fractions of the domain are of no use; the bounds are
  // given outright as 270 degrees by a height of 3.
  EXPECT_EQ(s->SetDomain(QmgDomain(0, -1, 270, 2)), 0u);
  v.push_back({"cylinder", s});
  {
    // The y and z axes given here go with x = (1, 0, 0), so the arc lies in the xz plane around
    // (3, 0, 0). With radius 1 it stays at x >= 2, clear of the z axis it is revolved about.
    QmgAxis2Placement p;
    p.m_origin = QmgVector3d(3, 0, 0);
    p.m_yAxis = QmgVector3d(0, 0, 1);
    p.m_zAxis = QmgVector3d(0, -1, 0);
    QmgCountedPtr<QmgCurve> arc;
    EXPECT_EQ(QmKGeomCreateArcCurve(p, 1.0, -1.0, 2.0, 3, &arc), 0u);
    EXPECT_EQ(QmgSurfOfRevolution::Create(arc.Get(), QmgVector3d(0, 0, 0), QmgVector3d(0, 0, 1), &s), 0u);
    Restrict(*s, 0.0, 0.3, 0.0, 1.0);
    v.push_back({"revolution of an arc", s});
    // The temporary handle from Helix() dies at the end of this statement; from then on the
    // surface alone must keep its generatrix alive.
    EXPECT_EQ(QmgSurfOfRevolution::Create(Helix().Get(), QmgVector3d(0, 0, 0), QmgVector3d(0, 1, 1), &s), 0u);
    Restrict(*s, 0.0, 0.25, 0.0, 0.5);
    v.push_back({"revolution of a helix", s});
  }
  EXPECT_EQ(QmgSurfOfExtrusion::Create(EllipseArc().Get(), QmgVector3d(0.5, 1, 3), &s), 0u);
  v.push_back({"extrusion of an ellipse", s});
  EXPECT_EQ(QmgSurfOfExtrusion::Create(Helix().Get(), QmgVector3d(0.5, 1, 3), &s), 0u);
  v.push_back({"extrusion of a helix", s});
  // An offset moves along the unit normal, whose length involves a square root, so a free-form
  // patch gives no exact B-spline here.
  EXPECT_EQ(QmgOffsetSurface::Create(Septic(false).Get(), 0.1, &s), 0u);
  v.push_back({"offset of a free-form patch", s});
  // Already a non-rational B-spline: what rules out its exact form is the degree, 7 against the 3
  // allowed.
  v.push_back({"degree 7 bspline", Septic(false)});
  return v;
}

// The largest distance between the two surfaces at the same parameters
// over a dense grid of the domain.
double Deviation(const QmgSurface& a, const QmgSurface& b, const QmgDomain& d, uint32_t n) {
  double worst = 0.0;
  for (uint32_t i = 0; i <= n; ++i)
    for (uint32_t j = 0; j <= n; ++j) {
      // Samples are shifted off the even grid, except the last, which lies exactly on the upper
      // bound. With n = 60 the u fractions run 0.41/60, 1.41/60, ... 59.41/60, 1. The differing
      // shifts keep u and v fractions apart, and n must not be zero.
      const QmgVector2d uv(d.m_min.m_dX + (d.m_max.m_dX - d.m_min.m_dX) * (i + 0.41 * (i < n)) / n,
                           d.m_min.m_dY + (d.m_max.m_dY - d.m_min.m_dY) * (j + 0.29 * (j < n)) / n);
      QmgVector3d p, q;
      EXPECT_EQ(a.Evaluate(uv, &p), 0u);
      EXPECT_EQ(b.Evaluate(uv, &q), 0u);
      worst = std::max(worst, Dist(p, q));
    }
  return worst;
}

}  // namespace

// Ten surfaces at four tolerances make 40 fits. Each result is checked for its form, its reported
// error, its measured error, its domain and its corners.
TEST(QmgSurfaceFit, EveryKindFitsWithinTheTolerance) {
  for (const NamedSurface& ns : Surfaces()) {
    const QmgDomain d = ns.surface->GetDomain();
    for (double tolerance : {1e-3, 1e-4, 1e-5, 1e-6}) {
      // to_string prints six decimals, just enough to tell 1e-6 from zero in the trace.
      SCOPED_TRACE(ns.name + " at " + std::to_string(tolerance));
      const QmgApproximation request = CubicNonRational(tolerance);
      QmgCountedPtr<QmgSurface> out;
      // No valid error is negative, so a value that was not written fails the checks below.
      double error = -1.0;
      ASSERT_EQ(ns.surface->Approximate(nullptr, &request, &out, &error), 0u);
      ASSERT_TRUE(out);
      ASSERT_EQ(out->GetType(), kQmgTypeBSplineSurface);
      // The cast relies on the type check just above, which is why that one is an ASSERT.
      const auto& b = static_cast<const QmgBSplineSurface&>(*out);
      EXPECT_FALSE(b.IsRational());
      EXPECT_LE(b.GetDegree(true), 3u);
      EXPECT_LE(b.GetDegree(false), 3u);
      // An exact conversion reports an error of 0, as the torus below does; a positive one shows
      // that the surface was really fitted.
      EXPECT_GT(error, 0.0);
      EXPECT_LE(error, tolerance);
      // Measured independently of the reported error, at 61 x 61 points. Equal parameters are
      // compared, so a fit with the right shape but a shifted parametrisation fails too.
      EXPECT_LE(Deviation(*ns.surface, *out, d, 60), tolerance);
      // The same domain, and the corners exactly as control points.
      const QmgDomain fd = out->GetDomain();
      // Compared without a tolerance: the bounds must be carried over, not computed anew with
      // rounding.
      EXPECT_EQ(fd.m_min.m_dX, d.m_min.m_dX);
      EXPECT_EQ(fd.m_max.m_dX, d.m_max.m_dX);
      EXPECT_EQ(fd.m_min.m_dY, d.m_min.m_dY);
      EXPECT_EQ(fd.m_max.m_dY, d.m_max.m_dY);
      const uint32_t nu = b.m_uiCount[0], nv = b.m_uiCount[1];
      // The corners and the poles below are listed in the same order, with v changing fastest; the
      // loop pairs them by index.
      const QmgVector2d corners[4] = {d.m_min, {d.m_min.m_dX, d.m_max.m_dY}, {d.m_max.m_dX, d.m_min.m_dY}, d.m_max};
      const QmgVector3d poles[4] = {b.GetControlPoint(0, 0), b.GetControlPoint(0, nv - 1),
                                    b.GetControlPoint(nu - 1, 0), b.GetControlPoint(nu - 1, nv - 1)};
      for (int k = 0; k < 4; ++k) {
        QmgVector3d p;
        ASSERT_EQ(ns.surface->Evaluate(corners[k], &p), 0u);
        // A distance of exactly zero means that the end control points are the evaluated corners
        // to the last bit, not merely within the tolerance.
        EXPECT_EQ(Dist(p, poles[k]), 0.0) << "corner " << k;
      }
      // Points of the fit lie near the surface (global projection).
      for (double f : {0.17, 0.5, 0.83}) {
        QmgVector3d q;
        ASSERT_EQ(out->Evaluate(QmgVector2d(d.m_min.m_dX + f * (d.m_max.m_dX - d.m_min.m_dX),
                                            d.m_min.m_dY + (1 - f) * (d.m_max.m_dY - d.m_min.m_dY)),
                                &q),
                  0u);
        // This is the distance to the nearest point whatever its parameters, so it cannot exceed
        // the deviation at equal parameters.
        EXPECT_LE(DistanceToSurface(*ns.surface, q), tolerance);
      }
      // A cap on refinement, equal to a 200 x 200 net, which also holds at the tightest tolerance.
      EXPECT_LT(b.GetControlPointCount(), 40000u);
    }
  }
}

TEST(QmgSurfaceFit, TheEntryPointFitsAndKeepsExactForms) {
  // An offset of a free-form patch has no exact form: fitted.
  QmgCountedPtr<QmgSurface> offset, torus, out;
  ASSERT_EQ(QmgOffsetSurface::Create(Septic(false).Get(), 0.1, &offset), 0u);
  ASSERT_EQ(QmKGeomApproximateSurface(offset.Get(), 0, 1e-5, &out), 0u);
  ASSERT_TRUE(out);
  EXPECT_LE(Deviation(*offset, *out, offset->GetDomain(), 40), 1e-5);
  // Without a tolerance there is nothing to fit with.
  EXPECT_EQ(QmKGeomApproximateSurface(offset.Get(), 0, 0.0, &out), kQmgSurfaceNotAvailable);
  // The handle still held the fitted surface from the call before, so this shows that a failure
  // clears it.
  EXPECT_FALSE(out);
  // A torus keeps its exact rational form when the request accepts it.
  ASSERT_EQ(QmgTorus::Create(TiltedPlacement(), 3.0, 1.0, &torus), 0u);
  // Only the tolerance is set, so a rational result is acceptable. The exact form then wins over a
  // fit, and the error is 0 although 1e-4 was allowed.
  QmgApproximation any;
  any.m_dTolerance = 1e-4;
  double error = -1.0;
  ASSERT_EQ(torus->Approximate(nullptr, &any, &out, &error), 0u);
  EXPECT_TRUE(static_cast<const QmgBSplineSurface&>(*out).IsRational());
  EXPECT_EQ(error, 0.0);
  // A sub-domain.
  const QmgDomain part(10.0, 20.0, 60.0, 100.0);
  const QmgApproximation cubic = CubicNonRational(1e-4);
  // The first argument limits the fit to a part without touching the torus's own domain. The
  // result keeps the part's parameters, from 10 to 60 and 20 to 100, so the two can be compared
  // directly.
  ASSERT_EQ(torus->Approximate(&part, &cubic, &out, &error), 0u);
  EXPECT_EQ(out->GetDomain().m_min.m_dX, 10.0);
  EXPECT_EQ(out->GetDomain().m_max.m_dY, 100.0);
  EXPECT_LE(Deviation(*torus, *out, part, 40), 1e-4);
}

TEST(QmgSurfaceFit, BadRequestsGiveAStatus) {
  QmgCountedPtr<QmgSurface> sphere, plain;
  ASSERT_EQ(QmgSphere::Create(TiltedPlacement(), 2.0, &sphere), 0u);
  ASSERT_EQ(QmgCylinder::Create(TiltedPlacement(), 1.0, &plain), 0u);  // unbounded
  struct Case {
    const char* name;
    // A counted handle rather than a raw pointer, since the table is the sole owner of the
    // degenerate patch.
    QmgCountedPtr<QmgSurface> surface;
    double tolerance;
    uint32_t status;
  };
  // A tolerance of zero is a legal request that no exact form can meet, hence "not available";
  // NaN, infinite and negative values are bad arguments.
  const Case cases[] = {
      {"NaN tolerance", sphere, std::nan(""), kQmgSurfaceBadArgument},
      {"infinite tolerance", sphere, INFINITY, kQmgSurfaceBadArgument},
      {"negative tolerance", sphere, -1e-4, kQmgSurfaceBadArgument},
      {"zero tolerance", sphere, 0.0, kQmgSurfaceNotAvailable},
      {"degenerate surface", Septic(true), 1e-4, kQmgSurfaceBadArgument},
      {"unbounded surface", plain, 1e-4, kQmgSurfaceBadArgument},
  };
  for (const Case& c : cases) {
    const QmgApproximation request = CubicNonRational(c.tolerance);
    // Filled beforehand, so that an output left alone on failure would be noticed.
    QmgCountedPtr<QmgSurface> out(sphere.Get());
    EXPECT_EQ(c.surface->Approximate(nullptr, &request, &out, nullptr), c.status) << c.name;
    EXPECT_FALSE(out) << c.name;
  }
  const QmgApproximation request = CubicNonRational(1e-4);
  EXPECT_EQ(sphere->Approximate(nullptr, &request, nullptr, nullptr), kQmgSurfaceBadArgument);
}

TEST(QmgSurfaceSubGeometries, PartsAreConvertedByTheRequestsLists) {
  const double tolerance = 1e-5;
  QmgApproximation request = CubicNonRational(tolerance);
  QmgCountedPtr<QmgSurface> extrusion, revolution, offset, torus, out;
  ASSERT_EQ(QmgSurfOfExtrusion::Create(Helix().Get(), QmgVector3d(0.5, 1, 3), &extrusion), 0u);
  ASSERT_EQ(QmgSurfOfRevolution::Create(EllipseArc().Get(), QmgVector3d(0, 0, 0), QmgVector3d(0, 1, 1), &revolution),
            0u);
  ASSERT_EQ(QmgTorus::Create(TiltedPlacement(), 3.0, 1.0, &torus), 0u);
  Restrict(*torus, 0.0, 0.5, 0.0, 0.5);
  ASSERT_EQ(QmgOffsetSurface::Create(extrusion.Get(), 0.2, &offset), 0u);
  // The curve of an extrusion and the generatrix of a revolution become
  // B-splines; the surfaces keep their kind and their parameters.
  for (QmgSurface* s : {extrusion.Get(), revolution.Get()}) {
    ASSERT_EQ(s->ConvertSubGeometries(&request, &out), 0u) << s->GetClassName();
    ASSERT_TRUE(out);
    EXPECT_NE(out.Get(), s);
    EXPECT_EQ(out->GetType(), s->GetType());
    // The two kinds hand out their curve through different accessors, so the type picks the cast.
    const QmgCurve* part = out->GetType() == kQmgTypeExtrusionSurface
                               ? static_cast<const QmgSurfOfExtrusion&>(*out).GetBaseCurve()
                               : static_cast<const QmgSurfOfRevolution&>(*out).GetGeneratrix();
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->GetType(), kQmgTypeBSplineCurve);
    EXPECT_FALSE(static_cast<const QmgBSplineCurve*>(part)->IsRational());
    // Sweeping or turning a curve passes its error on unchanged: 1e-5 in the curve is 1e-5 in the
    // surface, and the factor leaves room for rounding.
    EXPECT_LE(Deviation(*s, *out, s->GetDomain(), 30), 2.0 * tolerance) << s->GetClassName();
  }
  // The basis of an offset: converted whole (a B-spline), or part by part
  // when its kind is listed.
  ASSERT_EQ(offset->ConvertSubGeometries(&request, &out), 0u);
  const QmgSurface* basis = static_cast<const QmgOffsetSurface&>(*out).GetBasisSurface();
  EXPECT_EQ(basis->GetType(), kQmgTypeBSplineSurface);
  // The bound is loose because the offset follows the normals of the basis, which a position
  // tolerance does not limit directly. At distance 0.2 a normal turned by 0.25 radians already
  // moves the point by about 0.05.
  EXPECT_LE(Deviation(*offset, *out, offset->GetDomain(), 20), 0.05);
  QmgTypeList listed;
  ASSERT_TRUE(listed.Add(kQmgTypeExtrusionSurface));
  // The request keeps just a pointer, so the list must outlive the calls below; it stays set for
  // the torus and the failing extrusion too.
  request.m_pSurfaceKindsBySubGeometry = &listed;
  ASSERT_EQ(offset->ConvertSubGeometries(&request, &out), 0u);
  basis = static_cast<const QmgOffsetSurface&>(*out).GetBasisSurface();
  ASSERT_EQ(basis->GetType(), kQmgTypeExtrusionSurface);
  EXPECT_EQ(static_cast<const QmgSurfOfExtrusion*>(basis)->GetBaseCurve()->GetType(), kQmgTypeBSplineCurve);
  // A kind without sub-geometries: a plain copy.
  ASSERT_EQ(torus->ConvertSubGeometries(&request, &out), 0u);
  EXPECT_EQ(out->GetType(), kQmgTypeTorus);
  EXPECT_NE(out.Get(), torus.Get());
  // A part that cannot be converted: its status, no surface.
  request.m_dTolerance = 0.0;
  // The status is the curve's own, passed up unchanged: with no tolerance the helix cannot become
  // a B-spline.
  EXPECT_EQ(extrusion->ConvertSubGeometries(&request, &out), kQmgCurveNotAvailable);
  EXPECT_FALSE(out);
  EXPECT_EQ(extrusion->ConvertSubGeometries(&request, nullptr), kQmgSurfaceBadArgument);
}

TEST(QmgSurfaceSubGeometries, PipeCurvesAndCylindricalBasisAreConverted) {
  const double tolerance = 1e-5;
  QmgApproximation request = CubicNonRational(tolerance);
  // A pipe along an ellipse arc whose rail lies over the arc's plane.
  QmgAxis2Placement above = TiltedPlacement();
  // The rail has the radii and the interval of EllipseArc and is merely moved along the z axis, so
  // rail and spine correspond parameter by parameter.
  above.m_origin = above.m_origin + above.m_zAxis * 2.0;
  QmgCountedPtr<QmgCurve> rail;
  ASSERT_EQ(QmgEllipse::Create(above, 3.0, 1.25, 0.2, 3.0, 3, &rail), 0u);
  QmgCountedPtr<QmgSurface> pipe, torus, cylindrical, out;
  ASSERT_EQ(QmgPipeSurface::Create(EllipseArc().Get(), rail.Get(), 0.2, &pipe), 0u);
  ASSERT_EQ(pipe->ConvertSubGeometries(&request, &out), 0u);
  ASSERT_TRUE(out);
  EXPECT_NE(out.Get(), pipe.Get());
  ASSERT_EQ(out->GetType(), kQmgTypePipeSurface);
  const auto& converted = static_cast<const QmgPipeSurface&>(*out);
  EXPECT_EQ(converted.GetRadius(), 0.2);
  for (const QmgCurve* part : {converted.GetSpineCurve(), converted.GetRailCurve()}) {
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->GetType(), kQmgTypeBSplineCurve);
    EXPECT_FALSE(static_cast<const QmgBSplineCurve*>(part)->IsRational());
  }
  // The source keeps its own curves.
  EXPECT_EQ(static_cast<const QmgPipeSurface&>(*pipe).GetSpineCurve()->GetType(), kQmgTypeEllipse);
  // Spine and rail are both replaced, so two fitting errors reach the pipe and the bound is wider
  // than for a single curve.
  EXPECT_LE(Deviation(*pipe, *out, pipe->GetDomain(), 30), 5.0 * tolerance);

  // A cylindrical surface: its basis converted whole, its tolerance kept.
  ASSERT_EQ(QmgTorus::Create(TiltedPlacement(), 3.0, 1.0, &torus), 0u);
  // Restricted before it is wrapped, because the cylindrical surface holds this very torus and not
  // a copy, as the check on the source below shows.
  Restrict(*torus, 0.0, 0.5, 0.0, 0.5);
  ASSERT_EQ(QmgCylindricalSurface::Create(torus.Get(), 1e-3, &cylindrical), 0u);
  ASSERT_EQ(cylindrical->ConvertSubGeometries(&request, &out), 0u);
  ASSERT_TRUE(out);
  ASSERT_EQ(out->GetType(), cylindrical->GetType());
  const auto& wrapped = static_cast<const QmgCylindricalSurface&>(*out);
  // The wrapper's own tolerance must not be overwritten by the 1e-5 of the request.
  EXPECT_EQ(wrapped.GetTolerance(), 1e-3);
  ASSERT_NE(wrapped.GetBasisSurface(), nullptr);
  EXPECT_EQ(wrapped.GetBasisSurface()->GetType(), kQmgTypeBSplineSurface);
  EXPECT_LE(Deviation(*torus, *wrapped.GetBasisSurface(), torus->GetDomain(), 20), 2.0 * tolerance);
  EXPECT_EQ(static_cast<const QmgCylindricalSurface&>(*cylindrical).GetBasisSurface(), torus.Get());

  // A part that cannot be converted: its status, no surface.
  request.m_dTolerance = 0.0;
  struct Case {
    const char* name;
    QmgSurface* surface;
    uint32_t status;
  };
  // The status tells which sort of part failed: a curve for the pipe, a surface for the
  // cylindrical one.
  const Case cases[] = {
      {"pipe", pipe.Get(), kQmgCurveNotAvailable},
      {"cylindrical", cylindrical.Get(), kQmgSurfaceNotAvailable},
  };
  for (const Case& c : cases) {
    out = QmgCountedPtr<QmgSurface>(torus.Get());
    EXPECT_EQ(c.surface->ConvertSubGeometries(&request, &out), c.status) << c.name;
    EXPECT_FALSE(out) << c.name;
  }
}
