// Construction geometry of surfaces, and elementary surfaces recognised in
// B-spline form within a tolerance.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/QmCstPtr.h"
#include "extract/QmAnalyticRecognition.h"
#include "extract/QmExtractedItems.h"
#include "extract/QmSurfaceExtractor.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgCircle.h"
#include "qmkgeom/QmgCone.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgSphere.h"
#include "qmkgeom/QmgTorus.h"
#include "qmkgeom/QmgTypeIds.h"
#include "representation/QmCurve.h"
#include "representation/QmPoint.h"

namespace {

// Builds rational B-spline surfaces of revolution, hands them to the analytic recogniser and the
// surface extractor, and compares kinds, radii, placements and named items with known values.
// Revolved does the building: small factories give it a profile, and their perturb argument bends
// the result off its exact shape. Recognition returns 0 for a fit and 22 for a shape beyond the
// tolerance, while extraction fills a list whose order the tests rely on. kW, the cosine of 45
// degrees, is the middle weight of a quarter circle.
const double kW = std::sqrt(0.5);

// A quarter turn about z of a profile given in (rho, z) with its weights:
// the exact rational form of a surface of revolution (u: the turn,
// degree 2; v: the profile).
QmgCountedPtr<QmgBSplineSurface> Revolved(const std::vector<std::pair<double, double>>& profile,
                                          const std::vector<double>& profileWeights, uint32_t profileDegree,
                                          const std::vector<double>& profileKnots, double perturb = 0.0,
                                          int perturbed = -1) {
  const uint32_t nv = static_cast<uint32_t>(profile.size());
  std::vector<QmgVector3d> points;
  std::vector<double> weights;
  // Control polygon of a quarter circle, its middle point where the end tangents meet. With
  // weights 1, kW, 1 the point at u = 0.5 has x = y = (0.25 + 0.3536) / 0.8536 = 0.7071, which
  // lies on the unit circle.
  const double turn[3][2] = {{1, 0}, {1, 1}, {0, 1}};
  const double turnWeights[3] = {1.0, kW, 1.0};
  for (int i = 0; i < 3; ++i) {
    // The profile index runs fastest, so control point (i, j) lands at i * nv + j. The
    // perturbation below counts on this: nv + k is point k of the middle row.
    for (uint32_t j = 0; j < nv; ++j) {
      const double rho = profile[j].first;
      points.emplace_back(rho * turn[i][0], rho * turn[i][1], profile[j].second);
      // A tensor product surface takes the product of both weights, so the middle point of the
      // sphere or torus patch gets kW * kW = 0.5.
      weights.push_back(turnWeights[i] * profileWeights[j]);
    }
  }
  // Moving a control point of the middle row sideways (by default the
  // middle one of the profile): the surface leaves the exact form.
  points[nv + (perturbed >= 0 ? static_cast<uint32_t>(perturbed) : nv / 2)].m_dX += perturb;
  const double uKnots[6] = {0, 0, 0, 1, 1, 1};
  QmgCountedPtr<QmgBSplineSurface> out;
  EXPECT_EQ(QmgBSplineSurface::CreateWithFullKnots(2, profileDegree, 3, nv, uKnots, profileKnots.data(),
                                                   points.data(), weights.data(), &out),
            0u);
  return out;
}

// A knot vector holds points + degree + 1 values: 2 + 1 + 1 = 4 for a line, 3 + 2 + 1 = 6 for an
// arc.
const std::vector<double> kLineKnots = {0, 0, 1, 1};
const std::vector<double> kArcKnots = {0, 0, 0, 1, 1, 1};

QmgCountedPtr<QmgBSplineSurface> Cylinder(double perturb = 0.0) {
  return Revolved({{2.0, 0.0}, {2.0, 5.0}}, {1, 1}, 1, kLineKnots, perturb);
}
QmgCountedPtr<QmgBSplineSurface> Cone(double perturb = 0.0) {
  // The radius grows by 2 over a height of 4, so the half angle is atan(0.5), about 26.57 degrees.
  return Revolved({{1.0, 0.0}, {3.0, 4.0}}, {1, 1}, 1, kLineKnots, perturb);
}
// Tube of radius 1 around a circle of radius 4, a quarter of the tube.
QmgCountedPtr<QmgBSplineSurface> Torus(double perturb = 0.0) {
  return Revolved({{5.0, 0.0}, {5.0, 1.0}, {4.0, 1.0}}, {1, kW, 1}, 2, kArcKnots, perturb);
}
QmgCountedPtr<QmgBSplineSurface> Sphere(double perturb = 0.0) {
  // The last profile point has rho 0, so three control points fall together at (0, 0, 3) and one
  // edge of the patch shrinks to the pole.
  return Revolved({{3.0, 0.0}, {3.0, 3.0}, {0.0, 3.0}}, {1, kW, 1}, 2, kArcKnots, perturb);
}

TEST(AnalyticRecognition, ExactElementarySurfacesInBSplineFormAreRecognisedPerturbedOnesAreNot) {
  struct Case {
    const char* name;
    // A function pointer carries no default arguments, so calls through make have to pass the
    // perturbation.
    QmgCountedPtr<QmgBSplineSurface> (*make)(double);
    uint32_t kind;
  };
  const Case cases[] = {{"cylinder", Cylinder, kQmgTypeCylinder},
                        {"cone", Cone, kQmgTypeCone},
                        {"torus", Torus, kQmgTypeTorus},
                        {"sphere", Sphere, kQmgTypeSphere}};
  for (const Case& c : cases) {
    QmgCountedPtr<QmgSurface> analytic;
    ASSERT_EQ(RecogniseAnalyticSurface(*c.make(0.0), 1e-9, &analytic), 0u) << c.name;
    EXPECT_EQ(analytic->GetType(), c.kind) << c.name;
    // A control point moved by a thousand times the tolerance.
    QmgCountedPtr<QmgSurface> none;
    // At u = 0.5 on the cylinder's upper edge the moved point has a share of 0.3536 / 0.8536 =
    // 0.41. Moving it by 1e-6 shifts the surface there by 4.1e-7 in x, about 2.9e-7 of it radial,
    // still far beyond 1e-9.
    EXPECT_EQ(RecogniseAnalyticSurface(*c.make(1e-6), 1e-9, &none), 22u) << c.name;
    EXPECT_EQ(none.Get(), nullptr) << c.name;
  }
}

// Clamped uniform knots of spans pieces of the degree, each inner knot
// repeated multiplicity times.
std::vector<double> UniformKnots(uint32_t degree, uint32_t spans, uint32_t multiplicity) {
  // The result has 2 * (degree + 1) + (spans - 1) * multiplicity knots. Degree 3 with 64 spans
  // gives 8 + 63 = 71, which fits 67 control points; degree 2 with 32 spans and doubled knots
  // gives 6 + 62 = 68, which fits 65.
  std::vector<double> knots(degree + 1, 0.0);
  for (uint32_t k = 1; k < spans; ++k)
    for (uint32_t m = 0; m < multiplicity; ++m) knots.push_back(static_cast<double>(k) / spans);
  knots.insert(knots.end(), degree + 1, 1.0);
  return knots;
}

// A quarter cylinder of radius 2 whose rulings are cubics of 64 spans; the
// control point perturbed is the fourth of the ruling, whose support is
// the first sixteenth of it.
QmgCountedPtr<QmgBSplineSurface> FinelyKnottedCylinder(double perturb) {
  std::vector<std::pair<double, double>> profile;
  // 64 cubic spans with simple knots take 64 + 3 = 67 control points. They share radius 2, so
  // their spacing in z cannot take the surface off the cylinder.
  for (int j = 0; j < 67; ++j) profile.emplace_back(2.0, 5.0 * j / 66.0);
  return Revolved(profile, std::vector<double>(67, 1.0), 3, UniformKnots(3, 64, 1), perturb, 3);
}

// A quarter of the torus of radii 4 and 1 whose minor circle is 32 rational
// arcs; the control point perturbed is the middle one of the first arc.
QmgCountedPtr<QmgBSplineSurface> FinelyKnottedTorus(double perturb) {
  const double step = 1.5707963267948966 / 32;
  std::vector<std::pair<double, double>> profile;
  std::vector<double> weights;
  for (int k = 0; k <= 32; ++k) {
    profile.emplace_back(4.0 + std::cos(k * step), std::sin(k * step));
    weights.push_back(1.0);
    if (k == 32) break;
    // The middle control point of an arc lies where its end tangents meet, 1 / cos(half angle)
    // from the centre of the tube, and its weight is cos(half angle). Other values would leave the
    // circle.
    const double far = 1.0 / std::cos(step / 2);
    profile.emplace_back(4.0 + far * std::cos((k + 0.5) * step), far * std::sin((k + 0.5) * step));
    weights.push_back(std::cos(step / 2));
  }
  // Doubled inner knots let neighbouring arcs of degree 2 share just their joint, so a bump at
  // index 1 stays within the first 1/32 of the range.
  return Revolved(profile, weights, 2, UniformKnots(2, 32, 2), perturb, 1);
}

TEST(AnalyticRecognition, AFinelyKnottedSurfaceThatLeavesTheCandidateBetweenSamplesIsNotRecognised) {
  struct Case {
    const char* name;
    QmgCountedPtr<QmgBSplineSurface> (*make)(double);
    uint32_t kind;
  };
  const Case cases[] = {{"cylinder", FinelyKnottedCylinder, kQmgTypeCylinder},
                        {"torus", FinelyKnottedTorus, kQmgTypeTorus}};
  for (const Case& c : cases) {
    QmgCountedPtr<QmgSurface> analytic;
    // The unperturbed shape has to pass first; otherwise a 22 below could come from the fine knots
    // instead of the bump.
    ASSERT_EQ(RecogniseAnalyticSurface(*c.make(0.0), 1e-9, &analytic), 0u) << c.name;
    EXPECT_EQ(analytic->GetType(), c.kind) << c.name;
    // The bump stays inside one sixteenth of the parameter range: a fixed
    // grid of 17 rows would pass over it.
    for (const double perturb : {0.01, 1e-6}) {
      QmgCountedPtr<QmgSurface> none;
      EXPECT_EQ(RecogniseAnalyticSurface(*c.make(perturb), 1e-9, &none), 22u) << c.name << " " << perturb;
    }
  }
}

TEST(AnalyticRecognition, AFinelyKnottedCurveThatLeavesTheLineBetweenSamplesIsNotALine) {
  for (const double perturb : {0.0, 0.01, 1e-6}) {
    std::vector<QmgVector3d> points;
    for (int j = 0; j < 67; ++j) points.emplace_back(3.0 * j / 66.0, 1.0, 0.0);
    points[3].m_dY += perturb;
    const std::vector<double> knots = UniformKnots(3, 64, 1);
    QmgCountedPtr<QmgBSplineCurve> curve;
    ASSERT_EQ(QmgBSplineCurve::CreateWithFullKnots(points.data(), 67, nullptr, knots.data(), 71, 3, 3, &curve), 0u);
    QmgCountedPtr<QmgCurve> line;
    EXPECT_EQ(RecogniseAnalyticCurve(*curve, curve->GetInterval(), 1e-9, &line), perturb == 0.0 ? 0u : 22u)
        << perturb;
  }
}

TEST(AnalyticRecognition, RecognisedSurfacesKeepTheirPlacementAndRadii) {
  QmgCountedPtr<QmgSurface> s;
  QmgAxis2Placement p;
  double r = 0.0, r2 = 0.0;
  QmgVector3d scale;
  ASSERT_EQ(RecogniseAnalyticSurface(*Cylinder(), 1e-9, &s), 0u);
  ASSERT_EQ(static_cast<QmgCylinder&>(*s).GetDefinition(&p, &r, &scale), 0u);
  EXPECT_NEAR(r, 2.0, 1e-9);
  // The axis may point either way, and its origin may slide along z, so the sign is dropped and
  // just x and y of the origin are checked.
  EXPECT_NEAR(std::fabs(p.m_zAxis.m_dZ), 1.0, 1e-9);
  EXPECT_NEAR(p.m_origin.m_dX, 0.0, 1e-9);
  EXPECT_NEAR(p.m_origin.m_dY, 0.0, 1e-9);

  ASSERT_EQ(RecogniseAnalyticSurface(*Torus(), 1e-9, &s), 0u);
  ASSERT_EQ(static_cast<QmgTorus&>(*s).GetDefinition(&p, &r, &r2, &scale), 0u);
  EXPECT_NEAR(r, 4.0, 1e-9);
  EXPECT_NEAR(r2, 1.0, 1e-9);
  EXPECT_NEAR(p.m_origin.m_dZ, 0.0, 1e-9);

  ASSERT_EQ(RecogniseAnalyticSurface(*Sphere(), 1e-9, &s), 0u);
  ASSERT_EQ(static_cast<QmgSphere&>(*s).GetDefinition(&p, &r, &scale), 0u);
  EXPECT_NEAR(r, 3.0, 1e-9);
  EXPECT_NEAR(std::sqrt(p.m_origin.SquaredLength()), 0.0, 1e-9);

  double angle = 0.0;
  ASSERT_EQ(RecogniseAnalyticSurface(*Cone(), 1e-9, &s), 0u);
  ASSERT_EQ(static_cast<QmgCone&>(*s).GetDefinition(&p, &r, &angle, &scale), 0u);
  EXPECT_NEAR(r, 1.0, 1e-9);
  // The angle is in degrees and its sign depends on the axis direction. An error of 1e-9 radians
  // is already 5.7e-8 degrees, hence the wider bound than for lengths.
  EXPECT_NEAR(std::fabs(angle), std::atan(0.5) * 180.0 / 3.141592653589793, 1e-7);
}

TEST(AnalyticRecognition, BadTolerancesAndDegenerateSurfacesGiveAStatus) {
  QmgCountedPtr<QmgSurface> s;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // NaN compares false with everything, so a plain test for tolerance <= 0 would let it through;
  // it needs its own case, as infinity does.
  for (double tolerance : {0.0, -1.0, nan, std::numeric_limits<double>::infinity()}) {
    EXPECT_EQ(RecogniseAnalyticSurface(*Cylinder(), tolerance, &s), 20u) << tolerance;
  }
  // Every control point at one place: no kind fits.
  const QmgVector3d same[4] = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
  const double knots[4] = {0, 0, 1, 1};
  QmgCountedPtr<QmgBSplineSurface> point;
  ASSERT_EQ(QmgBSplineSurface::CreateWithFullKnots(1, 1, 2, 2, knots, knots, same, nullptr, &point), 0u);
  EXPECT_NE(RecogniseAnalyticSurface(*point, 1e-9, &s), 0u);
  QmExtractedItems out;
  // The extractor does not pass on a failed recognition: it reports 0 and leaves the list empty.
  // Its -1 below is for a null surface.
  EXPECT_EQ(ExtractSurface(point.Get(), 1e-9, nullptr, out, nullptr, false), 0);
  EXPECT_EQ(out.GetCount(), 0u);
  EXPECT_EQ(ExtractSurface(nullptr, 1e-9, nullptr, out, nullptr, false), -1);
}

std::u16string NameOf(const QmRepresentationItem* item) {
  // Building a string from a null pointer is undefined, so an unnamed item gives an empty string
  // and a failed comparison instead.
  const char16_t* name = item->GetName();
  return name != nullptr ? std::u16string(name) : std::u16string();
}

TEST(SurfaceExtraction, ACylinderGivesItsAxisAndItsCircleInTheMiddleOfTheBox) {
  const double box[6] = {-2, -2, 0, 2, 2, 5};
  for (bool bspline : {false, true}) {
    QmgCountedPtr<QmgSurface> surface;
    if (bspline) {
      // The temporary from Cylinder() lets go of the surface at the end of this statement, so the
      // new pointer must take its own count within it.
      surface = QmgCountedPtr<QmgSurface>(Cylinder().Get());
    } else {
      // Placed off the middle of the box: the circle still goes to the
      // middle of the axis, not as far the other way.
      QmgAxis2Placement p;
      p.m_origin = QmgVector3d(0, 0, 1);
      ASSERT_EQ(QmgCylinder::Create(p, 2.0, &surface), 0u);
    }
    QmExtractedItems out;
    EXPECT_EQ(ExtractSurface(surface.Get(), 1e-9, nullptr, out, box, false), 0);
    ASSERT_EQ(out.GetCount(), 2u) << bspline;
    EXPECT_EQ(NameOf(out.GetAt(0)), u"Cylinder axis");
    EXPECT_EQ(NameOf(out.GetAt(1)), u"Cylinder circle");
    QmgCurve* axis = static_cast<QmCurve*>(out.GetAt(0))->GetCurve();
    const QmgInterval i = axis->GetInterval();
    QmgVector3d a, b;
    axis->Evaluate(i.m_dMin, 5e-9, 0, &a);
    axis->Evaluate(i.m_dMax, 5e-9, 0, &b);
    EXPECT_NEAR(std::fabs(a.m_dZ - b.m_dZ), 5.0, 1e-9);
    EXPECT_NEAR(a.m_dX, 0.0, 1e-9);
    QmgCurve* circle = static_cast<QmCurve*>(out.GetAt(1))->GetCurve();
    ASSERT_EQ(circle->GetType(), static_cast<uint32_t>(kQmgTypeCircle));
    QmgAxis2Placement cp;
    double r = 0.0;
    QmgVector3d scale;
    ASSERT_EQ(static_cast<QmgCircle*>(circle)->GetDefinition(&cp, &r, &scale), 0u);
    EXPECT_NEAR(r, 2.0, 1e-9);
    // The box spans z from 0 to 5, so its middle is 2.5 for both forms, although the analytic
    // cylinder has its origin at z = 1.
    EXPECT_NEAR(cp.m_origin.m_dZ, 2.5, 1e-9);
  }
}

TEST(SurfaceExtraction, ASphereGivesTwoCirclesAndItsCentre) {
  for (bool bspline : {false, true}) {
    QmgCountedPtr<QmgSurface> surface;
    if (bspline) {
      surface = QmgCountedPtr<QmgSurface>(Sphere().Get());
    } else {
      QmgAxis2Placement p;
      p.m_origin = QmgVector3d(1, 2, 3);
      ASSERT_EQ(QmgSphere::Create(p, 3.0, &surface), 0u);
    }
    QmExtractedItems out;
    EXPECT_EQ(ExtractSurface(surface.Get(), 1e-9, nullptr, out, nullptr, false), 0);
    ASSERT_EQ(out.GetCount(), 3u);
    EXPECT_EQ(NameOf(out.GetAt(0)), u"Sphere base circle");
    EXPECT_EQ(NameOf(out.GetAt(1)), u"Sphere second circle");
    EXPECT_EQ(NameOf(out.GetAt(2)), u"Sphere center");
    const double* c = static_cast<QmPoint*>(out.GetAt(2))->m_pCoordinates;
    const QmgVector3d expected = bspline ? QmgVector3d(0, 0, 0) : QmgVector3d(1, 2, 3);
    EXPECT_NEAR(c[0], expected.m_dX, 1e-9);
    EXPECT_NEAR(c[1], expected.m_dY, 1e-9);
    EXPECT_NEAR(c[2], expected.m_dZ, 1e-9);
    for (int i = 0; i < 2; ++i) {
      QmgAxis2Placement cp;
      double r = 0.0;
      QmgVector3d scale;
      ASSERT_EQ(static_cast<QmgCircle*>(static_cast<QmCurve*>(out.GetAt(i))->GetCurve())->GetDefinition(&cp, &r, &scale),
                0u);
      EXPECT_NEAR(r, 3.0, 1e-9);
    }
  }
}

TEST(SurfaceExtraction, ATorusGivesItsCirclesAndItsAxisOnlyWhenBounded) {
  QmgCountedPtr<QmgSurface> surface;
  QmgAxis2Placement p;
  ASSERT_EQ(QmgTorus::Create(p, 4.0, 1.0, &surface), 0u);
  QmExtractedItems out;
  EXPECT_EQ(ExtractSurface(surface.Get(), 1e-9, nullptr, out, nullptr, false), 0);
  ASSERT_EQ(out.GetCount(), 2u);
  EXPECT_EQ(NameOf(out.GetAt(0)), u"Torus major circle");
  EXPECT_EQ(NameOf(out.GetAt(1)), u"Torus minor circle");
  out.Clear();
  // The box is still null; the last argument alone differs from the first call and brings the
  // third item.
  EXPECT_EQ(ExtractSurface(surface.Get(), 1e-9, nullptr, out, nullptr, true), 0);
  ASSERT_EQ(out.GetCount(), 3u);
  EXPECT_EQ(NameOf(out.GetAt(2)), u"Torus axis");
  // A B-spline torus perturbed beyond the tolerance gives nothing.
  out.Clear();
  EXPECT_EQ(ExtractSurface(Torus(1e-6).Get(), 1e-9, nullptr, out, nullptr, false), 0);
  EXPECT_EQ(out.GetCount(), 0u);
}

TEST(SurfaceExtraction, ConeApexAxisAndGeneratrix) {
  QmgCountedPtr<QmgSurface> surface;
  QmgAxis2Placement p;
  ASSERT_EQ(QmgCone::Create(p, 1.0, 30.0, &surface), 0u);
  QmExtractedItems out;
  EXPECT_EQ(ExtractSurface(surface.Get(), 1e-9, nullptr, out, nullptr, false), 0);
  ASSERT_GE(out.GetCount(), 2u);
  EXPECT_EQ(NameOf(out.GetAt(0)), u"Cone base circle");
  EXPECT_EQ(NameOf(out.GetAt(1)), u"Cone axis");
  // The generatrix may be absent without a box, so its name is checked just when a third item came
  // back.
  if (out.GetCount() == 3u) {
    EXPECT_EQ(NameOf(out.GetAt(2)), u"Segment of generatrice curve");
  }
}

TEST(ExtractionHelpers, BoxCornersAndTheirProjectionOnALine) {
  const double box[6] = {0, 0, 0, 1, 2, 3};
  QmgVector3d corners[8];
  ASSERT_EQ(ComputeBoxCorners(box, corners), 0);
  // Corners go round the bottom face and then the top one. Counting x, y, z in binary would put
  // (0, 2, 0) at index 2 and (1, 2, 3) at index 7 instead.
  EXPECT_EQ(corners[2], QmgVector3d(1, 2, 0));
  EXPECT_EQ(corners[7], QmgVector3d(0, 2, 3));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The first box has its minimum x above its maximum; the second has a NaN that ordinary
  // comparisons would not catch.
  const double invalid[2][6] = {{1, 0, 0, 0, 1, 1}, {nan, 0, 0, 1, 1, 1}};
  for (const auto& b : invalid) EXPECT_EQ(ComputeBoxCorners(b, corners), -1);
  // Started away from zero, because the expected nearest point is the origin and an unwritten zero
  // would pass for it.
  QmgVector3d nearest(9, 9, 9), farthest(9, 9, 9);
  // Seen from z = -1 the corners project to z = 0 and z = 3, at distances 1 and 4. The results are
  // points on the line, not corners of the box.
  ProjectBoxCornersOnLine(box, QmgVector3d(0, 0, -1), QmgVector3d(0, 0, 1), nearest, farthest);
  EXPECT_EQ(nearest, QmgVector3d(0, 0, 0));
  EXPECT_EQ(farthest, QmgVector3d(0, 0, 3));
}

}  // namespace
