// Appending queued triangles to the faces of a written tessellation: every
// face keeps its own triangles in order, gains its queued ones right after
// them, and the faces after it move; a bad layout leaves everything as it
// was.
#include <gtest/gtest.h>

#include <vector>

#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/TessellationUpdater.h"

namespace {

using QmKernel::Tessellation::TriangleIndices;
using QmKernel::Tessellation::TessellationUpdater;

// A triangle whose three point indices are 3n, 3n+1, 3n+2 (normals n), so
// the triangles of a face can be named by n.
TriangleIndices Numbered(uint32_t n) {
  TriangleIndices t(0, 3 * n, 3 * n + 1, 3 * n + 2);
  t.SetAllNormalIndices(n);
  return t;
}

// Faces with the given triangle counts (kind 2, 6 indices a triangle),
// numbered 0, 1, ... in face order; a count of -1 leaves the record empty.
void Build(Qm3DTessData& tess, const std::vector<int>& counts, uint16_t kind = TriangleIndices::kTriangle) {
  tess.SetNumberOfFaces(static_cast<uint32_t>(counts.size()));
  uint32_t next = 0;
  std::vector<uint32_t> entries;
  for (uint32_t f = 0; f < counts.size(); ++f) {
    QmFaceTessData& face = *tess.GetFaceTessData(f);
    if (counts[f] < 0) continue;
    face.m_usUsedEntitiesFlag = kind;
    face.m_uiStartTriangulated = tess.m_aTriangulatedIndexes.GetCount();
    for (int t = 0; t < counts[f]; ++t) {
      ASSERT_EQ(Numbered(next++).WriteTessIndexes(kind, entries, 0), 0);
      for (uint32_t e : entries) tess.m_aTriangulatedIndexes.Append(e);
    }
    face.m_aSizesTriangulated.Append(static_cast<uint32_t>(counts[f]));
  }
}

// The numbers of each face's triangles, read back through its start and
// count (the point index of corner 0 over 3).
std::vector<std::vector<uint32_t>> Read(const Qm3DTessData& tess, uint32_t stride, uint32_t pointSlot) {
  std::vector<std::vector<uint32_t>> out(tess.GetNumberOfFaces());
  for (uint32_t f = 0; f < tess.GetNumberOfFaces(); ++f) {
    const QmFaceTessData& face = *tess.GetFaceTessData(f);
    if (face.m_aSizesTriangulated.GetCount() == 0) continue;
    for (uint32_t t = 0; t < face.m_aSizesTriangulated[0]; ++t)
      out[f].push_back(tess.m_aTriangulatedIndexes[face.m_uiStartTriangulated + t * stride + pointSlot] / 3);
  }
  return out;
}

TEST(TessellationUpdater, QueuedTrianglesFollowTheirFacesOwnAndLaterFacesMove) {
  struct Case {
    const char* name;
    uint16_t kind;
    uint32_t stride;
    uint32_t pointSlot;  // index of corner 0's point within a triangle
  };
  const Case cases[] = {{"normal per vertex", TriangleIndices::kTriangle, 6, 1},
                        {"normal per triangle", TriangleIndices::kTriangleOneNormal, 4, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Qm3DTessData tess;
    Build(tess, {2, 1, 3, -1}, c.kind);  // triangles 0-1, 2, 3-5; face 3 empty
    TessellationUpdater updater(&tess);
    updater.AddTriangles(1, {Numbered(10), Numbered(11)});
    updater.AddTriangles(0, {Numbered(20)});
    updater.AddTriangles(1, {Numbered(12)});
    EXPECT_EQ(updater.QueuedTriangles(), 4u);
    ASSERT_EQ(updater.Commit(), 0);
    EXPECT_EQ(updater.QueuedTriangles(), 0u);
    const std::vector<std::vector<uint32_t>> expected = {{0, 1, 20}, {2, 10, 11, 12}, {3, 4, 5}, {}};
    EXPECT_EQ(Read(tess, c.stride, c.pointSlot), expected);
    EXPECT_EQ(tess.m_aTriangulatedIndexes.GetCount(), 10 * c.stride);
    // Contiguous in face order.
    EXPECT_EQ(tess.GetFaceTessData(0)->m_uiStartTriangulated, 0u);
    EXPECT_EQ(tess.GetFaceTessData(1)->m_uiStartTriangulated, 3 * c.stride);
    EXPECT_EQ(tess.GetFaceTessData(2)->m_uiStartTriangulated, 7 * c.stride);
    // A second commit with nothing queued changes nothing.
    ASSERT_EQ(updater.Commit(), 0);
    EXPECT_EQ(Read(tess, c.stride, c.pointSlot), expected);
  }
}

// A first face left empty (a face whose meshing failed) neither takes
// triangles nor decides the kind: the later faces still gain theirs. It
// once made every commit fail, so that a body lost the mesh of every face
// when its first face failed.
TEST(TessellationUpdater, AnEmptyFirstRecordLeavesTheOthersToGain) {
  for (const bool queued : {true, false}) {
    SCOPED_TRACE(queued ? "one triangle queued" : "nothing queued");
    Qm3DTessData tess;
    Build(tess, {-1, 2, 1});  // face 0 empty; triangles 0-1, 2
    TessellationUpdater updater(&tess);
    if (queued) updater.AddTriangles(1, {Numbered(7)});
    ASSERT_EQ(updater.Commit(), 0);
    const std::vector<std::vector<uint32_t>> expected =
        queued ? std::vector<std::vector<uint32_t>>{{}, {0, 1, 7}, {2}} : std::vector<std::vector<uint32_t>>{{}, {0, 1}, {2}};
    EXPECT_EQ(Read(tess, 6, 1), expected);
    EXPECT_EQ(tess.GetFaceTessData(0)->m_aSizesTriangulated.GetCount(), 0u);
  }
}

TEST(TessellationUpdater, ABadLayoutFailsAndChangesNothing) {
  struct Case {
    const char* name;
    std::vector<int> counts;
    uint32_t face;        // where a triangle is queued
    int32_t status;
  };
  const Case cases[] = {
      {"no record holds triangles", {-1, -1}, 1, 20},
      {"face beyond the records", {2, 1}, 2, -1},
      {"face without triangle counts", {2, -1}, 1, 20},
      {"nothing queued", {2, 1}, 0xFFFFFFFFu, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Qm3DTessData tess;
    Build(tess, c.counts);
    const QmTArray<unsigned int> before = tess.m_aTriangulatedIndexes;
    const std::vector<std::vector<uint32_t>> read = Read(tess, 6, 1);
    TessellationUpdater updater(&tess);
    if (c.face != 0xFFFFFFFFu) updater.AddTriangles(c.face, {Numbered(9)});
    EXPECT_EQ(updater.Commit(), c.status);
    EXPECT_EQ(Read(tess, 6, 1), read);
    ASSERT_EQ(tess.m_aTriangulatedIndexes.GetCount(), before.GetCount());
    for (uint32_t i = 0; i < before.GetCount(); ++i) EXPECT_EQ(tess.m_aTriangulatedIndexes[i], before[i]);
  }
}

TEST(TessellationUpdater, AFaceRangePastTheIndicesFailsBeforeAnythingMoves) {
  Qm3DTessData tess;
  Build(tess, {1, 1});
  tess.GetFaceTessData(1)->m_aSizesTriangulated[0] = 5;  // claims more than the array holds
  TessellationUpdater updater(&tess);
  updater.AddTriangles(0, {Numbered(9)});
  EXPECT_EQ(updater.Commit(), 20);
  EXPECT_EQ(tess.m_aTriangulatedIndexes.GetCount(), 12u);
  EXPECT_EQ(tess.GetFaceTessData(0)->m_aSizesTriangulated[0], 1u);
  EXPECT_EQ(updater.QueuedTriangles(), 1u);
  // Without tessellation or records there is nothing to do.
  TessellationUpdater none(nullptr);
  none.AddTriangles(0, {Numbered(1)});
  EXPECT_EQ(none.Commit(), 0);
  Qm3DTessData empty;
  TessellationUpdater noRecords(&empty);
  EXPECT_EQ(noRecords.Commit(), 0);
}

}  // namespace

namespace {

// A new triangle of the face, named by n.
TriangleIndices New(uint32_t face, uint32_t n) {
  TriangleIndices t = Numbered(n);
  t.SetFaceAndTriangle(face, TriangleIndices::kNone);
  return t;
}

// A triangle of the tessellation by its face and number.
TriangleIndices Old(uint32_t face, uint32_t triangle) {
  TriangleIndices t = Numbered(0);
  t.SetFaceAndTriangle(face, triangle);
  return t;
}

// Five faces of 2, 1, 3, 4 and 2 triangles (numbers 0 to 11).
TEST(TessellationUpdater, UpdateReplacesTheLowestRemovedFirstAndAppendsTheRest) {
  Qm3DTessData tess;
  Build(tess, {2, 1, 3, 4, 2});
  TessellationUpdater updater(&tess);
  // Face 3 (triangles 6 to 9) loses its triangles 3 and 1 and gains five;
  // face 0 gains one without losing any.
  ASSERT_EQ(updater.Update({Old(3, 3), Old(3, 1)},
                           {New(3, 20), New(3, 21), New(0, 30), New(3, 22), New(3, 23), New(3, 24)}),
            0);
  const std::vector<std::vector<uint32_t>> expected = {
      {0, 1, 30}, {2}, {3, 4, 5}, {6, 20, 8, 21, 22, 23, 24}, {10, 11}};
  EXPECT_EQ(Read(tess, 6, 1), expected);
  EXPECT_EQ(tess.m_aTriangulatedIndexes.GetCount(), (12u + 4u) * 6u);
  EXPECT_EQ(tess.GetFaceTessData(4)->m_uiStartTriangulated, (3u + 1u + 3u + 7u) * 6u);
  EXPECT_EQ(updater.QueuedTriangles(), 0u);
}

// Bad changes fail with a status and change nothing.
TEST(TessellationUpdater, UpdateRefusesInconsistentChanges) {
  struct Case {
    const char* name;
    std::vector<TriangleIndices> removed, added;
    int32_t status;
  };
  TriangleIndices indexed = New(1, 40);
  indexed.SetFaceAndTriangle(1, 0);
  const Case cases[] = {
      {"nothing", {}, {}, 0},
      {"removed without added", {Old(1, 0)}, {}, 20},
      {"more removed than added", {Old(1, 0), Old(1, 1)}, {New(1, 40)}, 20},
      {"removed from a face that gains none", {Old(0, 0)}, {New(1, 40)}, 20},
      {"removed triangle past its face", {Old(0, 2)}, {New(0, 40)}, 20},
      {"removed triangle without index", {New(0, 41)}, {New(0, 40)}, 20},
      {"added triangle with an index", {}, {indexed}, 20},
      {"face beyond the records", {}, {New(3, 40)}, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Qm3DTessData tess;
    Build(tess, {2, 2, 1});
    const QmTArray<unsigned int> before = tess.m_aTriangulatedIndexes;
    TessellationUpdater updater(&tess);
    EXPECT_EQ(updater.Update(c.removed, c.added), c.status);
    ASSERT_EQ(tess.m_aTriangulatedIndexes.GetCount(), before.GetCount());
    for (uint32_t i = 0; i < before.GetCount(); ++i) ASSERT_EQ(tess.m_aTriangulatedIndexes[i], before[i]);
    EXPECT_EQ(tess.GetFaceTessData(0)->m_aSizesTriangulated[0], 2u);
  }
  // Faces of two kinds.
  Qm3DTessData mixed;
  Build(mixed, {1, 1});
  mixed.GetFaceTessData(1)->m_usUsedEntitiesFlag = TriangleIndices::kTriangleOneNormal;
  TessellationUpdater updater(&mixed);
  EXPECT_EQ(updater.Update({}, {New(0, 40)}), 20);
  // A first face of another kind.
  Qm3DTessData fans;
  Build(fans, {1});
  fans.GetFaceTessData(0)->m_usUsedEntitiesFlag = 4;
  TessellationUpdater onFans(&fans);
  EXPECT_EQ(onFans.Update({}, {New(0, 40)}), -1);
}

}  // namespace
