/*
 * Manages the sheets of a drawing and counts its nodes and blocks. Bad arguments are traced under
 * one source name and returned as a status, while the two counting loops take a null sheet for a
 * broken invariant and raise an assertion.
 */
#include "view/QmDrawing.h"


#include "base/QmStrongAssertFailed.h"
#include "qmkgeom/QmKGeomTrace.h"

QM_CHECK_IDENTITY(QmDrawing, QmStep);

namespace {

constexpr const char16_t* kSource = u"wire/drawing";

}  // namespace

QmDrawing::~QmDrawing() {
  m_apOtherEntities.Clear();
  m_aSheets.Clear();
}

uint32_t QmDrawing::Create(QmDrawing*& out) {
  out = new QmDrawing;  // the pool gives null on failure
  if (out == nullptr) {
    QmKGeomTraceError(200, kSource, __LINE__, 0);
    return 200;
  }
  return 0;
}

uint32_t QmDrawing::AddSheet(QmDrawingSheet* sheet) {
  if (sheet == nullptr) {
    QmKGeomTraceError(200, kSource, __LINE__, 0);
    return 200;
  }
  m_aSheets.Append(sheet);
  return 0;
}

QmDrawingSheet* QmDrawing::GetSheet(uint32_t index) const {
  // The initial active index 0xFFFFFFFF is never below the count, so looking it up gives null.
  return index < m_aSheets.GetCount() ? m_aSheets.GetAt(index) : nullptr;
}

uint32_t QmDrawing::SetActiveSheet(uint32_t index) {
  if (index >= m_aSheets.GetCount()) {
    QmKGeomTraceError(20, kSource, __LINE__, 0);
    return 20;
  }
  m_uiActiveSheet = index;
  return 0;
}

uint32_t QmDrawing::GetNodeCount() const {
  uint32_t count = 0;
  for (uint32_t i = 0; i < m_aSheets.GetCount(); ++i) {
    const QmDrawingSheet* sheet = m_aSheets.GetAt(i);
    if (sheet == nullptr) ThrowStrongAssertFailed();
    // Two sheets with 3 and 0 blocks give (1 + 3) + (1 + 0) = 5 nodes, where GetBlockCount gives
    // 3.
    count += 1 + sheet->GetBlockCount();
  }
  return count;
}

uint32_t QmDrawing::GetBlockCount() const {
  uint32_t count = 0;
  for (uint32_t i = 0; i < m_aSheets.GetCount(); ++i) {
    const QmDrawingSheet* sheet = m_aSheets.GetAt(i);
    if (sheet == nullptr) ThrowStrongAssertFailed();
    count += sheet->GetBlockCount();
  }
  return count;
}
