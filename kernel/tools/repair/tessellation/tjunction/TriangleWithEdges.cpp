/*
 * Adds to an index triangle three edge records, each with a free flag and a pointer back to its
 * owner. Construction and copying make the owner pointers name the object the edges sit in;
 * callers then set flags and keep pointers to the edges, which hold only while the triangle stays
 * at its address. Split leaves the triangle itself unchanged and hands back two new ones.
 */
#include "tools/repair/tessellation/tjunction/TriangleWithEdges.h"

#include <algorithm>

#include "qmkgeom/QmKGeomTrace.h"

namespace QmKernelTools::Repair::Tessellation {

using QmKernel::Tessellation::TriangleIndices;

namespace {

constexpr char16_t kSource[] = u"tools/repair/tessellation/tjunction/triangle_with_edges";

}  // namespace

TriangleWithEdges::TriangleWithEdges(const TriangleIndices& triangle) : TriangleIndices(triangle) { BuildEdges(); }

TriangleWithEdges::TriangleWithEdges(uint32_t face, uint32_t triangle, uint32_t p0, uint32_t p1, uint32_t p2)
    : TriangleIndices(face, triangle, p0, p1, p2) {
  BuildEdges();
}

// The owner pointer is rebound after the copy, otherwise an edge in a list node would lead back to
// the source, which may be gone.
TriangleWithEdges::TriangleWithEdges(const TriangleWithEdges& other) : TriangleIndices(other) {
  for (uint32_t k = 0; k < 3; ++k) {
    m_aEdges[k] = other.m_aEdges[k];
    m_aEdges[k].m_pOwner = this;
  }
}

TriangleWithEdges& TriangleWithEdges::operator=(const TriangleWithEdges& other) {
  if (this == &other) return *this;
  TriangleIndices::operator=(other);
  for (uint32_t k = 0; k < 3; ++k) {
    m_aEdges[k] = other.m_aEdges[k];
    m_aEdges[k].m_pOwner = this;
  }
  return *this;
}

// End points are stored in key order, not corner order. Edges start out closed, so whoever builds
// a triangle has to mark the free ones.
void TriangleWithEdges::BuildEdges() {
  const uint32_t corners[3][2] = {{0, 1}, {1, 2}, {0, 2}};
  for (uint32_t k = 0; k < 3; ++k) {
    const EdgeKey key = MakeEdgeKey(m_aPoints[corners[k][0]], m_aPoints[corners[k][1]]);
    m_aEdges[k] = TriangleEdge{key.first, key.second, this, false};
  }
}

TriangleEdge* TriangleWithEdges::FindEdge(uint32_t a, uint32_t b) {
  const EdgeKey key = MakeEdgeKey(a, b);
  for (TriangleEdge& edge : m_aEdges)
    if (edge.GetKey() == key) return &edge;
  return nullptr;
}

bool TriangleWithEdges::HasEdge(const EdgeKey& key) const {
  return std::any_of(std::begin(m_aEdges), std::end(m_aEdges), [&](const TriangleEdge& e) { return e.GetKey() == key; });
}

bool TriangleWithEdges::MarkEdgeFree(uint32_t a, uint32_t b) {
  TriangleEdge* edge = FindEdge(a, b);
  if (edge == nullptr) return false;
  edge->m_bFree = true;
  return true;
}

std::vector<TriangleEdge*> TriangleWithEdges::GetFreeEdges() {
  std::vector<TriangleEdge*> out;
  for (TriangleEdge& edge : m_aEdges)
    if (edge.m_bFree) out.push_back(&edge);
  return out;
}

bool TriangleWithEdges::HasFreeEdge() const {
  return std::any_of(std::begin(m_aEdges), std::end(m_aEdges), [](const TriangleEdge& e) { return e.m_bFree; });
}

// Free flags take no part in the comparison.
bool TriangleWithEdges::operator==(const TriangleWithEdges& other) const {
  if (!TriangleIndices::operator==(other)) return false;
  for (uint32_t k = 0; k < 3; ++k)
    if (m_aEdges[k].GetKey() != other.m_aEdges[k].GetKey()) return false;
  return true;
}

int32_t TriangleWithEdges::Split(const TriangleEdge& edge, uint32_t t, uint32_t normal,
                                 const std::vector<uint32_t>& textures, const std::vector<EdgeKey>& freeKeys,
                                 std::unique_ptr<TriangleWithEdges>& first,
                                 std::unique_ptr<TriangleWithEdges>& second) const {
  // If t were already a corner, a sub-triangle would get the same point twice.
  if (GetCornerOfPoint(t) != kNone) {
    QmKGeomTraceError(20, kSource, __LINE__, 0);
    return 20;
  }
  Triple maps[2];
  if (const int status = GetSplitCorners(edge.m_uiFirst, edge.m_uiSecond, maps[0], maps[1]); status != 0) {
    QmKGeomTraceError(static_cast<uint32_t>(status), kSource, __LINE__, 0);
    return status;
  }
  std::unique_ptr<TriangleWithEdges> made[2];
  for (int i = 0; i < 2; ++i) {
    TriangleIndices sub(m_uiFace);
    MakeSubTriangle(*this, maps[i], t, normal, textures, sub);
    // Without a triangle number the piece counts as not yet stored in the tessellation, which is
    // how RepairTJunction tells it from an input triangle.
    sub.SetFaceAndTriangle(m_uiFace, kNone);
    made[i] = std::make_unique<TriangleWithEdges>(sub);
    // Cutting triangle (0,3,6) on edge 0-3 at point 9 with free keys 0-3 and 0-6 leaves just 0-6
    // free; edges 0-9, 3-9 and the inner 6-9 are not among the keys and stay closed.
    // RepairTJunction settles the far edge afterwards.
    for (TriangleEdge& e : made[i]->m_aEdges)
      e.m_bFree = std::find(freeKeys.begin(), freeKeys.end(), e.GetKey()) != freeKeys.end();
  }
  first = std::move(made[0]);
  second = std::move(made[1]);
  return 0;
}

}  // namespace QmKernelTools::Repair::Tessellation
