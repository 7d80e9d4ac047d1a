#pragma once
// QmTessDataConversionParameter: the sharing tables of turning a
// tessellation into faceted B-rep faces: one list per point of the edges to
// higher points (an edge number per unordered pair of points), the last
// co-edge made on each edge number, and the vertex of each point index.
// No type identity.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmMapPtrToPtr.h"
#include "core/QmCstPtr.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include "qmkgeom/QmgVector3d.h"

class QmCoEdge;
class QmVertex;

class QM_KERNEL_API QmTessDataConversionParameter : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmTessDataConversionParameter)

 public:
  QmTessDataConversionParameter();
  QmTessDataConversionParameter(const QmTessDataConversionParameter&) = delete;
  QmTessDataConversionParameter& operator=(const QmTessDataConversionParameter&) = delete;
  // Empties the point lists and both maps.
  ~QmTessDataConversionParameter() override;

  // Exactly count point lists (existing lists kept).
  void ReservePoints(uint32_t count);
  // The edge number of the unordered pair of point indexes (first floats),
  // a new one when the pair is met for the first time.
  uint32_t GetEdgeNumber(uint32_t p, uint32_t q);
  // A new co-edge from point index p to q (coordinates given), bound to
  // the edge between them: a new straight edge (from the lower point index
  // to the higher, with the points' vertices) for a new pair, else the edge
  // of the pair's last co-edge, whose ring the co-edge joins. Same sense
  // when p is below q. Null for p equal to q or a segment that cannot be
  // built.
  QmCstPtr<QmCoEdge> MakeCoEdgeEdge(uint32_t p, uint32_t q, const QmgVector3d& pointP, const QmgVector3d& pointQ);
  // The vertex of the point index, created (tolerance 0) on first use.
  QmVertex* FindVertex(uint32_t p, const QmgVector3d& point);
  // Forgets the co-edge where it is the last one recorded on its edge.
  void WithdrawCoEdge(const QmCoEdge* coEdge);

  std::vector<std::vector<uint64_t>> m_aPointEdges;
  uint32_t m_uiNextEdgeNumber = 0;
  QmMapPtrToPtr m_oEdgeMap;
  QmMapPtrToPtr m_oVertexMap;

 private:
  // Keeps the vertices alive while the tables point to them.
  std::vector<QmCstPtr<QmVertex>> m_aVertices;
};
