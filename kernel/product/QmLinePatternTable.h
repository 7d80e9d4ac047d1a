#pragma once
// QmLinePatternTable: the session's line patterns, with the file structure
// each pattern was recorded for (null for the session's own entries, such
// as the ten default patterns at indices 0 to 9 that the line styles rely
// on). Both arrays run in step.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCountedPtrLists.h"
#include "graphic/QmLinePattern.h"

class QM_KERNEL_API QmLinePatternTable {
 public:
  QmLinePatternTable() = default;
  QmLinePatternTable(const QmLinePatternTable&) = delete;
  QmLinePatternTable& operator=(const QmLinePatternTable&) = delete;
  ~QmLinePatternTable() = default;

  uint32_t GetCount() const { return m_apPatterns.GetCount(); }
  QmLinePattern* GetPattern(uint32_t index) const {
    return index < m_apPatterns.GetCount() ? m_apPatterns.GetAt(index) : nullptr;
  }
  // Appends the pattern (counted) with its file structure; returns its
  // index.
  uint32_t Add(QmLinePattern* pattern, const void* fileStructure = nullptr);
  // Empties both arrays.
  void Clear();

  QmCountedPtrArray<QmLinePattern> m_apPatterns;
  QmTArray<const void*> m_apFileStructures;
};
