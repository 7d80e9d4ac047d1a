// Clash checks between sample B-rep models placed in the world: the pairs
// the manager makes, its parameter rules, and each result state (nothing,
// clearance, contact, touching, clash, containment either way) with the
// minimum distance against the placements' gaps.
#include "tools/collision/CollisionManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <memory>
#include <vector>

#include "QmSampleBodies.h"
#include "kernel/tools/boolean/TessellatedTestSolids.h"
#include "kernel/serialization/StartedKernelTest.h"
#include "representation/QmBrepModel.h"
#include "tools/collision/Collision.h"
#include "representation/QmPolyBrepModel.h"
#include "representation/QmTessellationRequest.h"
#include "tessellation/Qm3DTessData.h"
#include "tools/spacepartitionning/FaceTriangleTree.h"
#include "tools/spacepartitionning/QmTriangleRoutines.h"
#include "transformation/QmMatrix.h"

namespace {

using namespace QmKernelTools::Collision;

class CollisionManager : public prctest::StartedKernelTest {};

QmCstPtr<QmRepresentationItem> Cube() {
  QmCstPtr<QmBrepModel> model(new QmBrepModel);
  model->SetBrepData(CreateSampleUnitCube());
  return QmCstPtr<QmRepresentationItem>(model.Get());
}

// Scale about the origin, then a translation.
std::shared_ptr<QmMatrix> Placed(double scale, double x, double y, double z) {
  auto m = std::make_shared<QmMatrix>();
  m->ScaleAxes(scale);
  m->SetTranslation(x, y, z);
  return m;
}

TEST_F(CollisionManager, PairsFollowTheGroups) {
  Manager manager;
  const QmCstPtr<QmRepresentationItem> cube = Cube();
  ASSERT_EQ(manager.AddItem(cube, nullptr, true), 0u);
  ASSERT_EQ(manager.AddItem(cube, nullptr, true), 0u);  // the same item again
  ASSERT_EQ(manager.CreatePairs(), 0u);
  EXPECT_EQ(manager.m_aCollisions.GetCount(), 0u);

  Manager three;
  for (double x : {0.0, 3.0, 6.0}) ASSERT_EQ(three.AddItem(Cube(), Placed(1, x, 0, 0), true), 0u);
  ASSERT_EQ(three.CreatePairs(), 0u);
  ASSERT_EQ(three.m_aCollisions.GetCount(), 3u);
  const uint32_t expected[3][2] = {{0, 1}, {0, 2}, {1, 2}};
  for (uint32_t k = 0; k < 3; ++k) {
    uint32_t ga, ia, gb, ib;
    ASSERT_EQ(three.m_aCollisions.GetAt(k)->GetItemIndices(ga, ia, gb, ib), 0u);
    EXPECT_EQ(ga, 1u);
    EXPECT_EQ(gb, 1u);
    EXPECT_EQ(ia, expected[k][0]);
    EXPECT_EQ(ib, expected[k][1]);
  }
  // A second group: every first item against every second one.
  ASSERT_EQ(three.AddItem(Cube(), Placed(1, 0, 5, 0), false), 0u);
  three.m_aCollisions.Clear();
  ASSERT_EQ(three.CreatePairs(), 0u);
  EXPECT_EQ(three.m_aCollisions.GetCount(), 3u);
}

TEST_F(CollisionManager, ParameterRules) {
  struct Case {
    double clearance, contact, threshold, accuracy;
    uint32_t status;
  } cases[] = {
      {-1.0, 0.1, 0.1, 0.01, 0},  {-1.0, 0.05, 0.1, 0.01, 20}, {-1.0, 0.0, 0.1, 0.5, 0},
      {0.1, 0.1, 0.1, 0.01, 20},  {0.5, 0.1, 0.1, 0.01, 0},    {-1.0, 0.1, 0.1, 0.005, 20},
      {-1.0, 0.1, 0.1, 0.1, 20},  {-2.0, 0.1, 0.1, 0.01, 20},
  };
  for (const Case& c : cases) {
    Manager manager;
    EXPECT_EQ(manager.SetParameters(c.clearance, c.contact, c.threshold, c.accuracy), c.status)
        << c.clearance << " " << c.contact << " " << c.accuracy;
    EXPECT_EQ(manager.m_dContactTolerance, c.contact);  // stored either way
  }
}

TEST_F(CollisionManager, StatesOfTwoCubes) {
  struct Case {
    const char* name;
    double clearance, contact;
    std::shared_ptr<QmMatrix> a, b;
    int32_t state;
    double minDistance;  // -1: none; otherwise within 1e-6
  };
  const Case cases[] = {
      {"far apart", -1.0, 0.1, Placed(1, 0, 0, 0), Placed(1, 3, 0, 0), kQmCollisionNone, -1.0},
      {"within the clearance", 1.5, 0.1, Placed(1, 0, 0, 0), Placed(1, 2, 0, 0), kQmCollisionClearance, 1.0},
      {"within the contact tolerance", -1.0, 0.1, Placed(1, 0, 0, 0), Placed(1, 1.05, 0, 0), kQmCollisionContact,
       0.05},
      {"face to face", -1.0, 0.1, Placed(1, 0, 0, 0), Placed(1, 1, 0, 0), kQmCollisionLightInterference, 0.0},
      {"overlapping", -1.0, 0.1, Placed(1, 0, 0, 0), Placed(1, 0.5, 0.2, 0.1), kQmCollisionClash, 0.0},
      {"small inside large", -1.0, 0.1, Placed(0.2, 0.4, 0.4, 0.4), Placed(1, 0, 0, 0), kQmCollisionAInsideB, -1.0},
      {"large around small", -1.0, 0.1, Placed(1, 0, 0, 0), Placed(0.2, 0.4, 0.4, 0.4), kQmCollisionBInsideA, -1.0},
      {"inside without contact states", -1.0, 0.0, Placed(0.2, 0.4, 0.4, 0.4), Placed(1, 0, 0, 0),
       kQmCollisionClash, -1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Manager manager;
    ASSERT_EQ(manager.SetParameters(c.clearance, c.contact, 0.1, 0.01), 0u);
    ASSERT_EQ(manager.AddItem(Cube(), c.a, true), 0u);
    ASSERT_EQ(manager.AddItem(Cube(), c.b, false), 0u);
    ASSERT_EQ(manager.CreatePairs(), 0u);
    ASSERT_EQ(manager.Compute(), 0u);
    ASSERT_EQ(manager.m_aCollisions.GetCount(), 1u);
    const QmCollision& pair = *manager.m_aCollisions.GetAt(0);
    EXPECT_EQ(pair.m_iState, c.state);
    if (c.minDistance == -1.0) {
      EXPECT_EQ(pair.m_dMinDistance, -1.0);
    } else if (c.minDistance >= 0.0) {
      EXPECT_NEAR(pair.m_dMinDistance, c.minDistance, 1e-6);
    }
    QmCountedPtrArray<QmCollision> found, all;
    ASSERT_EQ(manager.GetCollisions(found, false), 0u);
    ASSERT_EQ(manager.GetCollisions(all, true), 0u);
    EXPECT_EQ(all.GetCount(), 1u);
    EXPECT_EQ(found.GetCount(), c.state == kQmCollisionNone ? 0u : 1u);
  }
}

// A mesh-only item: the sample cube's tessellation in a poly B-rep model.
QmCstPtr<QmRepresentationItem> MeshCube() {
  QmCstPtr<QmBrepModel> brep(new QmBrepModel);
  brep->SetBrepData(CreateSampleUnitCube());
  QmTessellationRequest request;
  QmCstPtr<Qm3DTessData> mesh(new Qm3DTessData);
  if (brep->TessellateBody(request, mesh.Get()) != 0) return {};
  QmCstPtr<QmPolyBrepModel> poly(new QmPolyBrepModel);
  poly->SetTessellation(mesh.Get());
  return QmCstPtr<QmRepresentationItem>(poly.Get());
}

// A mesh whose points hold one value that is not a finite number, wherever
// it stands among the coordinates (every point is checked, the ones no
// triangle uses too), is refused; the largest finite floats and the
// smallest ones are taken.
TEST_F(CollisionManager, AMeshWithAPointBeyondTheFloatsIsRefusedWhereverItStands) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const float refused[] = {nan, inf, -inf};
  const float taken[] = {std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                         std::numeric_limits<float>::denorm_min(), -0.0f};
  for (const uint32_t extra : {0u, 1u, 2u, 3u}) {
    // Points no triangle uses after the cube's: counts of coordinates
    // around the lanes the check takes at once.
    QmCstPtr<QmBrepModel> brep(new QmBrepModel);
    brep->SetBrepData(CreateSampleUnitCube());
    QmTessellationRequest request;
    QmCstPtr<Qm3DTessData> mesh(new Qm3DTessData);
    ASSERT_EQ(brep->TessellateBody(request, mesh.Get()), 0u);
    QmTArray<float>& coordinates = mesh->GetCoordinatesForWrite();
    for (uint32_t k = 0; k < 3 * extra; ++k) coordinates.Append(0.25f);
    const uint32_t count = coordinates.GetCount();
    ASSERT_GE(count, 24u + 3 * extra);
    for (uint32_t at = 0; at < count; ++at) {
      SCOPED_TRACE(::testing::Message() << extra << " points more, coordinate " << at << " of " << count);
      const float kept = coordinates[at];
      for (const bool accept : {false, true})
        for (const float v : accept ? std::vector<float>(std::begin(taken), std::end(taken))
                                    : std::vector<float>(std::begin(refused), std::end(refused))) {
          coordinates[at] = v;
          QmCstPtr<Qm3DTessData> copy(static_cast<Qm3DTessData*>(mesh->Clone()));
          QmCstPtr<QmPolyBrepModel> poly(new QmPolyBrepModel);
          poly->SetTessellation(copy.Get());
          Manager manager;
          EXPECT_EQ(manager.AddItem(QmCstPtr<QmRepresentationItem>(poly.Get()), nullptr, true), accept ? 0u : 200u)
              << v;
        }
      coordinates[at] = kept;
    }
  }
}

// The smallest distance between the triangles of two trees, pair by pair.
double BruteForceDistance(const QmKernelTools::SpacePartition::FaceTriangleTree& a,
                          const QmKernelTools::SpacePartition::FaceTriangleTree& b) {
  double best = -1.0;
  for (uint32_t i = 0; i < a.GetTriangleCount(); ++i)
    for (uint32_t j = 0; j < b.GetTriangleCount(); ++j) {
      double p[3][3], q[3][3], sA, tA, sB, tB;
      a.GetTrianglePoints(i, p);
      b.GetTrianglePoints(j, q);
      const double d = std::sqrt(QmKernelTools::SpacePartition::ComputeTriangleTriangleSquaredDistance(
          p[0], p[1], p[2], q[0], q[1], q[2], 1e-12, sA, tA, sB, tB));
      if (best < 0.0 || d < best) best = d;
    }
  return best;
}

// Mesh-only items are judged on their triangles alone: the clearance found
// is the nearest triangle pair's distance, as a pass over every pair finds
// it; touching meshes clash.
TEST_F(CollisionManager, TheClearanceOfTwoMeshesIsTheirNearestTrianglePair) {
  struct Case {
    const char* name;
    std::shared_ptr<QmMatrix> b;
    int32_t state;
  } cases[] = {
      {"beside", Placed(1, 1.7, 0.2, 0.1), kQmCollisionClearance},
      {"diagonal", Placed(0.5, 1.3, 1.4, 1.2), kQmCollisionClearance},
      {"contact", Placed(1, 1.05, 0.3, -0.2), kQmCollisionContact},
      {"touching", Placed(1, 1.0, 0.5, 0.5), kQmCollisionClash},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Manager manager;
    ASSERT_EQ(manager.SetParameters(1.5, 0.1, 0.1, 0.01), 0u);
    const QmCstPtr<QmRepresentationItem> a = MeshCube(), b = MeshCube();
    ASSERT_TRUE(a && b);
    ASSERT_EQ(manager.AddItem(a, nullptr, true), 0u);
    ASSERT_EQ(manager.AddItem(b, c.b, false), 0u);
    ASSERT_EQ(manager.CreatePairs(), 0u);
    ASSERT_EQ(manager.Compute(), 0u);
    const QmCollision& pair = *manager.m_aCollisions.GetAt(0);
    EXPECT_EQ(pair.m_iState, c.state);
    EXPECT_TRUE(pair.m_pItemA->m_bTessellationOnly && pair.m_pItemB->m_bTessellationOnly);
    EXPECT_NEAR(pair.m_dMinDistance, BruteForceDistance(*pair.m_pItemA->m_pTree, *pair.m_pItemB->m_pTree), 1e-12);
  }
}

// A mesh of the boolean test solids as a poly B-rep solid.
QmCstPtr<QmRepresentationItem> MeshItem(const qm::test::boolean::Mesh& mesh) {
  QmCstPtr<QmPolyBrepModel> poly(new QmPolyBrepModel);
  poly->SetTessellation(qm::test::boolean::ToTessellation(mesh).Get());
  poly->SetLegacyType(QmPolyBrepModel::kFacetedSolid);
  return QmCstPtr<QmRepresentationItem>(poly.Get());
}

// Within the contact tolerance the search goes on for nearer pairs: the
// minimum distance is the nearest pair's, as a pass over every pair finds
// it, not the first pair's found within the tolerance.
TEST_F(CollisionManager, TheMinimumDistanceOfAContactIsTheNearestPair) {
  using qm::test::boolean::Box;
  using qm::test::boolean::Sphere;
  struct Case {
    const char* name;
    qm::test::boolean::Mesh a, b;
  } cases[] = {
      {"a sphere 0.05 above a face", Box(0, 0, 0, 1, 1, 1), Sphere(0.5, 0.5, 1.55, 0.5, 16, 24)},
      {"a sphere near a corner", Box(0, 0, 0, 1, 1, 1), Sphere(1.3, 1.3, 1.3, 0.5, 16, 24)},
      {"a sphere near an edge", Box(0, 0, 0, 1, 1, 1), Sphere(1.37, 0.5, 1.37, 0.5, 20, 28)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Manager manager;
    ASSERT_EQ(manager.SetParameters(-1.0, 0.1, 0.1, 0.01), 0u);
    ASSERT_EQ(manager.AddItem(MeshItem(c.a), nullptr, true), 0u);
    ASSERT_EQ(manager.AddItem(MeshItem(c.b), nullptr, false), 0u);
    ASSERT_EQ(manager.CreatePairs(), 0u);
    ASSERT_EQ(manager.Compute(), 0u);
    const QmCollision& pair = *manager.m_aCollisions.GetAt(0);
    const double nearest = BruteForceDistance(*pair.m_pItemA->m_pTree, *pair.m_pItemB->m_pTree);
    ASSERT_GT(nearest, 0.0);
    ASSERT_LT(nearest, 0.1);
    EXPECT_EQ(pair.m_iState, kQmCollisionContact);
    EXPECT_NEAR(pair.m_dMinDistance, nearest, 1e-12);
  }
}

// A closed item inside another without touching it: at any scale (the
// tests of size are relative), and when the container has other shells
// along the probe line on one side only (one beyond each face's side
// towards -x, -y and -z, so that every axis probe meets one).
TEST_F(CollisionManager, ContainmentIsFoundAtEveryScaleAndAroundOtherShells) {
  using qm::test::boolean::Box;
  using qm::test::boolean::Joined;
  const auto shells = [] {
    return MeshItem(Joined(Joined(Joined(Box(0, 0, 0, 1, 1, 1), Box(-3, 0, 0, -2, 1, 1)), Box(0, -3, 0, 1, -2, 1)),
                           Box(0, 0, -3, 1, 1, -2)));
  };
  struct Case {
    const char* name;
    QmCstPtr<QmRepresentationItem> a, b;
    std::shared_ptr<QmMatrix> placeA, placeB;
    int32_t state;
  } cases[] = {
      {"unit size", Cube(), Cube(), Placed(0.2, 0.4, 0.4, 0.4), Placed(1, 0, 0, 0), kQmCollisionAInsideB},
      {"a hundredth of the size", Cube(), Cube(), Placed(0.01, 0.005, 0.005, 0.005), Placed(0.02, 0, 0, 0),
       kQmCollisionAInsideB},
      {"a hundredth, the other way", Cube(), Cube(), Placed(0.02, 0, 0, 0), Placed(0.01, 0.005, 0.005, 0.005),
       kQmCollisionBInsideA},
      {"a thousandth of the size", Cube(), Cube(), Placed(0.001, 0.0005, 0.0005, 0.0005), Placed(0.002, 0, 0, 0),
       kQmCollisionAInsideB},
      {"a container of several shells", MeshCube(), shells(), Placed(0.2, 0.4, 0.4, 0.4), nullptr,
       kQmCollisionAInsideB},
      {"between the shells of a container", MeshCube(), shells(), Placed(0.2, -1.4, -1.4, -1.4), nullptr,
       kQmCollisionNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.a && c.b);
    Manager manager;
    ASSERT_EQ(manager.SetParameters(-1.0, 0.1, 0.1, 0.01), 0u);
    ASSERT_EQ(manager.AddItem(c.a, c.placeA, true), 0u);
    ASSERT_EQ(manager.AddItem(c.b, c.placeB, false), 0u);
    ASSERT_EQ(manager.CreatePairs(), 0u);
    ASSERT_EQ(manager.Compute(), 0u);
    EXPECT_EQ(manager.m_aCollisions.GetAt(0)->m_iState, c.state);
  }
}

// Placements that leave no finite point are refused; coincident solids
// and a solid inside another against its faces interfere through their
// whole common part, as a shift of them does.
TEST_F(CollisionManager, HostilePlacementsAndCoincidentSolids) {
  const double nan = std::nan("");
  for (const double x : {nan, 1e300, HUGE_VAL}) {
    SCOPED_TRACE(x);
    Manager manager;
    EXPECT_EQ(manager.AddItem(Cube(), Placed(100, x, 0, 0), true), 200u);
    EXPECT_EQ(manager.AddItem(MeshCube(), Placed(1, x, 0, 0), true), 200u);
    EXPECT_EQ(manager.m_aFirstGroup.GetCount(), 0u);
  }
  struct Case {
    const char* name;
    std::shared_ptr<QmMatrix> a, b;
    int32_t state;
  } cases[] = {
      {"coincident", Placed(100, 0, 0, 0), Placed(100, 0, 0, 0), kQmCollisionClash},
      {"coincident, one without placement", Placed(1, 0, 0, 0), nullptr, kQmCollisionClash},
      {"shifted by 1", Placed(100, 0, 0, 0), Placed(100, 1, 0, 0), kQmCollisionClash},
      {"inside against three faces", Placed(100, 0, 0, 0), Placed(50, 0, 0, 0), kQmCollisionClash},
      {"face to face", Placed(100, 0, 0, 0), Placed(100, 100, 0, 0), kQmCollisionLightInterference},
      {"face to face, shifted", Placed(100, 0, 0, 0), Placed(100, 100, 30, 20), kQmCollisionLightInterference},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Manager manager;
    ASSERT_EQ(manager.SetParameters(5.0, 0.1, 0.1, 0.01), 0u);
    ASSERT_EQ(manager.AddItem(Cube(), c.a, true), 0u);
    ASSERT_EQ(manager.AddItem(Cube(), c.b, false), 0u);
    ASSERT_EQ(manager.CreatePairs(), 0u);
    ASSERT_EQ(manager.Compute(), 0u);
    EXPECT_EQ(manager.m_aCollisions.GetAt(0)->m_iState, c.state);
  }
}

TEST_F(CollisionManager, WrongItemsAreRefused) {
  Manager manager;
  EXPECT_EQ(manager.AddItem(QmCstPtr<QmRepresentationItem>(), nullptr, true), 20u);
  QmCstPtr<QmRepresentationItem> bare(new QmRepresentationItem);
  EXPECT_EQ(manager.AddItem(bare, nullptr, true), 20u);
  QmCstPtr<QmRepresentationItem> empty(new QmBrepModel);  // no body, no tessellation
  EXPECT_EQ(manager.AddItem(empty, nullptr, true), 200u);
  EXPECT_EQ(manager.m_aFirstGroup.GetCount(), 0u);
}

}  // namespace
