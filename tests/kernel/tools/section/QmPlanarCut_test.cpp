// The planar section of B-rep models: closed curves on the plane and on
// the faces for the sample bodies and the corpus, exact lengths where they
// are known, the model's placement, the planar faces of the closed curves,
// and the statuses of bad input.
#include "tools/section/QmPlanarCut.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "core/QmGraphics.h"
#include "core/QmSessionGraphicsTables.h"
#include "graphic/QmCategory1LineStyle.h"
#include "graphic/QmCategory1LineStyles.h"
#include "kernel/tessellation/tessellationi/TessellatorTestSupport.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCoordinateSystem.h"
#include "representation/QmCurve.h"
#include "topology/QmBrepData.h"
#include "topology/QmCopyTopology.h"
#include "topology/QmFace.h"
#include "transformation/QmCartesianTransformation3d.h"
#include "transformation/QmMatrix.h"

namespace {

using QmKernelTools::Section::PlanarCut;

constexpr double kOnTolerance = 1e-7;
constexpr uint32_t kSamples = 400;

QmCstPtr<QmBrepModel> ModelOf(QmBrepData* body) {
  QmBrepModel* made = nullptr;
  EXPECT_EQ(QmBrepModel::Create(body, 0, made), 0u);
  return QmCstPtr<QmBrepModel>(made);
}

struct Plane {
  double values[6];
  QmgVector3d Origin() const { return {values[0], values[1], values[2]}; }
  QmgVector3d UnitNormal() const {
    const QmgVector3d n(values[3], values[4], values[5]);
    const double l = std::sqrt(n.SquaredLength());
    return {n.m_dX / l, n.m_dY / l, n.m_dZ / l};
  }
};

double Length(const QmgCurve& curve) {
  double length = 0.0;
  EXPECT_EQ(curve.ComputeLength(nullptr, 1e-12, &length), 0u);
  return length;
}

// The distance of the point from the nearest face surface of the body.
double DistanceToBody(const QmBrepData& body, const QmgVector3d& p) {
  QmTArray<QmFace*> faces;
  EXPECT_EQ(body.GetFaces(faces, nullptr), 0u);
  double best = 1e300;
  for (uint32_t i = 0; i < faces.GetCount(); ++i) {
    QmgSurfacePointResult result;
    if (faces[i]->GetSurface()->ProjectPointGlobal(p, nullptr, &result) == 0)
      best = std::min(best, std::sqrt((result.m_point - p).SquaredLength()));
  }
  return best;
}

// Every result: closed (when asked), densely sampled on the plane and on
// the body, in the body's own frame (the results carry no placement).
// Their lengths, longest first.
std::vector<double> CheckResults(const QmCountedPtrArray<QmCurve>& results, const QmBrepData& body,
                                 const Plane& plane, bool closed, double tolerance = kOnTolerance) {
  std::vector<double> lengths;
  const QmgVector3d o = plane.Origin(), n = plane.UnitNormal();
  for (uint32_t k = 0; k < results.GetCount(); ++k) {
    SCOPED_TRACE("curve " + std::to_string(k));
    const QmgCurve* curve = results.GetAt(k)->GetCurve();
    EXPECT_EQ(results.GetAt(k)->GetCoordinateSystem(), nullptr);
    if (curve == nullptr) {
      ADD_FAILURE() << "no curve";
      continue;
    }
    QmgVector3d start, end;
    EXPECT_EQ(curve->GetEndPoints(&start, &end), 0u);
    if (closed) {
      EXPECT_LT(std::sqrt((start - end).SquaredLength()), tolerance);
    }
    const QmgInterval interval = curve->GetInterval();
    double worstPlane = 0.0, worstBody = 0.0;
    for (uint32_t s = 0; s <= kSamples; ++s) {
      const double t = interval.m_dMin + (interval.m_dMax - interval.m_dMin) * s / kSamples;
      QmgVector3d p;
      EXPECT_EQ(curve->EvaluatePoint(t, &p), 0u);
      const QmgVector3d d = p - o;
      worstPlane = std::max(worstPlane, std::fabs(d.m_dX * n.m_dX + d.m_dY * n.m_dY + d.m_dZ * n.m_dZ));
      worstBody = std::max(worstBody, DistanceToBody(body, p));
    }
    EXPECT_LT(worstPlane, tolerance);
    EXPECT_LT(worstBody, tolerance);
    lengths.push_back(Length(*curve));
  }
  std::sort(lengths.rbegin(), lengths.rend());
  return lengths;
}

class QmPlanarCutTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_kernel.Started()); }
  tesstest::KernelScope m_kernel;
};

}  // namespace

TEST_F(QmPlanarCutTest, APlanarBodyGivesClosedCurvesOnThePlaneAndTheFaces) {
  struct Case {
    const char* name;
    std::function<QmBrepData*()> make;
    Plane plane;
    std::vector<double> lengths;  // longest first
    double relative;
  };
  const Case cases[] = {
      {"cube across", &CreateSampleUnitCube, {{0.5, 0.5, 0.5, 0, 0, 1}}, {4.0}, 1e-9},
      {"cube slanted", &CreateSampleUnitCube, {{0.5, 0.5, 0.5, 0, 1, 2}}, {2.0 + 2.0 * std::sqrt(1.25)}, 1e-9},
      {"cube near a corner", &CreateSampleUnitCube, {{0.9, 0.9, 0.9, 1, 1, 1}}, {3 * 0.3 * std::sqrt(2.0)}, 1e-9},
      // Through two opposite edges: the plane holds four of the vertices.
      {"cube through two edges", &CreateSampleUnitCube, {{0.5, 0.5, 0.5, 1, -1, 0}}, {2.0 + 2.0 * std::sqrt(2.0)}, 1e-9},
      // On the top face: its edges, each once.
      {"cube on its top face", &CreateSampleUnitCube, {{0.5, 0.5, 1, 0, 0, 1}}, {4.0}, 1e-9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmBrepModel> model = ModelOf(c.make());
    QmCountedPtrArray<QmCurve> results;
    ASSERT_EQ(PlanarCut(*model, c.plane.values, false, nullptr, nullptr, results, nullptr), 0u);
    const std::vector<double> lengths = CheckResults(results, *model->GetBrepData(), c.plane, true);
    ASSERT_EQ(lengths.size(), c.lengths.size());
    for (size_t k = 0; k < lengths.size(); ++k) EXPECT_NEAR(lengths[k], c.lengths[k], c.relative * c.lengths[k]) << k;
  }
}

// Curved bodies on analytic surfaces: every piece of each face's section
// comes out, closed curves of the analytic lengths (the faces are
// converted at no less than 0.001, so 1e-3 relative). The slanted cut of
// the cylinder leaves its side through both caps: two arcs of an ellipse
// on the side, z = 1 - 2x over |x| <= 1/2, joined by two chords of length
// sqrt(3) on the caps.
TEST_F(QmPlanarCutTest, ACurvedBodyGivesTheClosedCurvesOfItsAnalyticFaces) {
  struct Case {
    const char* name;
    std::function<QmBrepData*()> make;
    Plane plane;
    std::vector<double> lengths;  // longest first
  };
  const double pi = 3.14159265358979323846;
  // The length of one side arc: the integral of sqrt(1 + 4 sin^2 t) over
  // [pi / 3, 2 pi / 3] by Simpson's rule.
  const double arc = [&] {
    const int n = 2000;
    const double a = pi / 3, h = (pi / 3) / n;
    double sum = 0.0;
    for (int k = 0; k <= n; ++k) {
      const double s = std::sin(a + k * h), f = std::sqrt(1 + 4 * s * s);
      sum += (k == 0 || k == n ? 1 : (k % 2 != 0 ? 4 : 2)) * f;
    }
    return sum * h / 3;
  }();
  const Case cases[] = {
      {"cylinder across", &CreateSampleCylinder, {{0, 0, 1, 0, 0, 1}}, {2 * pi}},
      {"cylinder slanted through its caps", &CreateSampleCylinder, {{0, 0, 1, 2, 0, 1}},
       {2 * std::sqrt(3.0) + 2 * arc}},
      {"sphere at its equator", &CreateSampleSphere, {{0, 0, 0, 0, 0, 1}}, {2 * pi}},
      {"sphere above its equator", &CreateSampleSphere, {{0, 0, 0.5, 0, 0, 1}}, {2 * pi * std::sqrt(0.75)}},
      // The plane lies 0.1 from the centre; the circle crosses the seam.
      {"sphere slanted off its centre", &CreateSampleSphere, {{0.1, 0.2, 0.3, 1, -2, 2}}, {2 * pi * std::sqrt(0.99)}},
      // A small circle about the pole, where every point lies near the seam.
      {"sphere near its pole", &CreateSampleSphere, {{0, 0, 0.999, 0.01, 0, 1}},
       {2 * pi * std::sqrt(1 - 0.999 * 0.999 / (1 + 1e-4))}},
      // Planes on each side of the axis: a curved face bulges past the box
      // of its boundary (seam and poles), which one of them at least misses.
      {"sphere off its axis, x below", &CreateSampleSphere, {{-0.5, 0, 0, 1, 0, 0}}, {2 * pi * std::sqrt(0.75)}},
      {"sphere off its axis, x above", &CreateSampleSphere, {{0.5, 0, 0, 1, 0, 0}}, {2 * pi * std::sqrt(0.75)}},
      {"sphere off its axis, y below", &CreateSampleSphere, {{0, -0.5, 0, 0, 1, 0}}, {2 * pi * std::sqrt(0.75)}},
      {"sphere off its axis, y above", &CreateSampleSphere, {{0, 0.5, 0, 0, 1, 0}}, {2 * pi * std::sqrt(0.75)}},
      {"torus across its tube", &CreateSampleTorus, {{0, 0, 0, 0, 0, 1}}, {2 * pi * 4, 2 * pi * 2}},
      {"torus through its axis", &CreateSampleTorus, {{0, 0, 0, 1, 0, 0}}, {2 * pi, 2 * pi}},
  };
  const size_t count = std::size(cases);
  std::vector<QmCstPtr<QmBrepModel>> models;
  for (const Case& c : cases) models.push_back(ModelOf(c.make()));
  // The second pass cuts the same models again in the reverse order: a cut
  // leaves nothing behind that changes the next one.
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < count; ++i) {
      const size_t k = pass == 0 ? i : count - 1 - i;
      const Case& c = cases[k];
      SCOPED_TRACE(std::string(c.name) + (pass == 0 ? "" : ", cut again"));
      QmCountedPtrArray<QmCurve> results;
      ASSERT_EQ(PlanarCut(*models[k], c.plane.values, false, nullptr, nullptr, results, nullptr), 0u);
      const std::vector<double> lengths = CheckResults(results, *models[k]->GetBrepData(), c.plane, true, 1e-3);
      ASSERT_EQ(lengths.size(), c.lengths.size());
      for (size_t j = 0; j < lengths.size(); ++j) EXPECT_NEAR(lengths[j], c.lengths[j], 1e-3 * c.lengths[j]) << j;
    }
  }
}

// Where a section curve crosses an edge of its face, it stops there: the
// side's arcs of the slanted cut end on the caps' circles, not a
// tolerance beyond them, so the one loop closes to rounding and has the
// exact length (the arcs' ends once ran 1e-6 past the caps, and the loop
// was open by more than the body's tolerance).
TEST_F(QmPlanarCutTest, SectionCurvesEndWhereTheyCrossTheFacesEdges) {
  const double pi = 3.14159265358979323846;
  struct Case {
    const char* name;
    Plane plane;
    double length;
  };
  const Case cases[] = {
      // 2 sqrt(3) for the chords on the caps and the two arcs on the side,
      // each the integral of sqrt(1 + 4 sin^2 t) over [pi / 3, 2 pi / 3].
      {"slanted through both caps", {{0, 0, 1, 2, 0, 1}}, 7.979928515054597},
      {"across the side", {{0, 0, 1, 0, 0, 1}}, 2 * pi},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmBrepModel> model = ModelOf(CreateSampleCylinder());
    QmCountedPtrArray<QmCurve> results;
    ASSERT_EQ(PlanarCut(*model, c.plane.values, false, nullptr, nullptr, results, nullptr), 0u);
    ASSERT_EQ(results.GetCount(), 1u);
    const QmgCurve* curve = results.GetAt(0)->GetCurve();
    ASSERT_NE(curve, nullptr);
    QmgVector3d start, end;
    ASSERT_EQ(curve->GetEndPoints(&start, &end), 0u);
    EXPECT_LT(std::sqrt((start - end).SquaredLength()), 1e-9);
    EXPECT_NEAR(Length(*curve), c.length, 1e-9 * c.length);
    // Every point of the loop lies between the caps.
    const QmgInterval interval = curve->GetInterval();
    for (uint32_t s = 0; s <= kSamples; ++s) {
      QmgVector3d p;
      ASSERT_EQ(curve->EvaluatePoint(interval.m_dMin + (interval.m_dMax - interval.m_dMin) * s / kSamples, &p), 0u);
      EXPECT_GE(p.m_dZ, -1e-12);
      EXPECT_LE(p.m_dZ, 2 + 1e-12);
    }
  }
}

// The corpus bodies are single faces: flat and curved B-spline patches,
// the sides of a compressed solid, a disk. Each is cut by a slanted plane
// through the centre of its box, which crosses it.
TEST_F(QmPlanarCutTest, CorpusFacesGiveCurvesOnThePlaneAndTheFaces) {
  const tesstest::CorpusBodies corpus = tesstest::LoadCorpusBodies();
  const std::vector<std::string> files = {"closed_solid_compressed.prc #", "colours_transparency.prc #",
                                          "graph_surface.prc #", "patch_bezier_plain.prc #",
                                          "patch_bezier_compressed.prc #", "cylinder_disk.prc #1"};
  uint32_t cut = 0;
  for (const tesstest::NamedBody& named : corpus.m_aBodies) {
    if (std::none_of(files.begin(), files.end(), [&](const std::string& f) { return named.m_sName.rfind(f, 0) == 0; }))
      continue;
    SCOPED_TRACE(named.m_sName);
    QmCstPtr<QmBrepData> copy;
    ASSERT_EQ(CopyBrepData(*named.m_pBody, copy), 0u);
    if (!(copy->GetTolerance() >= 1e-12)) {
      ASSERT_EQ(copy->SetTolerance(1e-6), 0u);
    }
    QmCstPtr<QmBrepModel> model = ModelOf(copy.Get());
    QmgBox box;
    ASSERT_EQ(model->ComputeBoundingBox(box, 0), 0u);
    const QmgVector3d centre = (box.m_min + box.m_max) * 0.5;
    const Plane plane{{centre.m_dX, centre.m_dY, centre.m_dZ, 0.3, 0.2, 1.0}};
    QmCountedPtrArray<QmCurve> results;
    ASSERT_EQ(PlanarCut(*model, plane.values, false, nullptr, nullptr, results, nullptr), 0u);
    EXPECT_GT(results.GetCount(), 0u);
    // Curved B-spline faces are traced within the section's tolerance: the
    // faces are converted at no less than 0.001.
    CheckResults(results, *copy, plane, false, std::max(1e-3, copy->GetTolerance()));
    ++cut;
  }
  EXPECT_GE(cut, 20u);
}

TEST_F(QmPlanarCutTest, APlacedModelIsCutWhereItIsPlaced) {
  const Plane world{{5.5, 0.5, 0.5, 1, 0, 0}};
  // Scale 1: cut in the model's own frame, the curves carry its placement.
  {
    QmCstPtr<QmBrepModel> model = ModelOf(CreateSampleUnitCube());
    QmgAxis2Placement moved;
    moved.m_origin = QmgVector3d(5, 0, 0);
    QmCstPtr<QmCoordinateSystem> system(new QmCoordinateSystem);
    system->SetTransformation(new QmCartesianTransformation3d(moved, false, 1.0));
    model->SetCoordinateSystem(system.Get());
    QmCountedPtrArray<QmCurve> results;
    ASSERT_EQ(PlanarCut(*model, world.values, false, nullptr, nullptr, results, nullptr), 0u);
    ASSERT_EQ(results.GetCount(), 1u);
    const QmCurve& item = *results.GetAt(0);
    ASSERT_NE(item.GetCoordinateSystem(), nullptr);
    EXPECT_TRUE(QmCoordinateSystem::IsEqual(item.GetCoordinateSystem(), model->GetCoordinateSystem(), 1e-12));
    QmgVector3d start, end;
    ASSERT_EQ(item.GetCurve()->GetEndPoints(&start, &end), 0u);
    EXPECT_NEAR(start.m_dX, 0.5, 1e-12);
    EXPECT_NEAR(Length(*item.GetCurve()), 4.0, 1e-9);
  }
  // Scale 2: the face map's geometry stands where the model is placed and
  // is cut by the plane as given; the curves carry no placement.
  {
    QmCstPtr<QmBrepModel> model = ModelOf(CreateSampleUnitCube());
    QmgAxis2Placement moved;
    moved.m_origin = QmgVector3d(5, 0, 0);
    QmCstPtr<QmCoordinateSystem> system(new QmCoordinateSystem);
    system->SetTransformation(new QmCartesianTransformation3d(moved, false, 2.0));
    model->SetCoordinateSystem(system.Get());
    const Plane across{{6.0, 1.0, 1.0, 1, 0, 0}};
    QmCountedPtrArray<QmCurve> results;
    ASSERT_EQ(PlanarCut(*model, across.values, false, nullptr, nullptr, results, nullptr), 0u);
    ASSERT_EQ(results.GetCount(), 1u);
    EXPECT_EQ(results.GetAt(0)->GetCoordinateSystem(), nullptr);
    QmgVector3d start, end;
    ASSERT_EQ(results.GetAt(0)->GetCurve()->GetEndPoints(&start, &end), 0u);
    EXPECT_NEAR(start.m_dX, 6.0, 1e-9);
    EXPECT_NEAR(Length(*results.GetAt(0)->GetCurve()), 8.0, 1e-9);
  }
  // A transformation given by the caller places the model, whose curves
  // then take it on top of their own.
  {
    QmCstPtr<QmBrepModel> model = ModelOf(CreateSampleUnitCube());
    QmgAxis2Placement up;
    up.m_origin = QmgVector3d(0, 0, 10);
    const QmCartesianTransformation3d raised(up, false, 1.0);
    const Plane high{{0.5, 0.5, 10.25, 0, 0, 1}};
    QmCountedPtrArray<QmCurve> results;
    ASSERT_EQ(PlanarCut(*model, high.values, false, nullptr, &raised, results, nullptr), 0u);
    ASSERT_EQ(results.GetCount(), 1u);
    const QmCoordinateSystem* placed = results.GetAt(0)->GetCoordinateSystem();
    ASSERT_NE(placed, nullptr);
    QmgVector3d start, end;
    ASSERT_EQ(results.GetAt(0)->GetCurve()->GetEndPoints(&start, &end), 0u);
    EXPECT_NEAR(start.m_dZ, 0.25, 1e-12);
    QmMatrix matrix;
    ASSERT_EQ(placed->GetGlobalMatrix(matrix), 0);
    QmgVector3d world;
    matrix.TransformPoint(start, world);
    EXPECT_NEAR(world.m_dZ, 10.25, 1e-12);
  }
}

TEST_F(QmPlanarCutTest, TheClosedCurvesBoundPlanarFacesInTheSecondOutput) {
  struct Case {
    const char* name;
    std::function<QmBrepData*()> make;
    Plane plane;
  };
  const Case cases[] = {{"cube across", &CreateSampleUnitCube, {{0.5, 0.5, 0.5, 0, 0, 3}}},
                        {"cube slanted", &CreateSampleUnitCube, {{0.5, 0.5, 0.5, 0, 1, 2}}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmBrepModel> model = ModelOf(c.make());
    QmCountedPtrArray<QmCurve> results;
    QmCountedPtrArray<QmRepresentationItem> faces;
    ASSERT_EQ(PlanarCut(*model, c.plane.values, false, nullptr, nullptr, results, &faces), 0u);
    ASSERT_EQ(results.GetCount(), 1u);
    // The region the closed curve bounds: one planar face of one loop.
    ASSERT_EQ(faces.GetCount(), 1u);
    const auto* region = dynamic_cast<const QmBrepModel*>(faces.GetAt(0));
    ASSERT_NE(region, nullptr);
    ASSERT_EQ(region->GetNumberOfFaces(), 1u);
    EXPECT_EQ(region->GetBrepData()->GetFace(0, nullptr, nullptr)->GetNumberOfLoops(), 1u);
  }
}

TEST_F(QmPlanarCutTest, BadInputIsAStatusAndAMissIsNoCurve) {
  QmCstPtr<QmBrepModel> model = ModelOf(CreateSampleUnitCube());
  QmCountedPtrArray<QmCurve> results;
  QmCstPtr<QmCurve> kept(new QmCurve());
  results.Append(kept.Get());
  // A null normal: -1, the output as it was.
  const double flat[6] = {0, 0, 0, 0, 0, 0};
  EXPECT_EQ(PlanarCut(*model, flat, false, nullptr, nullptr, results, nullptr), static_cast<uint32_t>(-1));
  EXPECT_EQ(results.GetCount(), 1u);
  const double tiny[6] = {0, 0, 0, 0, 0, 1e-13};
  EXPECT_EQ(PlanarCut(*model, tiny, false, nullptr, nullptr, results, nullptr), static_cast<uint32_t>(-1));
  EXPECT_EQ(PlanarCut(*model, nullptr, false, nullptr, nullptr, results, nullptr), static_cast<uint32_t>(-1));
  EXPECT_EQ(results.GetCount(), 1u);
  // An item of another kind: 20, the output as it was.
  const double plane[6] = {0.5, 0.5, 0.5, 0, 0, 1};
  EXPECT_EQ(PlanarCut(*kept, plane, false, nullptr, nullptr, results, nullptr), 20u);
  EXPECT_EQ(results.GetCount(), 1u);
  // A plane that misses the body: nothing, status 0.
  const double beside[6] = {0, 0, 3, 0, 0, 1};
  EXPECT_EQ(PlanarCut(*model, beside, false, nullptr, nullptr, results, nullptr), 0u);
  EXPECT_EQ(results.GetCount(), 0u);
  // A model without body has nothing to cut through its tessellation.
  QmCstPtr<QmBrepModel> bare(new QmBrepModel());
  EXPECT_EQ(PlanarCut(*bare, plane, false, nullptr, nullptr, results, nullptr), 200u);
}
#include "zrlibwrapper/QmFaceMap.h"
#include "zrlibwrapper/SectionGxBrepByPlane.h"
#include "base/QmMapPtrToPtr.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxOwningTopology.h"
#include "geomlib/surfaces/GxPlane.h"
#include "geomlib/surfaces/GxBSplineSurface.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/section/IntersectSurfaceWithSectionPlane.h"
#include "geomlib/adapters/GxQmgValueConversion.h"
#include "qmkgeom/QmgTypeList.h"
#include "representation/QmCopyAndConvertOptions.h"

TEST_F(QmPlanarCutTest, WithStylesACurveOfOneFaceTakesThatFacesLineStyle) {
  QmCategory1LineStyles* styles = SessionGraphicsTables().lineStyles;
  ASSERT_NE(styles, nullptr);
  QmTArray<float> dashes;
  dashes.Append(2.0f);
  dashes.Append(1.0f);
  const uint16_t style = styles->AddLineStyle(QmCategory1LineStyle(0, false, dashes, 2.0f, 0, false));
  // The plane crosses the face on both sides of its hole: two curves of
  // one piece each.
  const double plane[6] = {2, 2, 0, 0, 1, 0};
  for (bool withStyles : {false, true}) {
    SCOPED_TRACE(withStyles ? "with styles" : "without styles");
    QmCstPtr<QmBrepModel> model = ModelOf(CreateSampleFaceWithHole());
    model->GetBrepData()->GetFace(0, nullptr, nullptr)->GetOrCreateGraphics()->m_usStyle = style;
    QmCountedPtrArray<QmCurve> results;
    ASSERT_EQ(PlanarCut(*model, plane, withStyles, nullptr, nullptr, results, nullptr), 0u);
    ASSERT_EQ(results.GetCount(), 2u);
    for (uint32_t k = 0; k < results.GetCount(); ++k) {
      const QmGraphics* graphics = results.GetAt(k)->GetGraphics();
      if (withStyles) {
        ASSERT_NE(graphics, nullptr) << k;
        // The face's style as the cascade resolves it (found or added by
        // content in the session's table).
        const QmCategory1LineStyle* own = styles->GetStyle(graphics->m_usStyle);
        ASSERT_NE(own, nullptr) << k;
        EXPECT_EQ(own->m_fWidth, 2.0f) << k;
        EXPECT_EQ(own->m_uiColourOrMaterial, styles->GetStyle(style)->m_uiColourOrMaterial) << k;
      } else {
        EXPECT_EQ(graphics, nullptr) << k;
      }
    }
  }
}
