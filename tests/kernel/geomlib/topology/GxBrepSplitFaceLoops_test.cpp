// The cut of faces through their holes: the holed sheet and a holed
// B-spline face come back as valid faces of one loop each over the area
// they had, the faces made are handed back, a face without holes is left
// alone, and a stop request ends the cut before it changes anything. The
// iso-curves the cuts run along cover the range asked.
#include <gtest/gtest.h>

#include <cmath>

#include "../cache/GxTestFaceOnSurface.h"
#include "geomlib/base/GxInterrupt.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxLine.h"
#include "geomlib/surfaces/GxBSplineSurface.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxSurfaceIsoCurve.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxLoop.h"
#include "geomlib/topology/GxOwningTopology.h"
#include "kernel/geomlib/topology/GxTestBreps.h"

namespace {

using gxtest::HoledSheetTest;

constexpr double kTolerance = 1e-6;

std::vector<GxFace*> FacesOf(const GxBrep& brep) {
  GxTA<GxFace*> faces;
  brep.GetFaceList()->GetChildrenAs(faces);
  return std::vector<GxFace*>(faces.GetData(), faces.GetData() + faces.GetCount());
}

uint32_t LoopCount(const GxFace& face) {
  GxTA<GxLoop*> loops;
  face.GetLoops(loops);
  return loops.GetCount();
}

// Sets the calling thread's interrupt flag for its lifetime.
class Stop {
 public:
  Stop() { GxSetInterruptFlag(&m_uiWord); }
  ~Stop() { GxSetInterruptFlag(nullptr); }
  Stop(const Stop&) = delete;
  Stop& operator=(const Stop&) = delete;

 private:
  uint32_t m_uiWord = 1;
};

// A gently curved bicubic patch over [0, 8] x [0, 8] with a face well
// inside its domain: the square [2, 6] x [2, 6] less the hole [3, 5] x
// [3, 5], bounded by parameter lines, as a body converted to B-splines
// carries its faces.
struct HoledPatch {
  GxBrep* brep = nullptr;
  GxFace* face = nullptr;
  GxBSplineSurface* surface = nullptr;
};

HoledPatch BuildHoledPatch(GxContext* context) {
  HoledPatch built;
  GxTA<GxVector3d> net;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) net.Add({8.0 * i / 3.0, 8.0 * j / 3.0, 0.3 * std::sin(1.0 + i + 2.0 * j)});
  GxTA<unsigned long> ends;
  ends.Add(4);
  ends.Add(4);
  GxTA<double> knots;
  knots.Add(0.0);
  knots.Add(8.0);
  EXPECT_EQ(GxBSplineSurface::CreateWithMultiplicities(context, 3, 3, net, ends, ends, knots, knots, nullptr,
                                                       built.surface),
            kGxSuccess);
  if (built.surface == nullptr) return built;
  auto square = [context](double lo, double hi, bool clockwise) {
    std::vector<GxVector3d> corners = {{lo, lo, 0}, {hi, lo, 0}, {hi, hi, 0}, {lo, hi, 0}};
    if (clockwise) std::swap(corners[1], corners[3]);
    std::vector<GxBSplineCurve*> loop;
    for (size_t k = 0; k < corners.size(); ++k) {
      GxLine* line = nullptr;
      EXPECT_EQ(GxLine::CreateFromPoints(context, 2, corners[k], corners[(k + 1) % corners.size()], line), kGxSuccess);
      loop.push_back(line);
    }
    return loop;
  };
  built.brep = gxtest::BuildFaceOnSurface(context, built.surface, {square(2, 6, false), square(3, 5, true)},
                                          &built.face);
  return built;
}

}  // namespace

TEST(GxBrepSplitFaceLoops, ABSplineFaceInsideItsDomainIsCutIntoValidFacesOfOneLoop) {
  const gxtest::ContextPtr context = gxtest::MakeContext();
  HoledPatch patch = BuildHoledPatch(context.get());
  ASSERT_NE(patch.face, nullptr);
  ASSERT_EQ(patch.brep->Validate(), kGxSuccess);
  const double area = gxtest::ParameterArea(patch.face);
  ASSERT_NEAR(area, 12.0, 1e-9);
  GxTA<GxFace*> made;
  ASSERT_EQ(patch.brep->SplitFaceLoops(context.get(), kTolerance, &made), kGxSuccess);
  EXPECT_GE(made.GetCount(), 1u);
  // The cuts' edges follow the surface along their parameter lines: their
  // tolerances stay those of the B-rep.
  EXPECT_EQ(patch.brep->Validate(), kGxSuccess);
  GxTA<GxEdge*> edges;
  patch.brep->GetEdgeList()->GetChildrenAs(edges);
  for (uint32_t i = 0; i < edges.GetCount(); ++i) EXPECT_LE(edges[i]->GetTolerance(), 10.0 * kTolerance);
  double total = 0.0;
  for (GxFace* face : FacesOf(*patch.brep)) {
    EXPECT_EQ(LoopCount(*face), 1u);
    total += gxtest::ParameterArea(face);
  }
  EXPECT_NEAR(total, area, 1e-9);
  delete patch.brep;
}

TEST(GxSurfaceIsoCurve, AnIsoCurveOfANetAskedOverARangeRunsOverThatRangeWithinTheDomain) {
  const gxtest::ContextPtr context = gxtest::MakeContext();
  HoledPatch patch = BuildHoledPatch(context.get());
  ASSERT_NE(patch.surface, nullptr);
  struct Case {
    uint32_t direction;
    double value;
    GxExtent1d range;
    GxExtent1d expected;
  };
  const Case cases[] = {
      {0, 3.0, {1.5, 6.5}, {1.5, 6.5}},  // within the domain
      {1, 4.2, {2.0, 7.0}, {2.0, 7.0}},  // along u
      {0, 5.0, {-1.0, 9.0}, {0.0, 8.0}},  // beyond the domain: the domain's part
      {1, 2.5, {0.0, 8.0}, {0.0, 8.0}},  // the whole running range
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.direction << " at " << c.value << " over " << c.range.m_dMin);
    GxBSplineCurve* curve = nullptr;
    ASSERT_EQ(GxCreateSurfaceIsoCurve(context.get(), *patch.surface, c.direction, c.value, kTolerance, &c.range,
                                      &curve),
              kGxSuccess);
    ASSERT_NE(curve, nullptr);
    GxExtent1d natural;
    curve->GetNaturalInterval(&natural);
    EXPECT_NEAR(natural.m_dMin, c.expected.m_dMin, 1e-12);
    EXPECT_NEAR(natural.m_dMax, c.expected.m_dMax, 1e-12);
    // The curve's parameter is the surface's running one.
    for (int k = 0; k <= 8; ++k) {
      const double t = natural.m_dMin + k * (natural.m_dMax - natural.m_dMin) / 8.0;
      GxVector3d on, expected;
      ASSERT_EQ(curve->EvaluatePoint(t, &on), kGxSuccess);
      ASSERT_EQ(patch.surface->EvaluatePoint(c.direction == 0 ? c.value : t, c.direction == 0 ? t : c.value, &expected),
                kGxSuccess);
      EXPECT_LT((on - expected).Length(), 1e-9) << t;
    }
    delete curve;
  }
  // A range outside the domain has no part on the surface.
  const GxExtent1d outside{9.0, 10.0};
  GxBSplineCurve* curve = nullptr;
  EXPECT_NE(GxCreateSurfaceIsoCurve(context.get(), *patch.surface, 0, 3.0, kTolerance, &outside, &curve), kGxSuccess);
  EXPECT_EQ(curve, nullptr);
  delete curve;
  delete patch.brep;
}

TEST_F(HoledSheetTest, TheSheetIsCutThroughItsHoleIntoFacesOfOneLoop) {
  const double area = gxtest::ParameterArea(face_);
  ASSERT_NEAR(area, 12.0, 1e-9);
  GxTA<GxFace*> made;
  ASSERT_EQ(sheet_.brep->SplitFaceLoops(context_.get(), kTolerance, &made), kGxSuccess);
  EXPECT_EQ(sheet_.brep->Validate(), kGxSuccess);
  const std::vector<GxFace*> faces = FacesOf(*sheet_.brep);
  ASSERT_EQ(faces.size(), 2u);
  // The new face is handed back, the sheet's face kept in place.
  ASSERT_EQ(made.GetCount(), 1u);
  EXPECT_EQ(faces[0], face_);
  EXPECT_EQ(faces[1], made[0]);
  double total = 0.0;
  for (GxFace* face : faces) {
    EXPECT_EQ(LoopCount(*face), 1u);
    total += gxtest::ParameterArea(face);
  }
  EXPECT_NEAR(total, area, 1e-9);

  // Nothing is left to cut.
  ASSERT_EQ(sheet_.brep->SplitFaceLoops(context_.get(), kTolerance, &made), kGxSuccess);
  EXPECT_EQ(made.GetCount(), 0u);
  EXPECT_EQ(FacesOf(*sheet_.brep).size(), 2u);
}

TEST_F(HoledSheetTest, AStopRequestEndsTheCutBeforeItChangesAnything) {
  const Stop stop;
  EXPECT_EQ(sheet_.brep->SplitFaceLoops(context_.get(), kTolerance, nullptr), kGxInterrupted);
  ASSERT_EQ(FacesOf(*sheet_.brep).size(), 1u);
  EXPECT_EQ(LoopCount(*face_), 2u);
  EXPECT_EQ(sheet_.brep->Validate(), kGxSuccess);
}

TEST(GxBrepSplitFaceLoops, FacesWithoutHolesAreLeftAlone) {
  const gxtest::ContextPtr context = gxtest::MakeContext();
  gxtest::BuiltBrep block = gxtest::BuildBlock(context.get(), 1, 2, 3);
  ASSERT_EQ(block.status, kGxSuccess);
  const std::vector<GxFace*> before = FacesOf(*block.brep);
  GxTA<GxFace*> made;
  {
    // Asked to stop, too: no face needs a cut.
    const Stop stop;
    EXPECT_EQ(block.brep->SplitFaceLoops(context.get(), kTolerance, &made), kGxSuccess);
  }
  EXPECT_EQ(made.GetCount(), 0u);
  EXPECT_EQ(FacesOf(*block.brep), before);
  delete block.brep;
}
