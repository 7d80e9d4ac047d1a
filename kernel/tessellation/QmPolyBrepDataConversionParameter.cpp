/*
 * Wraps an edge table whose rows stand for pool points, so faces or a wireframe built from the
 * same points meet on shared edges. Callers size the rows first, by the constructor or AddRows,
 * then ask for edge ids, co-edges or line curves by float index. Co-edges and curve flags are kept
 * apart, so making one does not mark the other as made.
 */
#include "tessellation/QmPolyBrepDataConversionParameter.h"

#include <algorithm>

#include "base/QmStrongAssertFailed.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "tessellation/QmTriangleEntityGeometry.h"
#include "topology/QmCoEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"

QmPolyBrepDataConversionParameter::QmPolyBrepDataConversionParameter(uint32_t rows) { m_oTable.ReservePoints(rows); }

QmPolyBrepDataConversionParameter::~QmPolyBrepDataConversionParameter() = default;

void QmPolyBrepDataConversionParameter::AddRows(int32_t n) {
  if (n < 1) return;
  // ReservePoints takes the new total, not the increment: with 4 rows, n = 2 asks for 6.
  m_oTable.ReservePoints(GetRowCount() + static_cast<uint32_t>(n));
}

uint32_t QmPolyBrepDataConversionParameter::GetOrAddEdgeId(uint32_t a, uint32_t b) {
  // A float index divided by 3 is its row: with 4 rows, 9 gives row 3 and passes, 12 gives row 4
  // and throws.
  if (std::max(a, b) / 3 >= GetRowCount()) ThrowStrongAssertFailed();
  return m_oTable.GetEdgeNumber(a, b);
}

QmCstPtr<QmCoEdge> QmPolyBrepDataConversionParameter::GetOrCreateEdge(const QmPoolOfPoints& pool, uint32_t a,
                                                                       uint32_t b) {
  if (a == b) return QmCstPtr<QmCoEdge>();
  if (std::max(a, b) / 3 >= GetRowCount()) ThrowStrongAssertFailed();
  return m_oTable.MakeCoEdgeEdge(a, b, qmpoly::PointAt(pool, a), qmpoly::PointAt(pool, b));
}

uint32_t QmPolyBrepDataConversionParameter::GetOrCreateEdgeCurve(const QmPoolOfPoints& pool,
                                                                 QmTArray<QmgCurve*>& curves,
                                                                 std::vector<QmgCountedPtr<QmgCurve>>& keep,
                                                                 uint32_t a, uint32_t b) {
  if (a == b) return 0;
  const uint32_t id = GetOrAddEdgeId(a, b);
  // The flags grow when a curve is made, so an id past their end means no curve yet.
  if (id < m_aCurveMade.size() && m_aCurveMade[id] != 0) return 0;
  const uint32_t low = std::min(a, b), high = std::max(a, b);
  QmgCountedPtr<QmgCurve> line;
  if (QmKGeomCreateLineCurve(qmpoly::PointAt(pool, low), qmpoly::PointAt(pool, high), 3, &line) != 0 ||
      line.Get() == nullptr)
    return 0;
  if (id >= m_aCurveMade.size()) m_aCurveMade.resize(size_t{id} + 1, 0);
  // Marked after the line exists, so an edge whose line failed is tried again at its next use.
  m_aCurveMade[id] = 1;
  // The array gets a bare pointer; the reference in keep holds the line alive after the local one
  // goes.
  curves.Append(line.Get());
  keep.push_back(line);
  return 0;
}

void QmPolyBrepDataConversionParameter::ForgetLoopCoEdges(const QmLoop& loop) {
  for (uint32_t e = 0; e < loop.GetCoEdgeCount(); ++e) ForgetCoEdge(loop.GetCoEdge(e));
}

void QmPolyBrepDataConversionParameter::ForgetFaceCoEdges(const QmFace& face) {
  for (uint32_t l = 0; l < face.GetNumberOfLoops(); ++l)
    if (const QmLoop* loop = face.GetLoop(l)) ForgetLoopCoEdges(*loop);
}
