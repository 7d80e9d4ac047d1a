/*
 * Keeps a table of records sorted by identifier, so that a lookup can halve the range at each
 * step. Adding looks the identifier up first and inserts only when it is missing, which keeps
 * identifiers unique. The positional insert does not check the order: a caller that picks its own
 * index must keep the table sorted, or later lookups may miss records. An insertion shifts the
 * records behind it, so indexes taken earlier may then name other records.
 */
#include "core/QmFileStructureReferences.h"

namespace {

bool IsZero(const uint32_t id[4]) { return id[0] == 0 && id[1] == 0 && id[2] == 0 && id[3] == 0; }

// -1, 0 or 1 as a is below, equal to or above b.
int Compare(const uint32_t a[4], const uint32_t b[4]) {
  for (int i = 0; i < 4; ++i)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return 0;
}

// The capacity a full table of count records takes before an insertion.
uint32_t InsertionCapacity(uint32_t count) {
  // The sum is made in 64 bits so that passing the 32-bit limit is caught below instead of
  // wrapping. Examples: 4 gives 5, 20 gives 25, 100 gives 101 + 10 = 111.
  uint64_t next;
  if (count < 5)
    next = 5;
  else if (count < 50)
    next = uint64_t{count} + 5;
  else
    next = uint64_t{count} + 1 + (uint64_t{count} + 1) / 10;
  if (next > 0xFFFFFFFFu) ThrowStrongAssertFailed();
  return static_cast<uint32_t>(next);
}

}  // namespace

int32_t FindFileStructureReference(const QmFileStructureReferenceTable& table, const uint32_t identifier[4]) {
  if (identifier == nullptr || IsZero(identifier)) return -1;
  uint32_t low = 0, high = table.GetCount();
  while (low < high) {
    // Taking half the distance avoids the overflow that low + high could have. The high bound is
    // exclusive.
    const uint32_t middle = low + (high - low) / 2;
    const int order = Compare(table[middle].m_auiFileStructureId, identifier);
    if (order == 0) return static_cast<int32_t>(middle);
    if (order < 0)
      low = middle + 1;
    else
      high = middle;
  }
  return -1;
}

uint32_t AddFileStructureReference(QmFileStructureReferenceTable& table, const QmPRCBaseWithFileStructure& record) {
  const uint32_t* id = record.m_auiFileStructureId;
  if (IsZero(id)) return 0xFFFFFFFFu;
  const int32_t found = FindFileStructureReference(table, id);
  // A record already present stays as it is; the other fields of the given one are not merged into
  // it.
  if (found >= 0) return static_cast<uint32_t>(found);
  // After the last record whose identifier is smaller, at 0 when none is.
  uint32_t index = table.GetCount();
  while (index != 0 && Compare(table[index - 1].m_auiFileStructureId, id) >= 0) --index;
  InsertFileStructureReferenceAt(table, index, record);
  return index;
}

const QmPRCBaseWithFileStructure& GetFileStructureReference(const QmFileStructureReferenceTable& table,
                                                            int32_t index) {
  static const QmPRCBaseWithFileStructure empty;
  if (index < 0 || static_cast<uint32_t>(index) >= table.GetCount()) return empty;
  return table[static_cast<uint32_t>(index)];
}

void InsertFileStructureReferenceAt(QmFileStructureReferenceTable& table, uint32_t index,
                                    const QmPRCBaseWithFileStructure& record) {
  const uint32_t count = table.GetCount();
  if (index >= count) {
    // Here index + 1 would wrap to 0.
    if (index == 0xFFFFFFFFu) ThrowStrongAssertFailed();
    // The record may live in the table: it is copied before the storage moves.
    const QmPRCBaseWithFileStructure kept(record);
    table.Resize(index + 1);
    const QmPRCBaseWithFileStructure empty;
    for (uint32_t i = count; i < index; ++i) table[i] = empty;
    table[index] = kept;
    return;
  }
  const QmPRCBaseWithFileStructure kept(record);
  if (count == table.GetCapacity()) table.Reserve(InsertionCapacity(count));
  table.Resize(count + 1);
  // Runs from the top down so that each record is read before it is overwritten: with count 3 and
  // index 1, record 2 goes to 3, then 1 to 2.
  for (uint32_t i = count; i > index; --i) table[i] = table[i - 1];
  table[index] = kept;
}
