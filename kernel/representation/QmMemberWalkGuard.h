#pragma once
// QmMemberWalkGuard: marks a set (or geometric set) as being walked by one
// kind of walk over its members for the length of the walk. A walk that
// comes back to a set it is already walking has met a cycle of members and
// does not enter it again, so no walk can recurse without end. The marks
// are plain bits of the set (one thread uses an object graph at a time).
#include <cstdint>

enum class QmMemberWalk : uint32_t {
  BrepModels = 1u << 0,
  PolyBrepModels = 1u << 1,
  BoundingBox = 1u << 2,
  Tessellate = 1u << 3,
  ConvertTessellation = 1u << 4,
  CollectItems = 1u << 5,
  CollectGeometry = 1u << 6,
  Accept = 1u << 7,
  Unlink = 1u << 8,
  FindByIdentifier = 1u << 9,
  LeafItems = 1u << 10,
  SplitByKind = 1u << 11,
  Gather = 1u << 12,
  CountEntities = 1u << 13,
  CountItems = 1u << 14,
};

class QmMemberWalkGuard {
 public:
  QmMemberWalkGuard(uint32_t& walks, QmMemberWalk walk)
      : m_ruiWalks(walks), m_uiBit(static_cast<uint32_t>(walk)), m_bEntered((walks & m_uiBit) == 0) {
    m_ruiWalks |= m_uiBit;
  }
  ~QmMemberWalkGuard() {
    if (m_bEntered) m_ruiWalks &= ~m_uiBit;
  }
  QmMemberWalkGuard(const QmMemberWalkGuard&) = delete;
  QmMemberWalkGuard& operator=(const QmMemberWalkGuard&) = delete;
  // false when the set was already in this walk (a cycle): skip it.
  bool Entered() const { return m_bEntered; }

 private:
  uint32_t& m_ruiWalks;
  uint32_t m_uiBit;
  bool m_bEntered;
};
