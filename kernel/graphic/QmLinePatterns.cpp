/*
 * Keeps a table of line patterns in two parallel arrays, where the pattern and the identity list
 * at one index belong together, so each change of length has to reach both. FindOrAdd searches by
 * content and falls back to Append, the single place where entries are added. Public methods call
 * one another while holding the session tables' lock, so that lock has to be re-entrant.
 */
#include "graphic/QmLinePatterns.h"

#include "base/QmStrongAssertFailed.h"
#include "base/QmTArray.h"
#include "core/QmSessionTablesLock.h"
#include "graphic/QmStandardLinePatternDashes.h"

uint32_t QmLinePatterns::GetCount() const {
  const QmSessionTablesLock lock;
  return static_cast<uint32_t>(m_aPatterns.size());
}

const QmLinePattern& QmLinePatterns::GetAt(uint32_t index) const {
  const QmSessionTablesLock lock;
  if (index >= m_aPatterns.size()) ThrowStrongAssertFailed();
  return m_aPatterns[index];
}

const QmFileStructureIdentities& QmLinePatterns::GetIdentities(uint32_t index) const {
  const QmSessionTablesLock lock;
  if (index >= m_aIdentities.size()) ThrowStrongAssertFailed();
  return m_aIdentities[index];
}

void QmLinePatterns::GetLinePattern(QmLinePattern& out, uint32_t index, const uint32_t fileStructureId[4]) const {
  const QmSessionTablesLock lock;
  // GetAt checks the index, which also covers the identity access below because both arrays have
  // the same length.
  out = GetAt(index);
  if (const QmPRCBaseWithFileStructure* record = m_aIdentities[index].Find(fileStructureId))
    AssignIdentity(out, *record);
}

uint32_t QmLinePatterns::Append(const QmLinePattern& pattern) {
  const QmSessionTablesLock lock;
  const uint32_t n = GetCount();
  if (n == 0xFFFFFFFFu) ThrowStrongAssertFailed();
  // Room for the identity list is made before the pattern goes in, so a failed allocation here
  // leaves both arrays at their old length.
  if (m_aIdentities.size() == m_aIdentities.capacity()) m_aIdentities.reserve(QmArrayGrowth(n));
  m_aPatterns.push_back(pattern);
  AppendFileStructureIdentities(m_aIdentities, QmFileStructureIdentities());
  return n;
}

void QmLinePatterns::Reserve(uint32_t n) {
  const QmSessionTablesLock lock;
  if (n == 0) {
    Clear();
    return;
  }
  // Reserve can shorten the table: with 5 patterns, Reserve(3) drops indices 3 and 4 from both
  // arrays.
  if (n < m_aPatterns.size()) {
    m_aPatterns.resize(n);
    m_aIdentities.resize(n);
  }
  m_aIdentities.reserve(n);
}

void QmLinePatterns::Clear() {
  const QmSessionTablesLock lock;
  std::deque<QmLinePattern>().swap(m_aPatterns);
  std::vector<QmFileStructureIdentities>().swap(m_aIdentities);
}

uint32_t QmLinePatterns::FindOrAdd(const QmLinePattern& candidate, const uint32_t fileStructureId[4]) {
  const QmSessionTablesLock lock;
  const uint32_t n = GetCount();
  // The first callback compares content only; the second fills an identity record from the
  // candidate when the helper needs one. An answer of n or more means that no entry matched.
  const uint32_t found = FindEqualEntryRecordingIdentity(
      m_aIdentities, n, fileStructureId, [&](uint32_t i) { return m_aPatterns[i].IsSameContent(candidate); },
      [&](QmPRCBaseWithFileStructure& record) { ExtractPRCBaseIdentity(candidate, fileStructureId, record); });
  if (found < n) return found;
  if (!IsFileStructureIdSet(fileStructureId)) return Append(candidate);
  QmLinePattern content;
  QmPRCBaseWithFileStructure record;
  candidate.ExtractIdentity(fileStructureId, content, record);
  const uint32_t index = Append(content);
  // The lock is still held, so index still names the entry just appended.
  m_aIdentities[index].Insert(record);
  return index;
}

uint32_t FindOrAddLinePattern(QmLinePatterns& table, const QmLinePattern& candidate,
                              const uint32_t fileStructureId[4]) {
  return table.FindOrAdd(candidate, fileStructureId);
}

void BuildDefaultLinePatterns(QmLinePatterns& table) {
  // The present count is added because Reserve cuts off what lies beyond its argument: with 12
  // patterns, Reserve(10) would drop two, while Reserve(22) keeps them.
  table.Reserve(table.GetCount() + kQmDefaultLinePatternCount);
  for (uint32_t k = 0; k < kQmDefaultLinePatternCount; ++k) {
    QmLinePattern pattern;
    GetDefaultLinePatternLengths(k, pattern.m_afLengths);
    table.Append(pattern);
  }
}
