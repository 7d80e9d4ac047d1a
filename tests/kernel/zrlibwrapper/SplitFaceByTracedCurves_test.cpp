// Faces of the sample bodies split along their silhouettes: the sphere
// seen along z cut at its equator, the cylinder's lateral face seen across
// its axis cut along its two outline lines, the split faces' areas adding
// up to the source face's; a plane face with nothing to trace; the cell
// walk of the tracer over a surface with a tangent break; bad input.
#include "zrlibwrapper/SplitFaceByTracedCurves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <utility>

#include "QmFaceGxBridgeFixtures.h"
#include "QmSampleBodies.h"
#include "core/QmCstPtr.h"
#include "geomlib/adapters/GxQmgValueConversion.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/surfaces/GxBSplineSurface.h"
#include "representation/QmBrepModel.h"
#include "topology/QmBrepData.h"
#include "topology/QmFace.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

QmCstPtr<QmBrepModel> ModelOf(QmBrepData* body) {
  QmBrepModel* made = nullptr;
  EXPECT_EQ(QmBrepModel::Create(body, 0, made), 0u);
  return QmCstPtr<QmBrepModel>(made);
}

double AreaOfFaces(const QmBrepModel& model) {
  QmBrepData* body = model.GetBrepData();
  double total = 0.0;
  for (uint32_t i = 0; i < body->GetNumberOfFaces(); ++i) {
    const double area = qmfacebridgetest::FaceArea(*qmfacebridgetest::FaceAt(*body, i));
    EXPECT_GE(area, 0.0) << i;
    total += area;
  }
  return total;
}

// The index of the model's face whose area is the given one.
int32_t FaceWithArea(const QmBrepModel& model, double area) {
  QmBrepData* body = model.GetBrepData();
  for (uint32_t i = 0; i < body->GetNumberOfFaces(); ++i)
    if (std::fabs(qmfacebridgetest::FaceArea(*qmfacebridgetest::FaceAt(*body, i)) - area) < 1e-6)
      return static_cast<int32_t>(i);
  return -1;
}

template <typename T>
void DeleteAll(GxTA<T*>& objects) {
  for (uint32_t i = 0; i < objects.GetCount(); ++i) delete objects[i];
  objects.SetSize(0);
}

}  // namespace

// The sphere seen along z splits at its equator, the cylinder's lateral
// face seen along x along its lines at y = -1 and 1 (the library keeps
// the part across the seam as two faces there): no face of more than
// half the source's area, and the source's area in all.
TEST(SplitFaceByTracedCurves, CurvedFacesSplitAlongTheirSilhouettesKeepTheirArea) {
  struct Case {
    const char* name;
    std::function<QmBrepData*()> make;
    double area;
    QmgVector3d direction;
  };
  const Case cases[] = {{"sphere", &CreateSampleSphere, 4 * kPi, {0, 0, 1}},
                        {"cylinder", &CreateSampleCylinder, 4 * kPi, {1, 0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmBrepModel> model = ModelOf(c.make());
    const int32_t index = FaceWithArea(*model, c.area);
    ASSERT_GE(index, 0);
    QmCstPtr<QmBrepModel> split;
    ASSERT_EQ(SplitFaceByTracedCurves(model.Get(), c.direction, index, split), 0);
    ASSERT_TRUE(split);
    EXPECT_EQ(split->GetLegacyTypeId(), kQmLegacyTrimmedSurface);
    QmBrepData* body = split->GetBrepData();
    ASSERT_NE(body, nullptr);
    ASSERT_GE(body->GetNumberOfFaces(), 2u);
    EXPECT_NEAR(AreaOfFaces(*split), c.area, 1e-3 * c.area);
    // Cut on opposite sides: no face holds more than half the source.
    for (uint32_t i = 0; i < body->GetNumberOfFaces(); ++i)
      EXPECT_LT(qmfacebridgetest::FaceArea(*qmfacebridgetest::FaceAt(*body, i)), (0.5 + 1e-3) * c.area) << i;
    // The source is left as it was.
    EXPECT_NEAR(qmfacebridgetest::FaceArea(*qmfacebridgetest::FaceAt(*model->GetBrepData(), index)), c.area, 1e-6);
  }
}

// A plane shows no silhouette: a model of that one face gives no model; a
// face of the cube comes back alone, uncut.
TEST(SplitFaceByTracedCurves, APlaneFaceIsNotCut) {
  {
    QmCstPtr<QmBrepModel> model = ModelOf(CreateSampleFaceWithHole());
    QmCstPtr<QmBrepModel> split(ModelOf(CreateSampleUnitCube()));
    ASSERT_EQ(SplitFaceByTracedCurves(model.Get(), {0, 0, 1}, 0, split), 0);
    EXPECT_FALSE(split);
  }
  QmCstPtr<QmBrepModel> cube = ModelOf(CreateSampleUnitCube());
  QmCstPtr<QmBrepModel> split;
  ASSERT_EQ(SplitFaceByTracedCurves(cube.Get(), {0.3, 0.2, 1}, 2, split), 0);
  ASSERT_TRUE(split);
  ASSERT_EQ(split->GetBrepData()->GetNumberOfFaces(), 1u);
  EXPECT_NEAR(AreaOfFaces(*split), 1.0, 1e-9);
}

TEST(SplitFaceByTracedCurves, BadInputAnswersAFailure) {
  QmCstPtr<QmBrepModel> model = ModelOf(CreateSampleSphere());
  struct Case {
    const char* name;
    QmBrepModel* model;
    int32_t index;
  };
  const Case cases[] = {{"no model", nullptr, 0}, {"index -1", model.Get(), -1}, {"index past", model.Get(), 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmBrepModel> split(ModelOf(CreateSampleUnitCube()));
    EXPECT_EQ(SplitFaceByTracedCurves(c.model, {0, 0, 1}, c.index, split), -1);
    EXPECT_FALSE(split);
  }
  // A view direction of zero: the tracer's refusal.
  QmCstPtr<QmBrepModel> split;
  const int32_t status = SplitFaceByTracedCurves(model.Get(), {0, 0, 0}, 0, split);
  EXPECT_NE(status, 0);
  EXPECT_FALSE(split);
}

// A sheet over the xy plane, z = f(u) + g(v), with a crease across u at
// 0.4 and one across v at 0.6 (knots of full multiplicity; the tracer
// takes no crease inside its domain). Seen along x its silhouette is
// where f has its top (before the u crease) and its valley (after it),
// two lines running all along v. Each line crosses the v crease, so its
// two halves lie in cells on either diagonal of the crease grid: the
// walk traces every cell and each line is found over the whole of v.
TEST(SplitFaceByTracedCurves, TheTraceWalksEveryCellBetweenCreases) {
  // Rows of u, cubic with a triple knot: f rises to a top and falls to
  // the crease, falls to a valley after it and rises.
  const double f[7] = {0, 1, 1, 0.5, -1, -1, 0};
  const double x[7] = {0, 0.15, 0.3, 0.4, 0.6, 0.8, 1};
  // Columns of v, quadratic with a double knot: g peaks at the crease.
  const double g[5] = {0, 0.3, 0.6, 0.3, 0};
  const double y[5] = {0, 0.3, 0.6, 0.8, 1};
  GxTA<GxVector3d> net;
  for (int i = 0; i < 7; ++i)
    for (int j = 0; j < 5; ++j) net.Add(GxVector3d{x[i], y[j], f[i] + g[j]});
  GxTA<unsigned long> mu, mv;
  GxTA<double> ku, kv;
  for (const auto& [k, m] : {std::pair{0.0, 4ul}, {0.4, 3ul}, {1.0, 4ul}}) {
    ku.Add(k);
    mu.Add(m);
  }
  for (const auto& [k, m] : {std::pair{0.0, 3ul}, {0.6, 2ul}, {1.0, 3ul}}) {
    kv.Add(k);
    mv.Add(m);
  }
  GxBSplineSurface* made = nullptr;
  ASSERT_EQ(GxBSplineSurface::CreateWithMultiplicities(GxBridgeContext(), 3, 2, net, mu, mv, ku, kv, nullptr, made),
            kGxSuccess);
  const std::unique_ptr<GxBSplineSurface> surface(made);
  GxTA<GxCurve*> curves;
  GxTA<GxBSplineCurve*> uvCurves;
  ASSERT_EQ(TraceSurfaceCurvesAlongDirection(*surface, {1, 0, 0}, curves, uvCurves), kGxSuccess);
  ASSERT_EQ(curves.GetCount(), uvCurves.GetCount());
  // The v covered by the curves before and after the u crease.
  double covered[2] = {0, 0};
  for (uint32_t i = 0; i < uvCurves.GetCount(); ++i) {
    GxExtent1d range;
    uvCurves[i]->GetNaturalInterval(&range);
    GxVector3d ends[2];
    ASSERT_EQ(uvCurves[i]->EvaluatePoint(range.m_dMin, &ends[0]), kGxSuccess);
    ASSERT_EQ(uvCurves[i]->EvaluatePoint(range.m_dMax, &ends[1]), kGxSuccess);
    covered[ends[0].x < 0.4 ? 0 : 1] += std::fabs(ends[1].y - ends[0].y);
  }
  EXPECT_NEAR(covered[0], 1.0, 1e-3);
  EXPECT_NEAR(covered[1], 1.0, 1e-3);
  DeleteAll(curves);
  DeleteAll(uvCurves);
}
