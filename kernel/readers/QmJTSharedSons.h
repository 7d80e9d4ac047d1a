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
// the view.
#include <cstdint>
#include <unordered_map>
#include <vector>

class QmProductOccurrence;
class QmRepresentationItem;
class QmStep;

class QmJTSharedSons {
 public:
  static bool Visible(const QmStep* entity);
  // The visible items of the occurrence's part that are no coordinate
  // systems; false when it has no part.
  static bool VisibleItemsOf(QmProductOccurrence& occurrence, std::vector<QmRepresentationItem*>& items);

  // Takes in the occurrence and what is below it, when not yet met.
  void Reach(QmProductOccurrence& occurrence);
  // A new marking: the occurrences met (Reach) above or at one of the
  // occurrences or one holding one of the items.
  void MarkAbove(const std::vector<const void*>& occurrences, const std::vector<const void*>& items);
  bool Marked(const QmProductOccurrence* occurrence) const;
  // Whether the walk from the occurrence, entered at that depth, meets a
  // visible item within the tree bound through visible occurrences (the
  // occurrence included), nothing being listed.
  bool ReachesVisibleItem(const QmProductOccurrence* occurrence, uint32_t depth) const;

 private:
  struct Node {
    std::vector<uint32_t> parents;
    uint32_t reach;  // levels down to a visible item; kFar when past the bound
    uint32_t mark = 0;
  };
  static constexpr uint32_t kFar = UINT32_MAX;

  std::unordered_map<const QmProductOccurrence*, uint32_t> m_oIds;
  std::vector<Node> m_aNodes;
  std::unordered_map<const void*, std::vector<uint32_t>> m_oHolders;
  uint32_t m_uiMark = 0;
};
