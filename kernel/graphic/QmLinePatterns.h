#pragma once
// QmLinePatterns: the session's line patterns, held by value, each with
// the identities it carries per file structure (QmFileStructureIdentities).
// The table always begins with the ten default patterns (indices 0 to 9,
// BuildDefaultLinePatterns); entries are never removed one by one, so an
// index keeps its meaning until the table is cleared. The patterns sit in a
// deque: an append never moves the stored ones, so a reference from GetAt
// stays valid while other threads add patterns (the operations hold the
// session tables' lock).
#include <cstdint>
#include <deque>
#include <vector>

#include "base/QmKernelExport.h"
#include "graphic/QmFileStructureIdentities.h"
#include "graphic/QmLinePattern.h"

class QM_KERNEL_API QmLinePatterns {
 public:
  QmLinePatterns() = default;
  QmLinePatterns(const QmLinePatterns&) = delete;
  QmLinePatterns& operator=(const QmLinePatterns&) = delete;
  ~QmLinePatterns() = default;

  uint32_t GetCount() const;
  // The stored pattern; an index at or past the count ends in
  // ThrowStrongAssertFailed.
  const QmLinePattern& GetAt(uint32_t index) const;
  const QmFileStructureIdentities& GetIdentities(uint32_t index) const;
  // A copy of the pattern at index carrying the identity recorded for the
  // file structure (null: the stored identity). An index at or past the
  // count ends in ThrowStrongAssertFailed.
  void GetLinePattern(QmLinePattern& out, uint32_t index, const uint32_t fileStructureId[4] = nullptr) const;
  // Appends a copy of the pattern and an empty identity list, without a
  // search; returns its index.
  uint32_t Append(const QmLinePattern& pattern);
  // Keeps the first min(count, n) patterns and makes room for n; 0 empties
  // the table.
  void Reserve(uint32_t n);
  // Empties both arrays.
  void Clear();

  // Find-or-add (FindOrAddLinePattern).
  uint32_t FindOrAdd(const QmLinePattern& candidate, const uint32_t fileStructureId[4] = nullptr);

 private:
  friend QM_KERNEL_API void BuildDefaultLinePatterns(QmLinePatterns& table);
  std::deque<QmLinePattern> m_aPatterns;
  std::vector<QmFileStructureIdentities> m_aIdentities;
};

// The index of the first pattern with the same content (QmLinePattern::
// IsSameContent; the identity is not compared). With a file structure the
// candidate's identity is recorded for it on that entry (an existing record
// of the file structure is kept). When none matches, the candidate is
// appended: as it is without a file structure, else as a content-only
// copy whose identity goes into the new entry's list. Returns the index.
QM_KERNEL_API uint32_t FindOrAddLinePattern(QmLinePatterns& table, const QmLinePattern& candidate,
                                            const uint32_t fileStructureId[4] = nullptr);

// Appends the ten default patterns (lengths of the default dash arrays,
// phase 0, not real lengths) without a search; on an empty table they take
// indices 0 to 9.
QM_KERNEL_API void BuildDefaultLinePatterns(QmLinePatterns& table);
