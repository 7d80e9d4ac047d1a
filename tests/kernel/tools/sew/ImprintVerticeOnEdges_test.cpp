// Imprinting of vertices on edges: a vertex inside another face's edge
// within the tolerance splits that edge, once per vertex; vertices near
// an end, beyond the tolerance or on paired edges (free edges only) do not,
// unless a free edge joins the vertex to the end it lies near, and neither
// do vertices whose own free edges leave the edge.
#include "tools/sew/ImprintVerticeOnEdges.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "QmSampleBodies.h"
#include "core/QmCountedPtrLists.h"
#include "kernel/serialization/StartedKernelTest.h"
#include "representation/QmBrepModel.h"
#include "tools/brepconstructor/PlaneBodyBuilder.h"
#include "topology/QmCoEdge.h"
#include "topology/QmBrepData.h"
#include "topology/QmEdge.h"
#include "topology/QmTopoContext.h"
#include "topology/QmVertex.h"
#include "topology/tools/QmToolStatus.h"
#include "zrlibwrapper/QmCopyAndConvertBrepModel.h"

using QmKernelTools::Sewing::ImprintVerticeOnEdges;

namespace {

struct Rectangle {
  double x, y, z, sizeU, sizeV;
};

class ImprintVertices : public prctest::StartedKernelTest {
 protected:
  // A rectangle in a plane parallel to z = 0, centred at (x, y, z).
  QmCstPtr<QmBrepData> Plane(const Rectangle& r) {
    QmCstPtr<QmBrepModel> model;
    EXPECT_EQ(CreatePlaneBody(SampleFrame(QmgVector3d(r.x, r.y, r.z), QmgVector3d(1, 0, 0), QmgVector3d(0, 1, 0)),
                              r.sizeU, r.sizeV, model),
              0u);
    if (!model) return QmCstPtr<QmBrepData>();
    m_aModels.push_back(model);
    return QmCstPtr<QmBrepData>(model->GetBrepData());
  }

  static uint32_t EdgeCount(QmBrepData& body) {
    QmTArray<QmEdge*> edges;
    body.GetTopoContext()->CollectEdgePointers(edges, &body, nullptr);
    return edges.GetCount();
  }

  std::vector<QmCstPtr<QmBrepModel>> m_aModels;
};

TEST_F(ImprintVertices, SplitsEachEdgeOnceAtEveryVertexInsideIt) {
  const struct {
    const char* name;
    std::vector<Rectangle> rectangles;
    bool freeOnly;
    double tolerance;
    uint32_t imprints;
    std::vector<uint32_t> edges;  // per body after the call
  } cases[] = {
      // Each square's corner lies in the middle of the other's edge.
      {"two overlapping corners", {{0, 0, 0, 2, 2}, {1, 2, 0, 2, 2}}, true, 1e-3, 2, {5, 5}},
      {"a gap below the tolerance", {{0, 0, 0, 2, 2}, {1, 2, 4e-4, 2, 2}}, true, 1e-3, 2, {5, 5}},
      {"a gap above the tolerance", {{0, 0, 0, 2, 2}, {1, 2, 3e-3, 2, 2}}, true, 1e-3, 0, {4, 4}},
      {"a corner on a corner", {{0, 0, 0, 2, 2}, {2, 2, 0, 2, 2}}, true, 1e-3, 0, {4, 4}},
      {"a corner along an edge within the tolerance of its end", {{0, 0, 0, 2, 2}, {2 - 5e-4, 2, 0, 2, 2}}, true,
       1e-3, 0, {4, 4}},
      {"a corner along an edge beyond the tolerance of its end", {{0, 0, 0, 2, 2}, {2 - 2e-3, 2, 0, 2, 2}}, true,
       1e-3, 2, {5, 5}},
      // A free edge shorter than the tolerance along another: its second
      // end lies near the piece its first end made, yet splits it, since
      // the merges keep the two ends apart.
      {"both ends of a shorter edge along an edge", {{0, 0, 0, 2, 2}, {0, 1.5, 0, 5e-4, 1}}, true, 1e-3, 2, {6, 4}},
      {"four corners on one edge", {{0, 0, 0, 4, 2}, {-1, 1.5, 0, 1, 1}, {1, 1.5, 0, 1, 1}}, true, 1e-3, 4,
       {8, 4, 4}},
      {"disjoint squares", {{0, 0, 0, 1, 1}, {5, 5, 0, 1, 1}}, true, 1e-3, 0, {4, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<QmCstPtr<QmBrepData>> bodies;
    for (const Rectangle& r : c.rectangles) bodies.push_back(Plane(r));
    uint32_t imprints = 99;
    EXPECT_EQ(ImprintVerticeOnEdges(bodies.data(), static_cast<uint32_t>(bodies.size()), c.tolerance, c.freeOnly,
                                    &imprints, nullptr, nullptr),
              0u);
    EXPECT_EQ(imprints, c.imprints);
    for (size_t b = 0; b < bodies.size(); ++b) EXPECT_EQ(EdgeCount(*bodies[b]), c.edges[b]) << "body " << b;
  }
}

TEST_F(ImprintVertices, ACornerWhoseOwnEdgesLeaveTheEdgeSplitsNothing) {
  // The square [-1, 1] x [-1, 1] and a square of side 2 turned about z
  // whose lowest corner lies within the tolerance of the middle of the
  // first's edge y = 1: turned by 45 degrees its edges leave that edge at
  // once, as the edges of a face moved a few tolerances away leave its
  // neighbour's edge; a split there would pair nothing. Unturned, its
  // lower edge runs along the first's edge and both are split.
  // Its edges may also come without 3D curves, given by their parameter
  // curves alone: the curves computed from those are judged the same way.
  const struct {
    const char* name;
    double degrees;
    bool curveless;
    uint32_t imprints;
    std::vector<uint32_t> edges;
  } cases[] = {
      {"its edges leave the edge", 45.0, false, 0, {4, 4}},
      {"its lower edge runs along the edge", 0.0, false, 2, {5, 5}},
      {"its edges without 3D curves leave the edge", 45.0, true, 0, {4, 4}},
      {"its lower edge without 3D curve runs along the edge", 0.0, true, 2, {5, 5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const double a = c.degrees * 3.14159265358979323846 / 180.0;
    const QmgVector3d x(std::cos(a), std::sin(a), 0), y(-std::sin(a), std::cos(a), 0);
    // The corner centre - x - y (the lowest, or the lower left one
    // unturned) at (0, 1 + 4e-4).
    const QmgVector3d centre = QmgVector3d(0, 1 + 4e-4, 0) + x + y;
    QmCstPtr<QmBrepModel> turned;
    ASSERT_EQ(CreatePlaneBody(SampleFrame(centre, x, y), 2, 2, turned), 0u);
    m_aModels.push_back(turned);
    if (c.curveless) {
      QmBrepData& square = *turned->GetBrepData();
      ASSERT_EQ(ComputeMissingUVCurvesWithoutSplit(square), 0u);
      QmCountedPtrArray<QmCoEdge> coEdges;
      square.GetTopoContext()->CollectCoEdges(coEdges, &square, nullptr);
      ASSERT_EQ(coEdges.GetCount(), 4u);
      for (uint32_t k = 0; k < coEdges.GetCount(); ++k) {
        ASSERT_NE(coEdges.GetAt(k)->GetUVCurve(), nullptr);
        coEdges.GetAt(k)->GetEdge()->SetCurve(nullptr);
      }
    }
    std::vector<QmCstPtr<QmBrepData>> bodies = {Plane({0, 0, 0, 2, 2}), QmCstPtr<QmBrepData>(turned->GetBrepData())};
    uint32_t imprints = 99;
    EXPECT_EQ(ImprintVerticeOnEdges(bodies.data(), 2, 1e-3, true, &imprints, nullptr, nullptr), 0u);
    EXPECT_EQ(imprints, c.imprints);
    for (size_t b = 0; b < bodies.size(); ++b) EXPECT_EQ(EdgeCount(*bodies[b]), c.edges[b]) << "body " << b;
  }
}

TEST_F(ImprintVertices, PairedEdgesAndTheirVerticesCountOnlyWithoutFreeEdgesOnly) {
  // A square whose corner lies on the middle of the cube's edge from
  // (0, 0, 0) to (1, 0, 0), and whose edge holds the cube's corner (1, 0, 0).
  for (const bool freeOnly : {true, false}) {
    SCOPED_TRACE(freeOnly);
    std::vector<QmCstPtr<QmBrepData>> bodies = {QmCstPtr<QmBrepData>(CreateSampleUnitCube()),
                                                Plane({1.5, -1, 0, 2, 2})};
    uint32_t imprints = 99;
    EXPECT_EQ(ImprintVerticeOnEdges(bodies.data(), 2, 1e-3, freeOnly, &imprints, nullptr, nullptr), 0u);
    EXPECT_EQ(imprints, freeOnly ? 0u : 2u);
    EXPECT_EQ(EdgeCount(*bodies[0]), freeOnly ? 12u : 13u);
    EXPECT_EQ(EdgeCount(*bodies[1]), freeOnly ? 4u : 5u);
  }
}

TEST_F(ImprintVertices, BadArgumentsGiveAStatus) {
  std::vector<QmCstPtr<QmBrepData>> bodies = {Plane({0, 0, 0, 2, 2}), QmCstPtr<QmBrepData>()};
  uint32_t imprints = 99;
  EXPECT_EQ(ImprintVerticeOnEdges(nullptr, 2, 1e-3, true, &imprints, nullptr, nullptr), kQmToolBadArgument);
  for (const double tolerance : {-1.0, std::nan(""), std::numeric_limits<double>::infinity()})
    EXPECT_EQ(ImprintVerticeOnEdges(bodies.data(), 2, tolerance, true, &imprints, nullptr, nullptr),
              kQmToolBadArgument);
  EXPECT_EQ(imprints, 99u);
  // A null body is skipped; nothing to do is 0.
  EXPECT_EQ(ImprintVerticeOnEdges(bodies.data(), 2, 0.0, true, &imprints, nullptr, nullptr), 0u);
  EXPECT_EQ(imprints, 0u);
  EXPECT_EQ(ImprintVerticeOnEdges(nullptr, 0, 1e-3, true, nullptr, nullptr, nullptr), 0u);
}

}  // namespace
