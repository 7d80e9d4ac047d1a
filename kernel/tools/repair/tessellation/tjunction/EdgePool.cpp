/*
 * Cancels out paired edge uses by toggling records in an ordered set, then turns what is left into
 * triangles with flagged edges. The caller first adds the triangles and then calls
 * CollectTrianglesWithFreeEdges on the same, unchanged tessellation, because the records hold face
 * and triangle numbers through which the corners are read back.
 */
#include "tools/repair/tessellation/tjunction/EdgePool.h"

#include <map>
#include <utility>

#include "accessor/TriangleAccessor.h"
#include "qmkgeom/QmKGeomTrace.h"

namespace QmKernelTools::Repair::Tessellation {

namespace {

constexpr char16_t kSource[] = u"tools/repair/tessellation/tjunction/edge_pool";

}  // namespace

void EdgePool::AddTriangle(uint32_t face, uint32_t triangle, uint32_t a, uint32_t b, uint32_t c) {
  ToggleEdge(face, triangle, a, b, c);
  ToggleEdge(face, triangle, b, c, a);
  ToggleEdge(face, triangle, c, a, b);
}

void EdgePool::ToggleEdge(uint32_t face, uint32_t triangle, uint32_t x, uint32_t y, uint32_t opposite) {
  EdgeRecord record{face, triangle, MakeEdgeKey(x, y), opposite};
  // Records compare by edge key alone, so this finds the edge whichever triangle inserted it:
  // triangles (0,3,6) and (0,3,9) cancel edge 0-3 and leave the other four edges.
  const auto found = m_oRecords.find(record);
  if (found != m_oRecords.end())
    m_oRecords.erase(found);
  else
    m_oRecords.insert(record);
}

int32_t EdgePool::CollectTrianglesWithFreeEdges(Qm3DTessData& tessellation, std::list<TriangleWithEdges>& out) const {
  out.clear();
  const QmKernel::Tessellation::TriangleAccessor accessor(tessellation);
  // Points into out, which works because a std::list keeps its elements in place as it grows. A
  // triangle with two free edges is thus read once and flagged twice.
  std::map<std::pair<uint32_t, uint32_t>, TriangleWithEdges*> made;
  for (const EdgeRecord& record : m_oRecords) {
    const auto known = made.find({record.m_uiFace, record.m_uiTriangle});
    TriangleWithEdges* triangle = known != made.end() ? known->second : nullptr;
    if (triangle == nullptr) {
      QmKernel::Tessellation::TriangleIndices read;
      const uint32_t status = accessor.GetTriangle(record.m_uiFace, record.m_uiTriangle, read);
      if (status != 0) {
        QmKGeomTraceError(status, kSource, __LINE__, 0);
        return static_cast<int32_t>(status);
      }
      triangle = &out.emplace_back(read);
      made.emplace(std::make_pair(record.m_uiFace, record.m_uiTriangle), triangle);
    }
    if (!triangle->MarkEdgeFree(record.m_oKey.first, record.m_oKey.second)) {
      QmKGeomTraceError(20, kSource, __LINE__, 0);
      return 20;
    }
  }
  return 0;
}

}  // namespace QmKernelTools::Repair::Tessellation
