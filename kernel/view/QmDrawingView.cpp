/*
 * Builds and edits a drawing view. Entities and markups go to its block, which is either set from
 * outside or made on the first add, and the counts read 0 without one. References, filter, clip
 * frame, names and two raw links are kept beside it. Refusals go through one helper that traces
 * the status and returns it, before anything is stored.
 */
#include "view/QmDrawingView.h"

#include "core/QmCountedArrays.h"
#include "markup/QmMarkup.h"
#include "product/QmFilter.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "view/QmDrawingSheet.h"
#include "view/QmDrwEntity.h"

#include <cmath>

QM_CHECK_IDENTITY(QmDrawingView, QmStep);

namespace {

constexpr const char16_t* kSource = u"wire/drawingview";
constexpr double kTwoPi = 6.283185307179586;

// Null equals only null, so a null text and an empty one differ. The loop stops at the first
// difference or at the end of both: "ab" against "abc" stops at the terminator against 'c' and
// gives false.
bool stSameText(const char16_t* a, const char16_t* b) {
  if (a == b) return true;
  if (a == nullptr || b == nullptr) return false;
  for (; *a != 0 && *a == *b; ++a, ++b) {
  }
  return *a == *b;
}

// Appends a copy, growing the block when it is full. The elements are copied before the old array
// is cleared, and count is saved first to be put back afterwards. The text must not be an element
// of the same array, since growth clears that before the text is read.
void stAppendString(QmArrayBase<QmString>& array, const QmString& text) {
  if (array.m_uiCount == array.m_uiCapacity) {
    const uint32_t count = array.m_uiCount;
    const uint32_t capacity = QmArrayGrowth(count);
    QmString* block = NewStringBlock(capacity);
    for (uint32_t i = 0; i < count; ++i) block[i] = array.m_pData[i];
    ClearStringArray(array);
    array.m_pData = block;
    array.m_uiCapacity = capacity;
    array.m_uiCount = count;
  }
  array.m_pData[array.m_uiCount++] = text;
}

// The line is a parameter because __LINE__ used in here would name this helper instead of the
// refusing call.
uint32_t stRefuse(uint32_t status, int32_t line) {
  QmKGeomTraceError(status, kSource, line, 0);
  return status;
}

}  // namespace

// The two runtime links are not released here: the view does not own what they point to.
QmDrawingView::~QmDrawingView() {
  m_pClipFrame.Reset();
  ClearStringArray(m_asNames);
  m_pFilter.Reset();
  m_pStoredReference.Reset();
  m_apSecondaryReferences.Clear();
  m_apEntityReferences.Clear();
  m_pBlock.Reset();
}

uint32_t QmDrawingView::Create(uint32_t viewType, QmDrawingView*& out) {
  out = new QmDrawingView;  // the pool gives null on failure
  if (out == nullptr) return stRefuse(200, __LINE__);
  out->m_uiViewType = viewType;
  return 0;
}

uint32_t QmDrawingView::AddEntity(QmDrwEntity* entity) {
  if (entity == nullptr) return stRefuse(200, __LINE__);
  const uint32_t status = QmGetOrCreateOwnBlock(m_pBlock, kSource);
  return status != 0 ? status : m_pBlock->AddEntity(entity);
}

uint32_t QmDrawingView::AddMarkup(QmMarkup* markup) {
  if (markup == nullptr) return stRefuse(200, __LINE__);
  const uint32_t status = QmGetOrCreateOwnBlock(m_pBlock, kSource);
  return status != 0 ? status : m_pBlock->AddMarkup(markup);
}

// Later adds go into the given block itself, so whoever shares it sees them. Null is accepted: the
// counts then read 0 and the next add makes a new block.
uint32_t QmDrawingView::SetBlock(QmDrawingBlock* block) {
  m_pBlock = block;
  return 0;
}

uint32_t QmDrawingView::GetEntityCount() const { return m_pBlock ? m_pBlock->GetEntityCount() : 0; }

uint32_t QmDrawingView::GetMarkupCount() const { return m_pBlock ? m_pBlock->GetMarkupCount() : 0; }

QmMarkup* QmDrawingView::GetMarkup(uint32_t index) const { return m_pBlock ? m_pBlock->GetMarkup(index) : nullptr; }

// Null is appended like any other reference, so a null from GetEntityReference may be an entry as
// well as an index past the count. AddSecondaryReference refuses null.
void QmDrawingView::AddEntityReference(QmPRCAllBase* reference) { m_apEntityReferences.Append(reference); }

QmPRCAllBase* QmDrawingView::GetEntityReference(uint32_t index) const {
  return index < m_apEntityReferences.GetCount() ? m_apEntityReferences.GetAt(index) : nullptr;
}

uint32_t QmDrawingView::AddSecondaryReference(QmPRCAllBase* reference) {
  if (reference == nullptr) return stRefuse(200, __LINE__);
  m_apSecondaryReferences.Append(reference);
  return 0;
}

QmPRCAllBase* QmDrawingView::GetSecondaryReference(uint32_t index) const {
  return index < m_apSecondaryReferences.GetCount() ? m_apSecondaryReferences.GetAt(index) : nullptr;
}

uint32_t QmDrawingView::SetFilter(QmFilter* filter) {
  if (filter == nullptr) return stRefuse(200, __LINE__);
  m_pFilter = filter;
  return 0;
}

// Copies the pointer found in holder, so a later change of *holder does not reach the view. The
// links are taken only while neither is set and there is no stored reference; a second call
// therefore gives 0xFFFFFFFF and keeps the first pair.
uint32_t QmDrawingView::SetRuntimeLinks(void* const* holder, void* pointer) {
  if (pointer == nullptr) return stRefuse(200, __LINE__);
  if (holder == nullptr || *holder == nullptr) return stRefuse(200, __LINE__);
  if (m_pLinkA != nullptr || m_pLinkB != nullptr || m_pStoredReference) return stRefuse(0xFFFFFFFFu, __LINE__);
  m_pLinkA = *holder;
  m_pLinkB = pointer;
  return 0;
}

uint32_t QmDrawingView::SetClipFrame(QmDrwClipFrame* frame) {
  if (frame == nullptr) return stRefuse(200, __LINE__);
  // A frame that somebody else counts is not taken from them: the view
  // keeps a copy of it.
  m_pClipFrame.Set(frame, [](const QmDrwClipFrame& held) { return new QmDrwClipFrame(held); });
  return 0;
}

uint32_t QmDrawingView::SetScale(double scale) {
  if (std::fabs(scale) < 1e-12) return stRefuse(20, __LINE__);
  m_dScale = scale;
  return 0;
}

uint32_t QmDrawingView::SetAngle(double angle) {
  // Radians, both ends included; the negated range test refuses NaN as well. An angle of 90 is
  // refused, not wrapped.
  if (!(angle >= 0.0 && angle <= kTwoPi)) return stRefuse(20, __LINE__);
  m_dAngle = angle;
  return 0;
}

// A name already present counts as success and is not added twice, so the names stay distinct and
// in order of first adding.
uint32_t QmDrawingView::AddName(const char16_t* name) {
  for (uint32_t i = 0; i < m_asNames.m_uiCount; ++i)
    if (stSameText(m_asNames.m_pData[i].GetText(), name)) return 0;
  stAppendString(m_asNames, QmString(name));
  return 0;
}

// The result points into the array: an AddName that grows it leaves the pointer dangling, so it
// must not be kept across adds.
const QmString* QmDrawingView::GetNameAt(uint32_t index) const {
  return index < m_asNames.m_uiCount ? &m_asNames.m_pData[index] : nullptr;
}
