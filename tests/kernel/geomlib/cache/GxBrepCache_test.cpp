/*
 * Builds small B-reps, obtains their cache entries through the global cache and compares the boxes
 * in the vertex, edge and face trees with boxes computed directly from the geometry. The helpers
 * turn a tree into a map from payload to box, which the comparison then looks up for each vertex,
 * curve and owned surface. Further tests follow an entry through sharing of geometry, change
 * notices and deletion of its B-rep, and try objects that are no B-rep. The objects are allocated
 * in a context and deleted before it goes out of scope.
 */
#include "geomlib/cache/GxBrepCache.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "../topology/GxTestBreps.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/cache/GxCache.h"
#include "geomlib/cache/GxGlobalCache.h"
#include "geomlib/cache/GxTree.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/curves/GxLine.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxVertex.h"

namespace {

using gxtest::ContextPtr;

// The boxes of a tree's items by payload.
std::map<const void*, GxExtent3d> Items(GxTree* tree) {
  std::map<const void*, GxExtent3d> out;
  GxTA<GxTreeItem*> items;
  EXPECT_EQ(tree->GetAllItems(items), kGxSuccess);
  for (uint32_t i = 0; i < items.GetCount(); ++i) out[items[i]->m_pPayload] = items[i]->m_oBox;
  // Two items with the same payload would fall together in the map, so equal sizes prove that each
  // payload was entered once.
  EXPECT_EQ(out.size(), items.GetCount());
  return out;
}

void ExpectBox(const GxExtent3d& got, GxExtent3d want, double tolerance) {
  // The expected box is a copy, so enlarging it leaves the caller's box as it was.
  want.Enlarge(tolerance);
  EXPECT_NEAR(got.m_oMin.x, want.m_oMin.x, 1e-12);
  EXPECT_NEAR(got.m_oMin.y, want.m_oMin.y, 1e-12);
  EXPECT_NEAR(got.m_oMin.z, want.m_oMin.z, 1e-12);
  EXPECT_NEAR(got.m_oMax.x, want.m_oMax.x, 1e-12);
  EXPECT_NEAR(got.m_oMax.y, want.m_oMax.y, 1e-12);
  EXPECT_NEAR(got.m_oMax.z, want.m_oMax.z, 1e-12);
}

// Every item's box is the box of its geometry computed directly, grown by
// its entity's tolerance, and every owned piece of geometry is there.
void ExpectCacheMatches(const GxBrep& brep, GxBrepCache& cache) {
  const auto vertexItems = Items(cache.GetVertexTree());
  GxTA<GxVertex*> vertices;
  brep.GetVertexList()->GetChildrenAs(vertices);
  EXPECT_EQ(vertexItems.size(), vertices.GetCount());
  for (uint32_t i = 0; i < vertices.GetCount(); ++i) {
    // Vertex items carry the vertex itself as payload, whereas edge items carry the curve and face
    // items the surface.
    ASSERT_EQ(vertexItems.count(vertices[i]), 1u);
    GxExtent3d box;
    box.Add(vertices[i]->GetPoint());
    ExpectBox(vertexItems.at(vertices[i]), box, vertices[i]->GetTolerance());
  }
  const auto edgeItems = Items(cache.GetEdgeTree());
  GxTA<GxCurve*> curves;
  brep.GetCurves(curves);
  EXPECT_EQ(edgeItems.size(), curves.GetCount());
  for (uint32_t i = 0; i < curves.GetCount(); ++i) {
    ASSERT_EQ(edgeItems.count(curves[i]), 1u);
    // The interval and the tolerance come from the curve's owner and not from an edge that uses
    // it: a curve shared by several edges has one item, and its box must match what the owner
    // covers.
    const auto* owner = static_cast<const GxEdge*>(GxGetGeometryOwner(curves[i]));
    GxExtent3d box;
    ASSERT_EQ(curves[i]->ComputeBoundingVolume(owner->GetInterval(), &box, nullptr), kGxSuccess);
    ExpectBox(edgeItems.at(curves[i]), box, owner->GetTolerance());
  }
  const auto faceItems = Items(cache.GetFaceTree());
  GxTA<GxFace*> faces;
  brep.GetFaceList()->GetChildrenAs(faces);
  uint32_t owned = 0;
  for (uint32_t i = 0; i < faces.GetCount(); ++i) {
    // A surface owned by something other than this face is skipped here; the final count makes up
    // for it with one item for each compound face.
    if (GxGetGeometryOwner(faces[i]->GetSurface()) != faces[i]) continue;
    ++owned;
    ASSERT_EQ(faceItems.count(faces[i]->GetSurface()), 1u);
    GxExtent3d box;
    ASSERT_EQ(faces[i]->GetBoundingBox(&box), kGxSuccess);
    ExpectBox(faceItems.at(faces[i]->GetSurface()), box, faces[i]->GetTolerance());
  }
  EXPECT_EQ(faceItems.size(), owned + brep.GetCFaceList()->GetChildCount());
}

TEST(GxBrepCache, TheTreesHoldTheBoxesADirectComputationGives) {
  ContextPtr context = gxtest::MakeContext();
  gxtest::BuiltBrep built = gxtest::BuildBlock(context.get(), 2, 3, 4);
  ASSERT_EQ(built.status, kGxSuccess);
  GxObject* entry = GxGlobalCache::GetOrCreate(kGxCacheKindBrep, built.brep);
  ASSERT_NE(entry, nullptr);
  // The kind of the entry is checked first because the static_cast below would not notice a wrong
  // one.
  ASSERT_TRUE(entry->IsKindOf(kGxClassBrepCache));
  auto* cache = static_cast<GxBrepCache*>(entry);
  EXPECT_EQ(cache->GetBrep(), built.brep);
  ExpectCacheMatches(*built.brep, *cache);
  EXPECT_EQ(Items(cache->GetVertexTree()).size(), 8u);
  EXPECT_EQ(Items(cache->GetEdgeTree()).size(), 12u);
  EXPECT_EQ(Items(cache->GetFaceTree()).size(), 6u);
  // The root box doubles the box widened by 100 tolerances, about its
  // centre: an edge of 2 (L + 200 t).
  const double t = built.brep->GetTolerance();
  // With t the tolerance, the x side of 2 grows by 100 t at both ends to 2 + 200 t and is then
  // doubled. Doubling about the centre leaves the middle in place, so in y, where the block spans
  // 0 to 3, the two bounds still add up to 3.
  const GxExtent3d& root = cache->GetVertexTree()->GetRoot()->m_oBox;
  EXPECT_NEAR(root.m_oMax.x - root.m_oMin.x, 2 * (2 + 200 * t), 1e-12);
  EXPECT_NEAR(root.m_oMax.z - root.m_oMin.z, 2 * (4 + 200 * t), 1e-12);
  EXPECT_NEAR(root.m_oMin.y + root.m_oMax.y, 3.0, 1e-12);
  // Asked again, the same entry.
  EXPECT_EQ(GxGlobalCache::GetOrCreate(kGxCacheKindBrep, built.brep), entry);
  // Deleting the B-rep must also take its entry out of the cache, which would otherwise keep an
  // entry for a dead object.
  delete built.brep;
  EXPECT_EQ(context->GetGlobalCache()->GetCache(kGxCacheKindBrep)->GetCount(), 0u);
}

TEST(GxBrepCache, GeometrySharedThroughACompoundIsEnteredOnce) {
  ContextPtr context = gxtest::MakeContext();
  // Two unit squares side by side, joined along the edge from point 1 to point 4. That makes seven
  // edges, two of which lie on y = 0.
  const std::vector<GxVector3d> p = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {0, 1, 0}};
  const std::vector<gxtest::PolyFace> faces = {{{{0, 1, 4, 5}}}, {{{1, 2, 3, 4}}}};
  gxtest::BuiltBrep built = gxtest::BuildPolyhedron(context.get(), p, faces, false, true);
  ASSERT_EQ(built.status, kGxSuccess);
  // The two edges along y = 0 become pieces of one curve, as a split
  // leaves them.
  GxTA<GxEdge*> edges;
  built.brep->GetEdgeList()->GetChildrenAs(edges);
  GxEdge* first = nullptr;
  GxEdge* second = nullptr;
  for (uint32_t i = 0; i < edges.GetCount(); ++i) {
    GxVector3d a, b;
    edges[i]->GetCurve()->EvaluatePoint(edges[i]->GetInterval().m_dMin, &a);
    edges[i]->GetCurve()->EvaluatePoint(edges[i]->GetInterval().m_dMax, &b);
    // Both ends must lie on y = 0, which holds for the edges 0-1 and 1-2 only; they fill first and
    // then second.
    if (a.y != 0 || b.y != 0) continue;
    (first == nullptr ? first : second) = edges[i];
  }
  ASSERT_NE(second, nullptr);
  // Copied before the curve is exchanged, because the new interval is derived from the old one.
  const GxExtent1d kept = second->GetInterval();
  GxLine* line = static_cast<GxLine*>(first->GetCurve());
  // The old line is deleted while the edge still leads to it; after SetCurve this test would have
  // no pointer left to it.
  delete second->GetCurve();
  second->SetCurve(line);
  // The second piece runs over [1, 2] of the first one's line.
  second->SetInterval(GxExtent1d{kept.m_dMin + 1.0, kept.m_dMax + 1.0});
  // Keeping compounds is switched on before the split is announced, and the notice is then
  // expected to leave one compound edge over the two pieces.
  built.brep->SetKeepCEntities(1);
  built.brep->Notify(kGxEventSplit, first, second);
  ASSERT_EQ(built.brep->GetCEdgeList()->GetChildCount(), 1u);
  auto* cache = static_cast<GxBrepCache*>(GxGlobalCache::GetOrCreate(kGxCacheKindBrep, built.brep));
  ASSERT_NE(cache, nullptr);
  // Seven edges, two of them on the shared curve: six items; the two faces
  // share one surface through their compound: one item.
  EXPECT_EQ(Items(cache->GetEdgeTree()).size(), 6u);
  EXPECT_EQ(Items(cache->GetFaceTree()).size(), 1u);
  ExpectCacheMatches(*built.brep, *cache);
  delete built.brep;
}

TEST(GxBrepCache, AChangedBrepDropsItsEntryAndTheNextOneSeesTheChange) {
  ContextPtr context = gxtest::MakeContext();
  gxtest::BuiltBrep built = gxtest::BuildBlock(context.get(), 1, 1, 1);
  ASSERT_EQ(built.status, kGxSuccess);
  GxBrep* brep = built.brep;
  ASSERT_NE(GxGlobalCache::GetOrCreate(kGxCacheKindBrep, brep), nullptr);
  brep->Notify(kGxEventAboutToChange, brep, nullptr);
  // Find only looks an entry up, so it shows the drop; GetOrCreate would make a new entry and hide
  // it.
  EXPECT_EQ(GxGlobalCache::Find(kGxCacheKindBrep, brep), nullptr);
  // A member whose geometry changed: the entry is made again at once from
  // the moved vertex.
  ASSERT_NE(GxGlobalCache::GetOrCreate(kGxCacheKindBrep, brep), nullptr);
  GxTA<GxVertex*> vertices;
  brep->GetVertexList()->GetChildrenAs(vertices);
  // The point is moved before the notice goes out, because the entry is made again during Notify
  // and has to read the new position.
  vertices[0]->SetPoint(GxVector3d{-0.5, 0, 0});
  brep->Notify(kGxEventMemberChanged, vertices[0], nullptr);
  // The entry is looked up afresh, since the one created before the notice has been replaced.
  auto* cache = static_cast<GxBrepCache*>(GxGlobalCache::Find(kGxCacheKindBrep, brep));
  ASSERT_NE(cache, nullptr);
  EXPECT_NEAR(Items(cache->GetVertexTree()).at(vertices[0]).m_oMin.x, -0.5 - vertices[0]->GetTolerance(), 1e-12);
  // A member that indexes nothing (a region) leaves the entry as it is.
  brep->Notify(kGxEventMemberChanged, brep->GetInfiniteRegion(), nullptr);
  // The same address as before shows that the entry was kept and not rebuilt.
  EXPECT_EQ(GxGlobalCache::Find(kGxCacheKindBrep, brep), cache);
  delete brep;
}

TEST(GxBrepCache, ObjectsThatAreNoBrepGetNoEntry) {
  ContextPtr context = gxtest::MakeContext();
  GxLine* line = new (context.get()) GxLine(GxVector3d{0, 0, 0}, GxVector3d{1, 0, 0}, 3, false);
  GxOwningTopology* list = new (context.get()) GxOwningTopology();
  EXPECT_EQ(GxGlobalCache::GetOrCreate(kGxCacheKindBrep, nullptr), nullptr);
  EXPECT_EQ(GxGlobalCache::GetOrCreate(kGxCacheKindBrep, line), nullptr);
  EXPECT_EQ(GxGlobalCache::GetOrCreate(kGxCacheKindBrep, list), nullptr);
  // The three refusals must not leave an entry behind either.
  EXPECT_EQ(context->GetGlobalCache()->GetCache(kGxCacheKindBrep)->GetCount(), 0u);
  // Made directly on a line, past the global cache: the object exists but has no B-rep, its build
  // is refused and no tree appears.
  GxBrepCache alone(line);
  EXPECT_EQ(alone.GetBrep(), nullptr);
  EXPECT_EQ(alone.Build(), kGxBadArgument);
  EXPECT_EQ(alone.GetVertexTree(), nullptr);
  // An empty B-rep indexes nothing but has its trees.
  GxBrep* empty = new (context.get()) GxBrep();
  auto* cache = static_cast<GxBrepCache*>(GxGlobalCache::GetOrCreate(kGxCacheKindBrep, empty));
  ASSERT_NE(cache, nullptr);
  // Items calls straight through the tree pointer, so this needs a tree that exists but is empty.
  EXPECT_EQ(Items(cache->GetFaceTree()).size(), 0u);
  delete empty;
  delete list;
  delete line;
}

}  // namespace
