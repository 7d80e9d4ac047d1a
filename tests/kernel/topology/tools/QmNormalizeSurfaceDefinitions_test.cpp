// Face geometry brought to plain definitions: surfaces of revolution whose
// generatrix crosses the axis rebuilt on the piece their face lies on, and
// the B-spline rework of surfaces and parameter curves; the faces' points,
// areas and edges stay, a body already plain is left alone, and a failure
// leaves the body as it was.
#include "topology/tools/QmNormalizeSurfaceDefinitions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "BrepRepairTestSupport.h"
#include "QmSampleBodies.h"
#include "kernel/serialization/StartedKernelTest.h"
#include "model/QmModelFile.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgSurfOfRevolution.h"
#include "readers/QmInfoLoadFile.h"
#include "representation/QmBrepModel.h"
#include "serialization/prc/PrcReaderEntry.h"
#include "support/UntessellatedRead.h"
#include "topology/tools/QmComputeFaceArea.h"

namespace {

using repairtest::BodyOnDomain;
using repairtest::CheckBody;
using repairtest::Distance;
using repairtest::DistanceToCurve;
using repairtest::FacesOf;
using repairtest::UVCurveImages;

// A full turn in radians: the u range of the faces below, which go right round the axis, and also
// the period of the circle generatrix.
constexpr double kTwoPi = 2.0 * M_PI;

// The generatrix through the axis z at the origin: the line from
// (-1, 0, -1) to (2, 0, 2) (parameter: length, crossing at sqrt 2), or the
// circle of radius 1 round (0.5, 0, 0) in the xz plane (parameter: angle
// from x, crossings at 2 pi / 3 and 4 pi / 3).
QmgCountedPtr<QmgCurve> Line(const QmgVector3d& a, const QmgVector3d& b) {
  QmgCountedPtr<QmgCurve> line;
  EXPECT_EQ(0u, QmKGeomCreateLineCurve(a, b, 3, &line));
  return line;
}
// At length t the line stands at x = z = t / sqrt 2 - 1, so it runs from 0 to 3 sqrt 2 (about
// 4.243) and splits at 1.414 into a lower and an upper piece.
QmgCountedPtr<QmgCurve> CrossingLine() { return Line({-1, 0, -1}, {2, 0, 2}); }
// The point at angle t has x = centre + cos t. With centre 0.5 that is zero where cos t = -0.5;
// with centre 3 it stays between 2 and 4 and never meets the axis.
QmgCountedPtr<QmgCurve> Circle(double centre) {
  QmgCountedPtr<QmgCurve> circle;
  EXPECT_EQ(0u, QmKGeomCreateArcCurve(SampleFrame({centre, 0, 0}, {1, 0, 0}, {0, 0, 1}), 1.0, 0.0, kTwoPi, 3,
                                      &circle));
  return circle;
}

QmgCountedPtr<QmgSurface> Revolution(const QmgCountedPtr<QmgCurve>& generatrix) {
  QmgCountedPtr<QmgSurface> surface;
  EXPECT_EQ(0u, QmKGeomCreateRevolutionSurface(generatrix.Get(), QmgVector3d(), QmgVector3d(0, 0, 1), 0.0, &surface));
  return surface;
}

double FaceArea(QmBrepData& body) {
  double total = 0.0;
  for (QmFace* face : FacesOf(body)) {
    // Starts negative so that a status other than 0 passes only if a positive area was stored all
    // the same; a call that stores nothing fails the expectation below.
    double area = -1.0;
    const uint32_t status = QmKernelTools::ComputeFaceArea(face, body.GetTopoContext(), &area);
    EXPECT_TRUE(status == 0 || area > 0.0) << status;
    total += area;
  }
  return total;
}

// What a body's faces and co-edges hold, to see that nothing was replaced.
struct Held {
  // Takes the addresses in face and co-edge order. A null parameter curve is recorded too, so the
  // positions of two snapshots stay comparable.
  explicit Held(QmBrepData& body) {
    for (QmFace* face : FacesOf(body)) {
      surfaces.push_back(face->GetSurface());
      tolerances.push_back(face->GetTolerance());
      QmCountedPtrArray<QmCoEdge> coEdges;
      face->GetCoEdges(coEdges);
      for (uint32_t c = 0; c < coEdges.GetCount(); ++c) curves.push_back(coEdges.GetAt(c)->GetUVCurve());
    }
  }
  // Compares identity, not shape: a new surface with the same geometry counts as a change, while
  // an edit inside a kept object does not show. Tolerances must match exactly.
  bool operator==(const Held& o) const {
    return surfaces == o.surfaces && curves == o.curves && tolerances == o.tolerances;
  }
  std::vector<const QmgSurface*> surfaces;
  std::vector<const QmgCurve*> curves;
  std::vector<double> tolerances;
};

// A body of one face on the domain's rectangle whose edges have 3D curves
// (the images of their parameter curves).
QmCstPtr<QmBrepData> FaceBody(QmgSurface& surface, const QmgDomain& domain) {
  // The edge curves are derived from the parameter curves BodyOnDomain laid, so the two agree at
  // the start and a later gap between them comes from the rework.
  QmCstPtr<QmBrepData> body = BodyOnDomain(surface, domain);
  for (QmFace* face : FacesOf(*body)) {
    EXPECT_EQ(0u, face->ComputeEdgeCurvesFromUVCurves(*body->GetTopoContext()));
    EXPECT_TRUE(face->HasAllEdgeCurvesOutsidePointLoops());
  }
  return body;
}

// Every parameter curve's image on its face lies on its edge's curve.
void ExpectUVCurvesOnEdges(QmBrepData& body, double tolerance) {
  // Counts the co-edges really compared, since those without a parameter curve, an edge or an edge
  // curve are skipped; the last expectation keeps the check from passing on nothing.
  uint32_t checked = 0;
  for (QmFace* face : FacesOf(body)) {
    QmCountedPtrArray<QmCoEdge> coEdges;
    face->GetCoEdges(coEdges);
    for (uint32_t c = 0; c < coEdges.GetCount(); ++c) {
      const QmCoEdge* coEdge = coEdges.GetAt(c);
      const QmgCurve* uv = coEdge->GetUVCurve();
      if (uv == nullptr || coEdge->GetEdge() == nullptr || coEdge->GetEdge()->GetCurve() == nullptr) continue;
      const QmgInterval i = uv->GetInterval();
      // Nine samples with both ends included: an interval from 2 to 4 is read at 2, 2.25 and so on
      // up to 4.
      for (int k = 0; k <= 8; ++k) {
        QmgVector3d p, q;
        // A parameter curve yields a 3D vector whose x and y are the surface's u and v; z is not
        // used.
        ASSERT_EQ(0u, uv->EvaluatePoint(i.m_dMin + (i.m_dMax - i.m_dMin) * k / 8.0, &p));
        ASSERT_EQ(0u, face->GetSurface()->Evaluate(QmgVector2d(p.m_dX, p.m_dY), &q));
        // Measures to the nearest point of the edge's curve, not to the point of equal parameter,
        // so the co-edge and its edge may run in opposite directions or at different speeds.
        EXPECT_LE(DistanceToCurve(*coEdge->GetEdge()->GetCurve(), coEdge->GetEdge()->GetInterval(), q), tolerance)
            << "co-edge " << c << " at " << k;
      }
      ++checked;
    }
  }
  EXPECT_GT(checked, 0u);
}

struct AxisCase {
  const char* name;
  // A function rather than a curve, so that the generatrix is made inside the running test and
  // each case gets one of its own.
  std::function<QmgCountedPtr<QmgCurve>()> generatrix;
  // Given in the generatrix's own parameter, before any exchange or mapping; the test converts
  // them with FromOwn.
  double vMin, vMax;          // the face's generatrix parameters
  // These may lie outside the original interval: on the circle, the arc through angle 0 is kept as
  // one piece from -2 pi / 3 to 2 pi / 3.
  double keptMin, keptMax;    // the rebuilt generatrix's interval
  bool edited = false;        // the surface placed, its parameters exchanged and mapped
};
// Lets GoogleTest show the case's name in its messages instead of the bytes of the struct.
void PrintTo(const AxisCase& c, std::ostream* os) { *os << c.name; }

class AxisCrossing : public ::testing::TestWithParam<AxisCase> {};

// Builds a face on one side of a crossing, records its points and area, runs the rework, then
// checks in turn the new surface, its generatrix's interval, the face's geometry and that a second
// run is idle.
TEST_P(AxisCrossing, TheFaceKeepsItsPointsAreaAndEdgesOnItsPieceOnly) {
  const AxisCase& c = GetParam();
  QmgCountedPtr<QmgSurface> surface = Revolution(c.generatrix());
  if (c.edited) {
    ASSERT_EQ(0u, surface->SetPlacement(SampleFrame({1, 2, 3}, {0, 0.6, 0.8}, {1, 0, 0})));
    surface->SwapParameters();
    ASSERT_EQ(0u, surface->SetParameterMaps(-0.5, 2.0, 3.0, -1.0));
  }
  // The face's rectangle of own parameters in the surface's parameters.
  double u0 = 0.0, v0 = 0.0, u1 = 0.0, v1 = 0.0;
  // Converts two opposite corners of the rectangle. The maps can reverse a direction, so the
  // converted corners may come in either order; the minimum and maximum below put them right for
  // the domain.
  surface->FromOwn(0.0, c.vMin, &u0, &v0);
  surface->FromOwn(kTwoPi, c.vMax, &u1, &v1);
  QmCstPtr<QmBrepData> body =
      FaceBody(*surface, QmgDomain(std::min(u0, u1), std::min(v0, v1), std::max(u0, u1), std::max(v0, v1)));
  // The body has to pass before the rework, otherwise the same check afterwards would say nothing
  // about it.
  ASSERT_EQ(0u, CheckBody(*body));
  const std::vector<QmgVector3d> before = UVCurveImages(*body);
  const double area = FaceArea(*body);

  ASSERT_EQ(0u, QmBrepDataTools::NormalizeSurfaceDefinitions(*body, 1e-6));

  QmFace& face = *FacesOf(*body).front();
  const auto* rebuilt = dynamic_cast<const QmgSurfOfRevolution*>(face.GetSurface());
  ASSERT_NE(nullptr, rebuilt);
  // The test still holds the original surface, so its address cannot have been reused and a
  // different pointer proves a replacement.
  EXPECT_NE(surface.Get(), rebuilt);
  // Placement and orientation must carry over unchanged: the rebuilt generatrix stays in the
  // surface's own frame, where the axis is z, and only its interval shrinks.
  EXPECT_TRUE(rebuilt->GetPlacement() == surface->GetPlacement());
  EXPECT_EQ(rebuilt->HasReversedOrientation(), surface->HasReversedOrientation());
  const QmgInterval kept = rebuilt->GetGeneratrix()->GetInterval();
  EXPECT_NEAR(kept.m_dMin, c.keptMin, 1e-6);
  EXPECT_NEAR(kept.m_dMax, c.keptMax, 1e-6);
  // The piece meets the axis at its ends only.
  for (int k = 1; k < 10; ++k) {
    // Samples 1 to 9 of 10 leave out the ends, which may lie on the axis. For the upper piece of
    // the line the first one is at x = 0.2, far above the limit.
    QmgVector3d p;
    ASSERT_EQ(0u, rebuilt->GetGeneratrix()->EvaluatePoint(kept.m_dMin + (kept.m_dMax - kept.m_dMin) * k / 10.0, &p));
    // The distance from the z axis, so the inner arc of the circle, where x is negative, is
    // measured just like the outer one.
    EXPECT_GT(std::hypot(p.m_dX, p.m_dY), 1e-3) << k;
  }
  EXPECT_GE(face.GetTolerance(), body->GetTopoContext()->GetTolerance());
  EXPECT_EQ(0u, CheckBody(*body));
  repairtest::ExpectSamePoints(before, UVCurveImages(*body), 1e-9, c.name);
  EXPECT_NEAR(FaceArea(*body), area, 1e-6 * area);
  ExpectUVCurvesOnEdges(*body, 1e-6);
  // A second run finds nothing to do.
  const Held held(*body);
  ASSERT_EQ(0u, QmBrepDataTools::NormalizeSurfaceDefinitions(*body, 1e-6));
  EXPECT_TRUE(Held(*body) == held);
}

// The parameter at which CrossingLine meets the axis; the whole line is three times as long.
const double kRoot2 = std::sqrt(2.0);
// The kept interval runs from crossing to crossing, or to the line's end, round the face's own
// range. On the circle the crossings are at about 2.094 and 4.189: a face from 0.2 to 1.8 gives
// -2.094 to 2.094, while one from 5 to 6 on the same arc gives 4.189 to 8.378, so the interval
// always contains the face's parameters.
INSTANTIATE_TEST_SUITE_P(
    NormalizeSurfaceDefinitions, AxisCrossing,
    ::testing::Values(AxisCase{"line, upper nappe", CrossingLine, 2.0, 4.0, kRoot2, 3.0 * kRoot2},
                      AxisCase{"line, lower nappe", CrossingLine, 0.2, 1.2, 0.0, kRoot2},
                      AxisCase{"line, upper nappe, placed, exchanged and mapped", CrossingLine, 2.0, 4.0, kRoot2,
                               3.0 * kRoot2, true},
                      AxisCase{"circle, outer arc, placed, exchanged and mapped", [] { return Circle(0.5); }, 0.2,
                               1.8, -kTwoPi / 3.0, kTwoPi / 3.0, true},
                      AxisCase{"line, down to the apex", CrossingLine, kRoot2, 4.0, kRoot2, 3.0 * kRoot2},
                      AxisCase{"circle, inner arc", [] { return Circle(0.5); }, 2.3, 3.9, kTwoPi / 3.0,
                               2.0 * kTwoPi / 3.0},
                      AxisCase{"circle, outer arc after its start", [] { return Circle(0.5); }, 0.2, 1.8,
                               -kTwoPi / 3.0, kTwoPi / 3.0},
                      AxisCase{"circle, outer arc before its end", [] { return Circle(0.5); }, 5.0, 6.0,
                               2.0 * kTwoPi / 3.0, kTwoPi + kTwoPi / 3.0}),
    [](const ::testing::TestParamInfo<AxisCase>& info) {
      // GoogleTest accepts no spaces or commas in a test name, so only letters and digits stay:
      // "line, upper nappe" becomes "lineuppernappe". Case names must still differ after that.
      std::string name;
      for (const char* p = info.param.name; *p != 0; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
      return name;
    });

// A parameter curve that lies a period of the generatrix away from the rest
// of its loop (off the surface's domain) is moved onto the kept piece with
// the others, where its points are those of the loop again.
TEST(NormalizeSurfaceDefinitions, AParameterCurveAPeriodAwayComesOntoThePiece) {
  QmgCountedPtr<QmgSurface> surface = Revolution(Circle(0.5));
  QmCstPtr<QmBrepData> body = BodyOnDomain(*surface, QmgDomain(0.0, 5.0, kTwoPi, 6.0));
  QmFace& face = *FacesOf(*body).front();
  // Taken before the curve is moved, as these are the places the points must return to.
  const std::vector<QmgVector3d> before = UVCurveImages(*body);
  QmCountedPtrArray<QmCoEdge> coEdges;
  face.GetCoEdges(coEdges);
  QmgCurve* away = coEdges.GetAt(0)->GetUVCurve();
  ASSERT_NE(nullptr, away);
  QmgAxis2Placement move;
  // A shift in v only: 5 to 6 becomes about -1.283 to -0.283, below the circle's start at 0 but at
  // the same angles.
  move.m_origin = QmgVector3d(0.0, -kTwoPi, 0.0);
  ASSERT_EQ(0u, away->Transform(move));

  ASSERT_EQ(0u, QmBrepDataTools::NormalizeSurfaceDefinitions(*body, 1e-6));

  // Casting to a reference throws if the face is no longer on a surface of revolution, which ends
  // the test as a failure.
  const QmgInterval kept = dynamic_cast<const QmgSurfOfRevolution&>(*face.GetSurface()).GetGeneratrix()->GetInterval();
  EXPECT_NEAR(kept.m_dMin, 2.0 * kTwoPi / 3.0, 1e-6);
  // The curves are read again through the co-edges, because the rework may have given them new
  // ones; the pointer to the moved curve is not used after the call.
  face.GetCoEdges(coEdges);
  for (uint32_t c = 0; c < coEdges.GetCount(); ++c) {
    QmgBox box;
    ASSERT_EQ(0u, coEdges.GetAt(c)->GetUVCurve()->ComputeBox(nullptr, &box));
    EXPECT_GE(box.m_min.m_dY, kept.m_dMin - 1e-9) << c;
    EXPECT_LE(box.m_max.m_dY, kept.m_dMax + 1e-9) << c;
  }
  repairtest::ExpectSamePoints(before, UVCurveImages(*body), 1e-9, "moved curve");
  EXPECT_EQ(0u, CheckBody(*body));
}

// A face's stored domain that reaches past the apex is cut to the piece.
TEST(NormalizeSurfaceDefinitions, TheStoredDomainStaysOnThePiece) {
  QmgCountedPtr<QmgSurface> surface = Revolution(CrossingLine());
  QmCstPtr<QmBrepData> body = FaceBody(*surface, QmgDomain(0.0, std::sqrt(2.0), kTwoPi, 4.0));
  QmFace& face = *FacesOf(*body).front();
  // Set by hand to start at about 1.314, 0.1 below the apex, while the loop itself still starts at
  // the apex.
  face.m_oUVDomain = QmgDomain(0.0, std::sqrt(2.0) - 0.1, kTwoPi, 4.0);
  ASSERT_EQ(0u, QmBrepDataTools::NormalizeSurfaceDefinitions(*body, 1e-6));
  QmgDomain domain;
  face.GetUVDomain(domain);
  // The lower bound must equal the new surface's own bound almost exactly; its agreement with sqrt
  // 2 is looser, being that of the crossing found.
  EXPECT_NEAR(domain.m_min.m_dY, face.GetSurface()->GetDomain().m_min.m_dY, 1e-12);
  EXPECT_NEAR(domain.m_min.m_dY, std::sqrt(2.0), 1e-6);
  // The upper bound is compared exactly: 4 lies inside the piece, which ends at about 4.243, so
  // the cut must not touch it.
  EXPECT_EQ(domain.m_max.m_dY, 4.0);
  EXPECT_EQ(0u, CheckBody(*body));
}

// A face without parameter curves: its piece is told by its edges.
TEST(NormalizeSurfaceDefinitions, AFaceWithoutParameterCurvesIsToldByItsEdges) {
  for (const auto& [vMin, vMax, keptMin, keptMax] :
       {std::tuple{2.0, 4.0, std::sqrt(2.0), 3.0 * std::sqrt(2.0)}, std::tuple{0.2, 1.2, 0.0, std::sqrt(2.0)}}) {
    QmgCountedPtr<QmgSurface> surface = Revolution(CrossingLine());
    QmCstPtr<QmBrepData> body = FaceBody(*surface, QmgDomain(0.0, vMin, kTwoPi, vMax));
    QmFace& face = *FacesOf(*body).front();
    QmCountedPtrArray<QmCoEdge> coEdges;
    face.GetCoEdges(coEdges);
    // Removed only now, because FaceBody needs the parameter curves to derive the edge curves that
    // the rework has to rely on here.
    for (uint32_t c = 0; c < coEdges.GetCount(); ++c) coEdges.GetAt(c)->SetUVCurve(nullptr);
    ASSERT_EQ(0u, QmBrepDataTools::NormalizeSurfaceDefinitions(*body, 1e-6));
    const auto* rebuilt = dynamic_cast<const QmgSurfOfRevolution*>(face.GetSurface());
    ASSERT_NE(nullptr, rebuilt);
    const QmgInterval kept = rebuilt->GetGeneratrix()->GetInterval();
    EXPECT_NEAR(kept.m_dMin, keptMin, 1e-6) << vMin;
    EXPECT_NEAR(kept.m_dMax, keptMax, 1e-6) << vMin;
  }
}

// Bodies already plain (no crossing inside the generatrix, a face across
// the axis, the sample bodies) keep every surface, parameter curve and
// face tolerance, and their checks and points.
TEST(NormalizeSurfaceDefinitions, BodiesAlreadyPlainAreLeftAsTheyAre) {
  std::vector<std::pair<std::string, QmCstPtr<QmBrepData>>> bodies;
  // This line keeps x between 1 and 2, so it has no crossing at all.
  QmgCountedPtr<QmgSurface> offAxis = Revolution(Line({1, 0, 0}, {2, 0, 3}));
  QmgCountedPtr<QmgSurface> ring = Revolution(Circle(3.0));
  QmgCountedPtr<QmgSurface> crossing = Revolution(CrossingLine());
  QmgCountedPtr<QmgSurface> lemon = Revolution(Circle(0.5));
  bodies.emplace_back("generatrix off the axis", FaceBody(*offAxis, offAxis->GetDomain()));
  bodies.emplace_back("ring", FaceBody(*ring, QmgDomain(0.0, 0.5, kTwoPi, 2.5)));
  // The range from 1 to 2 contains the crossing at 1.414, so neither piece alone could carry this
  // face.
  bodies.emplace_back("face across the apex", FaceBody(*crossing, QmgDomain(0.0, 1.0, kTwoPi, 2.0)));
  // The range from 1 to 4.5 contains both crossings, 2.094 and 4.189.
  bodies.emplace_back("face across both crossings", FaceBody(*lemon, QmgDomain(0.0, 1.0, kTwoPi, 4.5)));
  bodies.emplace_back("cube", QmCstPtr<QmBrepData>(CreateSampleUnitCube()));
  bodies.emplace_back("cylinder", QmCstPtr<QmBrepData>(CreateSampleCylinder()));
  bodies.emplace_back("sphere", QmCstPtr<QmBrepData>(CreateSampleSphere()));
  bodies.emplace_back("torus", QmCstPtr<QmBrepData>(CreateSampleTorus()));
  bodies.emplace_back("face with hole", QmCstPtr<QmBrepData>(CreateSampleFaceWithHole()));
  bodies.emplace_back("non-manifold", QmCstPtr<QmBrepData>(CreateSampleNonManifoldBody()));
  bodies.emplace_back("open shell", QmCstPtr<QmBrepData>(CreateSampleOpenShell()));
  bodies.emplace_back("tube", QmCstPtr<QmBrepData>(CreateSampleTube(2.0, 1.0, 3.0, true)));
  for (auto& [name, body] : bodies) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(body);
    // The status is compared with its own earlier value rather than with 0, so a sample that does
    // not pass the check outright can still take part.
    const uint32_t check = CheckBody(*body);
    const Held held(*body);
    ASSERT_EQ(0u, QmBrepDataTools::NormalizeSurfaceDefinitions(*body, 1e-6));
    EXPECT_TRUE(Held(*body) == held);
    EXPECT_EQ(CheckBody(*body), check);
  }
}

// A cubic parameter curve with two redundant knots, through the same points
// at the same parameters as the straight curve (Greville abscissae).
QmgCountedPtr<QmgCurve> RedundantCubic(const QmgCurve& straight) {
  // Requires a curve that is linear in its parameter: only then do control points read at the
  // Greville abscissae reproduce it.
  const QmgInterval i = straight.GetInterval();
  const double a = i.m_dMin, b = i.m_dMax;
  // Ten knots for six points of degree 3 (6 + 3 + 1), the ends fourfold and two simple knots
  // between.
  const double knots[10] = {a, a, a, a, a + (b - a) / 3.0, a + 2.0 * (b - a) / 3.0, b, b, b, b};
  QmgVector3d points[6];
  for (int k = 0; k < 6; ++k) {
    // The mean of three successive knots. Over [0, 1] the six values are 0, 1/9, 1/3, 2/3, 8/9 and
    // 1.
    const double greville = (knots[k + 1] + knots[k + 2] + knots[k + 3]) / 3.0;
    EXPECT_EQ(0u, straight.EvaluatePoint(greville, &points[k]));
  }
  QmgCountedPtr<QmgBSplineCurve> cubic;
  EXPECT_EQ(0u, QmgBSplineCurve::CreateWithFullKnots(points, 6, nullptr, knots, 10, 3, 2, &cubic));
  return QmgCountedPtr<QmgCurve>(cubic.Get());
}

// A bicubic over [0, 1]^2 on the plane z = 0.3 x + 0.2 y with three
// redundant knots each way and all weights 2.
QmgCountedPtr<QmgSurface> RedundantPlane() {
  // Eleven knots for seven points of degree 3. The abscissae are 0, 0.083, 0.25, 0.5, 0.75, 0.917
  // and 1, and as z is linear in x and y, the surface has x = u and y = v.
  const double full[11] = {0, 0, 0, 0, 0.25, 0.5, 0.75, 1, 1, 1, 1};
  std::vector<QmgVector3d> net;
  for (int i = 0; i < 7; ++i)
    for (int j = 0; j < 7; ++j) {
      const double x = (full[i + 1] + full[i + 2] + full[i + 3]) / 3.0, y = (full[j + 1] + full[j + 2] + full[j + 3]) / 3.0;
      net.emplace_back(x, y, 0.3 * x + 0.2 * y);
    }
  // Equal weights cancel out: the surface is rational in form only, so the rework can drop them
  // without moving a point.
  const std::vector<double> weights(49, 2.0);
  QmgCountedPtr<QmgBSplineSurface> out;
  EXPECT_EQ(0u, QmgBSplineSurface::CreateWithFullKnots(3, 3, 7, 7, full, full, net.data(), weights.data(), &out));
  return QmgCountedPtr<QmgSurface>(out.Get());
}

// Changes the parameter curves only; edges and their curves stay. The curves must be straight, as
// RedundantCubic requires, and co-edges without one are passed over.
void MakeUVCurvesRedundant(QmFace& face) {
  QmCountedPtrArray<QmCoEdge> coEdges;
  face.GetCoEdges(coEdges);
  for (uint32_t c = 0; c < coEdges.GetCount(); ++c)
    if (const QmgCurve* uv = coEdges.GetAt(c)->GetUVCurve()) coEdges.GetAt(c)->SetUVCurve(RedundantCubic(*uv).Get());
}

// Gives 0 for a null curve or one that is not a B-spline, so a comparison with the expected count
// fails instead of crashing.
uint32_t FullKnots(const QmgCurve* c) {
  const auto* spline = dynamic_cast<const QmgBSplineCurve*>(c);
  return spline != nullptr ? spline->GetFullKnots().Count() : 0;
}

TEST(NormalizeSurfaceDefinitions, ReworksSplineFacesWithTheirParameterCurvesOnTheirEdges) {
  QmgCountedPtr<QmgSurface> surface = RedundantPlane();
  QmCstPtr<QmBrepData> body = FaceBody(*surface, QmgDomain(0.1, 0.2, 0.9, 0.7));
  QmFace& face = *FacesOf(*body).front();
  // Done after FaceBody, so the edge curves come from the straight curves and serve as an
  // independent reference.
  MakeUVCurvesRedundant(face);
  ASSERT_EQ(0u, CheckBody(*body));
  const std::vector<QmgVector3d> before = UVCurveImages(*body);
  const double area = FaceArea(*body);

  ASSERT_EQ(0u, QmBrepDataTools::NormalizeSurfaceDefinitions(*body, 1e-6));

  const auto* spline = dynamic_cast<const QmgBSplineSurface*>(face.GetSurface());
  ASSERT_NE(nullptr, spline);
  EXPECT_FALSE(spline->IsRational());
  // Four by four points: a bicubic with no inner knots left, down from seven by seven.
  EXPECT_EQ(16u, spline->GetControlPointCount());
  QmCountedPtrArray<QmCoEdge> coEdges;
  face.GetCoEdges(coEdges);
  // Eight knots are four at each end of a cubic, so both inner ones are gone from the ten.
  for (uint32_t c = 0; c < coEdges.GetCount(); ++c) EXPECT_EQ(8u, FullKnots(coEdges.GetAt(c)->GetUVCurve())) << c;
  EXPECT_EQ(0u, CheckBody(*body));
  repairtest::ExpectSamePoints(before, UVCurveImages(*body), 1e-6, "parameter curve images");
  ExpectUVCurvesOnEdges(*body, 1e-6);
  EXPECT_NEAR(FaceArea(*body), area, 1e-4 * area);
}

TEST(NormalizeSurfaceDefinitions, BadInputOrAFailureLeavesTheBodyAsItWas) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  ASSERT_TRUE(cube);
  const std::vector<QmFace*> faces = FacesOf(*cube);
  ASSERT_GE(faces.size(), 2u);
  // Both the first and the last face get curves to simplify, so there is finished work to undo
  // when the last one fails.
  MakeUVCurvesRedundant(*faces.front());
  MakeUVCurvesRedundant(*faces.back());
  const Held held(*cube);
  for (double tolerance : {-1.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
    EXPECT_EQ(20u, QmBrepDataTools::NormalizeSurfaceDefinitions(*cube, tolerance)) << tolerance;
    EXPECT_TRUE(Held(*cube) == held) << tolerance;
  }
  // The last face's first parameter curve is broken (a knot that is not a
  // number): the first face, reworked before it, is put back.
  QmCountedPtrArray<QmCoEdge> coEdges;
  faces.back()->GetCoEdges(coEdges);
  auto* broken = dynamic_cast<QmgBSplineCurve*>(coEdges.GetAt(0)->GetUVCurve());
  ASSERT_NE(nullptr, broken);
  // Changes the curve in place, so its address, and with it the snapshot taken above, stays valid
  // for the comparison.
  broken->m_knots[0] = std::nan("");
  EXPECT_EQ(200u, QmBrepDataTools::NormalizeSurfaceDefinitions(*cube, 1e-6));
  EXPECT_TRUE(Held(*cube) == held);

  // A body with nothing in it is refused with a status, not taken as one that needs no work.
  QmCstPtr<QmBrepData> bare(new QmBrepData());
  EXPECT_EQ(200u, QmBrepDataTools::NormalizeSurfaceDefinitions(*bare, 1e-6));
}

TEST(NormalizeSurfaceDefinitions, TheSampleSplinePatchKeepsItsChecksAndPoints) {
  QmCstPtr<QmBrepData> patch(CreateSampleTrimmedPatch());
  ASSERT_TRUE(patch);
  const uint32_t check = CheckBody(*patch);
  const std::vector<QmgVector3d> before = UVCurveImages(*patch);
  const double area = FaceArea(*patch);
  // The second pass works on the result of the first, yet both are measured against the original
  // points and area, so the limits cover the deviation of the two together.
  for (double tolerance : {1e-6, 1e-3}) {
    ASSERT_EQ(0u, QmBrepDataTools::NormalizeSurfaceDefinitions(*patch, tolerance));
    EXPECT_EQ(CheckBody(*patch), check);
    repairtest::ExpectSamePoints(before, UVCurveImages(*patch), 2.0 * tolerance, "patch");
    ExpectUVCurvesOnEdges(*patch, 2.0 * tolerance + 1e-6);
    EXPECT_NEAR(FaceArea(*patch), area, 1e-2 * area);
  }
}

// The corpus holds no surface of revolution; its B-rep bodies (cylinders,
// ruled disks, spline patches, spheres) go through the rework with their
// checks and points kept.
class CorpusBodies : public prctest::StartedKernelTest {};

TEST_F(CorpusBodies, KeepTheirChecksAndPoints) {
  const std::string folder = std::string(QM_TEST_DATA_DIR) + "/prc/";
  uint32_t bodies = 0;
  for (const char* file : {"colours_transparency.prc", "cylinder_disk.prc", "graph_surface.prc",
                           "patch_bezier_plain.prc", "sphere_analytic.prc", "sphere_nurbs.prc", "supp_surfaces.prc"}) {
    SCOPED_TRACE(file);
    prctest::UntessellatedReadParameters parameters;
    QmInfoLoadFile info;
    // The load info keeps only a pointer, so the parameters are declared before it and live
    // through the whole pass over the file.
    info.m_pReadParameters = &parameters;
    Utf8ToQmString((folder + file).c_str(), info.m_oFileName);
    QmCstPtr<QmModelFile> model(new QmModelFile());
    ASSERT_EQ(PrcLoad(info, *model), 0);
    QmCountedPtrArray<QmPartDefinition> parts;
    for (uint32_t i = 0; i < model->GetRootOccurrences().GetCount(); ++i)
      model->GetRootOccurrences().GetAt(i)->CollectPartDefinitions(parts);
    for (uint32_t p = 0; p < parts.GetCount(); ++p) {
      QmTArray<QmRepresentationItem*> items;
      parts.GetAt(p)->CollectRepresentationItems(items);
      for (uint32_t i = 0; i < items.GetCount(); ++i) {
        auto* brep = dynamic_cast<QmBrepModel*>(items[i]);
        // Other representation items, and models without B-rep data, are passed over and not
        // counted.
        if (brep == nullptr || brep->GetBrepData() == nullptr) continue;
        SCOPED_TRACE("item " + std::to_string(i));
        QmBrepData& body = *brep->GetBrepData();
        const uint32_t check = CheckBody(body);
        const std::vector<QmgVector3d> before = UVCurveImages(body);
        // At least 1e-6, even for a body whose own tolerance is finer; the allowed movement of the
        // points below grows with it.
        const double tolerance = std::max(body.GetTopoContext()->GetTolerance(), 1e-6);
        ASSERT_EQ(0u, QmBrepDataTools::NormalizeSurfaceDefinitions(body, tolerance));
        EXPECT_EQ(CheckBody(body), check);
        repairtest::ExpectSamePoints(before, UVCurveImages(body), 2.0 * tolerance, file);
        ++bodies;
      }
    }
  }
  // At least nine bodies must have been reworked, so files that load but yield too few bodies
  // cannot make the test pass.
  EXPECT_GT(bodies, 8u);
}

}  // namespace
