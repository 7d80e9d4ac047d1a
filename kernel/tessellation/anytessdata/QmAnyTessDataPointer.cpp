/*
 * Narrows a shared tessellation to the part that the stored index designates. The index is
 * compared as unsigned, so -1 becomes the mark for the whole tessellation, and a single range test
 * against the record count refuses other negative values together with those that are too large.
 * Without a tessellation the queries answer with null, 0, -1 or false.
 */
#include "tessellation/anytessdata/QmAnyTessDataPointer.h"

#include "core/QmSessionGraphicsTables.h"
#include "graphic/QmCategory1LineStyle.h"
#include "graphic/QmCategory1LineStyles.h"
#include "tessellation/anytessdata/QmAnyTessData.h"
#include "tessellation/anytessdata/QmStoredFaceTessData.h"

QM_CHECK_IDENTITY(QmAnyTessDataPointer, QmMemoryManageableObject);

QmAnyTessDataPointer::~QmAnyTessDataPointer() = default;

namespace {

constexpr uint32_t kWhole = 0xFFFFFFFFu;

const QmCategory1LineStyle* LineStyle(uint16_t index) {
  const QmCategory1LineStyles* styles = SessionGraphicsTables().lineStyles;
  return styles == nullptr ? nullptr : styles->GetStyle(index);
}

}  // namespace

const QmStoredFaceTessData* QmAnyTessDataPointer::GetFaces(uint32_t* count) const {
  uint32_t local = 0;
  // A null count is redirected to a local, so the code below can store through it unconditionally.
  if (count == nullptr) count = &local;
  *count = 0;
  const QmAnyTessData* t = m_pTessData.Get();
  if (t == nullptr) return nullptr;
  const uint32_t index = static_cast<uint32_t>(m_iIndex);
  uint32_t faces = 0;
  const QmStoredFaceTessData* records = t->GetFaces(&faces);
  if (index == kWhole) {
    *count = faces;
    return records;
  }
  // An index of -2 arrives here as 0xFFFFFFFE and fails this test like any other number past the
  // end.
  if (records == nullptr || index >= faces) return nullptr;
  *count = 1;
  return records + index;
}

int32_t QmAnyTessDataPointer::GetFaceIndex() const {
  const QmAnyTessData* t = m_pTessData.Get();
  if (t == nullptr || !t->UsesEntityOutlines()) return -1;
  // The index is returned without comparing it with the record count; GetFaces makes that
  // comparison.
  if (static_cast<uint32_t>(m_iIndex) != kWhole) return m_iIndex;
  // One face record (the raw form's, whatever its entity count).
  uint32_t records = 0;
  t->GetFaces(&records);
  return records == 1 ? 0 : -1;
}

uint32_t QmAnyTessDataPointer::GetNumberOfFaceTessData() const {
  if (m_pTessData.Get() == nullptr) return 0;
  if (static_cast<uint32_t>(m_iIndex) != kWhole) return 1;
  return m_pTessData->GetNumberOfFaceTessData();
}

bool QmAnyTessDataPointer::GetFaceTransparency(int32_t face, uint8_t* transparency) const {
  // A pointer to a single face gets false here, whatever face number is passed.
  if (m_pTessData.Get() == nullptr || static_cast<uint32_t>(m_iIndex) != kWhole) return false;
  return m_pTessData->GetFaceTransparency(face, transparency);
}

bool QmAnyTessDataPointer::GetEntityPoints(int32_t face, uint32_t entityOrLoop, uint32_t edgeOrWire,
                                           QmTArray<float>& points) const {
  QmAnyTessData* t = m_pTessData.Get();
  if (t == nullptr) return false;
  if (static_cast<uint32_t>(m_iIndex) == kWhole) return t->GetEntityPoints(face, entityOrLoop, edgeOrWire, points);
  // The caller's face number plays no part from here on, so the stored index is what must be in
  // range.
  if (static_cast<uint32_t>(m_iIndex) >= t->GetNumberOfFaceTessData()) return false;
  return t->GetEntityPoints(m_iIndex, entityOrLoop, edgeOrWire, points);
}

bool QmAnyTessDataPointer::HasFaceWithSeveralTransparencies() const {
  const QmAnyTessData* t = m_pTessData.Get();
  uint32_t count = 0;
  GetFaces(&count);
  if (t == nullptr) return false;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t styles = 0;
    const uint16_t* s = t->GetFaceStyles(static_cast<int32_t>(i), &styles);
    // Fewer than two styles cannot differ.
    if (s == nullptr || styles < 2) continue;
    const QmCategory1LineStyle* first = LineStyle(s[0]);
    // A first style that is not found counts as 255, while later ones not found are skipped. With
    // the first missing, a second style of 255 makes no difference, but one of 128 returns true.
    const uint8_t reference = first == nullptr ? 255 : first->GetTransparency();
    for (uint32_t k = 1; k < styles; ++k)
      if (const QmCategory1LineStyle* style = LineStyle(s[k]); style != nullptr && style->GetTransparency() != reference)
        return true;
  }
  return false;
}
