// Surfaces prepared for the face records: the interval a blend face covers
// (unwrapped across the u seam of a closed blend), the B-spline surface
// that stands for another surface over its face (own B-spline form or grid
// interpolation, with the tessellation's parameter points standing in for
// the face tessellator, which is not built yet), and what the face
// analysis makes of both.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CompressionTestFixture.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgBlendProeNeu.h"
#include "qmkgeom/QmgBlendXt.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgPeriodicParam1d.h"
#include "qmkgeom/QmgSurfOfExtrusion.h"
#include "qmkgeom/QmgSurface.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCompressionPreparationServices.h"
#include "serialization/compressedbrep/QmVJBlendFaceInterval.h"
#include "serialization/compressedbrep/QmVJCoderTolerances.h"
#include "serialization/compressedbrep/QmVJFace.h"
#include "serialization/compressedbrep/QmVJFaceAnalysis.h"
#include "serialization/compressedbrep/QmVJSurfaceApproximation.h"
#include "tessellation/QmGraphicParameters.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmTopoContext.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

// A 2D segment (a parameter-space line).
QmgCountedPtr<QmgCurve> Segment(double u0, double v0, double u1, double v1) {
  QmgCountedPtr<QmgCurve> line;
  EXPECT_EQ(QmKGeomCreateSegmentCurve(QmgVector3d(u0, v0, 0.0), QmgVector3d(u1, v1, 0.0), 2, &line), 0u);
  return line;
}

// A rolling-ball blend along a straight spine; closedInU gives it a
// periodic u direction over [0, 2 pi].
QmgCountedPtr<QmgSurface> Blend(bool closedInU) {
  QmgCountedPtr<QmgCurve> centre, origin;
  EXPECT_EQ(QmKGeomCreateLineCurve(QmgVector3d(0, 0, 0), QmgVector3d(kTwoPi, 0, 0), 3, &centre), 0u);
  EXPECT_EQ(QmKGeomCreateLineCurve(QmgVector3d(0, 1, 0), QmgVector3d(kTwoPi, 1, 0), 3, &origin), 0u);
  QmgCountedPtr<QmgSurface> blend;
  EXPECT_EQ(QmgBlendXt::Create(centre.Get(), origin.Get(), nullptr, &blend), 0u);
  if (closedInU) blend->m_map[0] = new QmgPeriodicParam1d(QmgInterval(0.0, kTwoPi), 1.0, 0.0, kTwoPi);
  return blend;
}

// A face on the surface with one loop of co-edges on the parameter-space
// curves (no edges).
QmCstPtr<QmFace> FaceWithLoop(QmgSurface* surface, const std::vector<QmgCountedPtr<QmgCurve>>& curves) {
  QmCstPtr<QmFace> face(new QmFace(surface, 1, 0, QmgDomain(), 0.0));
  auto* loop = new QmLoop(1);
  face->AddLoop(QmCstPtr<QmLoop>(loop));
  for (const auto& curve : curves) loop->AddCoEdge(new QmCoEdge(1, nullptr, curve.Get(), 1, nullptr));
  return face;
}

class SurfacePreparation : public cbreptest::CompressionTest {
 protected:
  void SetUp() override {
    cbreptest::CompressionTest::SetUp();
    SetVJCoderTolerances(0.001);
    Tessellation() = Recorded();
  }

  // The tessellation's stand-in: hands out the points set by the test and
  // records what it was given.
  struct Recorded {
    std::vector<QmgVector2d> points;
    uint32_t status = 0;
    int calls = 0;
    double divisor = 0.0, angle = -1.0;
    uint32_t flags = 0;
    double tolerances[4] = {0, 0, 0, 0};
  };
  static Recorded& Tessellation() {
    static Recorded recorded;
    return recorded;
  }
  static void StandInTessellation(std::vector<QmgVector2d> points) {
    Tessellation().points = std::move(points);
    CompressionPreparationServices().faceParameterPoints = [](QmBrepModel& model, QmGraphicParameters& parameters,
                                                              QmTArray<QmgVector2d>& out) -> uint32_t {
      Recorded& r = Tessellation();
      ++r.calls;
      r.divisor = parameters.m_dDivisor;
      r.angle = parameters.m_dAngle;
      r.flags = parameters.m_uiFlags;
      const QmTopoContext* context = model.GetBrepData()->GetTopoContext();
      r.tolerances[0] = context->m_dGranularity;
      r.tolerances[1] = context->m_dTolerance;
      r.tolerances[2] = context->m_dSmallestFaceThickness;
      r.tolerances[3] = context->m_dScale;
      for (const QmgVector2d& p : r.points) out.Append(p);
      return r.status;
    };
  }
};

// ---- the interval of a blend face --------------------------------------------------

TEST_F(SurfacePreparation, ABlendFaceAcrossTheUSeamIsUnwrapped) {
  QmgCountedPtr<QmgSurface> blend = Blend(true);
  // A band from u = 5.5 over the seam to u = 0.5 (curves inside the domain,
  // the loop jumping at the seam twice).
  const std::vector<QmgCountedPtr<QmgCurve>> band = {
      Segment(5.5, 0.0, kTwoPi, 0.0), Segment(0.0, 0.0, 0.5, 0.0), Segment(0.5, 0.0, 0.5, 1.0),
      Segment(0.5, 1.0, 0.0, 1.0),    Segment(kTwoPi, 1.0, 5.5, 1.0), Segment(5.5, 1.0, 5.5, 0.0)};
  // Walked from its first co-edge and, rotated, from a co-edge beyond the
  // seam: the same width either way.
  for (int first : {0, 1}) {
    std::vector<QmgCountedPtr<QmgCurve>> curves(band.begin() + first, band.end());
    curves.insert(curves.end(), band.begin(), band.begin() + first);
    QmCstPtr<QmFace> face = FaceWithLoop(blend.Get(), curves);
    bool closed = false;
    QmgInterval interval;
    ASSERT_EQ(ComputeBlendFaceInterval(0.001, *face, &closed, &interval), 0u) << first;
    EXPECT_TRUE(closed);
    EXPECT_NEAR(interval.m_dMax - interval.m_dMin, kTwoPi + 0.5 - 5.5, 1e-9) << first;
    if (first == 0) {
      EXPECT_NEAR(interval.m_dMin, 5.5, 1e-9);
      EXPECT_NEAR(interval.m_dMax, kTwoPi + 0.5, 1e-9);
      EXPECT_GT(interval.m_dMax, kTwoPi);
    }
  }
  // Not closed in u, the same loop covers the whole u range.
  QmgCountedPtr<QmgSurface> open = Blend(false);
  QmCstPtr<QmFace> face = FaceWithLoop(open.Get(), {Segment(1.0, 0.0, 2.0, 0.0), Segment(2.0, 0.0, 2.0, 1.0),
                                                    Segment(2.0, 1.0, 1.0, 1.0), Segment(1.0, 1.0, 1.0, 0.0)});
  bool closed = true;
  QmgInterval interval;
  ASSERT_EQ(ComputeBlendFaceInterval(0.001, *face, &closed, &interval), 0u);
  EXPECT_FALSE(closed);
  EXPECT_NEAR(interval.m_dMin, 1.0, 1e-6);
  EXPECT_NEAR(interval.m_dMax, 2.0, 1e-6);
}

TEST_F(SurfacePreparation, ABlendIntervalThatCannotBeFoundIsRefused) {
  QmgCountedPtr<QmgSurface> blend = Blend(false);
  struct Case {
    const char* name;
    std::vector<QmgCountedPtr<QmgCurve>> curves;
  };
  QmgCountedPtr<QmgCurve> spatial;
  ASSERT_EQ(QmKGeomCreateSegmentCurve(QmgVector3d(1, 0, 0), QmgVector3d(1, 1, 1), 3, &spatial), 0u);
  const Case cases[] = {
      // From either of its co-edges the loop ends far from where it began.
      {"a loop that does not close", {Segment(1.0, 0.0, 2.0, 0.0), Segment(2.0, 0.9, 2.0, 1.0)}},
      {"a curve that is not flat", {Segment(1.0, 0.0, 1.0, 1.0), spatial, Segment(1.0, 1.0, 1.0, 0.0)}},
  };
  for (const Case& c : cases) {
    QmCstPtr<QmFace> face = FaceWithLoop(blend.Get(), c.curves);
    bool closed = false;
    QmgInterval interval(7.0, 8.0);
    EXPECT_NE(ComputeBlendFaceInterval(0.001, *face, &closed, &interval), 0u) << c.name;
    EXPECT_EQ(interval.m_dMin, 7.0) << c.name;
  }
  // Another surface kind.
  QmgCountedPtr<QmgCurve> line;
  ASSERT_EQ(QmKGeomCreateLineCurve(QmgVector3d(0, 0, 0), QmgVector3d(0, 0, 1), 3, &line), 0u);
  QmgCountedPtr<QmgSurface> extrusion;
  ASSERT_EQ(QmgSurfOfExtrusion::Create(line.Get(), QmgVector3d(1, 0, 0), &extrusion), 0u);
  QmCstPtr<QmFace> face = FaceWithLoop(extrusion.Get(), {Segment(0, 0, 1, 0)});
  bool closed = false;
  QmgInterval interval;
  EXPECT_NE(ComputeBlendFaceInterval(0.001, *face, &closed, &interval), 0u);
}

TEST_F(SurfacePreparation, ACoEdgeWithoutParameterCurveIsProjectedOrFailsTheInterval) {
  QmgCountedPtr<QmgSurface> blend = Blend(false);
  QmgCountedPtr<QmgCurve> spine;
  ASSERT_EQ(QmKGeomCreateSegmentCurve(QmgVector3d(1, 0, 0), QmgVector3d(2, 0, 0), 3, &spine), 0u);
  QmCstPtr<QmFace> face = FaceWithLoop(blend.Get(), {Segment(2.0, 0.0, 2.0, 1.0), Segment(2.0, 1.0, 1.0, 1.0),
                                                     Segment(1.0, 1.0, 1.0, 0.0)});
  // The bottom side: an edge with its 3D curve and no parameter curve.
  QmCstPtr<QmEdge> edge(new QmEdge(nullptr, nullptr, spine.Get(), spine->GetInterval(), 0.0));
  auto* bare = new QmCoEdge(1, nullptr, nullptr, 2, edge.Get());
  face->GetLoop(0)->InsertCoEdge(0, bare);
  // The kernel does not evaluate this blend, so nothing can be projected
  // on it: the interval fails and the co-edge is left as it was.
  QmgVector3d point;
  ASSERT_NE(blend->Evaluate(QmgVector2d(1.0, 0.0), &point), 0u);
  bool closed = false;
  QmgInterval interval;
  EXPECT_NE(ComputeBlendFaceInterval(0.001, *face, &closed, &interval), 0u);
  EXPECT_EQ(bare->GetUVCurve(), nullptr);
}

// ---- the B-spline surface that stands for a surface ------------------------------------

// A bicubic B-spline over [0, 1] x [0, 1] with the given net size (a
// smooth height field).
QmgCountedPtr<QmgBSplineSurface> Net(uint32_t nu, uint32_t nv) {
  auto knots = [](uint32_t n) {
    std::vector<double> k(n + 4, 0.0);
    for (uint32_t i = 0; i < 4; ++i) k[n + i] = 1.0;
    for (uint32_t i = 4; i < n; ++i) k[i] = static_cast<double>(i - 3) / (n - 3);
    return k;
  };
  const std::vector<double> ku = knots(nu), kv = knots(nv);
  std::vector<QmgVector3d> points;
  for (uint32_t i = 0; i < nu; ++i)
    for (uint32_t j = 0; j < nv; ++j)
      points.emplace_back(static_cast<double>(i) / (nu - 1), static_cast<double>(j) / (nv - 1),
                          0.2 * std::sin(1.0 + i * 0.9 + j * 0.4));
  QmgCountedPtr<QmgBSplineSurface> s;
  EXPECT_EQ(QmgBSplineSurface::CreateWithFullKnots(3, 3, nu, nv, ku.data(), kv.data(), points.data(), nullptr, &s),
            0u);
  return s;
}

// Parameter points on the grid of the values.
std::vector<QmgVector2d> GridPoints(const std::vector<double>& us, const std::vector<double>& vs) {
  std::vector<QmgVector2d> points;
  for (double u : us)
    for (double v : vs) points.emplace_back(u, v);
  return points;
}

double Deviation(const QmgSurface& a, const QmgSurface& b, double u, double v) {
  QmgVector3d p, q;
  EXPECT_EQ(a.Evaluate(QmgVector2d(u, v), &p), 0u);
  EXPECT_EQ(b.Evaluate(QmgVector2d(u, v), &q), 0u);
  return std::sqrt((p - q).SquaredLength());
}

TEST_F(SurfacePreparation, TheOwnBSplineFormIsTakenWhenItsNetIsSmallForTheGrid) {
  // Five u values and four v values: 4 x 5 x 4 = 80 control points at most.
  StandInTessellation(GridPoints({0.0, 0.25, 0.5, 0.75, 1.0}, {0.0, 1.0 / 3.0, 2.0 / 3.0, 1.0}));
  QmTopoContext context;
  struct Case {
    uint32_t nu, nv;
    bool own;
  } cases[] = {{8, 9, true}, {9, 9, false}};
  for (const Case& c : cases) {
    QmgCountedPtr<QmgBSplineSurface> surface = Net(c.nu, c.nv);
    bool produced = false;
    QmgCountedPtr<QmgBSplineSurface> out;
    ASSERT_EQ(ApproximateFaceSurface(context, nullptr, *surface, &produced, &out), 0u) << c.nu;
    ASSERT_TRUE(produced) << c.nu;
    ASSERT_TRUE(out);
    // Own form: the same net; grid interpolation: (5 + 2) x (4 + 2).
    EXPECT_EQ(out->GetControlPointCount(), c.own ? c.nu * c.nv : 42u) << c.nu;
    for (double u : {0.0, 0.25, 0.5, 1.0})
      for (double v : {0.0, 1.0 / 3.0, 1.0}) EXPECT_LT(Deviation(*out, *surface, u, v), 1e-9) << c.nu;
  }
  // The model was tessellated once per call with the divisor L / (4 T),
  // angle 0, flags 13 and the context's tolerances.
  const Recorded& r = Tessellation();
  EXPECT_EQ(r.calls, 2);
  EXPECT_EQ(r.angle, 0.0);
  EXPECT_EQ(r.flags, 13u);
  EXPECT_GT(r.divisor, 0.25 / 0.004);  // the box diagonal exceeds the unit square's side
  EXPECT_LT(r.divisor, 2.0 / 0.004);
  EXPECT_EQ(r.tolerances[0], context.m_dGranularity);
  EXPECT_EQ(r.tolerances[1], context.m_dTolerance);
  EXPECT_EQ(r.tolerances[2], context.m_dSmallestFaceThickness);
  EXPECT_EQ(r.tolerances[3], context.m_dScale);
}

TEST_F(SurfacePreparation, ShortValueListsBecomeTheDomainEnds) {
  QmgCountedPtr<QmgBSplineSurface> surface = Net(9, 9);
  QmTopoContext context;
  struct Case {
    const char* name;
    std::vector<QmgVector2d> points;
    uint32_t nu, nv;  // the net of the interpolation
  } cases[] = {
      // One u value; v only at the domain ends: both become the two ends.
      {"one and two values", {{0.5, 0.0}, {0.5, 1.0}}, 4, 4},
      // Two inner values get the ends they lack; within a thousandth of
      // the width a value is the same value.
      {"inner values", {{0.3, 0.0}, {0.6, 1.0}, {0.6004, 0.5}}, 6, 5},
  };
  for (const Case& c : cases) {
    StandInTessellation(c.points);
    bool produced = false;
    QmgCountedPtr<QmgBSplineSurface> out;
    ASSERT_EQ(ApproximateFaceSurface(context, nullptr, *surface, &produced, &out), 0u) << c.name;
    ASSERT_TRUE(produced && out) << c.name;
    EXPECT_EQ(out->m_uiCount[0], c.nu) << c.name;
    EXPECT_EQ(out->m_uiCount[1], c.nv) << c.name;
    const QmgDomain domain = out->GetDomain();
    EXPECT_EQ(domain.m_min.m_dX, 0.0);
    EXPECT_EQ(domain.m_max.m_dX, 1.0);
    EXPECT_EQ(domain.m_min.m_dY, 0.0);
    EXPECT_EQ(domain.m_max.m_dY, 1.0);
    for (double u : {0.0, 1.0})
      for (double v : {0.0, 1.0}) EXPECT_LT(Deviation(*out, *surface, u, v), 1e-12) << c.name;
  }
}

// A plane z = 0 over [0, 1] x [0, 1] whose reported first derivatives are
// the true ones times a factor: with a large factor the interpolation's
// net balloons far beyond the surface.
class SteepPlane : public QmgSurface {
 public:
  explicit SteepPlane(double factor, double failingU = -1.0) : m_dFactor(factor), m_dFailingU(failingU) {
    InitMapsOver(QmgInterval(0, 1), QmgInterval(0, 1));
  }
  SteepPlane(const SteepPlane& other)
      : QmgSurface(other), m_dFactor(other.m_dFactor), m_dFailingU(other.m_dFailingU) {}
  QmgSurface* Clone() const override { return new SteepPlane(*this); }
  using QmgSurface::Clone;
  bool SerializePRC(QmgSerialization&) const override { return false; }
  bool ReadPRCFields(QmgDeserialization&) override { return false; }
  QmgInterval GetOwnRange(int) const override { return QmgInterval(0, 1); }
  uint32_t EvaluateOwn(double s, double t, uint32_t order, QmgVector3d* out, bool, bool) const override {
    if (s == m_dFailingU && order >= 1) return 22;
    for (uint32_t k = 0; k < (order + 1) * (order + 1); ++k) out[k] = QmgVector3d();
    out[0] = QmgVector3d(s, t, 0.0);
    if (order >= 1) {
      out[1] = QmgVector3d(0.0, m_dFactor, 0.0);
      out[order + 1] = QmgVector3d(m_dFactor, 0.0, 0.0);
    }
    return 0;
  }
  double m_dFactor;
  double m_dFailingU;
};

TEST_F(SurfacePreparation, AGridInterpolationThatBalloonsIsRefused) {
  StandInTessellation(GridPoints({0.0, 0.25, 0.5, 0.75, 1.0}, {0.0, 0.5, 1.0}));
  QmTopoContext context;
  struct Case {
    double factor;
    bool produced;
  } cases[] = {{1.0, true}, {1e5, false}};
  for (const Case& c : cases) {
    QmgCountedPtr<QmgSurface> plane(new SteepPlane(c.factor));
    bool produced = !c.produced;
    QmgCountedPtr<QmgBSplineSurface> out;
    EXPECT_EQ(ApproximateFaceSurface(context, nullptr, *plane, &produced, &out), 0u) << c.factor;
    EXPECT_EQ(produced, c.produced) << c.factor;
    EXPECT_EQ(static_cast<bool>(out), c.produced) << c.factor;
    if (c.produced) {
      EXPECT_LT(Deviation(*out, *plane, 0.3, 0.7), 1e-12);
    }
  }
}

TEST_F(SurfacePreparation, NothingIsProducedWithoutTessellationOrEvaluation) {
  QmTopoContext context;
  QmgCountedPtr<QmgBSplineSurface> surface = Net(9, 9);
  bool produced = true;
  QmgCountedPtr<QmgBSplineSurface> out;
  // The face tessellator is not registered.
  CompressionPreparationServices().faceParameterPoints = nullptr;
  EXPECT_EQ(ApproximateFaceSurface(context, nullptr, *surface, &produced, &out), 0u);
  EXPECT_FALSE(produced);
  // A failing tessellation.
  StandInTessellation(GridPoints({0.0, 1.0}, {0.0, 1.0}));
  Tessellation().status = 7;
  produced = true;
  EXPECT_EQ(ApproximateFaceSurface(context, nullptr, *surface, &produced, &out), 0u);
  EXPECT_FALSE(produced);
  // A blend cannot be evaluated (nor boxed) in this version of the
  // library.
  Tessellation().status = 0;
  QmgCountedPtr<QmgSurface> blend = Blend(false);
  produced = true;
  EXPECT_EQ(ApproximateFaceSurface(context, nullptr, *blend, &produced, &out), 0u);
  EXPECT_FALSE(produced);
  // A grid point whose derivatives cannot be evaluated: traced, its status.
  StandInTessellation(GridPoints({0.0, 0.3, 1.0}, {0.0, 0.5, 1.0}));
  QmgCountedPtr<QmgSurface> failing(new SteepPlane(1.0, 0.3));
  const uint64_t traces = QmKGeomTraceTotal();
  produced = true;
  EXPECT_EQ(ApproximateFaceSurface(context, nullptr, *failing, &produced, &out), 22u);
  EXPECT_FALSE(produced);
  EXPECT_FALSE(out);
  EXPECT_GT(QmKGeomTraceTotal(), traces);
  QmKGeomTraceEntry last;
  ASSERT_TRUE(QmKGeomLastTrace(&last));
  EXPECT_EQ(last.status, 22u);
  EXPECT_EQ(std::u16string(last.source), u"serialization/compressedbrep/vjwriter");
}

TEST_F(SurfacePreparation, TheGivenFaceKeepsParameterCurvesOnlyWhereItsEdgesHaveNoCurve) {
  StandInTessellation(GridPoints({0.0, 1.0}, {0.0, 1.0}));
  QmTopoContext context;
  QmgCountedPtr<QmgBSplineSurface> surface = Net(4, 4);
  QmCstPtr<QmFace> face = FaceWithLoop(surface.Get(), {Segment(0, 0, 1, 0), Segment(1, 0, 1, 1)});
  QmgCountedPtr<QmgCurve> spatial;
  ASSERT_EQ(QmKGeomCreateSegmentCurve(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), 3, &spatial), 0u);
  QmCstPtr<QmEdge> withCurve(new QmEdge(nullptr, nullptr, spatial.Get(), spatial->GetInterval(), 0.0));
  QmCstPtr<QmEdge> withoutCurve(new QmEdge(nullptr, nullptr, nullptr, QmgInterval(0, 1), 0.0));
  face->GetLoop(0)->GetCoEdge(0)->SetEdge(withCurve.Get());
  face->GetLoop(0)->GetCoEdge(1)->SetEdge(withoutCurve.Get());
  bool produced = false;
  QmgCountedPtr<QmgBSplineSurface> out;
  ASSERT_EQ(ApproximateFaceSurface(context, face.Get(), *surface, &produced, &out), 0u);
  EXPECT_TRUE(produced);
  EXPECT_EQ(face->GetLoop(0)->GetCoEdge(0)->GetUVCurve(), nullptr);
  EXPECT_NE(face->GetLoop(0)->GetCoEdge(1)->GetUVCurve(), nullptr);
}

// ---- the face analysis ------------------------------------------------------------------

TEST_F(SurfacePreparation, TheAnalysisWritesAnApproximatedSurfaceAsABSplineFace) {
  // An extrusion of a circle arc: no record of its own.
  QmgCountedPtr<QmgCurve> arc;
  ASSERT_EQ(QmKGeomCreateCircleCurve(QmgAxis2Placement(), 2.0, &arc, 0.0, 90.0), 0u);
  QmgCountedPtr<QmgSurface> extrusion;
  ASSERT_EQ(QmgSurfOfExtrusion::Create(arc.Get(), QmgVector3d(0, 0, 3), &extrusion), 0u);
  QmCstPtr<QmFace> face(new QmFace(extrusion.Get(), 1, -1, QmgDomain(), 0.0));
  const QmgDomain domain = extrusion->GetDomain();
  std::vector<double> us, vs;
  for (int k = 0; k <= 4; ++k) {
    us.push_back(domain.m_min.m_dX + (domain.m_max.m_dX - domain.m_min.m_dX) * k / 4.0);
    vs.push_back(domain.m_min.m_dY + (domain.m_max.m_dY - domain.m_min.m_dY) * k / 4.0);
  }
  struct Case {
    bool tessellator;
    const char* record;
  } cases[] = {{false, "QmVJAnaGenericFace"}, {true, "QmVJAnaBSplineSurface"}};
  for (const Case& c : cases) {
    if (c.tessellator)
      StandInTessellation(GridPoints(us, vs));
    else
      CompressionPreparationServices().faceParameterPoints = nullptr;
    QmCstPtr<QmVJFace> record;
    ASSERT_EQ(AnalyseVJFace(*face, record), 0) << c.record;
    ASSERT_TRUE(record);
    EXPECT_STREQ(record->GetClassName(), c.record);
    // The face keeps its own surface.
    EXPECT_EQ(face->GetSurface(), extrusion.Get());
  }
}

TEST_F(SurfacePreparation, ABlendFaceWithoutApproximationStaysGenericWithItsCurves) {
  StandInTessellation(GridPoints({0.0, 1.0, 2.0}, {0.0, 0.5, 1.0}));
  QmgCountedPtr<QmgSurface> blend = Blend(true);
  // The blend builds no approximation and cannot be evaluated for the
  // grid: the surface is written in its own form.
  QmCstPtr<QmFace> face = FaceWithLoop(blend.Get(), {Segment(5.5, 0.0, kTwoPi, 0.0), Segment(0.0, 0.0, 0.5, 0.0),
                                                     Segment(0.5, 0.0, 0.5, 1.0), Segment(0.5, 1.0, 0.0, 1.0),
                                                     Segment(kTwoPi, 1.0, 5.5, 1.0), Segment(5.5, 1.0, 5.5, 0.0)});
  std::vector<const QmgCurve*> before;
  for (uint32_t c = 0; c < face->GetLoop(0)->GetCoEdgeCount(); ++c)
    before.push_back(face->GetLoop(0)->GetCoEdge(c)->GetUVCurve());
  QmCstPtr<QmVJFace> record;
  ASSERT_EQ(AnalyseVJFace(*face, record), 0);
  EXPECT_STREQ(record->GetClassName(), "QmVJAnaGenericFace");
  EXPECT_EQ(face->GetSurface(), blend.Get());
  for (uint32_t c = 0; c < face->GetLoop(0)->GetCoEdgeCount(); ++c)
    EXPECT_EQ(face->GetLoop(0)->GetCoEdge(c)->GetUVCurve(), before[c]);
}

TEST_F(SurfacePreparation, AFilletWithoutApproximationIsWrittenInItsOwnForm) {
  // The fillet's approximation is not available in this version of the
  // library: the face keeps its fillet, written as it is.
  StandInTessellation(GridPoints({0.0, 1.0}, {0.0, 1.0}));
  QmgCountedPtr<QmgCurve> centre;
  ASSERT_EQ(QmKGeomCreateLineCurve(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), 3, &centre), 0u);
  QmgCountedPtr<QmgSurface> fillet;
  ASSERT_EQ(QmgBlendProeNeu::Create(nullptr, nullptr, nullptr, nullptr, centre.Get(), 0.5, 0.5, &fillet), 0u);
  QmCstPtr<QmFace> face(new QmFace(fillet.Get(), 1, -1, QmgDomain(), 0.0));
  QmCstPtr<QmVJFace> record;
  ASSERT_EQ(AnalyseVJFace(*face, record), 0);
  EXPECT_STREQ(record->GetClassName(), "QmVJAnaGenericFace");
  EXPECT_EQ(face->GetSurface(), fillet.Get());
  // The tessellator was never asked: the fillet goes no general path.
  EXPECT_EQ(Tessellation().calls, 0);
}

}  // namespace
