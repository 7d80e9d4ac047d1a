// The band of a face whose quad tree keeps no inner cell: a cylinder patch
// bounded by circle arcs and rulings, one row of cells across it, every
// cell cut. The band has no point inside, so its ears are all made of loop
// points; ears taken by their shape in space fanned out along an arc (each
// a chord across the circle, its middle far inside the cylinder), and no
// split of their inner edges at parameter middles, all next to the arc,
// brought them to the surface.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "QuadTreeTestSupport.h"
#include "QmSampleBodies.h"
#include "kernel/tessellation/tessellationi/TessellatorTestSupport.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgCylinder.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmVertex.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRadius = 10.0;

// A corner of the loop: its angle (degrees) and height on the cylinder.
struct Corner {
  double degrees, height;
};

// One face on the cylinder of radius 10 round the z axis, bounded by the
// closed loops through the corners (the first counter-clockwise in the
// parameters, the holes clockwise): consecutive corners share their height
// (a circle arc) or their angle (a ruling). A new body (reference count
// 0), or null.
QmBrepData* MakeCylinderPatch(const std::vector<std::vector<Corner>>& loops) {
  const QmgAxis2Placement axis = SampleFrame(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), QmgVector3d(0, 1, 0));
  QmgCountedPtr<QmgSurface> cylinder;
  if (QmgCylinder::Create(axis, kRadius, &cylinder) != 0) return nullptr;
  const QmgDomain whole = cylinder->GetDomain();
  const double period = whole.m_max.m_dX - whole.m_min.m_dX;
  const auto u = [&](double degrees) { return whole.m_min.m_dX + degrees / 360.0 * period; };
  const auto at = [](const Corner& c) {
    const double a = c.degrees * kPi / 180.0;
    return QmgVector3d(kRadius * std::cos(a), kRadius * std::sin(a), c.height);
  };
  std::vector<QmCstPtr<QmLoop>> made;
  std::vector<QmCstPtr<QmEdge>> edges;
  std::vector<QmCstPtr<QmCoEdge>> coEdges;
  QmgDomain box(1e300, 1e300, -1e300, -1e300);
  for (const std::vector<Corner>& corners : loops) {
  std::vector<QmCstPtr<QmVertex>> vertices;
  for (const Corner& c : corners) vertices.emplace_back(new QmUniqueVertex(at(c), 0.0));
  QmCstPtr<QmLoop> loop(new QmLoop(made.empty() ? 1 : 0));
  for (size_t i = 0; i < corners.size(); ++i) {
    const size_t j = (i + 1) % corners.size();
    const Corner &a = corners[i], &b = corners[j];
    QmgCountedPtr<QmgCurve> curve, uv;
    // An arc runs with its edge where the angle grows, against it where it
    // falls (a circle's edge curve runs counter-clockwise).
    bool along = true;
    if (a.height == b.height) {
      along = b.degrees > a.degrees;
      const double from = along ? a.degrees : b.degrees, to = along ? b.degrees : a.degrees;
      if (QmKGeomCreateCircleCurve(SampleFrame(QmgVector3d(0, 0, a.height), QmgVector3d(1, 0, 0),
                                               QmgVector3d(0, 1, 0)),
                                   kRadius, &curve, from, to, 3) != 0)
        return nullptr;
    } else if (QmKGeomCreateLineCurve(at(a), at(b), 3, &curve) != 0) {
      return nullptr;
    }
    if (QmKGeomCreateLineCurve(QmgVector3d(u(a.degrees), a.height, 0), QmgVector3d(u(b.degrees), b.height, 0), 2,
                               &uv) != 0)
      return nullptr;
    edges.emplace_back(along ? new QmEdge(vertices[i].Get(), vertices[j].Get(), curve.Get(), QmgInterval(), 0.0)
                             : new QmEdge(vertices[j].Get(), vertices[i].Get(), curve.Get(), QmgInterval(), 0.0));
    coEdges.emplace_back(new QmCoEdge(along ? 1 : 0, nullptr, uv.Get(), 1, edges.back().Get()));
    loop->AddCoEdge(coEdges.back().Get());
    box = QmgDomain(std::min(box.m_min.m_dX, u(a.degrees)), std::min(box.m_min.m_dY, a.height),
                    std::max(box.m_max.m_dX, u(a.degrees)), std::max(box.m_max.m_dY, a.height));
  }
  made.push_back(loop);
  }
  QmCstPtr<QmFace> face(new QmFace(cylinder.Get(), 1, 0, box, 0.0));
  for (const QmCstPtr<QmLoop>& loop : made) face->AddLoop(loop);
  QmCstPtr<QmShell> shell(new QmShell(0));
  shell->AddFace(face, 1);
  return CreateSampleBodyFromShell(*shell);
}

TEST(QuadTreeBandChords, APatchWithoutInnerCellsIsMeshedWithinTheChord) {
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  struct Case {
    const char* name;
    std::vector<std::vector<Corner>> loops;
    double chord;
  };
  const Case cases[] = {
      // A strip along the top arc, a hundredth high over its first half,
      // the whole height over the second: the top arc's points, a step
      // above the strip's lower arc, fanned out from the strip's end.
      {"a strip joining a rectangle", {{{0, 1.99}, {30, 1.99}, {30, 0}, {60, 0}, {60, 2}, {0, 2}}}, 0.01},
      // The same strip alone along the whole arc.
      {"a strip", {{{0, 1.99}, {60, 1.99}, {60, 2}, {0, 2}}}, 0.01},
      // Half the cylinder, twice its radius high, with a window: the tree
      // has one row of cells (the cylinder is straight along its axis),
      // all cut by the arcs along their sides, and the window's bridge
      // fanned across half a turn. The cells along the loops are halved
      // until inner cells part the band.
      {"a window in half a turn",
       {{{0, 0}, {300, 0}, {300, 20}, {0, 20}}, {{150, 2}, {150, 12}, {170, 12}, {170, 2}}},
       0.3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double kChord = c.chord;
    QmCstPtr<QmBrepData> body(MakeCylinderPatch(c.loops));
    ASSERT_TRUE(body);
    quadtest::QuadTreeRun run = quadtest::RunQuadTree(*body, kChord);
    ASSERT_TRUE(run.model);
    EXPECT_EQ(run.status, 0u) << run.printed;
    auto* tess = dynamic_cast<Qm3DTessData*>(run.model->GetTessellation());
    ASSERT_NE(tess, nullptr);
    EXPECT_FALSE(quadtest::ReadTriangles(*tess).empty());
    // Every triangle measured (the patch has few).
    QmTArray<QmFace*> faces;
    ASSERT_EQ(body->GetFaces(faces, nullptr), 0u);
    QmTessDeviation deviation;
    ASSERT_EQ(QmMeasureTessDeviation(*tess, 0, *faces[0]->GetSurface(), 1.0, deviation), 0u);
    EXPECT_LE(deviation.m_dLargest, 1.001 * kChord);
  }
}

}  // namespace
