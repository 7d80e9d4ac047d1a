#pragma once
// QmJTSharedSons: the occurrences below the occurrences whose views list
// what their entries leave out, each taken in once per pass however many
// times prototypes and parts share it: its effective sons, the occurrences
// it is a son of, the items its part holds, and how few levels down a walk
// through visible sons meets a visible item.
//
// A view marks the occurrences whose walk meets one of its listed
// occurrences or items; below an unmarked one the pruning of the view has
// nothing to unlist, and whether it has content left does not depend on
// the view. A walk enters only the marked sons of a marked occurrence.
#include <cstdint>
#include <unordered_map>
#include <vector>

class QmProductOccurrence;
class QmRepresentationItem;
class QmStep;

class QmJTSharedSons {
 public:
  static constexpr uint32_t kNone = UINT32_MAX;

  static bool Visible(const QmStep* entity);
  // The visible items of the occurrence's part that are no coordinate
  // systems; false when it has no part.
  static bool VisibleItemsOf(QmProductOccurrence& occurrence, std::vector<QmRepresentationItem*>& items);

  // Takes in the occurrence and what is below it, when not yet met.
  void Reach(QmProductOccurrence& occurrence);
  // A new marking: the occurrences met (Reach) above or at one of the
  // occurrences or one holding one of the items.
  void MarkAbove(const std::vector<const void*>& occurrences, const std::vector<const void*>& items);

  // The occurrence's number; kNone when it was not met.
  uint32_t IdOf(const QmProductOccurrence* occurrence) const;
  QmProductOccurrence* OccurrenceOf(uint32_t id) const { return m_aNodes[id].occurrence; }
  bool Marked(uint32_t id) const { return m_aNodes[id].mark == m_uiMark; }
  // The place-th son (null sons left out) of an occurrence met.
  uint32_t SonOf(uint32_t id, uint32_t place) const { return m_aNodes[id].sons[place]; }
  // The marked sons of a marked occurrence, in son order.
  const std::vector<uint32_t>& MarkedSons(uint32_t id) const { return m_aNodes[id].markedSons; }
  // Whether the walk from an unmarked occurrence, entered at that depth,
  // meets a visible item within the tree bound through visible
  // occurrences (the occurrence included), nothing being listed.
  bool ReachesVisibleItem(uint32_t id, uint32_t depth) const;
  // The same for one of the unmarked sons of an occurrence, entered at
  // that depth.
  bool AnUnmarkedSonReaches(uint32_t id, uint32_t depth) const;

 private:
  struct Node {
    explicit Node(QmProductOccurrence* o) : occurrence(o) {}
    QmProductOccurrence* occurrence;
    // (parent, the place among its sons)
    std::vector<std::pair<uint32_t, uint32_t>> parents;
    std::vector<uint32_t> sons;
    // The visible sons that reach a visible item, nearest first.
    std::vector<uint32_t> sonsByReach;
    uint32_t reach = kFar;  // levels down to a visible item; kFar when past the bound
    uint32_t mark = 0;
    std::vector<uint32_t> markedSons;
  };
  static constexpr uint32_t kFar = UINT32_MAX;

  std::unordered_map<const QmProductOccurrence*, uint32_t> m_oIds;
  std::vector<Node> m_aNodes;
  std::unordered_map<const void*, std::vector<uint32_t>> m_oHolders;
  uint32_t m_uiMark = 0;
};
