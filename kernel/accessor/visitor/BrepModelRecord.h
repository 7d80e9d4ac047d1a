#pragma once
// The records that the B-rep adaptation visitor keeps per adapted B-rep
// model, and the walk over the faces of a representation item's body with
// which it calls its face operation.
#include <cstdint>
#include <map>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"

class QmPRCAllBase;
class QmRepresentationItem;
class QmFace;

namespace kernel::visitor {

// A word with two value lists.
struct QM_KERNEL_API ValueListRecord {
  ValueListRecord() = default;
  ValueListRecord(const ValueListRecord& other);
  ValueListRecord& operator=(const ValueListRecord& other) = default;

  uint64_t m_ulWord = 0;
  std::vector<uint64_t> m_aValues;
  std::vector<uint32_t> m_aIndexes;
};

// What the adaptation changed on one B-rep model: two entities and four
// maps keyed by entity addresses.
struct QM_KERNEL_API BrepModelRecord {
  using Map = std::map<uint64_t, ValueListRecord>;

  BrepModelRecord() = default;
  // New references to both entities, copies of the maps.
  BrepModelRecord(const BrepModelRecord& other);
  // Takes both references over; the source keeps valid empty maps.
  BrepModelRecord(BrepModelRecord&& other) noexcept;
  BrepModelRecord& operator=(const BrepModelRecord& other) = default;

  QmCstPtr<QmPRCAllBase> m_pFirst;
  QmCstPtr<QmPRCAllBase> m_pSecond;
  Map m_mFirst;
  Map m_mSecond;
  Map m_mThird;
  std::map<uint64_t, uint64_t> m_mFourth;
};

// The value under the key in the first (which 0) or second (which 1) map
// of the first record that holds it; null for a null key or when none does.
QM_KERNEL_API ValueListRecord* FindRecordValue(std::vector<BrepModelRecord>& records, uint64_t key, int which);

// Calls the operation for every face of every shell of every connex of the
// item's B-rep data, in array order (null entries skipped); nothing for an
// item without B-rep data. The handle form passes a new counted reference.
QM_KERNEL_API void ForEachFace(QmRepresentationItem* item, void (*operation)(void* context, QmFace& face),
                               void* context);
QM_KERNEL_API void ForEachFaceHandle(QmRepresentationItem* item,
                                     void (*operation)(void* context, QmCstPtr<QmFace> face), void* context);

}  // namespace kernel::visitor
