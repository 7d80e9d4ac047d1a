// The meeting of two library faces taken from the sample bodies' face
// maps (the unit cube's squares, moved copies of them, the cylinder's
// lateral face): a crossing cut down to both faces, two faces touching
// along their shared edge, faces that do not meet, a cylinder cut by a
// square, the face-use choice and the side test on the cube's edge, and
// bad input.
#include "zrlibwrapper/IntersectGxFaces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "QmSampleBodies.h"
#include "core/QmCstPtr.h"
#include "geomlib/adapters/GxQmgValueConversion.h"
#include "geomlib/base/GxAxis2Placement.h"
#include "geomlib/base/GxExtent3d.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxCurveClass.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxOwningTopology.h"
#include "qmkgeom/QmgCurve.h"
#include "representation/QmBrepModel.h"
#include "topology/QmBrepData.h"
#include "zrlibwrapper/QmFaceMap.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTolerance = 1e-6;

GxFace* FirstFace(const GxBrep& brep) {
  GxTA<GxFace*> faces;
  brep.GetFaceList()->GetChildrenAs(faces);
  return faces.GetCount() != 0 ? faces[0] : nullptr;
}

// The face B-reps of a sample body, through a face map.
class SampleFaces {
 public:
  explicit SampleFaces(QmBrepData* body) {
    QmBrepModel* made = nullptr;
    EXPECT_EQ(QmBrepModel::Create(body, 0, made), 0u);
    m_pModel = made;
    m_pMap = new QmFaceMap(*m_pModel, nullptr);
  }
  // The B-rep of the face whose box satisfies the test.
  GxBrep* Find(const std::function<bool(const GxExtent3d&)>& test) {
    for (int32_t i = 0; i < m_pMap->GetFaceCount(); ++i) {
      GxBrep* brep = nullptr;
      if (m_pMap->GetGxBrep(i, brep) != 0 || brep == nullptr) continue;
      GxExtent3d box;
      if (brep->GetBoundingBox(&box) == kGxSuccess && test(box)) return brep;
    }
    ADD_FAILURE() << "no such face";
    return nullptr;
  }

 private:
  QmCstPtr<QmBrepModel> m_pModel;
  QmCstPtr<QmFaceMap> m_pMap;
};

bool Near(double a, double b) { return std::fabs(a - b) < 1e-3; }

// The cube's squares: z = 0, x = 0 and z = 1.
bool Bottom(const GxExtent3d& b) { return Near(b.m_oMin.z, 0) && Near(b.m_oMax.z, 0); }
bool Left(const GxExtent3d& b) { return Near(b.m_oMin.x, 0) && Near(b.m_oMax.x, 0); }
bool Top(const GxExtent3d& b) { return Near(b.m_oMin.z, 1) && Near(b.m_oMax.z, 1); }
// The cylinder's lateral face, from z = 0 to 2.
bool Lateral(const GxExtent3d& b) { return Near(b.m_oMin.z, 0) && Near(b.m_oMax.z, 2); }

// A copy of the B-rep placed by the frame (origin, x and y axes) after
// scaling by the factor.
std::unique_ptr<GxBrep> Moved(const GxBrep& brep, const GxVector3d& origin, const GxVector3d& x,
                              const GxVector3d& y, double scale = 1.0) {
  std::unique_ptr<GxBrep> copy(new (GxBridgeContext()) GxBrep(brep));
  GxAxis2Placement frame;
  EXPECT_EQ(frame.SetOriginAndAxes(origin, x, y), kGxSuccess);
  const double scales[3] = {scale, scale, scale};
  EXPECT_EQ(copy->Transform(frame, scale != 1.0 ? scales : nullptr), kGxSuccess);
  return copy;
}

// Releases the kernel curves the intersection handed out.
struct KernelCurves {
  QmTArray<QmgCurve*> curves;
  KernelCurves() = default;
  KernelCurves(const KernelCurves&) = delete;
  KernelCurves& operator=(const KernelCurves&) = delete;
  ~KernelCurves() {
    for (uint32_t i = 0; i < curves.GetCount(); ++i) QmgCountedObject::Release(curves[i]);
  }
  double Length(uint32_t i) const {
    double length = -1.0;
    EXPECT_EQ(curves[i]->ComputeLength(nullptr, 1e-9, &length), 0u);
    return length;
  }
  // The largest value of the measure over points along every curve.
  double Largest(const std::function<double(const QmgVector3d&)>& measure) const {
    double worst = 0.0;
    for (uint32_t i = 0; i < curves.GetCount(); ++i) {
      const QmgInterval range = curves[i]->GetInterval();
      for (int k = 0; k <= 40; ++k) {
        QmgVector3d p;
        EXPECT_EQ(curves[i]->EvaluatePoint(range.m_dMin + (range.m_dMax - range.m_dMin) * k / 40.0, &p), 0u);
        worst = std::max(worst, measure(p));
      }
    }
    return worst;
  }
};

constexpr uint32_t kUntouched = 77;

}  // namespace

// A square crossing the bottom square half way along y, shifted by a
// quarter along x: the line y = 0.5 cut down to x in [0.25, 1], on both.
TEST(IntersectGxFaces, CrossingSquaresGiveTheSegmentLyingInBoth) {
  SampleFaces cube(CreateSampleUnitCube());
  GxBrep* bottom = cube.Find(Bottom);
  ASSERT_NE(bottom, nullptr);
  const std::unique_ptr<GxBrep> upright = Moved(*bottom, {0.25, 0.5, -0.5}, {1, 0, 0}, {0, 0, 1});
  for (const bool swapped : {false, true}) {
    SCOPED_TRACE(swapped ? "swapped" : "in order");
    GxFace* a = FirstFace(*bottom);
    GxFace* b = FirstFace(*upright);
    if (swapped) std::swap(a, b);
    KernelCurves out;
    QmTArray<QmgVector3d> points;
    uint32_t result = kUntouched;
    ASSERT_EQ(IntersectGxFaces(a, b, 0, 0, 0, 0, kTolerance, 1.0, out.curves, &points, &result), 0);
    EXPECT_EQ(result, kQmGxFacesCross);
    ASSERT_EQ(out.curves.GetCount(), 1u);
    EXPECT_NEAR(out.Length(0), 0.75, 1e-6);
    QmgVector3d start, end;
    ASSERT_EQ(out.curves[0]->GetEndPoints(&start, &end), 0u);
    EXPECT_NEAR(std::min(start.m_dX, end.m_dX), 0.25, 1e-6);
    EXPECT_NEAR(std::max(start.m_dX, end.m_dX), 1.0, 1e-6);
    EXPECT_LT(out.Largest([](const QmgVector3d& p) { return std::hypot(p.m_dY - 0.5, p.m_dZ); }), 1e-6);
    EXPECT_EQ(points.GetCount(), 0u);
  }
}

// The bottom and left squares share the edge along y at x = z = 0. The
// cube's faces turn away from each other there: the side test refuses
// the edge from both, so the faces only touch; with option A the edge is
// kept without the test.
TEST(IntersectGxFaces, SquaresMeetingAtTheirSharedEdgeTouchUnlessOptionAKeepsIt) {
  SampleFaces cube(CreateSampleUnitCube());
  GxBrep* bottom = cube.Find(Bottom);
  GxBrep* left = cube.Find(Left);
  ASSERT_NE(bottom, nullptr);
  ASSERT_NE(left, nullptr);
  {
    KernelCurves out;
    QmTArray<QmgVector3d> points;
    uint32_t result = kUntouched;
    ASSERT_EQ(IntersectGxFaces(FirstFace(*bottom), FirstFace(*left), 0, 0, 0, 0, kTolerance, 1.0, out.curves,
                               &points, &result),
              0);
    EXPECT_EQ(result, kQmGxFacesTouch);
    EXPECT_EQ(out.curves.GetCount(), 0u);
    // The contact: the middle of the shared edge.
    ASSERT_GE(points.GetCount(), 1u);
    EXPECT_NEAR(points[0].m_dX, 0.0, 1e-6);
    EXPECT_NEAR(points[0].m_dY, 0.5, 1e-6);
    EXPECT_NEAR(points[0].m_dZ, 0.0, 1e-6);
  }
  {
    KernelCurves out;
    uint32_t result = kUntouched;
    ASSERT_EQ(IntersectGxFaces(FirstFace(*bottom), FirstFace(*left), 1, 0, 0, 0, kTolerance, 1.0, out.curves,
                               nullptr, &result),
              0);
    EXPECT_EQ(result, kQmGxFacesCross);
    ASSERT_EQ(out.curves.GetCount(), 1u);
    EXPECT_NEAR(out.Length(0), 1.0, 1e-6);
  }
}

// Parallel squares, and a crossing square moved clear of the bottom one:
// no curve, and the result word is left as it was.
TEST(IntersectGxFaces, FacesThatDoNotMeetGiveNoCurve) {
  SampleFaces cube(CreateSampleUnitCube());
  GxBrep* bottom = cube.Find(Bottom);
  GxBrep* top = cube.Find(Top);
  ASSERT_NE(bottom, nullptr);
  ASSERT_NE(top, nullptr);
  const std::unique_ptr<GxBrep> away = Moved(*bottom, {3.0, 0.5, -0.5}, {1, 0, 0}, {0, 0, 1});
  struct Case {
    const char* name;
    GxBrep* other;
  };
  const Case cases[] = {{"parallel", top}, {"beside", away.get()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KernelCurves out;
    // A curve the caller left in the array is released.
    QmgCurve* stale = nullptr;
    {
      KernelCurves seed;
      uint32_t word = kUntouched;
      const std::unique_ptr<GxBrep> upright = Moved(*bottom, {0.25, 0.5, -0.5}, {1, 0, 0}, {0, 0, 1});
      ASSERT_EQ(IntersectGxFaces(FirstFace(*bottom), FirstFace(*upright), 0, 0, 0, 0, kTolerance, 1.0,
                                 seed.curves, nullptr, &word),
                0);
      ASSERT_EQ(seed.curves.GetCount(), 1u);
      stale = seed.curves[0];
      seed.curves.SetCapacity(0);
    }
    out.curves.Append(stale);
    QmTArray<QmgVector3d> points;
    uint32_t result = kUntouched;
    ASSERT_EQ(IntersectGxFaces(FirstFace(*bottom), FirstFace(*c.other), 0, 0, 0, 0, kTolerance, 1.0, out.curves,
                               &points, &result),
              0);
    EXPECT_EQ(out.curves.GetCount(), 0u);
    EXPECT_EQ(points.GetCount(), 0u);
    EXPECT_EQ(result, kUntouched);
  }
}

// The cylinder's lateral face cut by a square of side 4 at z = 1: the
// unit circle there, on both faces within the tolerance.
TEST(IntersectGxFaces, ACylinderCutByASquareGivesItsCircleOnBothFaces) {
  SampleFaces cube(CreateSampleUnitCube());
  SampleFaces cylinder(CreateSampleCylinder());
  GxBrep* bottom = cube.Find(Bottom);
  GxBrep* lateral = cylinder.Find(Lateral);
  ASSERT_NE(bottom, nullptr);
  ASSERT_NE(lateral, nullptr);
  const std::unique_ptr<GxBrep> square = Moved(*bottom, {-2, -2, 1}, {1, 0, 0}, {0, 1, 0}, 4.0);
  const double tolerance = 1e-5;
  for (const bool swapped : {false, true}) {
    SCOPED_TRACE(swapped ? "square first" : "cylinder first");
    GxFace* a = FirstFace(*lateral);
    GxFace* b = FirstFace(*square);
    if (swapped) std::swap(a, b);
    KernelCurves out;
    uint32_t result = kUntouched;
    ASSERT_EQ(IntersectGxFaces(a, b, 0, 0, 0, 0, tolerance, 1.0, out.curves, nullptr, &result), 0);
    EXPECT_EQ(result, kQmGxFacesCross);
    ASSERT_GE(out.curves.GetCount(), 1u);
    double total = 0.0;
    for (uint32_t i = 0; i < out.curves.GetCount(); ++i) total += out.Length(i);
    EXPECT_NEAR(total, 2 * kPi, 1e-4);
    EXPECT_LT(out.Largest([](const QmgVector3d& p) { return std::fabs(std::hypot(p.m_dX, p.m_dY) - 1.0); }),
              tolerance);
    EXPECT_LT(out.Largest([](const QmgVector3d& p) { return std::fabs(p.m_dZ - 1.0); }), tolerance);
  }
}

// The face-use choice on the cube's bottom square: by the flag's side,
// and without a flag; with an edge of the face its use's sense, and a
// refusal for an edge the face does not use.
TEST(IntersectGxFaces, FindFaceUseOnEdgeFollowsTheFlagAndTheFacesEdges) {
  SampleFaces cube(CreateSampleUnitCube());
  GxBrep* bottom = cube.Find(Bottom);
  GxBrep* top = cube.Find(Top);
  ASSERT_NE(bottom, nullptr);
  ASSERT_NE(top, nullptr);
  GxFace* face = FirstFace(*bottom);
  uint32_t side = 9, rank = 9, sense = 9;
  for (const uint32_t flag : {1u, 2u, 5u}) {
    SCOPED_TRACE(flag);
    ASSERT_EQ(FindFaceUseOnEdge(face, nullptr, side, rank, sense, &flag), 0);
    EXPECT_EQ(side, flag == 1 ? 1u : 2u);
    EXPECT_EQ(rank, 0u);
    EXPECT_EQ(sense, 0u);
  }
  ASSERT_EQ(FindFaceUseOnEdge(face, nullptr, side, rank, sense, nullptr), 0);
  EXPECT_TRUE(side == 1 || side == 2);

  GxTA<GxEdge*> edges, otherEdges;
  bottom->GetEdgeList()->GetChildrenAs(edges);
  top->GetEdgeList()->GetChildrenAs(otherEdges);
  ASSERT_EQ(edges.GetCount(), 4u);
  ASSERT_NE(otherEdges.GetCount(), 0u);
  for (const uint32_t flag : {1u, 2u}) {
    for (uint32_t e = 0; e < edges.GetCount(); ++e) {
      ASSERT_EQ(FindFaceUseOnEdge(face, edges[e], side, rank, sense, &flag), 0);
      EXPECT_EQ(side, flag);
      EXPECT_TRUE(sense == 1 || sense == 2);
    }
  }
  EXPECT_EQ(FindFaceUseOnEdge(face, otherEdges[0], side, rank, sense, nullptr), -1);
  EXPECT_EQ(side, 0u);
  EXPECT_EQ(FindFaceUseOnEdge(nullptr, nullptr, side, rank, sense, nullptr), -1);
}

// The side test on the bottom square's edge at x = 0 against the left
// square: refused on the cube as it stands; the left square's other side
// (option B with the flags naming the other sides) lies the other way,
// and the test accepts. A piece that is not on an edge, or no piece,
// fails.
TEST(IntersectGxFaces, TheSideTestReadsTheFacesNormalsAcrossTheEdge) {
  SampleFaces cube(CreateSampleUnitCube());
  GxBrep* bottom = cube.Find(Bottom);
  GxBrep* left = cube.Find(Left);
  ASSERT_NE(bottom, nullptr);
  ASSERT_NE(left, nullptr);
  GxFace* e = FirstFace(*bottom);
  GxFace* f = FirstFace(*left);
  // The shared edge's line, classified against the bottom square.
  GxBSplineCurve* made = nullptr;
  ASSERT_EQ(GxBSplineCurve::CreateLine(GxBridgeContext(), 3, {0, 0, 0}, {0, 1, 0}, made), kGxSuccess);
  const std::unique_ptr<GxBSplineCurve> line(made);
  GxExtent1d range;
  line->GetNaturalInterval(&range);
  GxCurveClass onEdge(line.get(), range, nullptr, kTolerance, 0, nullptr);
  ASSERT_EQ(e->ClassifyCurve(1, onEdge), kGxSuccess);
  ASSERT_EQ(onEdge.GetPieceCount(), 1u);
  ASSERT_EQ(onEdge.GetPiece(0)->m_oInside.m_uiKind, kGxClassOnEdge);

  uint32_t sideE = 0, sideF = 0, rank = 0, sense = 0;
  ASSERT_EQ(FindFaceUseOnEdge(e, nullptr, sideE, rank, sense, nullptr), 0);
  ASSERT_EQ(FindFaceUseOnEdge(f, nullptr, sideF, rank, sense, nullptr), 0);
  GxTA<GxVector3d> points;
  bool accepted = true;
  ASSERT_EQ(TestPieceSideOnEdge(4 * kTolerance, 0, e, f, 0, 0, onEdge, 0, points, accepted), 0);
  EXPECT_FALSE(accepted);
  ASSERT_EQ(points.GetCount(), 1u);
  EXPECT_NEAR(points[0].y, 0.5, 1e-9);
  // The other side of the left square.
  ASSERT_EQ(TestPieceSideOnEdge(4 * kTolerance, 1, e, f, sideE, 3 - sideF, onEdge, 0, points, accepted), 0);
  EXPECT_TRUE(accepted);
  EXPECT_EQ(points.GetCount(), 1u);

  GxCurveClass unclassified(line.get(), range, nullptr, kTolerance, 0, nullptr);
  EXPECT_EQ(TestPieceSideOnEdge(4 * kTolerance, 0, e, f, 0, 0, unclassified, 0, points, accepted), -1);
  EXPECT_FALSE(accepted);
  EXPECT_EQ(TestPieceSideOnEdge(4 * kTolerance, 0, e, f, 0, 0, onEdge, 1, points, accepted), -1);
  EXPECT_EQ(TestPieceSideOnEdge(4 * kTolerance, 0, nullptr, f, 0, 0, onEdge, 0, points, accepted), -1);
}

TEST(IntersectGxFaces, MissingArgumentsAnswerAStatus) {
  SampleFaces cube(CreateSampleUnitCube());
  GxBrep* bottom = cube.Find(Bottom);
  ASSERT_NE(bottom, nullptr);
  GxFace* face = FirstFace(*bottom);
  KernelCurves out;
  uint32_t result = kUntouched;
  EXPECT_EQ(IntersectGxFaces(nullptr, face, 0, 0, 0, 0, kTolerance, 1.0, out.curves, nullptr, &result), 200);
  EXPECT_EQ(IntersectGxFaces(face, nullptr, 0, 0, 0, 0, kTolerance, 1.0, out.curves, nullptr, &result), 200);
  EXPECT_EQ(IntersectGxFaces(face, face, 0, 0, 0, 0, kTolerance, 1.0, out.curves, nullptr, nullptr), 200);
  // A tolerance the intersection refuses.
  EXPECT_EQ(IntersectGxFaces(face, face, 0, 0, 0, 0, -1.0, 1.0, out.curves, nullptr, &result), -1);
  EXPECT_EQ(out.curves.GetCount(), 0u);
  EXPECT_EQ(result, kUntouched);
}
