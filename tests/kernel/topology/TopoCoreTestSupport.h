#pragma once
// Geometry and small topology pieces for the tests of vertices, edges,
// co-edges, loops and contexts.
#include <gtest/gtest.h>

#include "core/QmCstPtr.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgSurface.h"

namespace topotest {

// A 3D line (parameter = length from a) or a UV line (dimension 2).
inline QmCstPtr<QmgCurve> Line(const QmgVector3d& a, const QmgVector3d& b, uint32_t dimension = 3) {
  QmCstPtr<QmgCurve> curve;
  EXPECT_EQ(QmKGeomCreateLineCurve(a, b, dimension, &curve), 0u);
  return curve;
}

inline QmCstPtr<QmgCurve> UVLine(double u0, double v0, double u1, double v1) {
  return Line({u0, v0, 0}, {u1, v1, 0}, 2);
}

// The xy plane: S(u, v) = (u, v, 0).
inline QmCstPtr<QmgSurface> XYPlane() {
  QmCstPtr<QmgSurface> plane;
  EXPECT_EQ(QmgPlane::Create(QmgAxis2Placement(), &plane), 0u);
  return plane;
}

// A unit cylinder about z with the domain u in [0, 360] degrees, v in
// [0, height].
inline QmCstPtr<QmgSurface> Cylinder(double height) {
  QmCstPtr<QmgSurface> cylinder;
  EXPECT_EQ(QmgCylinder::Create(QmgAxis2Placement(), 1.0, &cylinder), 0u);
  EXPECT_EQ(cylinder->SetDomain(QmgDomain(0, 0, 360, height)), 0u);
  return cylinder;
}

inline void ExpectNear(const QmgVector3d& p, double x, double y, double z, double tolerance = 1e-9) {
  EXPECT_NEAR(p.m_dX, x, tolerance);
  EXPECT_NEAR(p.m_dY, y, tolerance);
  EXPECT_NEAR(p.m_dZ, z, tolerance);
}

}  // namespace topotest

#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmTopoContext.h"
#include "topology/QmVertex.h"

namespace topotest {

// The unit square on a plane z = height as one face of a body: corners
// (0,0), (1,0), (1,1), (0,1); edge i runs from corner i to corner i + 1
// (with a 3D line unless withEdgeCurves is false); co-edge i runs along
// edge i (orientations 1) with a UV line.
struct SquareBody {
  explicit SquareBody(bool withEdgeCurves = true, double height = 0.0) {
    QmgAxis2Placement placement;
    placement.m_origin = {0, 0, height};
    EXPECT_EQ(QmgPlane::Create(placement, &plane), 0u);
    const double corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i)
      vertices[i] = new QmUniqueVertex({corners[i][0], corners[i][1], height}, 0.0);
    loop = new QmLoop(1);
    for (int i = 0; i < 4; ++i) {
      const int j = (i + 1) % 4;
      QmCstPtr<QmgCurve> curve;
      if (withEdgeCurves)
        curve = Line({corners[i][0], corners[i][1], height}, {corners[j][0], corners[j][1], height});
      edges[i] = new QmEdge(vertices[i].Get(), vertices[j].Get(), curve.Get(), QmgInterval(), 0.0);
      QmCstPtr<QmgCurve> uv = UVLine(corners[i][0], corners[i][1], corners[j][0], corners[j][1]);
      coEdges[i] = new QmCoEdge(1, nullptr, uv.Get(), 1, edges[i].Get());
      EXPECT_EQ(loop->AddCoEdge(coEdges[i].Get()), 0u);
    }
    face = new QmFace(plane.Get(), 1, 0, QmgDomain(), 0.0);
    EXPECT_EQ(face->AddLoop(loop), 0u);
    context = new QmTopoContext(0);
    body = new QmBrepData;
    body->SetTopoContext(context);
    shell = new QmShell(0);
    EXPECT_EQ(shell->AddFace(face, 1), 0u);
    QmCstPtr<QmConnex> connex(new QmConnex);
    EXPECT_EQ(connex->AddShell(shell), 0u);
    EXPECT_EQ(body->AddConnex(connex), 0u);
  }

  QmCstPtr<QmgSurface> plane;
  QmCstPtr<QmVertex> vertices[4];
  QmCstPtr<QmEdge> edges[4];
  QmCstPtr<QmCoEdge> coEdges[4];
  QmCstPtr<QmLoop> loop;
  QmCstPtr<QmFace> face;
  QmCstPtr<QmShell> shell;
  QmCstPtr<QmTopoContext> context;
  QmCstPtr<QmBrepData> body;
};

}  // namespace topotest

#include <functional>
#include <string>
#include <vector>

#include "QmSampleBodies.h"
#include "core/QmCountedPtrLists.h"

namespace topotest {

struct SampleCase {
  const char* name;
  QmBrepData* (*make)();
};

inline std::vector<SampleCase> AllSamples() {
  return {{"cube", &CreateSampleUnitCube},      {"cylinder", &CreateSampleCylinder},
          {"sphere", &CreateSampleSphere},      {"torus", &CreateSampleTorus},
          {"face with hole", &CreateSampleFaceWithHole},
          {"non-manifold", &CreateSampleNonManifoldBody},
          {"open shell", &CreateSampleOpenShell}};
}

// Calls visit for every loop of every face of every shell of the body.
inline void ForEachLoop(QmBrepData& body, const std::function<void(QmShell&, QmFace&, QmLoop&)>& visit) {
  QmCountedPtrArray<QmShell> shells;
  ASSERT_EQ(body.GetShells(shells), 0u);
  for (uint32_t s = 0; s < shells.GetCount(); ++s) {
    QmShell& shell = *shells.GetAt(s);
    for (uint32_t f = 0; f < shell.GetNumberOfFaces(); ++f) {
      QmFace& face = *shell.GetFace(f);
      for (uint32_t l = 0; l < face.GetNumberOfLoops(); ++l) visit(shell, face, *face.GetLoop(l));
    }
  }
}

}  // namespace topotest

#include <cstdarg>

#include "base/DebugStatistics.h"
#include "base/TPrintFunctions.h"
#include "qmos/Env.h"
#include "qmos/Format.h"
#include "qmos/Text.h"
#include "kernel/topology/TopoTestEnvironment.h"

namespace topotest {

// The lines the print callback received while debug statistics are caught.
inline std::string g_printed;

inline int CatchPrint(const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  g_printed += qmos::Utf16ToUtf8(qmos::VFormatU16String(format, args));
  va_end(args);
  return 0;
}

// Debug statistics switched on (verbose), their lines caught from the print
// callback into g_printed, for the lifetime of the object; the switches, the
// registry and the callback are as before afterwards.
class CaughtDebugStatistics {
 public:
  CaughtDebugStatistics()
      : m_enabled("ZRVQ_DEBUG_STATISTICS", "1"),
        m_verbose("ZRVQ_DEBUG_STATISTICS_VERBOSE", "1"),
        m_savedMessage(g_PrintFunctions.m_message) {
    RebuildDebugStatistics();
    g_PrintFunctions.m_message = &CatchPrint;
    g_printed.clear();
  }
  ~CaughtDebugStatistics() {
    g_PrintFunctions.m_message = m_savedMessage;
    g_printed.clear();
  }
  CaughtDebugStatistics(const CaughtDebugStatistics&) = delete;
  CaughtDebugStatistics& operator=(const CaughtDebugStatistics&) = delete;

 private:
  // Rebuilt from the restored switches when the object goes.
  struct Rebuild {
    ~Rebuild() { RebuildDebugStatistics(); }
  } m_rebuild;
  ScopedEnvironmentVariable m_enabled;
  ScopedEnvironmentVariable m_verbose;
  decltype(g_PrintFunctions.m_message) m_savedMessage;
};

}  // namespace topotest
