/*
 * Keeps a vector that Insert and Find both search by halving, so every change has to leave it in
 * identifier order.
 */
#include "serialization/stream/QmFileStructureIdentifierTable.h"

#include <algorithm>

void QmFileStructureIdentifierTable::Resize(uint32_t count) {
  // New entries carry the zero identifier, which sorts before every other:
  // they go to the front so that the table stays sorted.
  if (count > m_aEntries.size()) {
    m_aEntries.insert(m_aEntries.begin(), count - m_aEntries.size(), Entry());
  } else {
    // Shrinking cuts from the back, so the identifiers that sort highest are dropped.
    m_aEntries.resize(count);
  }
}

uint32_t QmFileStructureIdentifierTable::Insert(const QmPRCIdentifier& id, int32_t index) {
  auto at = std::lower_bound(m_aEntries.begin(), m_aEntries.end(), id,
                             [](const Entry& e, const QmPRCIdentifier& key) { return e.m_oIdentifier < key; });
  const auto position = static_cast<uint32_t>(at - m_aEntries.begin());
  Entry entry;
  entry.m_oIdentifier = id;
  entry.m_iIndex = index;
  // An equal identifier is not replaced: the new entry goes in front of it, and Find, which takes
  // the first match, then returns the newer index.
  m_aEntries.insert(at, entry);
  return position;
}

int32_t QmFileStructureIdentifierTable::Find(const QmPRCIdentifier& id, uint32_t fileStructureCount) const {
  auto at = std::lower_bound(m_aEntries.begin(), m_aEntries.end(), id,
                             [](const Entry& e, const QmPRCIdentifier& key) { return e.m_oIdentifier < key; });
  if (at == m_aEntries.end() || at->m_oIdentifier != id) return -1;
  if (at->m_iIndex < 0 || static_cast<uint32_t>(at->m_iIndex) >= fileStructureCount) return -1;
  return at->m_iIndex;
}
