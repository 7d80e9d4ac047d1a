/*
 * Builds rectangular plane bodies with CreatePlaneBody and checks the status, topology and
 * measures that come back. Finite sizes must give an open one-face shell bounded by four edges,
 * sizes at or above the bound (or NaN) a face with no loops, and zero or negative sizes or null
 * axes a failure with no model. Each test reaches the topology through the model's first shell, so
 * the build status is asserted before anything is dereferenced. Areas come from the helpers in
 * PrimitiveMeasures.h.
 */
#include "tools/brepconstructor/PlaneBodyBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "PrimitiveMeasures.h"
#include "QmSampleBodies.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmVertex.h"

namespace {

// Takes the first shell of the first connex without any check, so call it only on a successfully
// built model. The reference points into the model, which must outlive it.
QmShell& ShellOf(QmBrepModel& model) { return *model.GetBrepData()->GetConnexArray().m_pData[0]->GetShell(0); }

TEST(PlaneBody, RectanglesAreValidOpenBodiesOfTheirArea) {
  // The last case stays just under 12345, the size at which the face loses its loops, so it must
  // still have a measurable boundary.
  struct Case {
    const char* name;
    QmgAxis2Placement placement;
    double sizeU, sizeV;
  } cases[] = {
      {"identity 4 x 2", QmgAxis2Placement(), 4.0, 2.0},
      {"tilted 1 x 3", SampleFrame(QmgVector3d(5, 1, -2), QmgVector3d(0, 0.6, 0.8), QmgVector3d(1, 0, 0)), 1.0, 3.0},
      {"just below the bound", QmgAxis2Placement(), 12344.0, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmBrepModel> model;
    ASSERT_EQ(CreatePlaneBody(c.placement, c.sizeU, c.sizeV, model), 0u);
    EXPECT_EQ(model->m_uiLegacyTypeId, kQmLegacyShellBasedSurfaceModel);
    std::string problems;
    EXPECT_EQ(primitivetest::CheckBody(*model->GetBrepData(), kQmCheckNeighbours, problems), 0u) << problems;
    QmShell& shell = ShellOf(*model);
    EXPECT_FALSE(shell.IsClosed());
    ASSERT_EQ(shell.GetNumberOfFaces(), 1u);
    EXPECT_EQ(shell.GetFaceOrientation(0), 1);
    EXPECT_EQ(std::u16string(shell.GetFace(0)->GetName()), u"Face[0]:Plane");
    const double area = c.sizeU * c.sizeV;
    // Integrates along the four edges, so a missing or reversed edge changes the result. For 4 x 2
    // about the origin each edge adds 2 (half of distance 1 times length 4, or of 2 times 2),
    // giving 8.
    EXPECT_NEAR(primitivetest::MeasureExactly(*model).area, area, area * primitivetest::kExactRelativeError);
    // The model's own exact properties within the accuracy asked.
    const primitivetest::ModelProperties exact = primitivetest::ComputeModelProperties(*model, 0.99);
    ASSERT_EQ(exact.status, 0u);
    EXPECT_NEAR(exact.area, area, 1e-7 * area);
    // An open shell encloses nothing. MeasureExactly is no substitute here: its divergence sum
    // gives a lone face a nonzero share once its plane misses the origin.
    EXPECT_EQ(exact.volume, 0.0);
    const primitivetest::MeshMeasures m = primitivetest::Measure(*model);
    ASSERT_EQ(m.status, 0u);
    // The mesh keeps single-precision coordinates.
    EXPECT_NEAR(m.area, area, area * 1e-6);
  }
}

TEST(PlaneBody, RectangleHasTheNamedCornersEdgesAndDomain) {
  QmCstPtr<QmBrepModel> model;
  ASSERT_EQ(CreatePlaneBody(QmgAxis2Placement(), 4.0, 2.0, model), 0u);
  QmFace& face = *ShellOf(*model).GetFace(0);
  // The domain is centred on the placement's origin: size 4 gives u from -2 to 2, size 2 gives v
  // from -1 to 1.
  const QmgDomain d = face.GetSurface()->GetDomain();
  EXPECT_EQ(d.m_min.m_dX, -2.0);
  EXPECT_EQ(d.m_min.m_dY, -1.0);
  EXPECT_EQ(d.m_max.m_dX, 2.0);
  EXPECT_EQ(d.m_max.m_dY, 1.0);
  ASSERT_EQ(face.GetNumberOfLoops(), 1u);
  QmLoop& loop = *face.GetLoop(0);
  EXPECT_EQ(loop.GetOrientation(), 1);
  ASSERT_EQ(loop.GetCoEdgeCount(), 4u);
  // Counterclockwise seen from +z, matching the loop and co-edge orientations of 1.
  const QmgVector3d corners[4] = {QmgVector3d(-2, -1, 0), QmgVector3d(2, -1, 0), QmgVector3d(2, 1, 0),
                                  QmgVector3d(-2, 1, 0)};
  const char16_t* names[4] = {u"Edge[0]:Umin_to_Umax_Vmin", u"Edge[1]:Umax_Vmin_to_Vmax",
                              u"Edge[2]:Umax_to_Umin_Vmax", u"Edge[3]:Umin_Vmax_to_Vmin"};
  for (uint32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    QmCoEdge& coEdge = *loop.GetCoEdge(i);
    EXPECT_EQ(coEdge.GetOrientation(), 1);
    QmEdge& edge = *coEdge.GetEdge();
    EXPECT_EQ(std::u16string(edge.GetName()), names[i]);
    QmgVector3d start, end, curveEnd;
    edge.GetStartVertex()->GetPoint(start);
    edge.GetEndVertex()->GetPoint(end);
    EXPECT_EQ(start, corners[i]);
    EXPECT_EQ(end, corners[(i + 1) % 4]);
    // Compares pointers, not positions: consecutive edges must share one vertex object, and the
    // modulo closes the ring from edge 3 to edge 0.
    EXPECT_EQ(edge.GetEndVertex(), loop.GetCoEdge((i + 1) % 4)->GetEdge()->GetStartVertex());
    edge.GetCurve()->EvaluatePoint(edge.GetInterval().m_dMax, &curveEnd);
    EXPECT_NEAR(std::sqrt((curveEnd - end).SquaredLength()), 0.0, 1e-12);
  }
}

TEST(PlaneBody, SizesAtOrAboveTheBoundGiveAnUnboundedFace) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // One size at the bound is enough to drop the whole boundary, and NaN counts as unbounded rather
  // than as an error.
  const double sizes[][2] = {{12345.0, 1.0}, {1.0, 12345.0}, {1e300, 1e300}, {nan, 1.0}, {1.0, nan}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(testing::Message() << size[0] << " x " << size[1]);
    QmCstPtr<QmBrepModel> model;
    ASSERT_EQ(CreatePlaneBody(QmgAxis2Placement(), size[0], size[1], model), 0u);
    QmFace& face = *ShellOf(*model).GetFace(0);
    EXPECT_EQ(face.GetNumberOfLoops(), 0u);
    const QmgDomain own = face.GetSurface()->GetDomain();
    const QmgDomain natural = face.GetSurface()->GetNaturalDomain();
    EXPECT_EQ(own.m_min.m_dX, natural.m_min.m_dX);
    EXPECT_EQ(own.m_max.m_dY, natural.m_max.m_dY);
    QmCountedPtrArray<QmEdge> edges;
    ASSERT_EQ(model->GetBrepData()->GetEdges(edges, nullptr), 0u);
    EXPECT_EQ(edges.GetCount(), 0u);
  }
}

TEST(PlaneBody, DegenerateSizesAndPlacementsGetAStatusAndNoModel) {
  QmgAxis2Placement flat;
  flat.m_xAxis = QmgVector3d(0, 0, 0);
  flat.m_yAxis = QmgVector3d(0, 0, 0);
  flat.m_zAxis = QmgVector3d(0, 0, 0);
  struct Case {
    const char* name;
    QmgAxis2Placement placement;
    double sizeU, sizeV;
  } cases[] = {
      {"zero u", QmgAxis2Placement(), 0.0, 1.0},      {"zero v", QmgAxis2Placement(), 1.0, 0.0},
      {"negative u", QmgAxis2Placement(), -1.0, 1.0}, {"negative v", QmgAxis2Placement(), 1.0, -3.0},
      {"null axes", flat, 1.0, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh pointer for each case, so a model left by an earlier one cannot affect the emptiness
    // check.
    QmCstPtr<QmBrepModel> model;
    EXPECT_NE(CreatePlaneBody(c.placement, c.sizeU, c.sizeV, model), 0u);
    EXPECT_FALSE(model);
  }
}

}  // namespace
