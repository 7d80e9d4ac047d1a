#pragma once
// QmFileStructureIdentifierTable: the identifiers of the file structures
// of one PRC file with the index of each, kept sorted by identifier so that
// a reference to a file structure (by identifier) finds its index quickly.
// The root write data and the root read data hold one.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "serialization/prc/QmPRCIdentifier.h"

class QM_KERNEL_API QmFileStructureIdentifierTable {
 public:
  struct Entry {
    QmPRCIdentifier m_oIdentifier;
    int32_t m_iIndex = -1;
  };

  // Grows or shrinks the table to count entries; entries kept stay as
  // they are, new ones are a zero identifier with index -1 (placed first,
  // where the zero identifier sorts).
  void Resize(uint32_t count);
  // Inserts the pair in sorted position: after every entry that sorts
  // strictly before it (at the front when none does). Returns the
  // position.
  uint32_t Insert(const QmPRCIdentifier& id, int32_t index);
  // The index stored for the identifier when it is present and below
  // fileStructureCount, else -1 (also for an empty table).
  int32_t Find(const QmPRCIdentifier& id, uint32_t fileStructureCount) const;
  void Clear() { m_aEntries.clear(); }

  uint32_t GetCount() const { return static_cast<uint32_t>(m_aEntries.size()); }
  const Entry& GetAt(uint32_t position) const { return m_aEntries[position]; }

 private:
  std::vector<Entry> m_aEntries;
};
