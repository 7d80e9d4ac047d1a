#pragma once
// QmPolyBrepDataConversionParameter: the edge table of turning poly B-rep
// data into B-rep faces or into a wireframe. Every undirected edge between
// two points (float indexes; an edge and its reverse are one) gets a small
// id; per id the table keeps the co-edge last built on the edge (the next
// co-edge on it joins its ring and shares its QmEdge) and whether the
// edge's line curve has been made. Vertices are shared by float index (two
// float indexes with equal coordinates give two vertices). Each conversion
// owns its table, so conversions on several threads do not meet.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "qmkgeom/QmgCurve.h"
#include "tessellation/QmTessDataConversionParameter.h"

class QmCoEdge;
class QmFace;
class QmLoop;
class QmPoolOfPoints;

class QM_KERNEL_API QmPolyBrepDataConversionParameter : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmPolyBrepDataConversionParameter)

 public:
  QmPolyBrepDataConversionParameter() = default;
  // One row per point of the pool.
  explicit QmPolyBrepDataConversionParameter(uint32_t rows);
  QmPolyBrepDataConversionParameter(const QmPolyBrepDataConversionParameter&) = delete;
  QmPolyBrepDataConversionParameter& operator=(const QmPolyBrepDataConversionParameter&) = delete;
  ~QmPolyBrepDataConversionParameter() override;

  // n more rows (points added to the pool); nothing for n < 1.
  void AddRows(int32_t n);
  uint32_t GetRowCount() const { return static_cast<uint32_t>(m_oTable.m_aPointEdges.size()); }
  // The id of the edge between the float indexes, a new one when the edge
  // is met for the first time. The points must lie in the rows
  // (ThrowStrongAssertFailed otherwise).
  uint32_t GetOrAddEdgeId(uint32_t a, uint32_t b);
  // A new co-edge running from point a to point b, on the edge between
  // them: a new straight edge (from the lower float index to the higher,
  // with the points' vertices) the first time, else the edge of the last
  // co-edge built on it, whose ring the new co-edge joins. Null for a = b
  // or a line that cannot be made.
  QmCstPtr<QmCoEdge> GetOrCreateEdge(const QmPoolOfPoints& pool, uint32_t a, uint32_t b);
  // The line curve of the edge (a, b) appended to curves the first time the
  // edge is met (nothing for a = b or a curve that cannot be made). 0.
  uint32_t GetOrCreateEdgeCurve(const QmPoolOfPoints& pool, QmTArray<QmgCurve*>& curves,
                                std::vector<QmgCountedPtr<QmgCurve>>& keep, uint32_t a, uint32_t b);
  // Forget the co-edges of a face that is discarded, so that later faces do
  // not join their rings.
  void ForgetCoEdge(const QmCoEdge* coEdge) { m_oTable.WithdrawCoEdge(coEdge); }
  void ForgetLoopCoEdges(const QmLoop& loop);
  void ForgetFaceCoEdges(const QmFace& face);

 private:
  QmTessDataConversionParameter m_oTable;
  std::vector<uint8_t> m_aCurveMade;
};
