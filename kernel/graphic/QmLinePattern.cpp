/*
 * Copies and compares dash patterns while keeping identity apart from content: operator== asks for
 * both, IsSameContent for the dashes alone, and ExtractIdentity splits a pattern into a content
 * object and an identity record.
 */
#include "graphic/QmLinePattern.h"

#include "graphic/QmFileStructureIdentities.h"

QM_CHECK_IDENTITY(QmLinePattern, QmPRCBase);

QmLinePattern::~QmLinePattern() = default;

QmLinePattern& QmLinePattern::operator=(const QmLinePattern& other) {
  if (this == &other) return *this;
  QmPRCBase::operator=(other);
  m_afLengths = other.m_afLengths;
  m_fPhase = other.m_fPhase;
  m_bIsRealLength = other.m_bIsRealLength;
  return *this;
}

bool QmLinePattern::IsSameContent(const QmLinePattern& other) const {
  if (this == &other) return true;
  const uint32_t n = m_afLengths.GetCount();
  if (n != other.m_afLengths.GetCount()) return false;
  // Order counts: lengths {1, 2} and {2, 1} are different patterns.
  for (uint32_t i = 0; i < n; ++i)
    if (!(m_afLengths.GetData()[i] == other.m_afLengths.GetData()[i])) return false;
  return m_fPhase == other.m_fPhase && m_bIsRealLength == other.m_bIsRealLength;
}

bool QmLinePattern::operator==(const QmLinePattern& other) const {
  if (this == &other) return true;
  return QmPRCBase::operator==(other) && IsSameContent(other);
}

void QmLinePattern::ExtractIdentity(const uint32_t fileStructureId[4], QmLinePattern& content,
                                    QmPRCBaseWithFileStructure& record) const {
  // The fields are assigned one by one because operator= would also overwrite the name and
  // identifiers that content must keep.
  content.m_afLengths = m_afLengths;
  content.m_fPhase = m_fPhase;
  content.m_bIsRealLength = m_bIsRealLength;
  ExtractPRCBaseIdentity(*this, fileStructureId, record);
}
