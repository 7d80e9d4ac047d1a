#pragma once
// QmFileStructureIdentities: the identities (attributes, name, CAD
// identifiers) that one entry of a graphics table carries for each file
// structure that uses it. The records are sorted ascending by the file
// structure's 128-bit identifier (four unsigned words, first word first);
// no record with an all-zero identifier is stored.
//
// The helpers below take a file-structure identifier as four words, or
// null for none.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmPRCBaseWithFileStructure.h"

class QM_KERNEL_API QmFileStructureIdentities {
 public:
  QmFileStructureIdentities() = default;
  // Each record copied (attributes cloned).
  QmFileStructureIdentities(const QmFileStructureIdentities& other);
  QmFileStructureIdentities& operator=(const QmFileStructureIdentities& other);
  ~QmFileStructureIdentities() = default;

  uint32_t GetCount() const { return m_apRecords.GetCount(); }
  // The record at index; an index at or past the count ends in
  // ThrowStrongAssertFailed.
  const QmPRCBaseWithFileStructure& Get(uint32_t index) const { return *m_apRecords.GetAt(index); }
  // Inserts a copy of the record at its sorted place: 0. A record of the
  // same file structure already present is kept unchanged: 1. An all-zero
  // identifier is ignored: -1.
  int32_t Insert(const QmPRCBaseWithFileStructure& record);
  // The record of the file structure, null when there is none.
  const QmPRCBaseWithFileStructure* Find(const uint32_t fileStructureId[4]) const;

 private:
  QmCountedPtrArray<QmPRCBaseWithFileStructure> m_apRecords;
};

// Appends a copy of the list to a table's lists; the new list's index.
QM_KERNEL_API uint32_t AppendFileStructureIdentities(std::vector<QmFileStructureIdentities>& lists,
                                                     const QmFileStructureIdentities& list);

// -1, 0 or 1 as a is below, equal to or above b, word by word.
QM_KERNEL_API int CompareFileStructureIds(const uint32_t a[4], const uint32_t b[4]);
// Whether the identifier is given and not all zero.
QM_KERNEL_API bool IsFileStructureIdSet(const uint32_t fileStructureId[4]);
// The identity of the entity (a clone of its attributes, its name and
// its three identifiers) in a record of the file structure.
QM_KERNEL_API void ExtractPRCBaseIdentity(const QmPRCBase& entity, const uint32_t fileStructureId[4],
                                          QmPRCBaseWithFileStructure& record);
// Gives the object the record's attributes (cloned), name and
// identifiers.
QM_KERNEL_API void AssignIdentity(QmPRCBase& object, const QmPRCBase& record);
// Removes the identity of the object: no attributes, no name,
// identifiers 0.
QM_KERNEL_API void ClearIdentity(QmPRCBase& object);

// The find half of a table's find-or-add: the first of the n entries that
// isEqual(i) accepts, with the candidate's identity in the file structure
// (written by extract into a record) added to that entry's list when the
// identifier is set; n when no entry is equal. identities holds one list
// per entry.
template <class IsEqual, class Extract>
uint32_t FindEqualEntryRecordingIdentity(std::vector<QmFileStructureIdentities>& identities, uint32_t n,
                                         const uint32_t fileStructureId[4], IsEqual isEqual, Extract extract) {
  for (uint32_t i = 0; i < n; ++i) {
    if (!isEqual(i)) continue;
    if (IsFileStructureIdSet(fileStructureId)) {
      QmPRCBaseWithFileStructure record;
      extract(record);
      identities[i].Insert(record);
    }
    return i;
  }
  return n;
}
