#pragma once
// QmJTComplementTour: the occurrences below the occurrences whose views
// list what their entries leave out, numbered once per pass, depth first,
// as the pruning walks them: an occurrence, then its effective sons, then
// its items. A subtree is the interval of numbers [n, End(n)); each
// occurrence and visible item also has a time in walk order.
//
// The pruning below an occurrence starts at all its sons and goes on only
// through visible sons, to the tree bound: of the numbers below it, an
// occurrence sees those whose key (the depth of the deepest hidden
// occurrence on their way from the top, or their depth less the bound)
// is at most its own depth plus one.
//
// A segment is numbered from each occurrence no segment holds yet; one
// that meets an occurrence or item twice (shared prototypes or parts)
// stops there and answers for none of its occurrences.
#include <cstdint>
#include <unordered_map>
#include <vector>

class QmProductOccurrence;

class QmJTComplementTour {
 public:
  static constexpr uint32_t kNone = UINT32_MAX;
  struct Place {
    uint32_t node;
    uint32_t time;
  };

  // Numbers a segment from the occurrence unless one holds it already.
  void Cover(QmProductOccurrence& occurrence);
  // Once every segment is numbered.
  void Finish();

  // The occurrence's number in a segment that met nothing twice; kNone.
  uint32_t NodeOf(const QmProductOccurrence* occurrence) const;
  uint32_t End(uint32_t node) const { return m_aNodes[node].end; }
  // What an occurrence at that number sees below its sons.
  int32_t SightOf(uint32_t node) const { return m_aNodes[node].depth + 1; }
  bool Sees(int32_t sight, uint32_t node) const { return m_aNodes[node].key <= sight; }
  // The visible items of the occurrences numbered in [from, to) seen.
  uint64_t ItemsIn(uint32_t from, uint32_t to, int32_t sight) const;
  const Place* Find(const void* key) const;

 private:
  struct Node {
    int32_t depth;
    int32_t key;
    uint32_t end;
    uint32_t items;
    uint32_t segment;
  };
  struct Summed {
    int32_t key;
    uint64_t items;  // of this and the earlier ones in the list
  };

  std::vector<Node> m_aNodes;
  std::vector<bool> m_aUnique;  // per segment
  std::unordered_map<const void*, Place> m_oPlaces;
  uint32_t m_uiTime = 0;
  // A segment tree over the numbers; each node holds its numbers by key
  // with the running sums of their items.
  std::vector<std::vector<Summed>> m_aSums;
};
