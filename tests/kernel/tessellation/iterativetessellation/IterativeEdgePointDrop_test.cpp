// Dropping an edge point onto a face: a drop that lands farther than the
// face accepts is kept, raises what the face accepts to the distance found
// and is recorded (a debug event, and the driver's count of such points).
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "IterativeTessTestSupport.h"
#include "QmSampleBodies.h"
#include "kernel/topology/TopoCoreTestSupport.h"
#include "qmkgeom/QmgPlane.h"
#include "tessellation/iterativetessellation/IterativeEdgePointDrop.h"
#include "tessellation/iterativetessellation/IterativeFaceTessellation.h"
#include "topology/QmFace.h"

namespace {

constexpr const char* kOverrunEvent = "QMKERNEL_TESS_ITERATIVE_UV_DROP_TOLERANCE_OVERRUN";

QmCstPtr<QmgSurface> PlaneAt(double z) {
  QmgCountedPtr<QmgSurface> plane;
  if (QmgPlane::Create(SampleFrame(QmgVector3d(0, 0, z), QmgVector3d(1, 0, 0), QmgVector3d(0, 1, 0)), &plane) != 0)
    return QmCstPtr<QmgSurface>();
  return QmCstPtr<QmgSurface>(plane.Get());
}

TEST(IterativeEdgePointDrop, AFarDropRaisesTheFacesEdgeTolerance) {
  struct Case {
    const char* name;
    double height;         // of the point above the plane z = 0
    bool hint;
    double dropTolerance;  // the edge's
    double edgeTolerance;  // the face's, before
    bool overrun;
    double edgeToleranceAfter;
  };
  const Case cases[] = {
      {"2e-3 away, accepted 1e-3, from a hint", 2e-3, true, 1e-6, 1e-3, true, 2e-3},
      {"2e-3 away, accepted 1e-3, without a hint", 2e-3, false, 1e-6, 1e-3, true, 2e-3},
      {"2e-3 away, the started projection within the edge's tolerance", 2e-3, true, 5e-3, 1e-3, true, 2e-3},
      {"5e-4 away, accepted 1e-3", 5e-4, true, 1e-6, 1e-3, false, 1e-3},
      {"5e-4 away, accepted 1e-3, without a hint", 5e-4, false, 1e-6, 1e-3, false, 1e-3},
  };
  const QmCstPtr<QmgSurface> plane = PlaneAt(0.0);
  ASSERT_TRUE(plane);
  IterativeFaceFrame frame;
  frame.surface = plane.Get();
  for (const Case& c : cases) {
    topotest::CaughtDebugStatistics caught;
    const QmgVector3d p(0.3, 0.4, c.height);
    const double hint[2] = {0.25, 0.45};
    double edgeTolerance = c.edgeTolerance;
    IterativeDrop drop;
    ASSERT_TRUE(DropIterativePointOnFace(frame, p, c.hint ? hint : nullptr, c.dropTolerance, edgeTolerance, drop))
        << c.name;
    EXPECT_NEAR(drop.u, 0.3, 1e-9) << c.name;
    EXPECT_NEAR(drop.v, 0.4, 1e-9) << c.name;
    EXPECT_NEAR(drop.distance, c.height, 1e-12) << c.name;
    EXPECT_EQ(drop.overrun, c.overrun) << c.name;
    EXPECT_NEAR(edgeTolerance, c.edgeToleranceAfter, 1e-12) << c.name;
    EXPECT_EQ(topotest::g_printed.find(kOverrunEvent) != std::string::npos, c.overrun) << c.name;
  }
}

TEST(IterativeEdgePointDrop, NoSurfaceIsAFailure) {
  IterativeFaceFrame frame;
  double edgeTolerance = 1e-3;
  IterativeDrop drop;
  EXPECT_FALSE(DropIterativePointOnFace(frame, QmgVector3d(0, 0, 0), nullptr, 1e-6, edgeTolerance, drop));
  EXPECT_EQ(edgeTolerance, 1e-3);
}

// The two corrections every drop applies, on the unit square domain: a
// direction closed after 1 that the frame does not treat as periodic, and
// collapsed sides.
TEST(IterativeEdgePointDrop, FoldsIntoTheClosurePeriodAndClampsOntoCollapsedSides) {
  struct Case {
    const char* name;
    bool closedU, periodicU;
    bool minDegenerate, minIsV, maxDegenerate, maxIsV;
    double u, v;
    double foldedU;           // after FoldIntoClosedPeriod
    bool clamped;             // ClampToDegenerateSides changed it
    double clampedU, clampedV;
  };
  const Case cases[] = {
      {"past the period folds back", true, false, false, false, false, false, 1.7, 0.5, 0.7, false, 1.7, 0.5},
      {"before the start folds forward", true, false, false, false, false, false, -0.6, 0.5, 0.4, false, -0.6, 0.5},
      {"within half a period of the middle stays", true, false, false, false, false, false, 0.95, 0.5, 0.95, false,
       0.95, 0.5},
      {"a periodic direction is not folded", true, true, false, false, false, false, 1.7, 0.5, 1.7, false, 1.7, 0.5},
      {"an open direction is not folded", false, false, false, false, false, false, 1.7, 0.5, 1.7, false, 1.7, 0.5},
      {"below a collapsed side v = vmin", false, false, true, true, false, false, 0.3, -0.01, 0.3, true, 0.3, 0.0},
      {"above a collapsed side v = vmax", false, false, false, false, true, true, 0.3, 1.02, 0.3, true, 0.3, 1.0},
      {"below a collapsed side u = umin", false, false, true, false, false, false, -0.2, 0.4, -0.2, true, 0.0, 0.4},
      {"above a collapsed side u = umax", false, false, false, false, true, false, 1.2, 0.4, 1.2, true, 1.0, 0.4},
      {"inside, next to a collapsed side", false, false, true, true, true, true, 0.3, 0.001, 0.3, false, 0.3, 0.001},
      {"past a side that does not collapse", false, false, true, true, false, false, 0.3, 1.5, 0.3, false, 0.3, 1.5},
      {"a periodic direction is not clamped", false, true, true, false, false, false, -0.2, 0.4, -0.2, false, -0.2,
       0.4},
  };
  for (const Case& c : cases) {
    IterativeFaceFrame frame;
    frame.domainLow[0] = frame.domainLow[1] = 0.0;
    frame.domainHigh[0] = frame.domainHigh[1] = 1.0;
    frame.closed[0] = c.closedU, frame.closurePeriod[0] = c.closedU ? 1.0 : 0.0;
    frame.periodic[0] = c.periodicU, frame.period[0] = c.periodicU ? 1.0 : 0.0;
    frame.minSideDegenerate = c.minDegenerate, frame.minSideIsV = c.minIsV;
    frame.maxSideDegenerate = c.maxDegenerate, frame.maxSideIsV = c.maxIsV;
    double uv[2] = {c.u, c.v};
    FoldIntoClosedPeriod(frame, uv);
    EXPECT_NEAR(uv[0], c.foldedU, 1e-15) << c.name;
    EXPECT_EQ(uv[1], c.v) << c.name;
    uv[0] = c.u, uv[1] = c.v;
    EXPECT_EQ(ClampToDegenerateSides(frame, uv), c.clamped) << c.name;
    EXPECT_EQ(uv[0], c.clampedU) << c.name;
    EXPECT_EQ(uv[1], c.clampedV) << c.name;
  }
}

// The drop applies both: a position past the closure period comes back
// into the domain, one past a collapsed side is put onto it (the started
// projection only when the surface point there is still the point, a
// candidate with the distance from there).
TEST(IterativeEdgePointDrop, TheDropFoldsAndClampsWhatItFinds) {
  struct Case {
    const char* name;
    bool closedU;
    bool collapsedVMin;
    QmgVector3d p;
    bool hint;
    double u, v, distance;
  };
  const Case cases[] = {
      {"past the closure period, from a hint", true, false, QmgVector3d(1.7, 0.5, 0.0), true, 0.7, 0.5, 0.0},
      {"past the closure period, without a hint", true, false, QmgVector3d(1.7, 0.5, 0.0), false, 0.7, 0.5, 0.0},
      {"just past a collapsed side, from a hint", false, true, QmgVector3d(0.3, -1e-10, 0.0), true, 0.3, 0.0, 1e-10},
      {"past a collapsed side, without a hint", false, true, QmgVector3d(0.3, -1e-3, 0.0), false, 0.3, 0.0, 1e-3},
      {"past a collapsed side, the started projection moved too far", false, true, QmgVector3d(0.3, -1e-3, 0.0), true,
       0.3, 0.0, 1e-3},
  };
  const QmCstPtr<QmgSurface> plane = PlaneAt(0.0);
  ASSERT_TRUE(plane);
  for (const Case& c : cases) {
    IterativeFaceFrame frame;
    frame.surface = plane.Get();
    frame.domainLow[0] = frame.domainLow[1] = 0.0;
    frame.domainHigh[0] = frame.domainHigh[1] = 1.0;
    frame.closed[0] = c.closedU, frame.closurePeriod[0] = 1.0;
    frame.minSideDegenerate = c.collapsedVMin, frame.minSideIsV = true;
    const double hint[2] = {c.p.m_dX, 0.01};
    double edgeTolerance = 1e-2;
    IterativeDrop drop;
    ASSERT_TRUE(DropIterativePointOnFace(frame, c.p, c.hint ? hint : nullptr, 1e-6, edgeTolerance, drop)) << c.name;
    EXPECT_NEAR(drop.u, c.u, 1e-9) << c.name;
    EXPECT_NEAR(drop.v, c.v, 1e-12) << c.name;
    EXPECT_NEAR(drop.distance, c.distance, 1e-12) << c.name;
    EXPECT_FALSE(drop.overrun) << c.name;
  }
}

std::string g_messages;

int CatchMessage(const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  g_messages += qmos::Utf16ToUtf8(qmos::VFormatU16String(format, args));
  va_end(args);
  return 0;
}

// The driver counts the edge points dropped farther than their face
// accepts: the cube whose top face lies 2e-3 above its top edges (the
// chord height 0.01 lets a face accept 5e-4) is still meshed, and the
// count is reported; the true cube reports none.
TEST(IterativeEdgePointDrop, TheDriverReportsFarDrops) {
  const std::string line = "Edge point drop distance bigger than tolerance";
  struct Case {
    const char* name;
    double lift;  // of the top face's plane above z = 1
    bool reported;
  };
  const Case cases[] = {{"cube", 0.0, false}, {"cube with its top face lifted by 2e-3", 2e-3, true}};
  const auto saved = g_PrintFunctions.m_message;
  for (const Case& c : cases) {
    QmCstPtr<QmBrepData> body(CreateSampleUnitCube());
    ASSERT_TRUE(body) << c.name;
    QmTArray<QmFace*> faces;
    body->GetFaces(faces, nullptr);
    ASSERT_EQ(faces.GetCount(), 6u) << c.name;
    const QmCstPtr<QmgSurface> top = PlaneAt(1.0 + c.lift);
    ASSERT_TRUE(top) << c.name;
    faces[5]->SetSurface(top.Get());
    g_messages.clear();
    g_PrintFunctions.m_message = &CatchMessage;
    const itertest::Run r = itertest::Tessellate(*body, 0.01, 40.0);
    g_PrintFunctions.m_message = saved;
    ASSERT_EQ(r.status, 0u) << c.name;
    for (uint32_t i = 0; i < r.faceStatus.GetCount(); ++i) EXPECT_EQ(r.faceStatus[i], 0u) << c.name << " face " << i;
    EXPECT_EQ(g_messages.find(line) != std::string::npos, c.reported) << c.name << ": " << g_messages;
  }
  g_messages.clear();
}

}  // namespace
