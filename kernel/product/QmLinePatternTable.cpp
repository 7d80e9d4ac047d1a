/*
 * Appends to and empties both arrays together, so that one index serves a pattern and its file
 * structure.
 */
#include "product/QmLinePatternTable.h"

uint32_t QmLinePatternTable::Add(QmLinePattern* pattern, const void* fileStructure) {
  const uint32_t index = m_apPatterns.Append(pattern);
  m_apFileStructures.Append(fileStructure);
  return index;
}

void QmLinePatternTable::Clear() {
  m_apPatterns.Clear();
  m_apFileStructures.SetCapacity(0);
}
