/*
 * Holds a dotting pattern as a flag, a pitch and a colour index, with creation, comparison,
 * copying and colour lookup on them. The colour is resolved in the session's table at each
 * GetColor call, so a changed table entry shows without touching the pattern.
 */
#include "view/QmDottingPattern.h"

#include "core/QmSessionGraphicsTables.h"
#include "graphic/QmFileStructureIdentities.h"
#include "graphic/QmRgbColor.h"
#include "graphic/QmRgbColors.h"
#include "qmkgeom/QmKGeomTrace.h"

QM_CHECK_IDENTITY(QmDottingPattern, QmPattern);

QmDottingPattern::~QmDottingPattern() = default;

int32_t QmDottingPattern::Create(double pitch, QmDottingPattern*& out) {
  // Cleared first, so that a refused pitch leaves null and not the caller's former pointer.
  out = nullptr;
  // A NaN pitch is not above 0 either.
  if (!(pitch > 0.0)) {
    QmKGeomTraceError(20, u"wire/patterns/patterndotting", __LINE__, 0);
    return 20;
  }
  out = new QmDottingPattern(pitch);
  if (out == nullptr) {
    QmKGeomTraceError(200, u"wire/patterns/patterndotting", __LINE__, 0);
    return 200;
  }
  return 0;
}

void QmDottingPattern::GetColor(QmRgbColor& out) const {
  const QmRgbColors* colours = SessionGraphicsTables().colours;
  if (colours != nullptr && colours->IsValidColorIndex(m_uiColorIndex)) {
    out = colours->GetRgbColor(m_uiColorIndex);
    return;
  }
  out = GetDefaultDrawingColor();
}

bool QmDottingPattern::IsEqual(const QmPattern& other) const {
  // The type is compared first because the cast below holds only for another dotting pattern.
  if (other.GetType() != GetType()) return false;
  const auto& o = static_cast<const QmDottingPattern&>(other);
  return m_ucFlag == o.m_ucFlag && m_uiColorIndex == o.m_uiColorIndex && IsSamePatternValue(m_dPitch, o.m_dPitch);
}

int32_t QmDottingPattern::ExtractIdentity(const uint32_t fileStructureId[4], QmPattern** content,
                                          QmPRCBaseWithFileStructure& record) const {
  // The content copy is optional: with a null content only the record is filled. The copy takes
  // the pitch, flag and colour index one by one, so a new field must be added here too.
  if (content != nullptr) {
    auto* copy = new QmDottingPattern(m_dPitch);
    if (copy != nullptr) {
      copy->m_ucFlag = m_ucFlag;
      copy->m_uiColorIndex = m_uiColorIndex;
    }
    *content = copy;
  }
  ExtractPRCBaseIdentity(*this, fileStructureId, record);
  return 0;
}

int32_t QmDottingPattern::GetRgbColorIndexes(QmTArray<unsigned int>& indices) const {
  indices.SetCapacity(0);
  indices.Append(m_uiColorIndex);
  return 0;
}

int32_t QmDottingPattern::RemapRgbColorIndexes(const QmTArray<unsigned int>& oldIndices,
                                               const QmTArray<unsigned int>& newIndices) {
  return RemapSingleColorIndex(m_uiColorIndex, oldIndices, newIndices, u"wire/patterns/patterndotting");
}

QmPattern* QmDottingPattern::Clone() const { return new QmDottingPattern(*this); }
