// The surface interface: every surface class's type identifier and kind
// tests, and the defaults a surface without data of its own answers.
#include "geomlib/surfaces/GxSurface.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "GxTestSurfaceShapes.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/surfaces/GxCone.h"
#include "geomlib/surfaces/GxOffsetSurface.h"
#include "geomlib/surfaces/GxPlane.h"
#include "geomlib/adapters/GxQmgSurface.h"
#include "geomlib/surfaces/GxSTEPSurface.h"
#include "geomlib/surfaces/GxSurfOfRevolution.h"
#include "qmkgeom/QmgBSplineSurface.h"

namespace {

using namespace gxsurf;

// A surface kind with nothing of its own.
struct BareSurface : GxSurface {};

// A bilinear patch over [0, 1] both ways. The two directions share knots and multiplicities: 2 + 2
// = 4 knots counted with repeats, which is what 2 points of degree 1 need (2 + 1 + 1). A failed
// creation is recorded here but does not stop the test, so the caller checks the pointer for null.
QmgCountedPtr<QmgBSplineSurface> KernelSurface() {
  QmgArray<QmgVector3d> points;
  // j runs fastest, giving (0,0), (0,1), (1,0), (1,1). Only the last corner is lifted, to 0.1, so
  // the patch is not flat.
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) points.Append(QmgVector3d(i, j, 0.1 * i * j));
  QmgArray<double> knots;
  knots.Append(0.0);
  knots.Append(1.0);
  QmgArray<uint32_t> mult;
  mult.Append(2);
  mult.Append(2);
  QmgCountedPtr<QmgBSplineSurface> s;
  EXPECT_EQ(QmgBSplineSurface::Create(points, nullptr, knots, knots, mult, mult, 1, 1, 0, 0, &s), 0u);
  return s;
}

TEST(GxSurface, EveryClassAnswersItsIdentifierAndTheKindsOfItsChain) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* wave = MakeWave(&context);
  GxPlane* plane = new (&context) GxPlane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1.0, 1.0, GxExtent2d(0, 0, 1, 1));
  RevolutionFrame f;
  GxSurfOfRevolution* revolution =
      new (&context) GxSurfOfRevolution(MakeHelix(&context, 0, 90, 0, 1), f.o, f.x, f.y, GxExtent2d(0, 0, 90, 1), 0);
  GxCone* cone = new (&context) GxCone(f.o, f.x, f.y, 1.0, 2.0, 0.0, 360.0, 1.0, 0, 0, 0);
  ASSERT_TRUE(wave && plane && revolution && cone);
  // The offset and the view are built on surfaces made above, yet their rows expect none of the
  // kinds special to those: the offset denies the wave's 15002, the view the cone's 15012.
  GxOffsetSurface offset(wave, 0.1, false);
  GxSTEPSurface view(cone, false);
  QmgCountedPtr<QmgBSplineSurface> kernel = KernelSurface();
  ASSERT_NE(kernel.Get(), nullptr);
  GxQmgSurface adapter{QmgCountedPtr<QmgSurface>(kernel.Get())};
  BareSurface bare;
  // Holds each identifier that a row expects, plus 15048, which no row expects and every surface
  // must deny. A kind added to a row but not to this list would never be asked about.
  const uint32_t ids[] = {11001, 12060, 12061, 15001, 15002, 15011, 15012, 15020, 15031, 15048, 15063, 15400, 15410};
  const std::set<uint32_t> chain = {11001, 12060, 12061, 15001};
  struct Row {
    const char* name;
    const GxSurface* surface;
    uint32_t id;
    // The complete answer: an identifier of the list that is missing here must be denied, not just
    // left unchecked.
    std::set<uint32_t> kinds;
  } rows[] = {
      {"surface", &bare, 15001, chain},
      {"B-spline surface", wave, 15002, {11001, 12060, 12061, 15001, 15002}},
      {"plane", plane, 15011, {11001, 12060, 12061, 15001, 15002, 15011}},
      {"surface of revolution", revolution, 15020, {11001, 12060, 12061, 15001, 15002, 15020}},
      // A cone is a surface of revolution by kind, not by identifier.
      {"cone", cone, 15012, {11001, 12060, 12061, 15001, 15002, 15020, 15012}},
      {"offset surface", &offset, 15400, {11001, 12060, 12061, 15001, 15400}},
      {"STEP view", &view, 15410, {11001, 12060, 12061, 15001, 15410}},
      {"kernel surface adapter", &adapter, 15063, {11001, 12060, 12061, 15001, 15031, 15063}},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(r.surface->GetTypeId(), r.id) << r.name;
    // count gives 0 or 1 for a set, so yes and no answers are both tested: for the plane, 15011
    // expects true and 15012 false.
    for (uint32_t id : ids) EXPECT_EQ(r.surface->IsKindOf(id), r.kinds.count(id) == 1) << r.name << " " << id;
  }
  delete cone;
  delete revolution;
  delete plane;
  delete wave;
}

TEST(GxSurface, ASurfaceWithoutDataAnswersTheDefaults) {
  BareSurface bare;
  GxVector3d out[4];
  EXPECT_EQ(bare.Evaluate(0.5, 0.5, 1, 1, 1, 1, 0, out), kGxNotAvailable);
  EXPECT_EQ(bare.EvaluatePoint(0.5, 0.5, out), kGxNotAvailable);
  // The zero rectangle, not the empty one.
  const GxExtent2d d = bare.GetNaturalUVDomain();
  EXPECT_EQ(d.UMin(), 0.0);
  EXPECT_EQ(d.VMin(), 0.0);
  EXPECT_EQ(d.UMax(), 0.0);
  EXPECT_EQ(d.VMax(), 0.0);
  EXPECT_EQ(bare.GetUVDomain().UMax(), 0.0);
  EXPECT_EQ(bare.GetDegree(0), 1001);
  EXPECT_EQ(bare.GetDegree(1), 1001);
  GxSurface* copy = nullptr;
  EXPECT_EQ(bare.Copy(nullptr, &copy), kGxBadArgument);
  // The refused copy must leave the caller's pointer null.
  EXPECT_EQ(copy, nullptr);
  EXPECT_FALSE(bare.IsAnalytic());
  EXPECT_TRUE(bare.IsBounded());
  EXPECT_FALSE(bare.IsPeriodic());
  // Without a context there is no cache to bound the surface with.
  EXPECT_EQ(bare.GetEvalCache(), nullptr);
  // The missing cache is reported through the out-of-memory status.
  EXPECT_EQ(bare.ComputeBoundingVolume(d, nullptr, nullptr), kGxOutOfMemory);
  // An event on a surface without a context changes nothing.
  bare.Notify(3, nullptr, nullptr);
  EXPECT_EQ(bare.GetDegree(0), 1001);
}

TEST(GxSurface, ACopyKeepsThePeriodicityButNotTheOwner) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* wave = MakeWave(&context);
  ASSERT_NE(wave, nullptr);
  // Set explicitly because MakeWave sets no periodicity, so the 6 found on the copy can only have
  // come from this call.
  ASSERT_EQ(wave->SetPeriodicity(6), kGxSuccess);
  // Stands in as the linked object; the test compares its address and never reads its value.
  int owner = 0;
  wave->SetLinkedObject(&owner);
  GxSurface* copy = nullptr;
  ASSERT_EQ(wave->Copy(&context, &copy), kGxSuccess);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetPeriodicity(), 6);
  EXPECT_TRUE(copy->IsPeriodic());
  EXPECT_EQ(copy->GetLinkedObject(), nullptr);
  EXPECT_EQ(wave->GetLinkedObject(), &owner);
  // The copy is an object of its own, so both are deleted, while the context they were made with
  // still exists.
  delete copy;
  delete wave;
}

}  // namespace
