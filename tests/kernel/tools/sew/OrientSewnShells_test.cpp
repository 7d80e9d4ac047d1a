// Orientation of sewn shells: closed shells come out pointing outwards
// whatever their stored bytes, open shells follow their first face, and
// whole open shells flip only when more than 80 % of their faces disagree
// with the ray test; rays through shared corners and edges count once.
#include "tools/sew/OrientSewnShells.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "QmSampleBodies.h"
#include "kernel/serialization/StartedKernelTest.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgTorus.h"
#include "representation/QmBrepModel.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmMakeTransform.h"
#include "topology/QmShell.h"
#include "topology/QmVertex.h"
#include "tools/sew/ClosedShellVolume.h"
#include "topology/tools/QmToolStatus.h"

using namespace QmKernelTools::Sewing;

namespace {

// Needs a body with at least one connex that holds a shell. The reference is borrowed, so callers
// keep the body or its model in a counted pointer for as long as they use it.
QmShell& FirstShell(QmBrepData& body) { return *body.GetConnexArray().m_pData[0]->GetShell(0); }

// A copy of the stored bytes in face order. The tests take it before they change anything and
// derive both the changed bytes and the expected ones from it: 1 - o turns a face over, 2 marks it
// unknown.
std::vector<uint8_t> Orientations(QmShell& shell) {
  std::vector<uint8_t> out;
  for (uint32_t i = 0; i < shell.GetNumberOfFaces(); ++i) out.push_back(shell.GetFaceOrientation(i));
  return out;
}

// Puts the same face back in its own slot with a new byte; the temporary counted pointer holds the
// face while the slot is rewritten.
void SetOrientation(QmShell& shell, uint32_t i, uint8_t o) { shell.SetFace(i, QmCstPtr<QmFace>(shell.GetFace(i)), o); }

// A failed creation is recorded as a test failure but does not stop the test, so callers check the
// returned pointer before they use it.
QmCstPtr<QmBrepModel> ModelOf(QmBrepData* body) {
  QmBrepModel* model = nullptr;
  EXPECT_EQ(QmBrepModel::Create(body, 0, model), 0u);
  return QmCstPtr<QmBrepModel>(model);
}

// A torus whose tube (radius 0.02 round a circle of radius 3) is far
// thinner than the chord of a coarse mesh of it: one closed shell of one
// face with one loop on its two seams, as the sample torus.
QmBrepData* ThinTorus() {
  // The volume test repeats these radii: 2 pi^2 * 3 * 0.02^2, about 0.0237.
  const double major = 3.0, minor = 0.02;
  const QmgAxis2Placement identity = SampleFrame(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), QmgVector3d(0, 1, 0));
  QmgCountedPtr<QmgSurface> torus;
  if (QmgTorus::Create(identity, major, minor, &torus) != 0) return nullptr;
  // The corners of the parameter domain are the corners of the loop; the four parameter curves
  // below run along its sides.
  const QmgDomain d = torus->GetDomain();
  const double u0 = d.m_min.m_dX, u1 = d.m_max.m_dX, v0 = d.m_min.m_dY, v1 = d.m_max.m_dY;
  // A full turn in degrees that begins on the frame's first axis. The seam round the axis
  // therefore begins and ends at (3.02, 0, 0), and so does the tube's circle, centred at (3, 0, 0)
  // with radius 0.02.
  auto circle = [](const QmgAxis2Placement& frame, double radius) {
    QmgCountedPtr<QmgCurve> curve;
    QmKGeomCreateCircleCurve(frame, radius, &curve, 0.0, 360.0, 3);
    return curve;
  };
  auto line = [](double a, double b, double c, double e) {
    QmgCountedPtr<QmgCurve> curve;
    QmKGeomCreateLineCurve(QmgVector3d(a, b, 0), QmgVector3d(c, e, 0), 2, &curve);
    return curve;
  };
  // Both seams are closed curves through this one point, so a single vertex serves as start and
  // end of both edges.
  QmCstPtr<QmVertex> corner(new QmUniqueVertex(QmgVector3d(major + minor, 0, 0), 0.0));
  QmCstPtr<QmEdge> around(new QmEdge(corner.Get(), corner.Get(), circle(identity, major + minor).Get(), QmgInterval(), 0.0));
  QmCstPtr<QmEdge> tube(new QmEdge(
      corner.Get(), corner.Get(),
      circle(SampleFrame(QmgVector3d(major, 0, 0), QmgVector3d(1, 0, 0), QmgVector3d(0, 0, 1)), minor).Get(),
      QmgInterval(), 0.0));
  // The uses go round the parameter rectangle head to tail: (u0, v0), (u1, v0), (u1, v1), (u0, v1)
  // and back. Opposite sides lie on the same edge but are walked in opposite directions, hence
  // orientation 1 for the first use of each edge and 0 for the second.
  QmCstPtr<QmCoEdge> uses[4] = {
      QmCstPtr<QmCoEdge>(new QmCoEdge(1, nullptr, line(u0, v0, u1, v0).Get(), 1, around.Get())),
      QmCstPtr<QmCoEdge>(new QmCoEdge(1, nullptr, line(u1, v0, u1, v1).Get(), 1, tube.Get())),
      QmCstPtr<QmCoEdge>(new QmCoEdge(0, nullptr, line(u1, v1, u0, v1).Get(), 1, around.Get())),
      QmCstPtr<QmCoEdge>(new QmCoEdge(0, nullptr, line(u0, v1, u0, v0).Get(), 1, tube.Get()))};
  // Each side is paired with the opposite one, which leaves no free edge: the single face closes
  // the shell by itself.
  uses[0]->SetNeighbour(uses[2].Get());
  uses[1]->SetNeighbour(uses[3].Get());
  QmCstPtr<QmLoop> loop(new QmLoop(1));
  for (const auto& use : uses) loop->AddCoEdge(use.Get());
  QmCstPtr<QmFace> face(new QmFace(torus.Get(), 1, -1, QmgDomain(), 0.0));
  face->AddLoop(loop);
  QmCstPtr<QmShell> shell(new QmShell(0));
  shell->AddFace(face, 1);
  return CreateSampleBodyFromShell(*shell);
}

// The ray test below is a plain TEST instead, since it works on bare triangles and builds no body.
class OrientSewnShells : public prctest::StartedKernelTest {};

// The sample bodies are built pointing outwards, so the bytes read before the change are also the
// expected result. Each pairing of body and change gets a new body, so no change carries over into
// the next case.
TEST_F(OrientSewnShells, ClosedShellsPointOutwardsWhateverTheirStoredBytes) {
  using Maker = QmBrepData* (*)();
  const struct {
    const char* name;
    Maker make;
  } bodies[] = {{"cube", CreateSampleUnitCube}, {"cylinder", CreateSampleCylinder}, {"sphere", CreateSampleSphere},
                {"torus", CreateSampleTorus}, {"thin torus", ThinTorus}};
  // Each change receives the face's index and its byte as built. On a shell of one face, such as
  // the thin torus, the first two changes come to the same.
  const struct {
    const char* name;
    std::function<uint8_t(uint32_t, uint8_t)> change;
  } changes[] = {
      {"first face reversed", [](uint32_t i, uint8_t o) { return i == 0 ? static_cast<uint8_t>(1 - o) : o; }},
      {"every face reversed", [](uint32_t, uint8_t o) { return static_cast<uint8_t>(1 - o); }},
      {"every face unknown", [](uint32_t, uint8_t) { return uint8_t{2}; }},
  };
  for (const auto& b : bodies) {
    for (const auto& c : changes) {
      SCOPED_TRACE(std::string(b.name) + ", " + c.name);
      QmCstPtr<QmBrepModel> model = ModelOf(b.make());
      ASSERT_TRUE(model);
      QmShell& shell = FirstShell(*model->GetBrepData());
      const std::vector<uint8_t> original = Orientations(shell);
      for (uint32_t i = 0; i < shell.GetNumberOfFaces(); ++i) SetOrientation(shell, i, c.change(i, original[i]));
      EXPECT_EQ(OrientBrepModel(*model), 0u);
      EXPECT_EQ(Orientations(shell), original);
      EXPECT_TRUE(shell.IsClosed());
      EXPECT_EQ(model->GetTessellation(), nullptr);
    }
  }
}

// The first face is turned against its built direction and the others are unknown, so the first
// face alone decides. All must come out as 1 - original: an open shell is made consistent, not
// turned back to the way it was built.
TEST_F(OrientSewnShells, AnOpenShellFollowsItsFirstFace) {
  QmCstPtr<QmBrepModel> model = ModelOf(CreateSampleOpenShell());
  ASSERT_TRUE(model);
  QmShell& shell = FirstShell(*model->GetBrepData());
  const std::vector<uint8_t> original = Orientations(shell);
  SetOrientation(shell, 0, static_cast<uint8_t>(1 - original[0]));
  for (uint32_t i = 1; i < shell.GetNumberOfFaces(); ++i) SetOrientation(shell, i, 2);
  EXPECT_EQ(OrientBrepModel(*model), 0u);
  for (uint32_t i = 0; i < shell.GetNumberOfFaces(); ++i) EXPECT_EQ(shell.GetFaceOrientation(i), 1 - original[i]) << i;
}

// Whether every vertex of the face lies at z = 0.
bool IsBottom(const QmFace& face) {
  // The start vertex of each edge is enough to tell the faces of the box apart: a side also has an
  // upper edge, whose start is not at z = 0.
  QmTArray<QmCoEdge*> coEdges;
  face.GetCoEdgePointers(coEdges);
  for (uint32_t c = 0; c < coEdges.GetCount(); ++c) {
    QmgVector3d p;
    coEdges[c]->GetEdge()->GetStartVertex()->GetPoint(p);
    if (std::fabs(p.m_dZ) > 1e-9) return false;
  }
  // A face without co-edges would pass the loop above unchecked; it does not count as the bottom.
  return coEdges.GetCount() != 0;
}

// The limit is strict. With everything reversed the four sides disagree and the bottom agrees, 4
// of 5 or exactly 80 %, and the shell stays. With an unknown bottom only the sides are judged, 4
// of 4, and the shell flips.
TEST_F(OrientSewnShells, OpenShellsFlipOnlyWhenMostFacesDisagree) {
  // In the open box a ray from the bottom leaves through the opening
  // whichever way the bottom points, so the bottom always agrees; a side
  // pointing inwards disagrees (its ray meets the opposite side).
  const struct {
    const char* name;
    int sides, bottom;  // 1 as built, 0 reversed, 2 unknown
    bool flipped;
  } cases[] = {
      {"as built", 1, 1, false},
      {"every face reversed: exactly 80 % disagree", 0, 0, false},
      {"reversed sides, unknown bottom: every face disagrees, the bottom stays unknown", 0, 2, true},
      {"as built with an unknown bottom", 1, 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmBrepModel> model = ModelOf(CreateSampleOpenShell());
    ASSERT_TRUE(model);
    QmShell& shell = FirstShell(*model->GetBrepData());
    const std::vector<uint8_t> original = Orientations(shell);
    std::vector<uint8_t> stored;
    uint32_t bottoms = 0;
    for (uint32_t i = 0; i < original.size(); ++i) {
      const bool bottom = IsBottom(*shell.GetFace(i));
      bottoms += bottom ? 1 : 0;
      const int role = bottom ? c.bottom : c.sides;
      // The role picks the byte: 2 is stored as it is, 1 keeps the built byte, 0 turns it over.
      stored.push_back(role == 2 ? 2 : role == 1 ? original[i] : static_cast<uint8_t>(1 - original[i]));
      SetOrientation(shell, i, stored.back());
    }
    // The table gives one role to the bottom and one to the sides, so its cases hold only if
    // exactly one face was recognised as the bottom.
    ASSERT_EQ(bottoms, 1u);
    QmTArray<QmBrepModel*> models;
    models.Append(model.Get());
    // Called directly, without OrientBrepModel, so that no propagation from the first face alters
    // the stored bytes before the vote.
    PreferOpenShellOrientation(models);
    for (uint32_t i = 0; i < original.size(); ++i) {
      // A flip turns known bytes over and leaves 2 alone; without a flip the stored bytes stay.
      const uint8_t expected = stored[i] == 2 || !c.flipped ? stored[i] : static_cast<uint8_t>(1 - stored[i]);
      EXPECT_EQ(shell.GetFaceOrientation(i), expected) << i;
    }
    EXPECT_EQ(model->GetTessellation(), nullptr);
  }
}

TEST(RayCrossingCount, SharedCornersAndEdgesCountOnceAndTheNearestHitIsKept) {
  // Four triangles of the square [-1, 1]^2 at z = 1 around its centre,
  // and two triangles split along the diagonal.
  FaceTriangles fan, pair;
  // The centre is the third corner of each fan triangle, so a ray through it touches all four at
  // once and must still count one crossing.
  const double c[3] = {0, 0, 1};
  const double corners[4][3] = {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}};
  for (int k = 0; k < 4; ++k) {
    const double* a = corners[k];
    const double* b = corners[(k + 1) % 4];
    fan.m_aTriangles.push_back({a[0], a[1], a[2], b[0], b[1], b[2], c[0], c[1], c[2]});
  }
  // The order matters to the table below: triangle 0 is the half under the diagonal and holds
  // (0.5, -0.5), so excluding index 0 leaves that ray without a hit.
  pair.m_aTriangles.push_back({-1, -1, 1, 1, -1, 1, 1, 1, 1});
  pair.m_aTriangles.push_back({-1, -1, 1, 1, 1, 1, -1, 1, 1});
  for (FaceTriangles* f : {&fan, &pair}) {
    // The triangles are pushed in directly, so the box has to be set by hand to match them; it is
    // flat at z = 1.
    f->m_oBox.Extend(QmgVector3d(-1, -1, 1));
    f->m_oBox.Extend(QmgVector3d(1, 1, 1));
  }
  const struct {
    const char* name;
    const FaceTriangles* face;
    QmgVector3d origin, direction;
    // Index of a triangle to leave out of the count, -1 for none.
    int64_t excluded;
    uint32_t crossings;
  } cases[] = {
      {"through the fan's shared corner", &fan, {0, 0, 0}, {0, 0, 1}, -1, 1},
      {"through an edge shared by two fan triangles", &fan, {0.5, 0, 0}, {0, 0, 1}, -1, 1},
      {"through the pair's shared diagonal", &pair, {0.25, 0.25, 0}, {0, 0, 1}, -1, 1},
      {"inside one triangle", &pair, {0.5, -0.5, 0}, {0, 0, 1}, -1, 1},
      {"the hit triangle excluded", &pair, {0.5, -0.5, 0}, {0, 0, 1}, 0, 0},
      {"pointing away", &pair, {0.5, -0.5, 0}, {0, 0, -1}, -1, 0},
      {"beside the box", &pair, {3, 3, 0}, {0, 0, 1}, -1, 0},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    // New for each case, so that neither hits nor the nearest parameter carry over from the one
    // before.
    RayCrossings counts;
    CountRayCrossings(*t.face, t.origin, t.direction, t.excluded, counts);
    EXPECT_EQ(counts.Count(), t.crossings);
    // Every hit lies on the plane z = 1, one unit along the ray.
    EXPECT_EQ(counts.m_dNearest, t.crossings != 0 ? 1.0 : HUGE_VAL);
  }
  double parameter = -1;
  // An origin lying on the triangle itself is reported apart from a hit and a miss.
  EXPECT_EQ(IntersectRayTriangle({0.5, -0.5, 1}, {0, 0, 1}, pair.m_aTriangles[0], 1e-6, parameter), kRayOrigin);
  // The three corners lie on one line, so the triangle has no area: a miss, even though the ray
  // passes through its first corner.
  EXPECT_EQ(IntersectRayTriangle({0, 0, 0}, {0, 0, 1}, {0, 0, 1, 1, 1, 1, 2, 2, 1}, 0.0, parameter), kRayMiss);
}

constexpr double kPi = 3.14159265358979323846;

// The expected volumes are exact formulas, for instance 2 pi^2 * R * r^2 with R = 3 for both tori.
// The result is held against the error bound the computation itself reports, not against a fixed
// tolerance.
TEST_F(OrientSewnShells, AClosedShellEnclosesItsVolumeWithinTheErrorAndTurnedOverItsNegative) {
  using Maker = QmBrepData* (*)();
  const struct {
    const char* name;
    Maker make;
    double volume;
  } bodies[] = {{"cube", CreateSampleUnitCube, 1.0},
                {"cylinder", CreateSampleCylinder, 2.0 * kPi},
                {"sphere", CreateSampleSphere, 4.0 * kPi / 3.0},
                {"torus", CreateSampleTorus, 2.0 * kPi * kPi * 3.0},
                {"thin torus", ThinTorus, 2.0 * kPi * kPi * 3.0 * 0.02 * 0.02}};
  for (const auto& b : bodies) {
    SCOPED_TRACE(b.name);
    QmCstPtr<QmBrepData> body(b.make());
    ASSERT_TRUE(body);
    QmShell& shell = FirstShell(*body);
    ClosedShellVolume outward;
    ASSERT_EQ(ComputeClosedShellVolume(shell, 1000000, outward), 0);
    EXPECT_TRUE(outward.IsClear());
    EXPECT_GT(outward.m_uiEvaluations, 0u);
    // The error found bounds the error made.
    EXPECT_LE(std::fabs(outward.m_dVolume - b.volume), outward.m_dError + 1e-12) << outward.m_dVolume;
    const std::vector<uint8_t> original = Orientations(shell);
    for (uint32_t i = 0; i < shell.GetNumberOfFaces(); ++i)
      SetOrientation(shell, i, static_cast<uint8_t>(1 - original[i]));
    ClosedShellVolume inward;
    ASSERT_EQ(ComputeClosedShellVolume(shell, 1000000, inward), 0);
    // Compared exactly: turning every face over may change the sign only, not the magnitude by so
    // much as a rounding.
    EXPECT_EQ(inward.m_dVolume, -outward.m_dVolume);
  }
}

TEST_F(OrientSewnShells, TheShellOfAVoidPointsIntoTheVoid) {
  // A unit sphere holding a cube of side 0.5 round its centre: a solid of
  // two shells, the cube's the boundary of a void.
  QmCstPtr<QmBrepData> body(CreateSampleSphere());
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  ASSERT_TRUE(body && cube);
  // Halving the cube [0, 1]^3 and moving it by -0.25 gives [-0.25, 0.25]^3. Its corners lie about
  // 0.433 from the centre, well inside the unit sphere.
  ASSERT_EQ(TransformBrepData(*cube, SampleFrame(QmgVector3d(-0.25, -0.25, -0.25), QmgVector3d(1, 0, 0),
                                                 QmgVector3d(0, 1, 0)),
                              0.5, false),
            0u);
  QmCstPtr<QmShell> voidShell(&FirstShell(*cube));
  // Taken while the cube is still a body of its own, pointing outwards; as a void's boundary it
  // must end up the other way round.
  const std::vector<uint8_t> cubeOutward = Orientations(*voidShell);
  body->GetConnexArray().m_pData[0]->AddShell(voidShell);
  QmCstPtr<QmBrepModel> model = ModelOf(body.Get());
  ASSERT_TRUE(model);
  QmShell& sphere = FirstShell(*body);
  const std::vector<uint8_t> sphereOutward = Orientations(sphere);
  // Both shells start out wrong: the sphere has one face reversed, and the cube still points out
  // of the void into the solid.
  SetOrientation(sphere, 0, static_cast<uint8_t>(1 - sphereOutward[0]));
  EXPECT_EQ(OrientBrepModel(*model), 0u);
  EXPECT_EQ(Orientations(sphere), sphereOutward);
  for (uint32_t i = 0; i < voidShell->GetNumberOfFaces(); ++i)
    EXPECT_EQ(voidShell->GetFaceOrientation(i), 1 - cubeOutward[i]) << i;
}

// A face whose short side was sewn to a point keeps a gap between its
// parameter curves there, as wide as that side: a gap the surface takes
// within a thousandth of the shell's diagonal, or within the tolerance of
// the vertex there, counts as one point, its strip in the error, even
// where it is wider than a thousandth of the face (a sliver far smaller
// than its shell); a wider one is refused.
TEST_F(OrientSewnShells, AGapOfAThousandthOfTheShellOrWithinItsVertexStillGivesItsVolume) {
  // The limits are about 1.41e-3 for the face and 1.73e-3 for the shell. A gap of 1.6e-3 lies
  // between them and shows that the shell's counts; 5e-3 exceeds both, so there only the vertex's
  // tolerance can admit it.
  const struct {
    const char* name;
    double gap;
    double vertexTolerance;
    bool measured;
  } cases[] = {
      // The unit cube: a face's diagonal sqrt 2, the shell's sqrt 3.
      {"beyond a thousandth of the face, within one of the shell", 1.6e-3, 0.0, true},
      {"beyond a thousandth of the shell", 5e-3, 0.0, false},
      {"beyond a thousandth of the shell, within the vertex's tolerance", 5e-3, 6e-3, true},
      {"beyond the vertex's tolerance", 5e-3, 4e-3, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmBrepData> body(CreateSampleUnitCube());
    QmShell& shell = FirstShell(*body);
    QmCoEdge* coEdge = shell.GetFace(0)->GetLoop(0)->GetCoEdge(0);
    const QmgCurve* uv = coEdge->GetUVCurve();
    ASSERT_NE(uv, nullptr);
    const QmgInterval interval = uv->GetInterval();
    QmgVector3d from, to;
    ASSERT_EQ(uv->EvaluatePoint(interval.m_dMin, &from, 1e-12), 0u);
    ASSERT_EQ(uv->EvaluatePoint(interval.m_dMax, &to, 1e-12), 0u);
    const QmgVector3d along = to - from;
    // Pulls the far end back by the gap along the line: a side of length 1 with a gap of 5e-3 now
    // ends at 0.995 of its way.
    const QmgVector3d shortened = to - along * (c.gap / std::sqrt(along.SquaredLength()));
    QmgCountedPtr<QmgCurve> cut;
    ASSERT_EQ(QmKGeomCreateLineCurve(from, shortened, 2, &cut), 0u);
    // Only this face's parameter curve is replaced. The edge, its 3D curve and the neighbouring
    // face stay as they were, so the gap is the one thing that differs from a sound cube.
    coEdge->SetUVCurve(cut.Get());
    // The vertex at which the next co-edge starts, where the gap lies.
    const QmCoEdge* next = shell.GetFace(0)->GetLoop(0)->GetCoEdge(1);
    // A co-edge of orientation 1 begins at its edge's start vertex, a reversed one at the end
    // vertex.
    QmVertex* junction =
        next->GetOrientation() == 1 ? next->GetEdge()->GetStartVertex() : next->GetEdge()->GetEndVertex();
    ASSERT_NE(dynamic_cast<QmUniqueVertex*>(junction), nullptr);
    // Set in every case, zero included, so that the table's value decides and not one the sample
    // came with.
    static_cast<QmUniqueVertex*>(junction)->SetTolerance(c.vertexTolerance);
    ClosedShellVolume volume;
    const int32_t status = ComputeClosedShellVolume(shell, 1000000, volume);
    if (!c.measured) {
      EXPECT_EQ(status, -1);
      continue;
    }
    ASSERT_EQ(status, 0);
    EXPECT_TRUE(volume.IsClear());
    // The volume may be off by the strip at the gap, but the reported error must cover that: the
    // exact volume 1 stays within it.
    EXPECT_LE(std::fabs(volume.m_dVolume - 1.0), volume.m_dError + 1e-12) << volume.m_dVolume;
  }
}

// Every case spoils a new cube in one way. The last leaves the cube whole and cuts the budget to
// 10, so there the budget alone causes the refusal.
TEST_F(OrientSewnShells, AShellWhoseVolumeCannotBeMeasuredIsRefused) {
  const struct {
    const char* name;
    std::function<void(QmShell&)> spoil;
    uint64_t budget;
  } cases[] = {
      {"a face of unknown orientation", [](QmShell& shell) { SetOrientation(shell, 0, 2); }, 1000000},
      {"a loop of unknown orientation", [](QmShell& shell) { shell.GetFace(0)->GetLoop(0)->SetOrientation(2); },
       1000000},
      {"a parameter curve off its loop",
       [](QmShell& shell) {
         // The line from (5, 5) to (6, 5) meets neither the curve before it nor the one after it,
         // far beyond any gap that counts as one point.
         QmCoEdge* c = shell.GetFace(0)->GetLoop(0)->GetCoEdge(0);
         QmgCountedPtr<QmgCurve> moved;
         QmKGeomCreateLineCurve(QmgVector3d(5, 5, 0), QmgVector3d(6, 5, 0), 2, &moved);
         c->SetUVCurve(moved.Get());
       },
       1000000},
      {"a co-edge without parameter curve",
       [](QmShell& shell) { shell.GetFace(0)->GetLoop(0)->GetCoEdge(0)->SetUVCurve(nullptr); }, 1000000},
      {"too small a budget", [](QmShell&) {}, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmBrepData> body(CreateSampleUnitCube());
    QmShell& shell = FirstShell(*body);
    c.spoil(shell);
    ClosedShellVolume volume;
    EXPECT_EQ(ComputeClosedShellVolume(shell, c.budget, volume), -1);
  }
}

// The cube has six faces, so five marks are too few, and with six marks the start index 6 is one
// past the last face. The valid call starts at face 0 and must reach and mark all six.
TEST_F(OrientSewnShells, MarksThatDoNotFitTheShellAreRefused) {
  QmCstPtr<QmBrepData> body(CreateSampleUnitCube());
  std::vector<bool> marks(5, false);
  EXPECT_EQ(PropagateFaceOrientation(FirstShell(*body), 0, marks), -1);
  marks.assign(6, false);
  EXPECT_EQ(PropagateFaceOrientation(FirstShell(*body), 6, marks), -1);
  EXPECT_EQ(PropagateFaceOrientation(FirstShell(*body), 0, marks), 0);
  EXPECT_EQ(std::count(marks.begin(), marks.end(), true), 6);
  // A model without body: a status.
  QmCstPtr<QmBrepModel> bare(new QmBrepModel());
  EXPECT_EQ(OrientBrepModel(*bare), kQmToolMissing);
}

}  // namespace
