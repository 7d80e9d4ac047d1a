/*
 * Lets the facets of a mesh share edges and vertices when they become B-rep topology.
 * MakeCoEdgeEdge turns a pair of point indexes into an edge number and looks up the last co-edge
 * made on it; it then either joins that co-edge's edge or builds a new edge on vertices from
 * FindVertex. Both maps hold bare pointers, so what they point to has to be kept alive elsewhere.
 */
#include "tessellation/QmTessDataConversionParameter.h"

#include <algorithm>

#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgInterval.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmVertex.h"

namespace {

// The added one keeps number 0 from becoming a null key: edge 0 is stored under 1.
void* Key(uint64_t value) { return reinterpret_cast<void*>(static_cast<uintptr_t>(value) + 1); }

}  // namespace

QmTessDataConversionParameter::QmTessDataConversionParameter() {
  m_oEdgeMap.InitHashTable(10);
  m_oVertexMap.InitHashTable(10);
}

QmTessDataConversionParameter::~QmTessDataConversionParameter() {
  m_aPointEdges.clear();
  m_oEdgeMap.RemoveAll();
  m_oVertexMap.RemoveAll();
}

void QmTessDataConversionParameter::ReservePoints(uint32_t count) {
  m_aPointEdges.resize(count);
  // The maps keep a fixed bucket count: size them for the mesh, so that a
  // large mesh does not turn every lookup into a long chain walk (a mesh
  // has about three edges per point).
  const uint64_t edges = 3ull * count + 1;
  if (edges > m_oEdgeMap.GetHashTableSize()) m_oEdgeMap.InitHashTable(static_cast<uint32_t>(std::min<uint64_t>(edges, 1u << 26)));
  if (count + 1ull > m_oVertexMap.GetHashTableSize())
    m_oVertexMap.InitHashTable(static_cast<uint32_t>(std::min<uint64_t>(count + 1ull, 1u << 26)));
}

uint32_t QmTessDataConversionParameter::GetEdgeNumber(uint32_t p, uint32_t q) {
  // Indexes count floats, so a third of them is the point number; 12 and 3 give low 1 and high 4,
  // as do 3 and 12.
  const uint32_t low = std::min(p, q) / 3;
  const uint32_t high = std::max(p, q) / 3;
  if (low >= m_aPointEdges.size()) m_aPointEdges.resize(uint64_t{low} + 1);
  std::vector<uint64_t>& list = m_aPointEdges[low];
  for (const uint64_t entry : list)
    if (static_cast<uint32_t>(entry) == high) return static_cast<uint32_t>(entry >> 32);
  const uint32_t number = m_uiNextEdgeNumber++;
  // The edge number sits in the upper half and the higher point in the lower: edge 7 to point 4 is
  // 0x0000000700000004.
  list.push_back((uint64_t{number} << 32) | high);
  return number;
}

QmVertex* QmTessDataConversionParameter::FindVertex(uint32_t p, const QmgVector3d& point) {
  void* found = nullptr;
  if (m_oVertexMap.Lookup(Key(p), found)) return static_cast<QmVertex*>(found);
  QmCstPtr<QmVertex> vertex(new QmUniqueVertex(point, 0.0));
  // This counted reference keeps the vertex alive for the map. Later calls for the same index
  // return it and ignore their coordinates.
  m_aVertices.push_back(vertex);
  m_oVertexMap.SetAt(Key(p), vertex.Get());
  return vertex.Get();
}

QmCstPtr<QmCoEdge> QmTessDataConversionParameter::MakeCoEdgeEdge(uint32_t p, uint32_t q, const QmgVector3d& pointP,
                                                                 const QmgVector3d& pointQ) {
  if (p == q) return QmCstPtr<QmCoEdge>();
  const uint32_t number = GetEdgeNumber(p, q);
  const uint8_t sense = p < q ? 1 : 0;
  void* recorded = nullptr;
  QmCstPtr<QmCoEdge> coEdge;
  if (m_oEdgeMap.Lookup(Key(number), recorded) && recorded != nullptr) {
    auto* last = static_cast<QmCoEdge*>(recorded);
    coEdge = new QmCoEdge(sense, nullptr, nullptr, 1, last->GetEdge());
    last->SetNeighbour(coEdge.Get());
  } else {
    // The edge runs from the lower index to the higher whichever facet comes first: for p 6 and q
    // 0 it runs from 0 to 6 and the co-edge gets sense 0.
    const bool forward = p < q;
    QmgCountedPtr<QmgCurve> segment;
    if (QmKGeomCreateLineCurve(forward ? pointP : pointQ, forward ? pointQ : pointP, 3, &segment) != 0 ||
        segment.Get() == nullptr)
      return QmCstPtr<QmCoEdge>();
    QmVertex* start = FindVertex(forward ? p : q, forward ? pointP : pointQ);
    QmVertex* end = FindVertex(forward ? q : p, forward ? pointQ : pointP);
    QmCstPtr<QmEdge> edge(new QmEdge(start, end, segment.Get(), QmgInterval(), 0.0));
    coEdge = new QmCoEdge(sense, nullptr, nullptr, 1, edge.Get());
  }
  // The newest co-edge replaces the recorded one, so a third on the same edge is linked to the
  // second.
  m_oEdgeMap.SetAt(Key(number), coEdge.Get());
  return coEdge;
}

void QmTessDataConversionParameter::WithdrawCoEdge(const QmCoEdge* coEdge) {
  if (coEdge == nullptr) return;
  // The co-edge does not keep its edge number: look through the map.
  std::vector<void*> keys;
  QmMapPtrToPtr::Position position = m_oEdgeMap.GetStartPosition();
  while (position != nullptr) {
    void* key = nullptr;
    void* value = nullptr;
    m_oEdgeMap.GetNextAssoc(position, key, value);
    if (value == coEdge) keys.push_back(key);
  }
  // Removal waits until the walk is over, so that it cannot disturb the map position. The next
  // co-edge on such a pair keeps the edge number but builds a new edge.
  for (void* key : keys) m_oEdgeMap.RemoveKey(key);
}
