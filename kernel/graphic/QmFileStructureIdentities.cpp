/*
 * Stores and looks up identity records keyed by a four-word file structure identifier. Insert
 * keeps the records sorted and unique through CompareFileStructureIds, and Find returns the match.
 * The free functions move the QmPRCBase part between entities and records, which is how a table
 * separates an entry's content from its users' identities.
 */
#include "graphic/QmFileStructureIdentities.h"

#include "core/QmCstPtr.h"

int CompareFileStructureIds(const uint32_t a[4], const uint32_t b[4]) {
  // The first differing word decides: {1, 9, 0, 0} is below {2, 0, 0, 0} whatever follows.
  for (int i = 0; i < 4; ++i) {
    if (a[i] < b[i]) return -1;
    if (a[i] > b[i]) return 1;
  }
  return 0;
}

bool IsFileStructureIdSet(const uint32_t fileStructureId[4]) {
  if (fileStructureId == nullptr) return false;
  for (int i = 0; i < 4; ++i)
    if (fileStructureId[i] != 0) return true;
  return false;
}

void ExtractPRCBaseIdentity(const QmPRCBase& entity, const uint32_t fileStructureId[4],
                            QmPRCBaseWithFileStructure& record) {
  // Only the QmPRCBase part is assigned here, so the file structure words have to be set
  // separately; null gives zeros, which Insert refuses.
  AssignIdentity(record, entity);
  for (int i = 0; i < 4; ++i) record.m_auiFileStructureId[i] = fileStructureId != nullptr ? fileStructureId[i] : 0;
}

void AssignIdentity(QmPRCBase& object, const QmPRCBase& record) {
  // The QmPRCBase assignment clones the attributes and copies the name and
  // the identifiers.
  object.QmPRCBase::operator=(record);
}

void ClearIdentity(QmPRCBase& object) { object.QmPRCBase::operator=(QmPRCBase()); }

QmFileStructureIdentities::QmFileStructureIdentities(const QmFileStructureIdentities& other) {
  // Each record is duplicated, so the two lists share no record objects.
  for (uint32_t i = 0; i < other.GetCount(); ++i) {
    QmCstPtr<QmPRCBaseWithFileStructure> copy(new QmPRCBaseWithFileStructure(other.Get(i)));
    m_apRecords.Append(copy.Get());
  }
}

QmFileStructureIdentities& QmFileStructureIdentities::operator=(const QmFileStructureIdentities& other) {
  if (this == &other) return *this;
  // The copy is complete before the swap, so an exception while copying leaves this list as it
  // was.
  QmFileStructureIdentities copy(other);
  m_apRecords.Swap(copy.m_apRecords);
  return *this;
}

int32_t QmFileStructureIdentities::Insert(const QmPRCBaseWithFileStructure& record) {
  if (!IsFileStructureIdSet(record.m_auiFileStructureId)) return -1;
  uint32_t at = 0;
  const uint32_t n = GetCount();
  while (at < n) {
    const int order = CompareFileStructureIds(m_apRecords.GetAt(at)->m_auiFileStructureId, record.m_auiFileStructureId);
    if (order == 0) return 1;
    // The first larger record marks the insertion place. With first words 10 and 30 stored, 20
    // passes 10, stops at 30 and goes in at index 1.
    if (order > 0) break;
    ++at;
  }
  QmCstPtr<QmPRCBaseWithFileStructure> copy(new QmPRCBaseWithFileStructure(record));
  if (at == n)
    m_apRecords.Append(copy.Get());
  else
    InsertCountedPtrArrayAt(m_apRecords, at, copy.Get());
  return 0;
}

const QmPRCBaseWithFileStructure* QmFileStructureIdentities::Find(const uint32_t fileStructureId[4]) const {
  if (!IsFileStructureIdSet(fileStructureId)) return nullptr;
  for (uint32_t i = 0; i < GetCount(); ++i)
    if (CompareFileStructureIds(m_apRecords.GetAt(i)->m_auiFileStructureId, fileStructureId) == 0)
      return m_apRecords.GetAt(i);
  return nullptr;
}

uint32_t AppendFileStructureIdentities(std::vector<QmFileStructureIdentities>& lists,
                                       const QmFileStructureIdentities& list) {
  lists.push_back(list);
  return static_cast<uint32_t>(lists.size() - 1);
}
