#include "view/QmSolidPattern.h"

#include "graphic/QmFileStructureIdentities.h"
#include "qmkgeom/QmKGeomTrace.h"

QM_CHECK_IDENTITY(QmSolidPattern, QmPattern);

QmSolidPattern::~QmSolidPattern() = default;

int32_t QmSolidPattern::Create(uint32_t colourWord, QmSolidPattern*& out) {
  out = new QmSolidPattern();
  if (out == nullptr) {
    QmKGeomTraceError(200, u"wire/patterns/patternsolid", __LINE__, 0);
    return 200;
  }
  out->m_uiColorWord = colourWord;
  return 0;
}

bool QmSolidPattern::IsEqual(const QmPattern& other) const {
  if (other.GetType() != GetType()) return false;
  return m_uiColorWord == static_cast<const QmSolidPattern&>(other).m_uiColorWord;
}

int32_t QmSolidPattern::ExtractIdentity(const uint32_t fileStructureId[4], QmPattern** content,
                                        QmPRCBaseWithFileStructure& record) const {
  if (content != nullptr) {
    auto* copy = new QmSolidPattern();
    if (copy != nullptr) copy->m_uiColorWord = m_uiColorWord;
    *content = copy;
  }
  ExtractPRCBaseIdentity(*this, fileStructureId, record);
  return 0;
}

int32_t QmSolidPattern::GetRgbColorIndexes(QmTArray<unsigned int>& indices) const {
  if (IsMaterial()) return 0;
  indices.SetCapacity(0);
  indices.Append(m_uiColorWord);
  return 0;
}

int32_t QmSolidPattern::RemapRgbColorIndexes(const QmTArray<unsigned int>& oldIndices,
                                             const QmTArray<unsigned int>& newIndices) {
  if (IsMaterial()) {
    QmKGeomTraceError(20, u"wire/patterns/patternsolid", __LINE__, 0);
    return 20;
  }
  return RemapSingleColorIndex(m_uiColorWord, oldIndices, newIndices, u"wire/patterns/patternsolid");
}

QmPattern* QmSolidPattern::Clone() const { return new QmSolidPattern(*this); }
