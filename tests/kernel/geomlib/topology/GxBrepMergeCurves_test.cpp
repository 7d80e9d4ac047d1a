// Merging curves that lie on a face's surface into the B-rep: the faces the
// curves cut pass the validity check and their areas add up to the face's;
// the order of two curves is changed where the first would cut one loop
// twice; the loop-classifier switches come back; bad input is a status.
// The seam split of a face on a closed surface runs on the merge.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "GxTestBreps.h"
#include "GxTestCylinder.h"
#include "geomlib/base/GxAttribute.h"
#include "geomlib/base/GxInterrupt.h"
#include "geomlib/curves/GxEllipse.h"
#include "geomlib/curves/GxLine.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxBrepSeamSplit.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxLoopClassifyFallback.h"

namespace {

double TotalArea(const GxBrep& brep, uint32_t* count) {
  GxTA<GxFace*> faces;
  brep.GetFaceList()->GetChildrenAs(faces);
  *count = faces.GetCount();
  double sum = 0.0;
  for (uint32_t i = 0; i < faces.GetCount(); ++i) sum += std::fabs(gxtest::ParameterArea(faces[i]));
  return sum;
}

class GxBrepMergeCurvesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    context_ = gxtest::MakeContext();
    const std::vector<GxVector3d> p = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};
    const gxtest::BuiltBrep built = gxtest::BuildPolyhedron(context_.get(), p, {{{{0, 1, 2, 3}}}}, false);
    ASSERT_EQ(built.status, kGxSuccess);
    brep_ = built.brep;
    face_ = gxtest::OnlyFace(built);
    ASSERT_NE(face_, nullptr);
    brep_->SetDropSingleCEntity(1);
    brep_->SetKeepCEntities(1);
  }
  void TearDown() override {
    for (GxCurve* curve : curves_) delete curve;
    delete brep_;
  }
  GxCurve* Line(const GxVector3d& a, const GxVector3d& b) {
    return gxtest::MakeKeptLine(context_.get(), a, b, curves_);
  }
  GxCurve* Circle(const GxVector3d& centre, double radius) {
    GxCurve* circle =
        new (context_.get()) GxEllipse(centre, {1, 0, 0}, {0, 1, 0}, GxExtent1d{0.0, 360.0}, radius, radius, 3);
    curves_.push_back(circle);
    return circle;
  }
  GxStatus Merge(const std::vector<GxCurve*>& list, GxTA<GxFace*>* made, GxTA<GxEdge*>* edges, uint8_t strict = 0) {
    GxTA<GxCurve*> curves;
    for (GxCurve* curve : list) curves.Add(curve);
    return brep_->MergeCurvesOnSurface(face_->GetSurface(), 1e-6, curves, nullptr, made, edges, strict, nullptr);
  }
  gxtest::ContextPtr context_;
  GxBrep* brep_ = nullptr;
  GxFace* face_ = nullptr;
  std::vector<GxCurve*> curves_;
};

// A line across the square, two crossing ones (the second is taken first:
// the first would start two pieces on the outer loop), a circle inside it
// (one closed edge, a face of its own), and a circle with a line beside
// it: the parts are valid and cover the square's area.
TEST_F(GxBrepMergeCurvesTest, CurvesSplitTheFaceIntoValidPartsOfTheSameArea) {
  struct Case {
    const char* name;
    std::vector<std::vector<GxVector3d>> lines;
    bool circle;
    uint32_t faces;
  };
  const Case cases[] = {
      {"one line across", {{{2, -1, 0}, {2, 5, 0}}}, false, 2},
      {"two crossing lines", {{{2, -1, 0}, {2, 5, 0}}, {{-1, 1, 0}, {5, 1, 0}}}, false, 4},
      {"circle inside", {}, true, 2},
      {"circle and a line beside it", {{{3.5, -1, 0}, {3.5, 5, 0}}}, true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    curves_.clear();
    SetUp();
    std::vector<GxCurve*> list;
    for (const auto& l : c.lines) list.push_back(Line(l[0], l[1]));
    if (c.circle) list.push_back(Circle({1.5, 2, 0}, 1.0));
    GxTA<GxFace*> made;
    GxTA<GxEdge*> edges;
    ASSERT_EQ(Merge(list, &made, &edges), kGxSuccess);
    EXPECT_EQ(brep_->Validate(), kGxSuccess);
    uint32_t count = 0;
    EXPECT_NEAR(TotalArea(*brep_, &count), 16.0, 1e-9 * 16.0);
    EXPECT_EQ(count, c.faces);
    EXPECT_EQ(made.GetCount(), c.faces - 1);
    EXPECT_GE(edges.GetCount(), list.size());
  }
}

// A curve along an existing edge is reported with that edge, whose
// tolerance covers the gap to the curve: at least the merge tolerance, and
// no more than twice the edge's tolerance and the gap.
TEST_F(GxBrepMergeCurvesTest, ACurveAlongAnEdgeReportsTheEdgeWithAWidenedTolerance) {
  GxTA<GxFace*> made;
  GxTA<GxEdge*> edges;
  ASSERT_EQ(Merge({Line({1, 2e-7, 0}, {3, 2e-7, 0})}, &made, &edges), kGxSuccess);
  EXPECT_EQ(made.GetCount(), 0u);
  ASSERT_GE(edges.GetCount(), 1u);
  GxEdge* carrier = edges[0];
  EXPECT_GE(carrier->GetTolerance(), 1e-6);
  EXPECT_LE(carrier->GetTolerance(), 2.0 * (1e-6 + 2e-7) + 1e-12);
  EXPECT_EQ(brep_->Validate(), kGxSuccess);
}

// Refusals: a compound flag clear (outputs untouched, nothing merged); the
// strict order check on a curve starting two pieces on one loop; a curve
// no longer than the tolerance is skipped with empty outputs. The
// loop-classifier switches hold their former values after each call.
TEST_F(GxBrepMergeCurvesTest, RefusalsAnswerAStatusAndRestoreTheSwitches) {
  GxLoopClassifyFallback() = 0;
  GxLoopClassifyFallbackUsed() = 1;
  GxTA<GxFace*> made;
  GxTA<GxEdge*> edges;
  GxFace* marker = face_;
  made.Add(marker);
  for (const int flag : {0, 1}) {
    brep_->SetDropSingleCEntity(flag == 0 ? 0 : 1);
    brep_->SetKeepCEntities(flag == 0 ? 1 : 0);
    EXPECT_EQ(Merge({Line({2, -1, 0}, {2, 5, 0})}, &made, &edges), kGxBadArgument);
    EXPECT_EQ(made.GetCount(), 1u);
  }
  brep_->SetDropSingleCEntity(1);
  brep_->SetKeepCEntities(1);
  uint32_t count = 0;
  TotalArea(*brep_, &count);
  EXPECT_EQ(count, 1u);

  EXPECT_EQ(Merge({Line({2, -1, 0}, {2, 5, 0})}, &made, &edges, 1), kGxDegenerate);
  TotalArea(*brep_, &count);
  EXPECT_EQ(count, 1u);

  EXPECT_EQ(Merge({Line({2, 2, 0}, {2, 2 + 5e-7, 0})}, &made, &edges), kGxSuccess);
  EXPECT_EQ(made.GetCount(), 0u);
  EXPECT_EQ(edges.GetCount(), 0u);

  GxTA<GxCurve*> none;
  EXPECT_EQ(brep_->MergeCurvesOnSurface(nullptr, 1e-6, none, nullptr, &made, &edges, 0, nullptr), kGxOutOfMemory);
  EXPECT_EQ(GxLoopClassifyFallback(), 0);
  EXPECT_EQ(GxLoopClassifyFallbackUsed(), 1);
  GxLoopClassifyFallbackUsed() = 0;
  EXPECT_EQ(brep_->Validate(), kGxSuccess);
}

// A face on a plane is left as it is; a full cylinder face is cut along
// the iso-curve at its seam (which its seam edge already carries: no new
// face) and, with a non-zero mode, half-way round: two valid faces whose
// areas add up to the face's, each with its own copy of the bridge's face
// attribute.
TEST_F(GxBrepMergeCurvesTest, SplitAtSeamsCutsAFaceOnAClosedSurfaceOnly) {
  GxTA<GxFace*> made;
  EXPECT_EQ(GxFace::SplitAtSeams(context_.get(), 1e-6, face_, &made, 1), kGxSuccess);
  EXPECT_EQ(made.GetCount(), 0u);
  EXPECT_EQ(GxFace::SplitAtSeams(context_.get(), 1e-6, nullptr, &made, 1), kGxBadArgument);

  for (const uint32_t mode : {0u, 1u}) {
    SCOPED_TRACE(mode);
    gxtest::CylinderFace built = gxtest::BuildCylinderFace(context_.get());
    ASSERT_EQ(built.status, kGxSuccess);
    GxFace* face = gxtest::OnlyFace({built.brep, kGxSuccess});
    ASSERT_NE(face, nullptr);
    face->AddAttribute(new (context_.get()) GxLongAttribute(106, 7, kGxAttributeClone, 0));
    uint32_t count = 0;
    const double whole = TotalArea(*built.brep, &count);
    const uint32_t flag = built.brep->GetDropSingleCEntity();
    made.SetSize(0);
    EXPECT_EQ(GxFace::SplitAtSeams(context_.get(), 1e-6, face, &made, mode), kGxSuccess);
    EXPECT_EQ(built.brep->Validate(), kGxSuccess);
    EXPECT_NEAR(TotalArea(*built.brep, &count), whole, 1e-9 * whole);
    EXPECT_EQ(count, mode == 0 ? 1u : 2u);
    ASSERT_EQ(made.GetCount(), mode == 0 ? 0u : 1u);
    for (uint32_t i = 0; i < made.GetCount(); ++i) {
      GxAttribute* copy = made[i]->FindAttribute(106);
      ASSERT_NE(copy, nullptr);
      EXPECT_NE(copy, face->FindAttribute(106));
    }
    EXPECT_EQ(built.brep->GetDropSingleCEntity(), flag);
    delete built.brep;
  }
}

}  // namespace

namespace {

// The split of a whole B-rep's faces: the cylinder face cut half-way round
// (the face made comes back, the B-rep valid); a face whose surface knows
// no owner stops the call before anything is split; no B-rep is a status.
TEST(GxBrepSeamSplit, SplitsEveryFaceOrRefusesBeforeSplitting) {
  gxtest::ContextPtr context = gxtest::MakeContext();
  for (const bool owned : {true, false}) {
    SCOPED_TRACE(owned);
    gxtest::CylinderFace built = gxtest::BuildCylinderFace(context.get());
    ASSERT_EQ(built.status, kGxSuccess);
    GxFace* face = gxtest::OnlyFace({built.brep, kGxSuccess});
    ASSERT_NE(face, nullptr);
    GxObject* owner = GxGetGeometryOwner(face->GetSurface());
    if (!owned) GxSetGeometryOwner(face->GetSurface(), nullptr);
    GxTA<GxFace*> made;
    EXPECT_EQ(SplitGxBrepFacesAtSeams(context.get(), 1e-6, built.brep, &made, 1),
              owned ? kGxSuccess : kGxBadArgument);
    uint32_t count = 0;
    TotalArea(*built.brep, &count);
    EXPECT_EQ(count, owned ? 2u : 1u);
    EXPECT_EQ(made.GetCount(), owned ? 1u : 0u);
    EXPECT_EQ(built.brep->Validate(), kGxSuccess);
    if (!owned) GxSetGeometryOwner(face->GetSurface(), owner);
    delete built.brep;
  }
  EXPECT_EQ(SplitGxBrepFacesAtSeams(context.get(), 1e-6, nullptr, nullptr, 0), kGxBadArgument);
}

// A source that records what the seam split asks of it; its retry splits
// the face once the host's stop is lifted, or fails.
class RecordingSource : public GxSeamSplitSource {
 public:
  bool GetToleranceOverride(uint32_t faceIndex, GxFace*, double& value) override {
    ++overrides;
    lastIndex = faceIndex;
    value = 0.5;
    return true;
  }
  GxStatus RetrySplit(GxContext* context, double tolerance, uint32_t faceIndex, GxFace* face, GxTA<GxFace*>& faces,
                      uint32_t option) override {
    ++retries;
    lastIndex = faceIndex;
    if (stop != nullptr) *stop = 0;
    if (!succeed) return kGxBadArgument;
    GxTA<GxFace*> made;
    const GxStatus status = GxFace::SplitAtSeams(context, tolerance, face, &made, option);
    for (uint32_t i = 0; i < made.GetCount(); ++i) faces.Add(made[i]);
    return status;
  }
  uint32_t overrides = 0, retries = 0, lastIndex = 99;
  bool succeed = true;
  uint32_t* stop = nullptr;
};

// A B-rep that is not valid (its face's box off the surface's domain, as
// a conversion once made it) never comes out of the split as done, with
// either mode; the valid one does.
TEST(GxBrepSeamSplit, ABrepNotValidAfterTheSplitFailsTheCall) {
  gxtest::ContextPtr context = gxtest::MakeContext();
  for (const uint32_t option : {0u, 1u}) {
    for (const bool off : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "option " << option << (off ? " off its domain" : " on its domain"));
      gxtest::CylinderFace built = gxtest::BuildCylinderFace(context.get());
      ASSERT_EQ(built.status, kGxSuccess);
      GxFace* face = gxtest::OnlyFace({built.brep, kGxSuccess});
      ASSERT_NE(face, nullptr);
      if (off) {
        const GxExtent2d box = face->GetParameterBox();
        face->SetParameterBox(GxExtent2d(box.UMin() + 90.0, box.VMin(), box.UMax() + 90.0, box.VMax()));
        ASSERT_NE(built.brep->Validate(), kGxSuccess);
      }
      GxTA<GxFace*> made;
      const GxStatus status = SplitGxBrepFacesAtSeams(context.get(), 1e-6, built.brep, &made, option);
      EXPECT_EQ(status, off ? kGxBadArgument : kGxSuccess);
      if (status == kGxSuccess) {
        EXPECT_EQ(built.brep->Validate(), kGxSuccess);
      }
      delete built.brep;
    }
  }
}

// With a source: the override is asked only for a B-rep made from a
// compressed context; a face whose split fails (here stopped by the host)
// goes to the retry, whose split counts, and whose failure fails the call.
TEST(GxBrepSeamSplit, AFailedFaceGoesToTheSourcesRetry) {
  gxtest::ContextPtr context = gxtest::MakeContext();
  struct Case {
    const char* name;
    bool compressed, stopped, succeed;
    GxStatus status;
    uint32_t overrides, retries, faces;
  };
  const Case cases[] = {
      {"plain", false, false, true, kGxSuccess, 0, 0, 2},
      {"compressed", true, false, true, kGxSuccess, 1, 0, 2},
      {"retried", false, true, true, kGxSuccess, 0, 1, 2},
      {"retry fails", false, true, false, kGxBadArgument, 0, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gxtest::CylinderFace built = gxtest::BuildCylinderFace(context.get());
    ASSERT_EQ(built.status, kGxSuccess);
    built.brep->SetCompressed(c.compressed ? 1 : 0);
    uint32_t stop = c.stopped ? 1 : 0;
    RecordingSource source;
    source.succeed = c.succeed;
    source.stop = &stop;
    GxTA<GxFace*> made;
    GxSetInterruptFlag(&stop);
    const GxStatus status = SplitGxBrepFacesAtSeams(context.get(), 1e-6, built.brep, &made, 1, &source);
    GxSetInterruptFlag(nullptr);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(source.overrides, c.overrides);
    EXPECT_EQ(source.retries, c.retries);
    if (c.overrides + c.retries != 0) {
      EXPECT_EQ(source.lastIndex, 0u);
    }
    uint32_t count = 0;
    TotalArea(*built.brep, &count);
    EXPECT_EQ(count, c.faces);
    if (status == kGxSuccess) {
      EXPECT_EQ(made.GetCount(), count - 1);
    }
    delete built.brep;
  }
}

// The bridge's face attribute, here one that cannot be copied: the split
// half-way round cuts the face, then fails handing the attribute on.
class UncopiedAttribute : public GxAttribute {
 public:
  UncopiedAttribute() : GxAttribute(106, kGxAttributeStay, 0) {}
  GxAttribute* Clone(GxContext*) const override { return nullptr; }
};

// A face whose split fails after cutting it fails the whole split, no
// face handed out, for the caller to abandon the B-rep (it once answered
// as if the split had been made, the face half cut).
TEST(GxBrepSeamSplit, AFaceWhoseSplitFailsAfterCuttingItFailsTheCall) {
  gxtest::ContextPtr context = gxtest::MakeContext();
  for (const bool whole : {false, true}) {
    SCOPED_TRACE(whole ? "the B-rep's faces" : "the face alone");
    gxtest::CylinderFace built = gxtest::BuildCylinderFace(context.get());
    ASSERT_EQ(built.status, kGxSuccess);
    GxFace* face = gxtest::OnlyFace({built.brep, kGxSuccess});
    ASSERT_NE(face, nullptr);
    face->AddAttribute(new (context.get()) UncopiedAttribute());
    GxTA<GxFace*> made;
    if (!whole) {
      // The split alone fails with the cut it made kept.
      EXPECT_EQ(GxFace::SplitAtSeams(context.get(), 1e-6, face, &made, 1), kGxOutOfMemory);
    } else {
      EXPECT_EQ(SplitGxBrepFacesAtSeams(context.get(), 1e-6, built.brep, &made, 1), kGxBadArgument);
      EXPECT_EQ(made.GetCount(), 0u);
    }
    EXPECT_EQ(built.brep->GetFaceList()->GetChildCount(), 2u);
    delete built.brep;
  }
}

}  // namespace
