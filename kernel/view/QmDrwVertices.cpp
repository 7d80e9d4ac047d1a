/*
 * Keeps a list of 2D points and answers for them: checked reads, a bounding box at z 0, and the
 * flat-index search, in which each point counts as one element.
 */
#include "view/QmDrwVertices.h"

#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgBox.h"

QM_CHECK_IDENTITY(QmDrwVertices, QmDrwEntity);

namespace {

constexpr const char16_t* kSource = u"wire/drwentities/drwvertices";

}  // namespace

QmDrwVertices::~QmDrwVertices() = default;

uint32_t QmDrwVertices::Create(const QmTArray<QmgVector2d>* points, QmDrwVertices*& out) {
  out = new QmDrwVertices;  // the pool gives null on failure
  if (out == nullptr) {
    QmKGeomTraceError(200, kSource, __LINE__, 0);
    return 200;
  }
  if (points != nullptr) out->m_aPoints = *points;
  return 0;
}

uint32_t QmDrwVertices::GetVertex(uint32_t index, QmgVector2d& out) const {
  if (index >= m_aPoints.GetCount()) {
    QmKGeomTraceError(20, kSource, __LINE__, 0);
    return 20;
  }
  out = m_aPoints[index];
  return 0;
}

uint32_t QmDrwVertices::ComputeBoundingBox(QmgBox& box, const QmMatrix* matrix) const {
  // Without points the box stays empty and the result is still 0.
  box.SetEmpty();
  for (uint32_t i = 0; i < m_aPoints.GetCount(); ++i)
    QmAddDrawingPoint(box, m_aPoints[i].m_dX, m_aPoints[i].m_dY, 0.0, matrix);
  return 0;
}

uint32_t QmDrwVertices::GetTessellationPointCount(const QmGraphicParameters&) const { return m_aPoints.GetCount(); }

QmDrwEntity* QmDrwVertices::LocateByFlatIndex(uint32_t& index) {
  // With 5 points, index 3 gives this entity; index 7 becomes 2 with a null result, so the caller
  // can go on with the next entity. Index 0 is answered even without points.
  if (index == 0 || index < m_aPoints.GetCount()) return this;
  index -= m_aPoints.GetCount();
  return nullptr;
}
