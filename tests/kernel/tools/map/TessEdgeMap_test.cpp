// The segment map of a tessellation's wires: segments as unordered point
// pairs with their wire's id, renumbering after merged points, the wires of
// the sample bodies' meshes against a plain list of their segments.
#include "tools/map/TessEdgeMap.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "core/QmCstPtr.h"
#include "kernel/serialization/StartedKernelTest.h"
#include "representation/QmBrepModel.h"
#include "representation/QmTessellationRequest.h"
#include "QmSampleBodies.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/TriangleIndices.h"
#include "tools/map/FaceEdgeIndex.h"
#include "tools/map/TriangleAspectRatio.h"

namespace {

using QmKernelTools::Map::TessEdgeMap;
// As an input id it asks the map to assign one. As an output it means that no id belongs to the
// wire or segment.
constexpr uint32_t kNoId = TessEdgeMap::kNoId;

QmTArray<uint32_t> Array(std::initializer_list<uint32_t> values) {
  QmTArray<uint32_t> out;
  for (uint32_t v : values) out.Append(v);
  return out;
}

// The two pointers select the iterator range constructor, so this is a copy that EXPECT_EQ can
// compare and print.
std::vector<uint32_t> Vector(const QmTArray<uint32_t>& a) { return {a.GetData(), a.GetData() + a.GetCount()}; }

using Segments = std::vector<std::tuple<uint32_t, uint32_t, uint32_t>>;
// The order of the visit is kept, so each comparison with an expected list also checks the order
// of listing.
Segments Listed(const TessEdgeMap& map) {
  Segments out;
  map.ForEachSegment([&](uint32_t p, uint32_t q, uint32_t id) { out.emplace_back(p, q, id); });
  return out;
}

// One face record whose wires have the given point counts, over the wire
// index entries given.
QmCstPtr<Qm3DTessData> Wires(std::vector<uint32_t> sizes, std::vector<uint32_t> entries) {
  // The sizes are not checked against the number of entries, which lets a case describe a wire
  // that runs past the index array.
  QmCstPtr<Qm3DTessData> tess(new Qm3DTessData);
  QmFaceTessData* record = tess->SetNumberOfFaces(1);
  for (uint32_t s : sizes) record->m_aSizesWire.Append(s);
  for (uint32_t e : entries) tess->m_aWireIndexes.Append(e);
  return tess;
}

TEST(TessEdgeMapTest, SegmentsAreUnorderedPairsWithTheFirstId) {
  TessEdgeMap map;
  uint32_t id = kNoId;
  ASSERT_EQ(map.AddSegment(15, 6, &id), 0);
  EXPECT_EQ(id, 0u);
  id = kNoId;
  // The reversed pair meets the record made above, so its id 0 comes back instead of a new id 1.
  map.AddSegment(6, 15, &id);
  EXPECT_EQ(id, 0u);
  id = 7;  // a caller's id stays with the caller; the record keeps its own
  map.AddSegment(6, 15, &id);
  EXPECT_EQ(id, 7u);
  EXPECT_EQ(Listed(map), (Segments{{6, 15, 0}}));
  EXPECT_TRUE(map.FindSegment(15, 6, &id));
  EXPECT_EQ(id, 0u);
  EXPECT_FALSE(map.FindSegment(6, 9, &id));
  // A failed search overwrites the 0 left by the search before it.
  EXPECT_EQ(id, kNoId);
  // A segment of a point with itself, and the owner's last id.
  map.SetLastId(10);
  // New ids continue after the last one set: 10 gives 11.
  id = kNoId;
  map.AddSegment(9, 9, &id);
  EXPECT_EQ(id, 11u);
  // Neither call changes the 4, so both segments carry it. In the listing they share the lower
  // point 3 and keep the order in which they were added.
  id = 4;
  map.AddSegment(6, 3, &id);
  map.AddSegment(3, 9, &id);
  EXPECT_EQ(Listed(map), (Segments{{3, 6, 4}, {3, 9, 4}, {6, 15, 0}, {9, 9, 11}}));
}

TEST(TessEdgeMapTest, RenumberMergesSegmentsKeepingTheFirstId) {
  TessEdgeMap map;
  uint32_t id = 4;
  map.AddSegment(3, 9, &id);
  id = 9;
  map.AddSegment(6, 9, &id);
  id = 2;
  map.AddSegment(3, 6, &id);  // both points merge into point 1
  // Segments hold coordinate offsets, three per point, while the table is indexed by point:
  // offsets 3, 6 and 9 are points 1, 2 and 3. Point 2 becomes 1, so 6-9 turns into 3-9, which
  // already exists with id 4, and id 9 is dropped. 3-6 collapses to 3-3 and stays as a segment
  // with id 2.
  ASSERT_EQ(map.Renumber(Array({0, 1, 1, 3})), 0);
  EXPECT_EQ(Listed(map), (Segments{{3, 9, 4}, {3, 3, 2}}));
  // A point past the table: refused, nothing changed.
  EXPECT_EQ(map.Renumber(Array({0, 1})), -1);
  EXPECT_EQ(Listed(map), (Segments{{3, 9, 4}, {3, 3, 2}}));
}

TEST(TessEdgeMapTest, RecordsComeFromBlocks) {
  TessEdgeMap map;
  // Neighbouring segments share a point but no pair repeats, so every call makes a record and the
  // ids run 0, 1, 2 and on.
  for (uint32_t k = 0; k < 2500; ++k) {
    uint32_t id = kNoId;
    map.AddSegment(3 * k, 3 * k + 3, &id);
    ASSERT_EQ(id, k);
  }
  EXPECT_EQ(map.GetNumberOfBlocks(), 3u);
  EXPECT_EQ(Listed(map).size(), 2500u);
  uint32_t id = kNoId;
  EXPECT_TRUE(map.FindSegment(3 * 1700 + 3, 3 * 1700, &id));
  EXPECT_EQ(id, 1700u);
}

TEST(TessEdgeMapTest, ReservedRecordsComeFromOneBlockAndListByLowerPoint) {
  TessEdgeMap map;
  // Reserving before the first segment is what keeps the count at one block; the same 2500 records
  // take three without it.
  map.Reserve(2500);
  // Lower points added in descending order, two segments each: the listing
  // is still by lower point, then in the order added.
  for (uint32_t k = 1250; k-- > 0;) {
    // The higher point comes first here, yet the segment must be filed under 3 * k like the next
    // one.
    uint32_t id = kNoId;
    map.AddSegment(3 * k + 6, 3 * k, &id);
    id = kNoId;
    map.AddSegment(3 * k, 3 * k + 3, &id);
  }
  EXPECT_EQ(map.GetNumberOfBlocks(), 1u);
  const Segments listed = Listed(map);
  ASSERT_EQ(listed.size(), 2500u);
  for (uint32_t k = 0; k < 1250; ++k) {
    // Point k is reached after 1249 - k others, each of which used two ids. So k = 1249 has ids 0
    // and 1, and k = 0 has 2498 and 2499.
    EXPECT_EQ(listed[2 * k], std::make_tuple(3 * k, 3 * k + 6, 2 * (1249 - k))) << k;
    EXPECT_EQ(listed[2 * k + 1], std::make_tuple(3 * k, 3 * k + 3, 2 * (1249 - k) + 1)) << k;
  }
  uint32_t id = kNoId;
  // Offsets 3750 and 3753 both occur in the map, but only as higher ends, so no segment is listed
  // under 3750.
  EXPECT_FALSE(map.FindSegment(3 * 1250, 3 * 1250 + 3, &id));
  EXPECT_EQ(id, kNoId);
}

TEST(TessEdgeMapTest, FaceWires) {
  struct Case {
    const char* what;
    std::vector<uint32_t> sizes, entries;
    std::vector<uint32_t> wireIds;  // none when empty and !withIds
    bool withIds;
    int32_t status;
    Segments segments;
    std::vector<uint32_t> out;
    uint32_t counter;
  };
  // Without an id list the counter supplies the ids and rises by one for each wire accepted, a
  // wire of one point included. A closed wire repeats its first entry itself: 0, 3, 6, 0 ends with
  // the pair 6-0, listed as 0-6. When a later wire fails, the segments, output ids and count of
  // the wires before it remain.
  const Case cases[] = {
      {"a wire of one point adds nothing", {1, 3}, {0, 3, 6, 9}, {}, false, 0, {{3, 6, 0}, {6, 9, 0}}, {kNoId, 0}, 2},
      {"no closing segment", {4}, {0, 3, 6, 0}, {}, false, 0, {{0, 3, 0}, {0, 6, 0}, {3, 6, 0}}, {0}, 1},
      {"ids of length 2 for three wires",
       {2, 2, 2},
       {0, 3, 3, 6, 6, 9},
       {5, 8},
       true,
       0,
       {{0, 3, 5}, {3, 6, 8}},
       {5, 8},
       1},
      {"a wire past the index array", {2, 3}, {0, 3, 6}, {}, false, -1, {{0, 3, 0}}, {0}, 1},
      {"an empty id list", {2}, {0, 3}, {}, true, -1, {}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QmCstPtr<Qm3DTessData> tess = Wires(c.sizes, c.entries);
    QmTArray<uint32_t> ids;
    for (uint32_t v : c.wireIds) ids.Append(v);
    QmTArray<uint32_t> out;
    uint32_t counter = 0;
    TessEdgeMap map;
    // An empty list is still passed as a list, because it must fail where a null pointer makes the
    // counter supply the ids.
    EXPECT_EQ(map.AddFaceWires(*tess, 0, &counter, c.withIds ? &ids : nullptr, &out), c.status);
    EXPECT_EQ(Listed(map), c.segments);
    EXPECT_EQ(Vector(out), c.out);
    EXPECT_EQ(counter, c.counter);
  }
  TessEdgeMap map;
  uint32_t counter = 0;
  EXPECT_EQ(map.AddFaceWires(*Wires({}, {}), 1, &counter, nullptr, nullptr), -1);  // no such face
  // The second wire needs three entries and only one is left; Build passes the failure on.
  EXPECT_EQ(map.Build(*Wires({2, 3}, {0, 3, 6}), nullptr, nullptr), -1);
}

// The sample bodies' meshes with the wire ids of their face and edge index:
// the map holds exactly the segments of consecutive wire entries, each with
// the position of its co-edge's edge (the first wire met for a shared one).
class TessEdgeMapMeshTest : public prctest::StartedKernelTest {};

TEST_F(TessEdgeMapMeshTest, SampleMeshesAgainstTheirWireSegments) {
  for (QmBrepData* (*make)() : {CreateSampleUnitCube, CreateSampleCylinder, CreateSampleSphere, CreateSampleTorus,
                                 CreateSampleFaceWithHole, CreateSampleNonManifoldBody, CreateSampleTrimmedPatch}) {
    QmCstPtr<QmBrepModel> model(new QmBrepModel);
    model->SetBrepData(make());
    QmTessellationRequest request;
    QmCstPtr<Qm3DTessData> mesh(new Qm3DTessData);
    const uint32_t meshed = model->TessellateBody(request, mesh.Get());
    ASSERT_TRUE(meshed == 0 || meshed == kQmTessRequestUnmet) << meshed;
    QmCstPtr<QmKernelTools::Map::FaceEdgeIndex> index(new QmKernelTools::Map::FaceEdgeIndex);
    ASSERT_EQ(index->Build(model->GetBrepData(), mesh.Get()), 0);
    const QmTArray<uint32_t>& wireIds = index->m_aCoEdgeEdgePositions;

    std::map<std::pair<uint32_t, uint32_t>, uint32_t> expected;
    std::vector<uint32_t> expectedOut;
    // The wire number runs on across faces, since the id list has one entry per wire of the whole
    // mesh.
    uint32_t wire = 0;
    for (uint32_t f = 0; f < mesh->GetNumberOfFaces(); ++f) {
      const QmFaceTessData& record = *mesh->GetFaceTessData(f);
      uint32_t at = record.m_uiStartWire;
      for (uint32_t w = 0; w < record.m_aSizesWire.GetCount(); ++w, ++wire) {
        // The point count is taken from the low 14 bits only; higher bits left in would push the
        // walk past the wire's end.
        const uint32_t count = record.m_aSizesWire[w] & 0x3FFFu;
        for (uint32_t k = at + 1; k < at + count; ++k) {
          const uint32_t a = mesh->m_aWireIndexes[k - 1], b = mesh->m_aWireIndexes[k];
          // emplace leaves an existing key alone, so a segment shared by two wires keeps the id of
          // the first, the rule the map follows too.
          expected.emplace(std::minmax(a, b), wireIds[wire]);
        }
        expectedOut.push_back(wireIds[wire]);
        at += count;
      }
    }
    ASSERT_EQ(wire, wireIds.GetCount());
    // Two empty lists would compare equal and prove nothing.
    ASSERT_GT(expected.size(), 0u);
    TessEdgeMap map;
    QmTArray<uint32_t> out;
    ASSERT_EQ(map.Build(*mesh, &wireIds, &out), 0);
    EXPECT_EQ(Vector(out), expectedOut);
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> listed;
    // A segment listed twice fails here, before the std::map could absorb the repeat.
    map.ForEachSegment([&](uint32_t p, uint32_t q, uint32_t id) { EXPECT_TRUE(listed.emplace(std::make_pair(p, q), id).second); });
    EXPECT_EQ(listed, expected);
    for (const auto& [segment, id] : expected) {
      uint32_t found = kNoId;
      // Asking with the higher point first checks that the search ignores the order of the points.
      EXPECT_TRUE(map.FindSegment(segment.second, segment.first, &found));
      EXPECT_EQ(found, id);
    }
  }
}

TEST(TessEdgeMapTest, TriangleAspectRatio) {
  QmCstPtr<Qm3DTessData> tess(new Qm3DTessData);
  for (float v : {0.f, 0.f, 0.f, 3.f, 0.f, 0.f, 3.f, 4.f, 0.f}) tess->GetCoordinatesForWrite().Append(v);
  QmKernel::Tessellation::TriangleOnTessData triangle(tess.Get());
  triangle.SetPointIndices(0, 3, 6);
  // The sides are 3, 4 and 5 long, and 0.6 is the shortest over the longest.
  EXPECT_DOUBLE_EQ(QmKernelTools::Map::TriangleAspectRatio(triangle), 0.6);
  // All sides are zero here, and the result must be 0 and not the NaN of 0 / 0.
  triangle.SetPointIndices(3, 3, 3);
  EXPECT_EQ(QmKernelTools::Map::TriangleAspectRatio(triangle), 0.0);
  // The nine floats end at index 8, so offset 9 has no point behind it.
  triangle.SetPointIndices(0, 3, 9);  // past the coordinates
  EXPECT_EQ(QmKernelTools::Map::TriangleAspectRatio(triangle), 0.0);
}

}  // namespace
