/*
 * Builds elliptical and circular arcs, places them on the edges or swept surfaces of small bodies,
 * runs the two normal-form tools on each body and checks what changed. Points are sampled before
 * the call and again after it, so a curve may be rewritten but must not move. A changed pointer
 * shows that a curve or surface was replaced, and the same pointer that it was left alone. Both
 * tools need a body that is alone in its topology context, and the last test checks that they
 * refuse otherwise.
 */
#include "topology/tools/QmEllipseNormalForms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "ToolTestBodies.h"
#include "qmkgeom/QmgCircle.h"
#include "qmkgeom/QmgEllipse.h"
#include "qmkgeom/QmgSurfOfExtrusion.h"
#include "qmkgeom/QmgSurfOfRevolution.h"
#include "qmkgeom/QmgTypeIds.h"
#include "topology/QmTopoContext.h"
#include "topology/tools/QmToolStatus.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The two axis vectors are unit length and perpendicular (0.36 + 0.64 = 1, -0.48 + 0.48 = 0). They
// are tilted and off the origin, so an error in the frame shows up in the points.
QmgAxis2Placement Frame() {
  return SampleFrame(QmgVector3d(1, 2, 3), QmgVector3d(0.6, 0.8, 0), QmgVector3d(-0.8, 0.6, 0));
}

// An arc of the ellipse (or the circle, for equal radii) from start to end
// radians, its parameters then changed by the edit.
QmgCountedPtr<QmgCurve> Arc(double r1, double r2, double start, double end,
                            const std::function<void(QmgCurve&)>& edit) {
  QmgCountedPtr<QmgCurve> curve;
  if (r1 == r2)
    QmKGeomCreateArcCurve(Frame(), r1, start, end, 3, &curve);
  else
    QmgEllipse::Create(Frame(), r1, r2, start, end, 3, &curve);
  // Creation statuses are not kept; a failure shows as a null curve, which skips the edit and is
  // returned to the caller.
  if (curve) edit(*curve);
  return curve;
}

QmCstPtr<QmEdge> EdgeOn(const QmgCountedPtr<QmgCurve>& curve) {
  return QmCstPtr<QmEdge>(new QmEdge(nullptr, nullptr, curve.Get(), QmgInterval(), 0.0));
}

// The edge's points at fractions of its interval.
std::vector<QmgVector3d> Trace(const QmEdge& edge) {
  std::vector<QmgVector3d> points;
  // Sampling goes by fraction because the tools may change the interval. With 0.5 to 2.5 radians
  // scaled onto [0, 1], fraction 0.2 is parameter 0.2 before, while an unmapped curve over 0.5 to
  // 2.5 reads it at 0.5 + 0.2 * 2 = 0.9.
  const QmgInterval interval = edge.GetInterval();
  // On a whole ellipse 0.0 and 1.0 coincide and 0.5 is its own mirror image, so only 0.2 and 0.7
  // reveal a flipped direction there.
  for (double f : {0.0, 0.2, 0.5, 0.7, 1.0}) {
    QmgVector3d p;
    EXPECT_EQ(edge.GetCurve()->EvaluatePoint(interval.m_dMin + f * (interval.m_dMax - interval.m_dMin), &p), 0u);
    points.push_back(p);
  }
  return points;
}

void ExpectSamePoints(const std::vector<QmgVector3d>& a, const std::vector<QmgVector3d>& b) {
  // A size mismatch must end the helper here, since the loop indexes both lists by the size of the
  // first.
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(std::sqrt((a[i] - b[i]).SquaredLength()), 0.0, 1e-12) << i;
}

QmBrepData* BodyWithEdges(const std::vector<QmEdge*>& edges) {
  std::vector<std::pair<QmEdge*, uint8_t>> loop;
  for (QmEdge* e : edges) loop.push_back({e, 1});
  return tooltest::BodyOf({{tooltest::Plane(QmgVector3d(1, 0, 0), QmgVector3d(0, 1, 0)), 1, loop}});
}

TEST(RemoveEllipseParameterMaps, MappedArcsBecomePlainCurvesThroughTheSamePoints) {
  struct Case {
    const char* name;
    double r1, r2, start, end;
    std::function<void(QmgCurve&)> edit;
    // False only where the map is already the identity. Moving 0.5..2.5 to 1..3 keeps the length
    // 2, so that case needs an offset but no scale; the [0, 1] case needs both.
    bool replaced;
  } cases[] = {
      {"identity map", 2, 1, 0.5, 2.5, [](QmgCurve&) {}, false},
      {"scaled onto [0, 1]", 2, 1, 0.5, 2.5, [](QmgCurve& c) { c.SetParameterRange(QmgInterval(0, 1)); }, true},
      {"offset by 0.5", 2, 1, 0.5, 2.5, [](QmgCurve& c) { c.SetParameterRange(QmgInterval(1.0, 3.0)); }, true},
      {"reversed", 2, 1, 0.5, 2.5, [](QmgCurve& c) { c.Reverse(); }, true},
      {"reversed circle", 3, 3, 1.0, 4.0, [](QmgCurve& c) { c.Reverse(); }, true},
      {"reversed arc ending at 2 pi", 2, 1, 5.0, 2 * kPi, [](QmgCurve& c) { c.Reverse(); }, true},
      {"whole ellipse scaled", 2, 1, 0, 2 * kPi, [](QmgCurve& c) { c.SetParameterRange(QmgInterval(-1, 1)); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QmgCountedPtr<QmgCurve> curve = Arc(c.r1, c.r2, c.start, c.end, c.edit);
    ASSERT_TRUE(curve);
    QmCstPtr<QmEdge> edge = EdgeOn(curve);
    // Must be taken before the tool runs, because the tool changes this same edge in place.
    const std::vector<QmgVector3d> before = Trace(*edge);
    QmCstPtr<QmBrepData> body(BodyWithEdges({edge.Get()}));
    ASSERT_NE(body->GetTopoContext(), nullptr);
    EXPECT_EQ(QmKernelTools::RemoveEllipseParameterMaps(body.Get()), 0u);
    // The test still holds the original curve, so a new curve cannot reuse its address and blur
    // this comparison.
    EXPECT_EQ(edge->GetCurve() != curve.Get(), c.replaced);
    const QmgParam1d& map = *edge->GetCurve()->GetParameterization();
    // Compared exactly: a map that is merely close to the identity does not count as removed.
    EXPECT_EQ(map.GetScale(), 1.0);
    EXPECT_EQ(map.GetOffset(), 0.0);
    EXPECT_EQ(edge->GetCurve()->GetType(), c.r1 == c.r2 ? static_cast<uint32_t>(kQmgTypeCircle)
                                                         : static_cast<uint32_t>(kQmgTypeEllipse));
    ExpectSamePoints(Trace(*edge), before);
    EXPECT_LE(edge->GetInterval().m_dMax - edge->GetInterval().m_dMin, 2 * kPi + 1e-12);
  }
}

TEST(SetMajorAxisFirst, EllipsesAndCirclesTurnAQuarterAndTraceTheSamePoints) {
  struct Case {
    const char* name;
    double r1, r2;
    std::function<void(QmgCurve&)> edit;
    // Only a strictly larger first radius leaves the curve alone, so the circle with radii 2 and 2
    // is turned as well.
    bool turned;
  } cases[] = {
      {"minor radius first", 1, 3, [](QmgCurve&) {}, true},
      {"minor radius first, reversed", 1, 3, [](QmgCurve& c) { c.Reverse(); }, true},
      {"minor radius first, scaled", 1, 3, [](QmgCurve& c) { c.SetParameterRange(QmgInterval(0, 1)); }, true},
      {"major radius first", 3, 1, [](QmgCurve&) {}, false},
      {"circle", 2, 2, [](QmgCurve&) {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A quarter turn shifts the angle: (cos t, 3 sin t) equals 3 cos s along the old second axis
    // and sin s against the old first axis, with s = t - pi/2. The start 0.3 then becomes about
    // -1.27.
    const QmgCountedPtr<QmgCurve> curve = Arc(c.r1, c.r2, 0.3, 2.0, c.edit);
    QmCstPtr<QmEdge> edge = EdgeOn(curve);
    const std::vector<QmgVector3d> before = Trace(*edge);
    QmCstPtr<QmBrepData> body(BodyWithEdges({edge.Get()}));
    EXPECT_EQ(QmKernelTools::SetMajorAxisFirst(body.Get()), 0u);
    EXPECT_EQ(edge->GetCurve() != curve.Get(), c.turned);
    QmgAxis2Placement frame;
    double r1 = 0, r2 = 0;
    // The circle case has no ellipse definition to read, so the cast depends on this type check.
    if (edge->GetCurve()->GetType() == kQmgTypeEllipse) {
      static_cast<const QmgEllipse&>(*edge->GetCurve()).GetDefinition(&frame, &r1, &r2);
      EXPECT_GT(r1, r2);
    }
    ExpectSamePoints(Trace(*edge), before);
  }
}

TEST(SetMajorAxisFirst, DefiningEllipsesOfSweptSurfacesAreTurnedNotCircles) {
  // One ellipse defines both the extrusion and the revolution, so each surface has to be given its
  // turned curve.
  const QmgCountedPtr<QmgCurve> ellipse = Arc(1, 3, 0, 2 * kPi, [](QmgCurve&) {});
  const QmgCountedPtr<QmgCurve> circle = Arc(2, 2, 0, 2 * kPi, [](QmgCurve&) {});
  QmgCountedPtr<QmgSurface> extrusion, revolution, circular;
  ASSERT_EQ(QmgExtrusionSurface::Create(ellipse.Get(), QmgVector3d(0, 0, 2), &extrusion), 0u);
  ASSERT_EQ(QmgRevolutionSurface::Create(ellipse.Get(), QmgVector3d(10, 0, 0), QmgVector3d(0, 1, 0), &revolution),
            0u);
  ASSERT_EQ(QmgExtrusionSurface::Create(circle.Get(), QmgVector3d(0, 0, 2), &circular), 0u);
  QmCstPtr<QmBrepData> body(tooltest::BodyOf({{extrusion, 1, {}}, {revolution, 1, {}}, {circular, 1, {}}}));
  QmTArray<QmFace*> faces;
  ASSERT_EQ(body->GetFaces(faces, nullptr), 0u);
  // The indices rely on the faces coming back in the order they were listed for the body.
  const QmgSurface* before[3] = {faces[0]->GetSurface(), faces[1]->GetSurface(), faces[2]->GetSurface()};
  const QmgVector2d samples[3] = {QmgVector2d(0.4, 0.5), QmgVector2d(1.0, 2.0), QmgVector2d(3.0, 0.1)};
  QmgVector3d points[3][3];
  for (int f = 0; f < 3; ++f)
    for (int k = 0; k < 3; ++k) before[f]->Evaluate(samples[k], &points[f][k]);
  EXPECT_EQ(QmKernelTools::SetMajorAxisFirst(body.Get()), 0u);
  EXPECT_NE(faces[0]->GetSurface(), before[0]);
  EXPECT_NE(faces[1]->GetSurface(), before[1]);
  EXPECT_EQ(faces[2]->GetSurface(), before[2]);
  const auto& base = static_cast<const QmgEllipse&>(*static_cast<QmgSurfOfExtrusion*>(faces[0]->GetSurface())->GetBaseCurve());
  EXPECT_GT(base.m_dRadiusX, base.m_dRadiusY);
  // The same parameter pairs are evaluated again, not fractions of an interval, so the turn must
  // preserve each surface's parameterization as well as its shape. The third surface is still the
  // same object and needs no comparison.
  for (int f = 0; f < 2; ++f)
    for (int k = 0; k < 3; ++k) {
      QmgVector3d p;
      faces[f]->GetSurface()->Evaluate(samples[k], &p);
      EXPECT_NEAR(std::sqrt((p - points[f][k]).SquaredLength()), 0.0, 1e-12) << f << " " << k;
    }
}

TEST(EllipseNormalForms, BodiesWithoutOwnContextAreRefused) {
  // Reversed and with the minor radius first, this arc would give either tool something to change,
  // so an unchanged pointer proves the refusal.
  const QmgCountedPtr<QmgCurve> curve = Arc(1, 3, 0.3, 2.0, [](QmgCurve& c) { c.Reverse(); });
  QmCstPtr<QmEdge> edge = EdgeOn(curve);
  QmCstPtr<QmBrepData> body(BodyWithEdges({edge.Get()}));
  // A second body on the same context: nothing changes.
  QmBrepData* other = nullptr;
  ASSERT_EQ(QmBrepData::Create(body->GetTopoContext(), 0, other), 0u);
  // Keeps the second body alive while the tools run, so the context still counts more than one.
  QmCstPtr<QmBrepData> held(other);
  ASSERT_GT(body->GetTopoContext()->GetNumberOfBodies(), 1);
  EXPECT_EQ(QmKernelTools::RemoveEllipseParameterMaps(body.Get()), kQmToolRefused);
  EXPECT_EQ(QmKernelTools::SetMajorAxisFirst(body.Get()), kQmToolRefused);
  EXPECT_EQ(edge->GetCurve(), curve.Get());
  // A null body has its own status, distinct from the refusal of a shared context.
  EXPECT_EQ(QmKernelTools::RemoveEllipseParameterMaps(nullptr), kQmToolMissing);
  EXPECT_EQ(QmKernelTools::SetMajorAxisFirst(nullptr), kQmToolMissing);
  // The swap refuses other kinds.
  QmgCountedPtr<QmgCurve> line;
  QmKGeomCreateSegmentCurve(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), 3, &line);
  QmgCountedPtr<QmgCurve> out;
  EXPECT_EQ(QmKernelTools::SwapEllipseAxes(*line, out), kQmToolCurveKindNotHandled);
  EXPECT_FALSE(out);
}

}  // namespace
