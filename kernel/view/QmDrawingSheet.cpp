/*
 * Builds and edits a sheet, whose entities and markups are not held directly but passed to a block
 * made on the first add. Until then the counts answer 0 and GetMarkup null. Setters check their
 * input before storing, so a refused call is traced, returns its status and leaves the sheet as it
 * was.
 */
#include "view/QmDrawingSheet.h"

#include <cmath>

#include "markup/QmMarkup.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "view/QmDrwEntity.h"

QM_CHECK_IDENTITY(QmDrawingSheet, QmStep);

namespace {

constexpr const char16_t* kSource = u"wire/drawingsheet";

}  // namespace

// Also serves QmDrawingView, hence the source argument: a failure is traced under the caller's
// name, but with a line number from here. Create gives a block of count 0, and the assignment to
// the counted pointer takes the first count.
uint32_t QmGetOrCreateOwnBlock(QmCstPtr<QmDrawingBlock>& block, const char16_t* source) {
  if (block) return 0;
  QmDrawingBlock* created = nullptr;
  const uint32_t status = QmDrawingBlock::Create(created);
  if (status != 0) {
    QmKGeomTraceError(status, source, __LINE__, 0);
    return status;
  }
  block = created;
  return 0;
}

QmDrawingSheet::~QmDrawingSheet() {
  m_pFormat.Reset();
  m_apViews.Clear();
  m_apEntityReferences.Clear();
  m_pBlock.Reset();
}

uint32_t QmDrawingSheet::Create(QmDrawingSheetFormat* format, QmDrawingSheet*& out) {
  out = new QmDrawingSheet;  // the pool gives null on failure
  if (out == nullptr) {
    QmKGeomTraceError(200, kSource, __LINE__, 0);
    return 200;
  }
  out->m_pFormat = format;
  return 0;
}

// Null is refused before the block is looked up, so a refused call does not leave an empty block
// behind.
uint32_t QmDrawingSheet::AddEntity(QmDrwEntity* entity) {
  if (entity == nullptr) {
    QmKGeomTraceError(200, kSource, __LINE__, 0);
    return 200;
  }
  const uint32_t status = QmGetOrCreateOwnBlock(m_pBlock, kSource);
  return status != 0 ? status : m_pBlock->AddEntity(entity);
}

uint32_t QmDrawingSheet::AddMarkup(QmMarkup* markup) {
  if (markup == nullptr) {
    QmKGeomTraceError(200, kSource, __LINE__, 0);
    return 200;
  }
  const uint32_t status = QmGetOrCreateOwnBlock(m_pBlock, kSource);
  return status != 0 ? status : m_pBlock->AddMarkup(markup);
}

uint32_t QmDrawingSheet::AddView(QmDrawingView* view) {
  if (view == nullptr) {
    QmKGeomTraceError(200, kSource, __LINE__, 0);
    return 200;
  }
  m_apViews.Append(view);
  return 0;
}

QmDrawingView* QmDrawingSheet::GetView(uint32_t index) const {
  return index < m_apViews.GetCount() ? m_apViews.GetAt(index) : nullptr;
}

void QmDrawingSheet::AddEntityReference(QmPRCAllBase* reference) { m_apEntityReferences.Append(reference); }

QmPRCAllBase* QmDrawingSheet::GetEntityReference(uint32_t index) const {
  return index < m_apEntityReferences.GetCount() ? m_apEntityReferences.GetAt(index) : nullptr;
}

uint32_t QmDrawingSheet::GetEntityCount() const { return m_pBlock ? m_pBlock->GetEntityCount() : 0; }

uint32_t QmDrawingSheet::GetMarkupCount() const { return m_pBlock ? m_pBlock->GetMarkupCount() : 0; }

QmMarkup* QmDrawingSheet::GetMarkup(uint32_t index) const { return m_pBlock ? m_pBlock->GetMarkup(index) : nullptr; }

// The magnitude is tested, so a negative scale such as -2 is stored, while 0 is refused.
uint32_t QmDrawingSheet::SetScale(double scale) {
  if (std::fabs(scale) < 1e-12) {
    QmKGeomTraceError(20, kSource, __LINE__, 0);
    return 20;
  }
  m_dScale = scale;
  return 0;
}

uint32_t QmDrawingSheet::SetSize(double width, double height) {
  // The negated comparisons refuse NaN too. Both sizes are stored or neither: (297, 0) leaves the
  // former size whole.
  if (!(width > 1e-12) || !(height > 1e-12)) {
    QmKGeomTraceError(0xFFFFFFFFu, kSource, __LINE__, 0);
    return 0xFFFFFFFFu;
  }
  m_adSize[0] = width;
  m_adSize[1] = height;
  return 0;
}

uint32_t QmDrawingSheet::GetBlockCount() const {
  uint32_t count = m_apViews.GetCount();
  // The counts are tested as well as the pointer, because a block may exist and hold neither
  // entities nor markups. Three views and one sheet markup give 4; three views and an empty block
  // give 3.
  if (m_apEntityReferences.GetCount() != 0 ||
      (m_pBlock && (m_pBlock->GetEntityCount() != 0 || m_pBlock->GetMarkupCount() != 0)))
    ++count;
  return count;
}
