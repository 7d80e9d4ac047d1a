// The quadtree run meshes a tagged copy of the caller's body, handed to the
// B-rep model's conversion first: the caller's body keeps its additional
// data, the conversion sees the tagged copy, and pieces of one face (faces
// of the converted body carrying the same position) end in one face record
// with every triangle kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "QuadTreeTestSupport.h"
#include "../../topology/QmHolePlate.h"
#include "qmos/Env.h"
#include "kernel/tessellation/tessellationi/TessellatorTestSupport.h"
#include "qmkgeom/QmgAdditionalDataBaseTypes.h"
#include "qmkgeom/QmgTypeList.h"
#include "representation/QmBrepModel.h"
#include "tessellation/quadtreetessellation/QuadTreeTessellation.h"
#include "topology/QmCopyTopology.h"
#include "zrlibwrapper/QmBrepModelBridge.h"
#include "representation/QmCopyAndConvertOptions.h"

namespace {

using kernel::tessellation::quadtreetessellation::kFaceIndexTagKind;
using kernel::tessellation::quadtreetessellation::QuadTreeTessellation;
using kernel::tessellation::quadtreetessellation::QuadTreeTessellationParameters;

// What the stand-in conversion saw and does: the converted body is a
// duplicate of the model's body whose face i carries position retag[i]
// (when given).
struct FakeConversion {
  int calls = 0;
  uint32_t status = 0;
  std::vector<int32_t> tagsSeen;
  std::vector<int> outerLoopsSeen;
  QmCopyAndConvertOptions options;
  std::vector<int32_t> retag;
};
FakeConversion g_conversion;

int32_t PositionTag(const QmFace& face) {
  const QmgCountedPtr<QmgAdditionalData> found = face.FindAdditionalData(kFaceIndexTagKind);
  if (!found || !found->IsKindOf(kQmgTypeAdditionalDataBaseTypes)) return -2;
  const auto& tag = static_cast<const QmgAdditionalDataBaseTypes&>(*found);
  return tag.m_aiIntegers.Count() == 1 ? tag.m_aiIntegers[0] : -3;
}

uint32_t Convert(const QmBrepModel& source, const uint8_t* options, QmBrepModel& target, void*) {
  ++g_conversion.calls;
  g_conversion.options = *reinterpret_cast<const QmCopyAndConvertOptions*>(options);
  QmTArray<QmFace*> faces;
  source.GetBrepData()->GetFaces(faces, nullptr);
  for (uint32_t i = 0; i < faces.GetCount(); ++i) {
    g_conversion.tagsSeen.push_back(PositionTag(*faces[i]));
    g_conversion.outerLoopsSeen.push_back(faces[i]->GetOuterLoopIndexSigned());
  }
  if (g_conversion.status != 0) return g_conversion.status;
  QmCstPtr<QmBrepData> converted;
  if (DuplicateBrepData(*source.GetBrepData(), converted) != 0) return 200;
  converted->GetFaces(faces, nullptr);
  for (uint32_t i = 0; i < faces.GetCount() && i < g_conversion.retag.size(); ++i) {
    const QmgCountedPtr<QmgAdditionalData> found = faces[i]->FindAdditionalData(kFaceIndexTagKind);
    static_cast<QmgAdditionalDataBaseTypes&>(*found).m_aiIntegers[0] = g_conversion.retag[i];
  }
  target.SetBrepData(converted.Get());
  return 0;
}

class QuadTreePreparedBody : public ::testing::Test {
 protected:
  void SetUp() override {
    m_saved = BrepModelBridgeServices().convert;
    g_conversion = FakeConversion();
    ASSERT_TRUE(m_kernel.Started());
    for (const tesstest::NamedBody& body : tesstest::SampleBodies())
      if (body.m_sName == "block") m_body = body.m_pBody;
    ASSERT_TRUE(m_body);
    ASSERT_EQ(m_body->CountFaces(), 6u);
  }
  void TearDown() override { RegisterBrepModelBridge(m_saved); }

  int32_t Run(QmCstPtr<Qm3DTessData>& tess) {
    QuadTreeTessellation run(QuadTreeTessellationParameters::FromRequest(0.01, 20.0));
    const int32_t status = run.Tessellate(*m_body, tess);
    m_failed = run.FailedFaces();
    return status;
  }

  tesstest::KernelScope m_kernel;
  QmBrepModelBridgeFunction m_saved = nullptr;
  QmCstPtr<QmBrepData> m_body;
  uint32_t m_failed = 0;
};

// The corners of a triangle as a sorted key (the points are shared output
// points, so equal triangles have equal keys).
using TriangleKey = std::vector<uint32_t>;
TriangleKey KeyOf(const quadtest::MeshTriangle& t) {
  TriangleKey key(t.points, t.points + 3);
  std::rotate(key.begin(), std::min_element(key.begin(), key.end()), key.end());
  return key;
}

bool IsWatertight(const std::vector<quadtest::MeshTriangle>& triangles) {
  return !triangles.empty() && quadtest::UnpairedEdges(triangles) == 0;
}

TEST_F(QuadTreePreparedBody, TheCallersBodyKeepsItsDataAndTheConversionSeesTheTaggedCopy) {
  // A tag of the same kind already on the caller's face 2 (say from an
  // earlier conversion) neither leaks into the run nor leaves the face.
  QmTArray<QmFace*> faces;
  ASSERT_EQ(m_body->GetFaces(faces, nullptr), 0u);
  auto* stale = new QmgAdditionalDataBaseTypes(kFaceIndexTagKind);
  stale->m_aiIntegers.Append(40);
  ASSERT_EQ(faces[2]->AddAdditionalData(stale), 0u);

  QmCstPtr<Qm3DTessData> without;
  ASSERT_EQ(Run(without), 0);  // no conversion registered: the copy is meshed
  ASSERT_TRUE(without);
  EXPECT_EQ(m_failed, 0u);

  RegisterBrepModelBridge(&Convert);
  QmCstPtr<Qm3DTessData> with;
  ASSERT_EQ(Run(with), 0);
  EXPECT_EQ(g_conversion.calls, 1);
  EXPECT_EQ(g_conversion.tagsSeen, (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
  // Everything converted (empty kind lists), split where needed, UV
  // curves everywhere.
  EXPECT_EQ(g_conversion.options.keepPartialResult, 0);
  EXPECT_EQ(g_conversion.options.splitWhenNeeded, 1);
  EXPECT_EQ(g_conversion.options.computeMissingUVCurves, 1);
  EXPECT_EQ(g_conversion.options.conversionWordC, 3u);
  EXPECT_EQ(g_conversion.options.conversionWordD, 16u);
  EXPECT_EQ(g_conversion.options.unitFactor, 1.0);

  for (uint32_t i = 0; i < faces.GetCount(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(PositionTag(*faces[i]), i == 2 ? 40 : -2);
    EXPECT_EQ(faces[i]->GetAdditionalDataConst() == nullptr, i != 2);
  }
  // Both runs give the same mesh, one record per face.
  const auto a = quadtest::ReadTriangles(*without);
  const auto b = quadtest::ReadTriangles(*with);
  ASSERT_EQ(a.size(), b.size());
  for (size_t t = 0; t < a.size(); ++t) {
    EXPECT_EQ(a[t].face, b[t].face);
    EXPECT_EQ(KeyOf(a[t]), KeyOf(b[t]));
  }
  EXPECT_TRUE(IsWatertight(b));
}

TEST_F(QuadTreePreparedBody, AFailingConversionFailsTheRunWithItsStatus) {
  RegisterBrepModelBridge(&Convert);
  g_conversion.status = 7;
  QmCstPtr<Qm3DTessData> tess(new Qm3DTessData());
  EXPECT_EQ(Run(tess), 7);
  EXPECT_FALSE(tess);
}

// Faces of the converted body that carry the same position are pieces of
// one face: their triangles share its record, whichever piece comes first,
// and the whole mesh is the one of the unsplit run.
TEST_F(QuadTreePreparedBody, PiecesOfOneFaceShareItsRecordWithEveryTriangleKept) {
  QmCstPtr<Qm3DTessData> plain;
  ASSERT_EQ(Run(plain), 0);
  const auto reference = quadtest::ReadTriangles(*plain);
  ASSERT_TRUE(IsWatertight(reference));
  std::map<uint32_t, std::multiset<TriangleKey>> byFace;
  for (const auto& t : reference) byFace[t.face].insert(KeyOf(t));

  struct Case {
    const char* name;
    std::vector<int32_t> retag;
    int32_t status;
  };
  const Case cases[] = {
      {"last face is a piece of face 4", {0, 1, 2, 3, 4, 4}, 0},
      {"face 4 is a piece of face 5 met first", {0, 1, 2, 3, 5, 5}, 0},
      {"three pieces of face 1", {0, 1, 2, 1, 4, 1}, 0},
      // No piece fills record 0: it stays empty, and the other records
      // keep theirs (the updater once failed the run for an empty first
      // record).
      {"first record left empty", {1, 1, 2, 3, 4, 5}, 0},
  };
  RegisterBrepModelBridge(&Convert);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_conversion.retag = c.retag;
    QmCstPtr<Qm3DTessData> tess;
    EXPECT_EQ(Run(tess), c.status);
    if (c.status != 0) {
      EXPECT_FALSE(tess);
      continue;
    }
    ASSERT_TRUE(tess);
    ASSERT_EQ(tess->GetNumberOfFaces(), 6u);
    std::map<uint32_t, std::multiset<TriangleKey>> expected;
    for (uint32_t f = 0; f < 6; ++f) expected[static_cast<uint32_t>(c.retag[f])].insert(byFace[f].begin(), byFace[f].end());
    const auto merged = quadtest::ReadTriangles(*tess);
    std::map<uint32_t, std::multiset<TriangleKey>> got;
    for (const auto& t : merged) got[t.face].insert(KeyOf(t));
    EXPECT_EQ(got, expected);
    EXPECT_EQ(merged.size(), reference.size());
    EXPECT_TRUE(IsWatertight(merged));
    // Records no piece points at stay empty.
    for (uint32_t f = 0; f < 6; ++f) {
      if (std::find(c.retag.begin(), c.retag.end(), static_cast<int32_t>(f)) == c.retag.end()) {
        EXPECT_EQ(tess->GetFaceTessData(f)->m_aSizesTriangulated.GetCount(), 0u) << f;
      }
    }
  }
}

TEST_F(QuadTreePreparedBody, ATagOutsideTheCallersFacesStopsTheRun) {
  struct Case {
    std::vector<int32_t> retag;
    int32_t status;
  };
  const Case cases[] = {{{0, 1, 2, 3, 4, 6}, -1}, {{0, 1, -1, 3, 4, 5}, -1}};
  RegisterBrepModelBridge(&Convert);
  for (const Case& c : cases) {
    g_conversion.retag = c.retag;
    QmCstPtr<Qm3DTessData> tess;
    EXPECT_EQ(Run(tess), c.status);
    EXPECT_FALSE(tess);
  }
}

// The model's hole-removal switch makes the conversion change the body it
// was given instead: the prepared copy loses the hole, still tagged with
// the caller's positions, and the caller's plate keeps it.
TEST_F(QuadTreePreparedBody, TheHoleRemovalSwitchActsOnTheCopyOnly) {
  qmos::SetEnv("NQJ_REMOVE_HOLES", "5");
  holeplate::Plate plate(holeplate::Variant::Through);
  QuadTreeTessellation run(QuadTreeTessellationParameters::FromRequest(0.01, 20.0));
  QmCstPtr<QmBrepData> prepared;
  const uint32_t status = run.PrepareBrepData(*plate.body, prepared);
  qmos::UnsetEnv("NQJ_REMOVE_HOLES");
  EXPECT_EQ(plate.shell->GetNumberOfFaces(), 4u);
  EXPECT_EQ(plate.topFace->GetNumberOfLoops(), 2u);
  ASSERT_EQ(status, 0u);
  ASSERT_TRUE(prepared);
  EXPECT_NE(prepared.Get(), plate.body.Get());
  QmTArray<QmFace*> faces;
  ASSERT_EQ(prepared->GetFaces(faces, nullptr), 0u);
  ASSERT_EQ(faces.GetCount(), 3u);
  std::vector<int32_t> tags;
  for (uint32_t i = 0; i < faces.GetCount(); ++i) tags.push_back(PositionTag(*faces[i]));
  EXPECT_EQ(tags, (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(faces[0]->GetNumberOfLoops(), 1u);
}

// A face without named outer loop whose other loops are points (the
// sphere's poles) reaches the conversion with its one real loop named
// outer; one of two real loops (a band round a cylinder) stays unnamed.
// The caller's faces keep theirs.
TEST_F(QuadTreePreparedBody, TheOnlyLoopBeyondPointsIsNamedOuterOnTheCopy) {
  struct Case {
    const char* name;
    QmBrepData* (*make)();
    int seen;  // the outer loop the conversion sees on face 0
  };
  const Case cases[] = {{"sphere", &CreateSampleSphere, 0},
                        {"tube without seam edges", [] { return CreateSampleTube(2.0, 1.0, 2.0, false); }, -1}};
  RegisterBrepModelBridge(&Convert);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_conversion = FakeConversion();
    m_body = QmCstPtr<QmBrepData>(c.make());
    ASSERT_TRUE(m_body);
    QmTArray<QmFace*> faces;
    ASSERT_EQ(m_body->GetFaces(faces, nullptr), 0u);
    ASSERT_GT(faces.GetCount(), 0u);
    ASSERT_GE(faces[0]->GetNumberOfLoops(), 2u);
    faces[0]->SetOuterLoopIndex(-1);
    QmCstPtr<Qm3DTessData> tess;
    Run(tess);
    ASSERT_EQ(g_conversion.calls, 1);
    ASSERT_FALSE(g_conversion.outerLoopsSeen.empty());
    EXPECT_EQ(g_conversion.outerLoopsSeen[0], c.seen);
    EXPECT_EQ(faces[0]->GetOuterLoopIndexSigned(), -1);
  }
}

}  // namespace
