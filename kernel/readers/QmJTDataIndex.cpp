/*
 * Answers searches by name, markup or entity over a tree of occurrence data from sorted lists of
 * numbers instead of walking the tree. The constructor numbers the named nodes, ranks their names,
 * then numbers the whole data tree and records what unnamed nodes hand up. Each lookup first asks
 * NumberOf: a numbered node is searched through FirstBelowNamed, any other through its place in a
 * run and FirstBelowUnnamed, and both end in FirstIn. Entity lists, holder sets and depth tables
 * are made on first use and kept, so the data must not change while the index is in use.
 */
#include "readers/QmJTDataIndex.h"

#include <algorithm>
#include <set>

#include "base/QmStringView.h"
#include "readers/QmJTOccurrenceData.h"
#include "readers/QmSpecifictreatement.h"
#include "representation/QmMapCadPrcEntities.h"
#include "representation/QmReferenceOnTopoItem.h"

namespace {

constexpr uint32_t kMaxDepth = QmSpecifictreatement::kMaxTreeDepth;

}  // namespace

// The order matters: NumberTree tells named nodes from unnamed ones by the numbers Number gave,
// and links equal names by rank. Ranks follow the order of the name map, so comparing two ranks is
// the same as comparing the two names.
QmJTDataIndex::QmJTDataIndex(const std::vector<QmJTOccurrenceData*>& nodes) {
  Number(nodes);
  uint32_t rank = 0;
  for (const auto& [name, listed] : m_oByName) {
    for (const uint32_t number : listed) m_aNodes[number].rank = rank;
    ++rank;
  }
  NumberTree(nodes);
}

QmJTDataIndex::~QmJTDataIndex() = default;

void QmJTDataIndex::Number(const std::vector<QmJTOccurrenceData*>& nodes) {
  // The forest's roots: named nodes no named node's map holds.
  std::set<const QmJTOccurrenceData*> held;
  for (const QmJTOccurrenceData* node : nodes)
    if (node != nullptr && !node->m_oName.empty())
      for (const auto& [name, child] : node->m_oChildrenByName)
        if (child != nullptr) held.insert(child.get());
  struct Pending {
    QmJTOccurrenceData* data;
    uint32_t depth;
    bool closing;
  };
  std::vector<Pending> stack;
  for (QmJTOccurrenceData* root : nodes) {
    // A root listed twice in the input is passed over here the second time, because its first
    // visit already numbered it.
    if (root == nullptr || root->m_oName.empty() || held.count(root) != 0 || m_oNumbers.count(root) != 0) continue;
    stack.push_back({root, 0, false});
    while (!stack.empty()) {
      const Pending top = stack.back();
      stack.pop_back();
      if (top.closing) {
        // The closing entry lies under all the node's descendants on the stack, so by the time it
        // comes off they are numbered and the count is one past the last of them.
        m_aNodes[m_oNumbers[top.data]].end = static_cast<uint32_t>(m_aNodes.size());
        continue;
      }
      if (!m_oNumbers.emplace(top.data, static_cast<uint32_t>(m_aNodes.size())).second) continue;
      const auto number = static_cast<uint32_t>(m_aNodes.size());
      m_aNodes.push_back({top.data, number + 1, top.depth, 0});
      // Numbers grow as nodes are visited, so each list comes out sorted without a sort. FirstIn
      // relies on that for its binary search.
      m_oByName[top.data->m_oName].push_back(number);
      for (const auto& [identifier, markup] : top.data->m_oMarkupsById)
        if (markup != nullptr) m_oByMarkup[identifier].push_back(number);
      stack.push_back({top.data, top.depth, true});
      // Children go on the stack last first, so they come off in name order.
      const auto& children = top.data->m_oChildrenByName;
      for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (it->second != nullptr) stack.push_back({it->second.get(), top.depth + 1, false});
    }
  }
}

int64_t QmJTDataIndex::NumberOf(const QmJTOccurrenceData& data) const {
  const auto found = m_oNumbers.find(&data);
  return found != m_oNumbers.end() ? static_cast<int64_t>(found->second) : -1;
}

// Takes the first listed number not below first and gives up if it lies at or past end. Only when
// that node is too deep does it need the depth table, which is built once per list. The table is
// keyed by the list's address, so a list must not grow or move after its first search.
QmJTOccurrenceData* QmJTDataIndex::FirstIn(const std::vector<uint32_t>* listed, uint32_t first, uint32_t end,
                                           uint32_t maxDepth) const {
  if (listed == nullptr) return nullptr;
  const size_t size = listed->size();
  size_t at = static_cast<size_t>(std::lower_bound(listed->begin(), listed->end(), first) - listed->begin());
  if (at == size || (*listed)[at] >= end) return nullptr;
  if (m_aNodes[(*listed)[at]].depth > maxDepth) {
    // Pass over the runs of listed nodes that are all too deep, longest
    // first.
    std::vector<std::vector<uint32_t>>& least = m_oLeastDepths[listed];
    if (least.empty()) {
      least.emplace_back(size);
      for (size_t i = 0; i < size; ++i) least[0][i] = m_aNodes[(*listed)[i]].depth;
      // Each level holds the least depth of 2 * run neighbours, made from two halves of the level
      // before. The level shrinks to the places where a full block still fits.
      for (size_t run = 1; 2 * run <= size; run *= 2) {
        const std::vector<uint32_t>& shorter = least.back();
        std::vector<uint32_t> longer(size - 2 * run + 1);
        for (size_t i = 0; i < longer.size(); ++i) longer[i] = std::min(shorter[i], shorter[i + run]);
        least.push_back(std::move(longer));
      }
    }
    // Each block length is tried once, from the longest down. For depths 9, 9, 9, 2 and a limit of
    // 5, the block of four holds a 2 and stays, the block of two moves at to 2, and the single one
    // moves it to 3, the first node shallow enough.
    for (size_t k = least.size(); k-- > 0;)
      if (at < least[k].size() && least[k][at] > maxDepth) at += size_t{1} << k;
    if (at >= size || (*listed)[at] >= end) return nullptr;
  }
  return m_aNodes[(*listed)[at]].data;
}

// Walks the data tree from the nodes that are below no other. An unnamed node joins the run of its
// unnamed parent or starts a new one, and its place is the stretch of the run filled while it was
// open. If U holds A, an unnamed V with B and C, and then D, the run is A, B, C, D; U's place is
// [0, 4) and V's is [1, 3).
void QmJTDataIndex::NumberTree(const std::vector<QmJTOccurrenceData*>& nodes) {
  std::set<const QmJTOccurrenceData*> below;
  for (const QmJTOccurrenceData* node : nodes)
    if (node != nullptr) below.insert(node->m_aBelow.begin(), node->m_aBelow.end());
  constexpr uint32_t kNoRun = UINT32_MAX;
  struct Pending {
    const QmJTOccurrenceData* data;
    size_t child;
    uint32_t run;     // its own run (an unnamed node), else kNoRun
    uint32_t from;    // where its range of the run starts
    uint32_t handed;  // its position in the run it is handed up in, else kNoRun
    uint32_t upRun;
  };
  std::vector<Pending> stack;
  uint32_t tree = 0;
  const auto enter = [&](const QmJTOccurrenceData* data, uint32_t upRun) {
    const uint32_t at = tree++;
    const int64_t number = NumberOf(*data);
    if (number < 0) {
      uint32_t run = upRun;
      if (run == kNoRun) {
        run = static_cast<uint32_t>(m_aRuns.size());
        m_aRuns.emplace_back();
      }
      stack.push_back({data, 0, run, static_cast<uint32_t>(m_aRuns[run].size()), kNoRun, upRun});
      return;
    }
    const auto n = static_cast<uint32_t>(number);
    m_aTreeOrder.emplace_back(n, at);
    m_oByNameInTree[data->m_oName].push_back(at);
    for (const auto& [identifier, markup] : data->m_oMarkupsById)
      if (markup != nullptr) m_oByMarkupInTree[identifier].push_back(at);
    uint32_t handed = kNoRun;
    if (upRun != kNoRun) {
      handed = static_cast<uint32_t>(m_aRuns[upRun].size());
      m_aRuns[upRun].push_back({n, at, 0, kNoRun});
    }
    // A named node passes no run on, so an unnamed node below it starts a run of its own.
    stack.push_back({data, 0, kNoRun, 0, handed, upRun});
  };
  for (const QmJTOccurrenceData* root : nodes) {
    if (root == nullptr || below.count(root) != 0) continue;
    enter(root, kNoRun);
    while (!stack.empty()) {
      Pending& top = stack.back();
      if (top.child < top.data->m_aBelow.size()) {
        const QmJTOccurrenceData* child = top.data->m_aBelow[top.child++];
        // The run is copied out first because enter pushes on the stack, which can leave top
        // dangling.
        const uint32_t run = top.run;
        if (child != nullptr) enter(child, run);
        continue;
      }
      if (top.run != kNoRun)
        m_oPlaces[top.data] = {top.run, top.from, static_cast<uint32_t>(m_aRuns[top.run].size())};
      else if (top.handed != kNoRun)
        m_aRuns[top.upRun][top.handed].treeEnd = tree;
      stack.pop_back();
    }
  }
  // The next node of the same name along each run.
  for (uint32_t r = 0; r < m_aRuns.size(); ++r) {
    std::vector<Handed>& run = m_aRuns[r];
    std::map<uint32_t, uint32_t> later;
    // Going backwards, later holds for each name the nearest position already seen, which is the
    // next one for p. Within a range ending at to, a node is the last of its name when its next is
    // at or past to.
    for (auto p = static_cast<uint32_t>(run.size()); p-- > 0;) {
      const uint32_t rank = m_aNodes[run[p].number].rank;
      auto [found, made] = later.try_emplace(rank, p);
      if (!made) {
        run[p].next = found->second;
        found->second = p;
      }
      m_aHandedByName.emplace_back(r, rank, p);
    }
  }
  std::sort(m_aHandedByName.begin(), m_aHandedByName.end());
}

const QmJTDataIndex::Place* QmJTDataIndex::PlaceOf(const QmJTOccurrenceData& data) const {
  const auto found = m_oPlaces.find(&data);
  return found != m_oPlaces.end() ? &found->second : nullptr;
}

// Since the triples are sorted by run, rank and position, the entry just before (run, rank, to) is
// the only candidate. With the name at positions 1, 4 and 6, the range [2, 6) gives 4, while [2,
// 4) steps back to 1, which lies before the range, so the answer is null.
QmJTOccurrenceData* QmJTDataIndex::HandedUpByName(const Place* place, std::u16string_view name) const {
  const auto listed = m_oByName.find(std::u16string(name));
  if (place == nullptr || listed == m_oByName.end()) return nullptr;
  const uint32_t rank = m_aNodes[listed->second.front()].rank;
  // The last node of that name before the end of the range.
  auto at = std::lower_bound(m_aHandedByName.begin(), m_aHandedByName.end(), std::make_tuple(place->run, rank, place->to));
  if (at == m_aHandedByName.begin()) return nullptr;
  --at;
  const auto [run, atRank, position] = *at;
  if (run != place->run || atRank != rank || position < place->from) return nullptr;
  return m_aNodes[m_aRuns[run][position].number].data;
}

QmJTLastOfNameRanges QmJTDataIndex::HoldersIn(uint32_t r, const std::vector<uint32_t>& inForest,
                                              const std::vector<uint32_t>& inTree) const {
  std::vector<QmJTLastOfNameRanges::Entry> holders;
  const std::vector<Handed>& run = m_aRuns[r];
  if (run.empty()) return QmJTLastOfNameRanges(std::move(holders));
  // The run's nodes have disjoint subtrees, in tree order; each step finds
  // the holder of the next match and goes on past its subtree.
  const uint32_t last = run.back().treeEnd;
  const auto byTree = [](uint32_t tree, const Handed& h) { return tree < h.tree; };
  // With run subtrees [2, 5) and [7, 9) and matches at 3, 4, 6 and 8, match 3 finds the first node
  // and jumps past 4; 6 lies in the gap and moves on to 7; 8 finds the second node. The tree list
  // proposes a holder, and the search in the forest decides whether a match lies within the depth
  // bound.
  for (auto it = std::lower_bound(inTree.begin(), inTree.end(), run.front().tree); it != inTree.end() && *it < last;) {
    const auto holder = std::prev(std::upper_bound(run.begin(), run.end(), *it, byTree));
    if (*it >= holder->treeEnd) {
      // Not below a node of the run: on to the next one.
      if (std::next(holder) == run.end()) break;
      it = std::lower_bound(it, inTree.end(), std::next(holder)->tree);
      continue;
    }
    const Numbered& top = m_aNodes[holder->number];
    // The node's children are one level below the unnamed node.
    if (FirstIn(&inForest, holder->number, top.end, top.depth + kMaxDepth - 1) != nullptr)
      holders.push_back({static_cast<uint32_t>(holder - run.begin()), holder->next, top.rank});
    it = std::lower_bound(it, inTree.end(), holder->treeEnd);
  }
  return QmJTLastOfNameRanges(std::move(holders));
}

template <typename Key>
QmJTOccurrenceData* QmJTDataIndex::FirstBelowUnnamed(const Place* place, const Key& key, const Listed<Key>& inForest,
                                                     const Listed<Key>& inTree, Holders<Key>& holders) {
  if (place == nullptr || place->from == place->to) return nullptr;
  const auto forest = inForest.find(key);
  const auto tree = inTree.find(key);
  if (forest == inForest.end() || tree == inTree.end()) return nullptr;
  auto [found, made] = holders.try_emplace({place->run, key});
  // Holders are worked out for the whole run, not just this place, so other unnamed nodes of the
  // same run can reuse them for the same key.
  if (made) found->second = HoldersIn(place->run, forest->second, tree->second);
  const uint32_t position = found->second.Least(place->from, place->to);
  if (position == QmJTLastOfNameRanges::kNone) return nullptr;
  const uint32_t number = m_aRuns[place->run][position].number;
  const Numbered& top = m_aNodes[number];
  return FirstIn(&forest->second, number, top.end, top.depth + kMaxDepth - 1);
}

QmJTOccurrenceData* QmJTDataIndex::FirstBelowNamed(uint32_t number, const std::vector<uint32_t>* listed) const {
  const Numbered& top = m_aNodes[number];
  return FirstIn(listed, number, top.end, top.depth + kMaxDepth);
}

QmJTOccurrenceData* QmJTDataIndex::FindByName(const QmJTOccurrenceData& from, std::u16string_view name) {
  const int64_t number = NumberOf(from);
  if (number < 0) {
    // A node outside the forest counts as a match for the empty name itself, as the search
    // includes its starting node.
    if (name.empty()) return const_cast<QmJTOccurrenceData*>(&from);
    return FirstBelowUnnamed(PlaceOf(from), std::u16string(name), m_oByName, m_oByNameInTree, m_oNameHolders);
  }
  const auto listed = m_oByName.find(std::u16string(name));
  return FirstBelowNamed(static_cast<uint32_t>(number), listed != m_oByName.end() ? &listed->second : nullptr);
}

QmMarkup* QmJTDataIndex::FindMarkup(const QmJTOccurrenceData& from, uint32_t identifier) {
  const int64_t number = NumberOf(from);
  QmJTOccurrenceData* node = nullptr;
  if (number < 0) {
    // The unnamed node's own markup comes before anything it hands up, and it is looked up
    // directly because the lists hold numbered nodes only.
    const auto own = from.m_oMarkupsById.find(identifier);
    if (own != from.m_oMarkupsById.end() && own->second != nullptr) return own->second.Get();
    node = FirstBelowUnnamed(PlaceOf(from), identifier, m_oByMarkup, m_oByMarkupInTree, m_oMarkupHolders);
  } else {
    const auto listed = m_oByMarkup.find(identifier);
    node = FirstBelowNamed(static_cast<uint32_t>(number), listed != m_oByMarkup.end() ? &listed->second : nullptr);
  }
  // The node came from a list that takes in non-null markups only, so at finds the identifier as
  // long as the node's markups were not removed since.
  return node != nullptr ? node->m_oMarkupsById.at(identifier).Get() : nullptr;
}

const QmMapCadPrcEntities* QmJTDataIndex::EntitiesOf(const QmJTOccurrenceData& data) {
  if (data.m_pOccurrence == nullptr) return nullptr;
  // The options are part of the key because they change what the map is built from: faces add 1
  // and edges add 2, so nodes sharing an occurrence but not the options get separate maps.
  const uint32_t options = (data.m_bIndexFaces ? 1u : 0u) | (data.m_bIndexEdges ? 2u : 0u);
  std::unique_ptr<QmMapCadPrcEntities>& map = m_oEntityMaps[{data.m_pOccurrence, options}];
  if (map == nullptr) {
    map = std::make_unique<QmMapCadPrcEntities>();
    map->BuildForOccurrence(data.m_pOccurrence, data.m_bIndexFaces, false, data.m_bIndexEdges, false);
  }
  return map.get();
}

namespace {

// Calls enter(key) once for each key under which the map holds a topology
// reference.
template <typename Enter>
void ForEachTopologyKey(const QmMapCadPrcEntities* map, Enter enter) {
  if (map == nullptr) return;
  const std::pair<uint32_t, std::string>* last = nullptr;
  std::pair<uint32_t, std::string> key;
  for (const auto& [entryKey, entity] : map->GetEntries()) {
    if (dynamic_cast<const QmReferenceOnTopoItem*>(entity.Get()) == nullptr) continue;
    // Comparing with the previous key drops repeats only when entries of equal key follow one
    // another in the map.
    if (last != nullptr && last->first == entryKey.m_uiKind && last->second == entryKey.m_sText) continue;
    key = {entryKey.m_uiKind, entryKey.m_sText};
    last = &key;
    enter(key);
  }
}

}  // namespace

// Runs once, at the first entity search, since it builds the entity map of every numbered node
// that has an occurrence. The second loop gets those maps from the cache and follows tree order,
// which keeps the tree lists sorted for HoldersIn.
void QmJTDataIndex::IndexEntities() {
  if (m_bEntitiesDone) return;
  m_bEntitiesDone = true;
  for (uint32_t i = 0; i < m_aNodes.size(); ++i)
    ForEachTopologyKey(EntitiesOf(*m_aNodes[i].data),
                       [this, i](const EntityKey& key) { m_oByEntity[key].push_back(i); });
  for (const auto& [number, at] : m_aTreeOrder)
    ForEachTopologyKey(EntitiesOf(*m_aNodes[number].data),
                       [this, at = at](const EntityKey& key) { m_oByEntityInTree[key].push_back(at); });
}

QmJTOccurrenceData* QmJTDataIndex::FindEntities(const QmJTOccurrenceData& from, uint32_t identifier,
                                                uint32_t typeId,
                                                QmCountedPtrArray<QmReferenceOnTopoItem>& references) {
  const uint32_t kind = GetMapKindOfType(typeId);
  if (kind == 0) return nullptr;
  const EntityKey key{kind, UnsignedToStdString(identifier)};
  QmJTOccurrenceData* found = nullptr;
  const int64_t number = NumberOf(from);
  // Must come before any use of the entity lists: until it has run they are empty, and holders
  // computed from them would be kept.
  IndexEntities();
  if (number < 0) {
    const auto emplaced = m_oOwnEntities.try_emplace(&from);
    const auto own = emplaced.first;
    // The unnamed node's own keys are collected at the first search from it and kept; a hit there
    // wins over the nodes it hands up.
    if (emplaced.second) ForEachTopologyKey(EntitiesOf(from), [own](const EntityKey& k) { own->second.insert(k); });
    if (own->second.count(key) != 0)
      found = const_cast<QmJTOccurrenceData*>(&from);
    else
      found = FirstBelowUnnamed(PlaceOf(from), key, m_oByEntity, m_oByEntityInTree, m_oEntityHolders);
  } else {
    const auto listed = m_oByEntity.find(key);
    found = FirstBelowNamed(static_cast<uint32_t>(number), listed != m_oByEntity.end() ? &listed->second : nullptr);
  }
  if (found == nullptr) return nullptr;
  if (const QmMapCadPrcEntities* map = EntitiesOf(*found)) map->FindTopoItemsByNumber(identifier, typeId, references);
  return found;
}

// Does not return null: a path that leads nowhere falls back to a search for its last text, and
// then to from itself.
QmJTOccurrenceData* QmJTDataIndex::ResolveTarget(QmJTOccurrenceData& from, const std::vector<QmString>& path) {
  QmJTOccurrenceData* followed = nullptr;
  if (NumberOf(from) >= 0) {
    followed = from.FollowPath(path);
  } else {
    // An unnamed node's first step is among what it hands up.
    size_t first = 0;
    while (first < path.size() && path[first].IsNull()) ++first;
    if (first == path.size())
      followed = &from;
    else if (QmJTOccurrenceData* child = HandedUpByName(PlaceOf(from), QmStringView(path[first])))
      followed = child->FollowPath(path, first + 1);
  }
  if (followed != nullptr) return followed;
  if (!path.empty() && !QmStringView(path.back()).empty())
    if (QmJTOccurrenceData* named = FindByName(from, QmStringView(path.back()))) return named;
  return &from;
}
