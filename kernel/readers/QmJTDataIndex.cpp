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

QmJTDataIndex::QmJTDataIndex(const std::vector<QmJTOccurrenceData*>& nodes) { Number(nodes); }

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
    if (root == nullptr || root->m_oName.empty() || held.count(root) != 0 || m_oNumbers.count(root) != 0) continue;
    stack.push_back({root, 0, false});
    while (!stack.empty()) {
      const Pending top = stack.back();
      stack.pop_back();
      if (top.closing) {
        m_aNodes[m_oNumbers[top.data]].end = static_cast<uint32_t>(m_aNodes.size());
        continue;
      }
      if (!m_oNumbers.emplace(top.data, static_cast<uint32_t>(m_aNodes.size())).second) continue;
      const auto number = static_cast<uint32_t>(m_aNodes.size());
      m_aNodes.push_back({top.data, number + 1, top.depth});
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

QmJTOccurrenceData* QmJTDataIndex::FirstIn(const std::vector<uint32_t>* listed, uint32_t first, uint32_t end,
                                           uint32_t maxDepth) const {
  if (listed == nullptr) return nullptr;
  for (auto it = std::lower_bound(listed->begin(), listed->end(), first); it != listed->end() && *it < end; ++it)
    if (m_aNodes[*it].depth <= maxDepth) return m_aNodes[*it].data;
  return nullptr;
}

template <typename Visit>
void QmJTDataIndex::VisitBelowUnnamed(const QmJTOccurrenceData& data, Visit visit) const {
  for (const auto& [name, child] : data.m_oChildrenByName) {
    if (child == nullptr) continue;
    const int64_t number = NumberOf(*child);
    if (number < 0) continue;
    const Numbered& top = m_aNodes[static_cast<size_t>(number)];
    // The child is one level below the unnamed node.
    for (uint32_t i = static_cast<uint32_t>(number); i < top.end; ++i)
      if (m_aNodes[i].depth - top.depth + 1 <= kMaxDepth) visit(*m_aNodes[i].data);
  }
}

QmJTDataIndex::Unnamed& QmJTDataIndex::UnnamedOf(const QmJTOccurrenceData& data) {
  auto [found, made] = m_oUnnamed.try_emplace(&data);
  Unnamed& unnamed = found->second;
  if (made) {
    unnamed.byName.emplace(data.m_oName, const_cast<QmJTOccurrenceData*>(&data));
    for (const auto& [identifier, markup] : data.m_oMarkupsById)
      if (markup != nullptr) unnamed.markups.emplace(identifier, markup.Get());
    VisitBelowUnnamed(data, [&unnamed](QmJTOccurrenceData& node) {
      unnamed.byName.emplace(node.m_oName, &node);
      for (const auto& [identifier, markup] : node.m_oMarkupsById)
        if (markup != nullptr) unnamed.markups.emplace(identifier, markup.Get());
    });
  }
  return unnamed;
}

QmJTOccurrenceData* QmJTDataIndex::FindByName(const QmJTOccurrenceData& from, std::u16string_view name) {
  const int64_t number = NumberOf(from);
  if (number < 0) {
    Unnamed& unnamed = UnnamedOf(from);
    const auto found = unnamed.byName.find(std::u16string(name));
    return found != unnamed.byName.end() ? found->second : nullptr;
  }
  const auto listed = m_oByName.find(std::u16string(name));
  const Numbered& top = m_aNodes[static_cast<size_t>(number)];
  return FirstIn(listed != m_oByName.end() ? &listed->second : nullptr, static_cast<uint32_t>(number), top.end,
                 top.depth + kMaxDepth);
}

QmMarkup* QmJTDataIndex::FindMarkup(const QmJTOccurrenceData& from, uint32_t identifier) {
  const int64_t number = NumberOf(from);
  if (number < 0) {
    Unnamed& unnamed = UnnamedOf(from);
    const auto found = unnamed.markups.find(identifier);
    return found != unnamed.markups.end() ? found->second : nullptr;
  }
  const auto listed = m_oByMarkup.find(identifier);
  const Numbered& top = m_aNodes[static_cast<size_t>(number)];
  QmJTOccurrenceData* node = FirstIn(listed != m_oByMarkup.end() ? &listed->second : nullptr,
                                     static_cast<uint32_t>(number), top.end, top.depth + kMaxDepth);
  return node != nullptr ? node->m_oMarkupsById.at(identifier).Get() : nullptr;
}

const QmMapCadPrcEntities* QmJTDataIndex::EntitiesOf(const QmJTOccurrenceData& data) {
  if (data.m_pOccurrence == nullptr) return nullptr;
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
    if (last != nullptr && last->first == entryKey.m_uiKind && last->second == entryKey.m_sText) continue;
    key = {entryKey.m_uiKind, entryKey.m_sText};
    last = &key;
    enter(key);
  }
}

}  // namespace

void QmJTDataIndex::IndexEntities() {
  if (m_bEntitiesDone) return;
  m_bEntitiesDone = true;
  for (uint32_t i = 0; i < m_aNodes.size(); ++i)
    ForEachTopologyKey(EntitiesOf(*m_aNodes[i].data),
                       [this, i](const EntityKey& key) { m_oByEntity[key].push_back(i); });
}

QmJTOccurrenceData* QmJTDataIndex::FindEntities(const QmJTOccurrenceData& from, uint32_t identifier,
                                                uint32_t typeId,
                                                QmCountedPtrArray<QmReferenceOnTopoItem>& references) {
  const uint32_t kind = GetMapKindOfType(typeId);
  if (kind == 0) return nullptr;
  const EntityKey key{kind, UnsignedToStdString(identifier)};
  QmJTOccurrenceData* found = nullptr;
  const int64_t number = NumberOf(from);
  if (number < 0) {
    Unnamed& unnamed = UnnamedOf(from);
    if (!unnamed.entitiesDone) {
      unnamed.entitiesDone = true;
      auto enter = [this, &unnamed](QmJTOccurrenceData& node) {
        ForEachTopologyKey(EntitiesOf(node),
                           [&unnamed, &node](const EntityKey& k) { unnamed.entities.emplace(k, &node); });
      };
      enter(const_cast<QmJTOccurrenceData&>(from));
      VisitBelowUnnamed(from, enter);
    }
    const auto hit = unnamed.entities.find(key);
    if (hit != unnamed.entities.end()) found = hit->second;
  } else {
    IndexEntities();
    const auto listed = m_oByEntity.find(key);
    const Numbered& top = m_aNodes[static_cast<size_t>(number)];
    found = FirstIn(listed != m_oByEntity.end() ? &listed->second : nullptr, static_cast<uint32_t>(number), top.end,
                    top.depth + kMaxDepth);
  }
  if (found == nullptr) return nullptr;
  if (const QmMapCadPrcEntities* map = EntitiesOf(*found)) map->FindTopoItemsByNumber(identifier, typeId, references);
  return found;
}

QmJTOccurrenceData* QmJTDataIndex::ResolveTarget(QmJTOccurrenceData& from, const std::vector<QmString>& path) {
  if (QmJTOccurrenceData* followed = from.FollowPath(path)) return followed;
  if (!path.empty() && !QmStringView(path.back()).empty())
    if (QmJTOccurrenceData* named = FindByName(from, QmStringView(path.back()))) return named;
  return &from;
}
