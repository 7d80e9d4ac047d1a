// Renumbering of a stored face's indexes and the boundary edges of its
// entities.
#include <cstdlib>
#include <vector>

#include "base/QmStrongAssertFailed.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "tessellation/anytessdata/QmSharedIndexArray.h"
#include "tessellation/anytessdata/QmStoredFaceEntityWalk.h"
#include "tessellation/anytessdata/QmStoredFaceTessData.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"
#include "tessellation/anytessdata/QmTessEdgeChain.h"

namespace {

constexpr char16_t kSource[] = u"tessellation/anytessdata/storedfaceedges";

// Calls visit(position, isNormal) for every normal and point entry of the
// face, in layout order.
template <class Visit>
void ForEachNormalAndPoint(const QmStoredFaceTessData& face, Visit visit) {
  qmstored::ForEachEntity(face, [&](const qmstored::FacePrimitive& e) {
    const uint64_t base = uint64_t{face.m_uiTriangulatedStart} + e.firstEntry;
    // The shared normal is visited once, not once per vertex; otherwise a visitor that rewrites
    // entries in place would map it several times.
    if (e.oneNormal) visit(base, true);
    for (uint32_t v = 0; v < e.vertexCount; ++v) {
      if (!e.oneNormal) visit(base + e.NormalEntry(v), true);
      visit(base + e.PointEntry(v), false);
    }
    return true;
  });
}

}  // namespace

// Replaces normal and point entries in place by table[value / 3]. An entry of 12 takes element 4
// of its table, and that element is stored as it stands, without a factor of 3. A second call
// would map the new values again. Texture entries are not visited.
void QmStoredFaceTessData::RemapTriangulatedIndexes(const QmTArray<uint32_t>& pointTable,
                                                    const QmTArray<uint32_t>& normalTable,
                                                    QmTArray<uint32_t>& indexes) const {
  if (pointTable.GetCount() == 0 || normalTable.GetCount() == 0 || indexes.GetCount() == 0) return;
  const uint64_t count = indexes.GetCount();
  // The first pass only checks, so a bad position or number throws before any entry has changed.
  // The second pass can then index without tests.
  ForEachNormalAndPoint(*this, [&](uint64_t position, bool isNormal) {
    if (position >= count) ThrowStrongAssertFailed();
    const uint32_t number = indexes[static_cast<uint32_t>(position)] / 3;
    if (number >= (isNormal ? normalTable : pointTable).GetCount()) ThrowStrongAssertFailed();
  });
  ForEachNormalAndPoint(*this, [&](uint64_t position, bool isNormal) {
    uint32_t& value = indexes[static_cast<uint32_t>(position)];
    value = (isNormal ? normalTable : pointTable)[value / 3];
  });
}

// Finds the edges used once within this face and merges them into the list shared by the faces.
// The list must come in sorted by CompareEdgeKeys, as the binary search relies on it, and it is
// sorted again at the end. A result of 200 leaves the list unchanged.
uint32_t QmStoredFaceTessData::CollectBoundaryEdges(const QmStoredSTessData& tessellation, uint32_t faceNumber,
                                                    QmTArray<QmTessEdge>& edges) const {
  const uint32_t triangles = GetTriangleCount();
  if (triangles == 0) return 0;
  const QmTArray<uint32_t>* indexes =
      tessellation.m_pTriangulatedIndexes != nullptr ? &tessellation.m_pTriangulatedIndexes->m_aValues : nullptr;
  const uint64_t indexCount = indexes != nullptr ? indexes->GetCount() : 0;
  // A missing index array counts as empty here. The outline walk below reads the entries without
  // further tests and depends on this one.
  if (uint64_t{m_uiTriangulatedStart} + GetTriangulatedEntryCount() > indexCount) {
    QmKGeomTraceError(200, kSource, __LINE__, 0);
    return 200;
  }
  std::vector<QmTessEdge> work;
  work.reserve(size_t{3} * triangles);
  auto add = [&](uint32_t a, uint32_t b) {
    QmTessEdge edge;
    const int32_t p = static_cast<int32_t>(a), q = static_cast<int32_t>(b);
    // The smaller point goes first, so that 6 to 3 in one triangle and 3 to 6 in its neighbour
    // compare as the same edge.
    edge.m_iFirstPoint = p < q ? p : q;
    edge.m_iSecondPoint = p < q ? q : p;
    work.push_back(edge);
  };
  qmstored::ForEachEntity(*this, [&](const qmstored::FacePrimitive& e) {
    bool valid = false;
    std::vector<uint32_t> outline = qmstored::EntityOutline(e, -1, valid);
    // An entity without a usable outline adds no edges, and the walk goes on with the next one.
    if (!valid || outline.size() < 2) return true;
    outline.pop_back();  // the repeated first vertex: the closing pair follows
    const uint64_t base = uint64_t{m_uiTriangulatedStart} + e.firstEntry;
    std::vector<uint32_t> points;
    // Edges are told apart by point index, not by coordinates: two points at the same place with
    // different indexes give different edges.
    for (uint32_t v : outline) points.push_back((*indexes)[static_cast<uint32_t>(base + e.PointEntry(v))]);
    for (size_t j = 1; j < points.size(); ++j) add(points[j - 1], points[j]);
    // Closes the outline, unless both ends are the same point. An outline of two points gives its
    // edge twice and so drops out below.
    if (points.size() > 1 && points.back() != points.front()) add(points.back(), points.front());
    return true;
  });
  std::qsort(work.data(), work.size(), sizeof(QmTessEdge), &CompareEdgeKeys);
  // Only these first elements are sorted during the loop. Edges appended below lie behind them and
  // are kept out of the search.
  const uint32_t existing = edges.GetCount();
  for (size_t i = 0; i < work.size();) {
    size_t j = i + 1;
    while (j < work.size() && CompareEdgeKeys(&work[i], &work[j]) == 0) ++j;
    // A run of one is a boundary edge; longer runs lie inside the face. Triangles 0, 3, 6 and 0,
    // 6, 9 share edge 0-6, which is dropped, and the other four edges remain.
    if (j == i + 1) {
      void* found = existing == 0 ? nullptr
                                  : std::bsearch(&work[i], edges.GetData(), existing, sizeof(QmTessEdge),
                                                 &CompareEdgeKeys);
      if (found != nullptr) {
        // The edge is already listed from an earlier call, so this face is entered as its second
        // face and no new element is added.
        static_cast<QmTessEdge*>(found)->m_iSecondFace = static_cast<int32_t>(faceNumber);
      } else {
        QmTessEdge edge = work[i];
        edge.m_iFirstFace = static_cast<int32_t>(faceNumber);
        // Stays -1 until a later face turns out to have the same boundary edge.
        edge.m_iSecondFace = -1;
        edges.Append(edge);
      }
    }
    i = j;
  }
  // Restores the order that the binary search needs when the next face is added.
  if (edges.GetCount() > 1) std::qsort(edges.GetData(), edges.GetCount(), sizeof(QmTessEdge), &CompareEdgeKeys);
  return 0;
}
