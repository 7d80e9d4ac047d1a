#pragma once
// QmJTLastOfNameRanges: over a list in which names repeat, the entries a
// range [from, to) of the list holds by name: the last entry of each name
// before to, when it is at or past from. Of those, a chosen subset of the
// entries (given once) answers the one of least name rank in O(log^2 n).
#include <cstdint>
#include <vector>

class QmJTLastOfNameRanges {
 public:
  struct Entry {
    uint32_t position;  // in the list, increasing along the entries
    uint32_t next;      // the position of the next entry of the same name, or UINT32_MAX
    uint32_t rank;      // of the name; equal names have equal ranks
  };
  static constexpr uint32_t kNone = UINT32_MAX;

  QmJTLastOfNameRanges() = default;
  explicit QmJTLastOfNameRanges(std::vector<Entry> entries);

  // The position of the entry of least rank that is the last of its name
  // in [from, to); kNone when none is.
  uint32_t Least(uint32_t from, uint32_t to) const;

 private:
  struct Held {
    uint32_t next;
    uint32_t rank;
    uint32_t index;
  };
  std::vector<Entry> m_aEntries;
  // A segment tree over the entries; each node holds its entries by next
  // position, latest first, and the least rank of each prefix of them.
  std::vector<std::vector<Held>> m_aNodes;
  std::vector<std::vector<Held>> m_aLeast;
};
