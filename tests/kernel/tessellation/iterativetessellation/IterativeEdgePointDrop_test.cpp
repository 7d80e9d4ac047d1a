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
