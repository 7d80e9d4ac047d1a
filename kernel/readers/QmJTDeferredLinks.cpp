// JT treatment: the occurrence data of the tree and, with it, the links
// the JT reader left in product-information entries: markups linked to
// views (kind 1), entities listed in views (kind 2), markups linked to
// faces and edges by CAD identifier (kinds 4 and 5).
#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "base/QmStringView.h"
#include "core/QmGraphics.h"
#include "markup/QmMarkup.h"
#include "markup/QmMarkupLinkedItem.h"
#include "model/QmModelFile.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductInformation.h"
#include "product/QmProductInformationEntry.h"
#include "product/QmProductOccurrence.h"
#include "readers/QmJTDataIndex.h"
#include "readers/QmJTOccurrenceData.h"
#include "readers/QmJTSpecifictreatment.h"
#include "representation/QmCoordinateSystem.h"
#include "representation/QmReferenceOnTopoItem.h"
#include "representation/QmRepresentationItem.h"
#include "view/QmView.h"

namespace {

constexpr uint32_t kFaceTypeId = 1000009;
constexpr uint32_t kEdgeTypeId = 1000006;
// The reference flags a markup's link to topology gets.
constexpr uint32_t kTopologyReferenceFlags = 1;

bool Visible(const QmStep* entity) {
  return entity->GetGraphics() == nullptr || (entity->GetGraphics()->m_usBehaviour & kQmGraphicsShow) != 0;
}

// The visible items of the occurrence's part that are no coordinate
// systems; false when it has no part.
bool VisibleItemsOf(QmProductOccurrence& occurrence, std::vector<QmRepresentationItem*>& items) {
  QmCstPtr<QmPartDefinition>* part = occurrence.FindPartDefinition();
  if (part == nullptr || part->Get() == nullptr) return false;
  const auto& all = (*part)->m_aRepresentationItems;
  for (uint32_t i = 0; i < all.GetCount(); ++i) {
    QmRepresentationItem* item = all.GetAt(i);
    if (item != nullptr && dynamic_cast<QmCoordinateSystem*>(item) == nullptr && Visible(item)) items.push_back(item);
  }
  return true;
}

int32_t NumberOf(const QmString& text) { return QmSpecifictreatement::LeadingNumberOf(text); }

std::vector<QmString> Arguments(const std::vector<QmString>& texts, size_t from, size_t end) {
  if (from >= end || end > texts.size()) return {};
  return std::vector<QmString>(texts.begin() + static_cast<std::ptrdiff_t>(from),
                               texts.begin() + static_cast<std::ptrdiff_t>(end));
}

// The occurrences below one occurrence numbered depth first, as the
// pruning of a complement view walks them: every son, then below each the
// visible sons, to the depth bound. A subtree is the interval of numbers
// [n, m_aEnd[n]). Each occurrence and item also gets a time in the order
// the walk meets them (an occurrence before its sons, its items after), so
// a subtree's removals can be replayed in walk order from its listed keys
// alone. Made once per occurrence and shared by all its views.
class ComplementTour {
 public:
  explicit ComplementTour(QmProductOccurrence& occurrence) {
    const QmCountedPtrArray<QmProductOccurrence> sons = occurrence.GetEffectiveSons();
    for (uint32_t i = 0; i < sons.GetCount(); ++i)
      if (sons.GetAt(i) != nullptr) m_aTops.push_back(Visit(*sons.GetAt(i), 0));
    m_aItemsBefore.assign(m_aEnd.size() + 1, 0);
    for (size_t i = 0; i < m_aEnd.size(); ++i) m_aItemsBefore[i + 1] = m_aItemsBefore[i] + m_aItemCount[i];
  }
  struct Place {
    uint32_t node;
    uint32_t time;
  };
  // False when an occurrence or item is met twice (shared prototypes or
  // parts); the numbers then do not stand for single walk steps.
  bool Unique() const { return m_bUnique; }
  const std::vector<uint32_t>& Tops() const { return m_aTops; }
  uint32_t End(uint32_t node) const { return m_aEnd[node]; }
  // The visible items of the occurrences numbered in [from, to).
  uint64_t ItemsIn(uint32_t from, uint32_t to) const { return m_aItemsBefore[to] - m_aItemsBefore[from]; }
  const Place* Find(const void* key) const {
    const auto found = m_oPlaces.find(key);
    return found != m_oPlaces.end() ? &found->second : nullptr;
  }

 private:
  uint32_t Visit(QmProductOccurrence& occurrence, uint32_t depth) {
    const auto node = static_cast<uint32_t>(m_aEnd.size());
    m_aEnd.push_back(0);
    m_aItemCount.push_back(0);
    Enter(&occurrence, node);
    if (depth < QmSpecifictreatement::kMaxTreeDepth) {
      const QmCountedPtrArray<QmProductOccurrence> sons = occurrence.GetEffectiveSons();
      for (uint32_t i = 0; i < sons.GetCount(); ++i)
        if (sons.GetAt(i) != nullptr && Visible(sons.GetAt(i))) Visit(*sons.GetAt(i), depth + 1);
    }
    std::vector<QmRepresentationItem*> items;
    VisibleItemsOf(occurrence, items);
    for (const QmRepresentationItem* item : items) Enter(item, node);
    m_aItemCount[node] = items.size();
    m_aEnd[node] = static_cast<uint32_t>(m_aEnd.size());
    return node;
  }
  void Enter(const void* key, uint32_t node) {
    if (!m_oPlaces.emplace(key, Place{node, m_uiTime++}).second) m_bUnique = false;
  }

  std::vector<uint32_t> m_aTops;
  std::vector<uint32_t> m_aEnd;
  std::vector<uint64_t> m_aItemCount;
  std::vector<uint64_t> m_aItemsBefore;
  std::map<const void*, Place> m_oPlaces;
  uint32_t m_uiTime = 0;
  bool m_bUnique = true;
};

// The entries of one product information that list entities in one view.
// With the complement flag (an entry shown without location), the view
// lists instead what the entries do not name.
class ViewRecord {
 public:
  explicit ViewRecord(QmView* view) : m_pView(view) {}

  void Add(const QmProductInformationEntry* entry, QmJTOccurrenceData* target) {
    if (entry->m_pLocation == nullptr && (entry->m_usShowFlags & QmProductInformationEntry::kShown) != 0)
      m_bComplement = true;
    const size_t index = m_aEntries.size();
    m_aEntries.push_back({entry, target, false});
    m_oByOccurrence[target->m_pOccurrence].push_back(index);
    if (target->m_pItem != nullptr) m_oByItem[target->m_pItem].push_back(index);
  }
  bool Complement() const { return m_bComplement; }
  // The view's linked items for the entries left after the pruning; the
  // tour, when given, numbers the occurrence's subtree.
  void Apply(QmProductOccurrence* occurrence, const ComplementTour* tour);

 private:
  struct Listed {
    const QmProductInformationEntry* entry;
    QmJTOccurrenceData* target;
    bool removed;
  };
  // The entries naming each occurrence (or item), in entry order; an
  // entry removed through the other map is passed over when met.
  using Naming = std::map<const void*, std::deque<size_t>>;
  // The first entry left that names the key, or null; with remove, it goes.
  Listed* FirstNaming(Naming& naming, const void* key, bool remove);
  void Prune(QmProductOccurrence& occurrence);
  // The occurrence's own items: a listed one drops its first entry, the
  // others are added whole.
  void PruneOwnItems(QmProductOccurrence& occurrence);
  // A listed occurrence or item of this view, placed in the tour.
  struct Placed {
    uint32_t node;
    uint32_t time;
    const void* key;
    bool item;
  };
  using PlacedRange = std::pair<const Placed*, const Placed*>;
  // Prune over the tour: each son's subtree is judged from the listed keys
  // inside its interval alone.
  void PruneAlong(QmProductOccurrence& occurrence, const ComplementTour& tour);
  bool HasUnlistedContentIn(const ComplementTour& tour, uint32_t node, PlacedRange keys);
  void UnlistIn(PlacedRange keys);
  bool IsListed(const QmProductOccurrence* occurrence) {
    return FirstNaming(m_oByOccurrence, occurrence, false) != nullptr;
  }
  bool IsListed(const QmRepresentationItem* item) { return FirstNaming(m_oByItem, item, false) != nullptr; }
  bool HasUnlistedContent(QmProductOccurrence* occurrence, uint32_t depth);
  void Unlist(QmProductOccurrence& occurrence, uint32_t depth);
  void RemoveFirstNaming(const QmRepresentationItem* item) { FirstNaming(m_oByItem, item, true); }
  void AddWhole(QmStep* entity);
  void AddLinkedItem(const QmProductInformationEntry& entry, QmProductOccurrence* context, QmStep* entity,
                     bool applyShow);

  QmView* m_pView;
  std::vector<Listed> m_aEntries;
  Naming m_oByOccurrence;
  Naming m_oByItem;
  bool m_bComplement = false;
};

void ViewRecord::AddLinkedItem(const QmProductInformationEntry& entry, QmProductOccurrence* context, QmStep* entity,
                               bool applyShow) {
  QmCstPtr<QmMarkupLinkedItem> item;
  QmSpecifictreatement::SetLinkedItemStyle(item, &entry, context, entity, nullptr, applyShow, false);
  if (item != nullptr) m_pView->AddLinkedItem(item.Get());
}

ViewRecord::Listed* ViewRecord::FirstNaming(Naming& naming, const void* key, bool remove) {
  const auto found = naming.find(key);
  if (found == naming.end()) return nullptr;
  std::deque<size_t>& indexes = found->second;
  while (!indexes.empty() && m_aEntries[indexes.front()].removed) indexes.pop_front();
  if (indexes.empty()) return nullptr;
  Listed* first = &m_aEntries[indexes.front()];
  if (remove) {
    first->removed = true;
    indexes.pop_front();
  }
  return first;
}

void ViewRecord::AddWhole(QmStep* entity) {
  QmProductInformationEntry hidden;
  hidden.m_usShowFlags = static_cast<uint16_t>(hidden.m_usShowFlags & ~QmProductInformationEntry::kShown);
  AddLinkedItem(hidden, nullptr, entity, false);
}

bool ViewRecord::HasUnlistedContent(QmProductOccurrence* occurrence, uint32_t depth) {
  if (occurrence == nullptr || depth > QmSpecifictreatement::kMaxTreeDepth || !Visible(occurrence) ||
      IsListed(occurrence))
    return false;
  const QmCountedPtrArray<QmProductOccurrence> sons = occurrence->GetEffectiveSons();
  for (uint32_t i = 0; i < sons.GetCount(); ++i)
    if (HasUnlistedContent(sons.GetAt(i), depth + 1)) return true;
  std::vector<QmRepresentationItem*> items;
  VisibleItemsOf(*occurrence, items);
  return std::any_of(items.begin(), items.end(), [this](const QmRepresentationItem* i) { return !IsListed(i); });
}

void ViewRecord::Unlist(QmProductOccurrence& occurrence, uint32_t depth) {
  if (depth > QmSpecifictreatement::kMaxTreeDepth) return;
  FirstNaming(m_oByOccurrence, &occurrence, true);
  const QmCountedPtrArray<QmProductOccurrence> sons = occurrence.GetEffectiveSons();
  for (uint32_t i = 0; i < sons.GetCount(); ++i)
    if (sons.GetAt(i) != nullptr && Visible(sons.GetAt(i))) Unlist(*sons.GetAt(i), depth + 1);
  std::vector<QmRepresentationItem*> items;
  VisibleItemsOf(occurrence, items);
  for (const QmRepresentationItem* item : items) RemoveFirstNaming(item);
}

void ViewRecord::PruneOwnItems(QmProductOccurrence& occurrence) {
  std::vector<QmRepresentationItem*> items;
  if (!VisibleItemsOf(occurrence, items)) return;
  for (QmRepresentationItem* item : items) {
    if (IsListed(item))
      RemoveFirstNaming(item);
    else
      AddWhole(item);
  }
}

void ViewRecord::Prune(QmProductOccurrence& occurrence) {
  const QmCountedPtrArray<QmProductOccurrence> sons = occurrence.GetEffectiveSons();
  for (uint32_t i = 0; i < sons.GetCount(); ++i) {
    QmProductOccurrence* son = sons.GetAt(i);
    if (son == nullptr) continue;
    if (HasUnlistedContent(son, 0))
      AddWhole(son);
    else
      Unlist(*son, 0);
  }
  PruneOwnItems(occurrence);
}

bool ViewRecord::HasUnlistedContentIn(const ComplementTour& tour, uint32_t node, PlacedRange keys) {
  // The listed occurrences end the walk below them: their subtrees are cut.
  std::vector<std::pair<uint32_t, uint32_t>> cuts;
  for (const Placed* k = keys.first; k != keys.second; ++k)
    if (!k->item && (cuts.empty() || k->node >= cuts.back().second) &&
        FirstNaming(m_oByOccurrence, k->key, false) != nullptr)
      cuts.emplace_back(k->node, tour.End(k->node));
  uint64_t items = tour.ItemsIn(node, tour.End(node));
  for (const auto& [from, to] : cuts) items -= tour.ItemsIn(from, to);
  uint64_t listed = 0;
  for (const Placed* k = keys.first; k != keys.second; ++k) {
    if (!k->item) continue;
    const auto after = std::upper_bound(cuts.begin(), cuts.end(), std::make_pair(k->node, UINT32_MAX));
    if (after != cuts.begin() && k->node < std::prev(after)->second) continue;
    if (FirstNaming(m_oByItem, k->key, false) != nullptr) ++listed;
  }
  return items > listed;
}

void ViewRecord::UnlistIn(PlacedRange keys) {
  std::vector<Placed> steps(keys.first, keys.second);
  std::sort(steps.begin(), steps.end(), [](const Placed& a, const Placed& b) { return a.time < b.time; });
  for (const Placed& step : steps) FirstNaming(step.item ? m_oByItem : m_oByOccurrence, step.key, true);
}

void ViewRecord::PruneAlong(QmProductOccurrence& occurrence, const ComplementTour& tour) {
  std::vector<Placed> placed;
  for (const auto& [key, indexes] : m_oByOccurrence)
    if (const ComplementTour::Place* place = tour.Find(key)) placed.push_back({place->node, place->time, key, false});
  for (const auto& [key, indexes] : m_oByItem)
    if (const ComplementTour::Place* place = tour.Find(key)) placed.push_back({place->node, place->time, key, true});
  std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.node < b.node; });
  const auto byNode = [](const Placed& p, uint32_t node) { return p.node < node; };
  const QmCountedPtrArray<QmProductOccurrence> sons = occurrence.GetEffectiveSons();
  size_t top = 0;
  for (uint32_t i = 0; i < sons.GetCount(); ++i) {
    QmProductOccurrence* son = sons.GetAt(i);
    if (son == nullptr) continue;
    const uint32_t node = tour.Tops()[top++];
    const Placed* first =
        placed.data() + (std::lower_bound(placed.begin(), placed.end(), node, byNode) - placed.begin());
    const Placed* last =
        placed.data() + (std::lower_bound(placed.begin(), placed.end(), tour.End(node), byNode) - placed.begin());
    if (Visible(son) && HasUnlistedContentIn(tour, node, {first, last}))
      AddWhole(son);
    else
      UnlistIn({first, last});
  }
  PruneOwnItems(occurrence);
}

void ViewRecord::Apply(QmProductOccurrence* occurrence, const ComplementTour* tour) {
  if (m_bComplement && occurrence != nullptr) {
    if (tour != nullptr && tour->Unique())
      PruneAlong(*occurrence, *tour);
    else
      Prune(*occurrence);
  }
  for (const Listed& listed : m_aEntries) {
    if (listed.removed) continue;
    const QmJTOccurrenceData& target = *listed.target;
    if (target.m_pItem != nullptr)
      AddLinkedItem(*listed.entry, target.m_pOccurrence != occurrence ? target.m_pOccurrence : nullptr,
                    target.m_pItem, true);
    else
      AddLinkedItem(*listed.entry, nullptr, target.m_pOccurrence, true);
  }
}

}  // namespace

int32_t QmJTSpecifictreatment::PostTreatOccurrences() {
  if (m_pModelFile != nullptr && m_pModelFile->GetRootOccurrences().GetCount() != 0)
    BuildOccurrenceData(m_pModelFile->GetRootOccurrences().GetAt(0));
  m_oViewsById.clear();
  m_oViewOwnersById.clear();
  m_oDataByName.clear();
  return 0;
}

// One step of the link pass, in the order the data tree is built: a view
// entered under its CAD identifier, or (data set) the entries of an
// occurrence's product information resolved. The entries are resolved once
// the whole tree is built and indexed; replaying the views in that order
// lets each entry see the views it saw when resolved during the build.
struct QmJTSpecifictreatment::PassStep {
  uint32_t viewId = 0;
  QmView* view = nullptr;
  QmProductOccurrence* owner = nullptr;
  QmJTOccurrenceData* data = nullptr;
};

QmJTOccurrenceData::Map QmJTSpecifictreatment::BuildOccurrenceData(QmProductOccurrence* occurrence) {
  std::vector<PassStep> steps;
  std::vector<QmJTOccurrenceData::Pointer> nodes;
  QmJTOccurrenceData::Map result = BuildOccurrenceDataBelow(occurrence, 0, steps, nodes);
  std::vector<QmJTOccurrenceData*> all;
  all.reserve(nodes.size());
  for (const QmJTOccurrenceData::Pointer& node : nodes) all.push_back(node.get());
  QmJTDataIndex index(all);
  for (const PassStep& step : steps) {
    if (step.data == nullptr) {
      m_oViewsById[step.viewId] = step.view;
      m_oViewOwnersById[step.viewId] = step.owner;
    } else {
      ResolveEntries(*step.data, index);
    }
  }
  return result;
}

QmJTOccurrenceData::Map QmJTSpecifictreatment::BuildOccurrenceDataBelow(
    QmProductOccurrence* occurrence, uint32_t depth, std::vector<PassStep>& steps,
    std::vector<QmJTOccurrenceData::Pointer>& nodes) {
  if (occurrence == nullptr || depth > kMaxTreeDepth) return {};
  QmCstPtr<QmProductOccurrence> keep(occurrence);
  auto data = std::make_shared<QmJTOccurrenceData>(occurrence);
  nodes.push_back(data);
  if (!data->m_oName.empty()) m_oDataByName.emplace(data->m_oName, data);
  const QmCountedPtrArray<QmView> views = occurrence->m_aViews;
  for (uint32_t i = 0; i < views.GetCount(); ++i) {
    QmView* view = views.GetAt(i);
    if (view == nullptr || view->GetGraphics() == nullptr) continue;
    steps.push_back({view->GetGraphics()->m_uiCADIdentifier, view, occurrence, nullptr});
  }
  if (occurrence->GetPrototype() != nullptr && occurrence->GetPrototype()->GetParent() == nullptr)
    BuildOccurrenceDataBelow(occurrence->GetPrototype(), depth + 1, steps, nodes);
  if (QmCstPtr<QmPartDefinition>* part = occurrence->FindPartDefinition(); part != nullptr && part->Get() != nullptr) {
    const auto& items = (*part)->m_aRepresentationItems;
    for (uint32_t i = 0; i < items.GetCount(); ++i) {
      if (items.GetAt(i) == nullptr) continue;
      auto item = std::make_shared<QmJTOccurrenceData>(occurrence, items.GetAt(i));
      if (item->m_oName.empty()) continue;
      nodes.push_back(item);
      data->m_oChildrenByName[item->m_oName] = item;
    }
  }
  const QmCountedPtrArray<QmProductOccurrence> children = occurrence->GetChildren();
  for (uint32_t i = 0; i < children.GetCount(); ++i)
    for (auto& [name, child] : BuildOccurrenceDataBelow(children.GetAt(i), depth + 1, steps, nodes))
      data->m_oChildrenByName[name] = child;
  const QmProductInformation* information = occurrence->GetProductInformation();
  if (information != nullptr && !information->m_aEntries.empty()) {
    data->m_bIndexFaces = true;
    data->m_bIndexEdges = true;
    steps.push_back({0, nullptr, nullptr, data.get()});
  }
  if (!data->m_oName.empty()) return {{data->m_oName, data}};
  return data->m_oChildrenByName;
}

void QmJTSpecifictreatment::ResolveEntries(QmJTOccurrenceData& data, QmJTDataIndex& index) {
  QmProductOccurrence* occurrence = data.m_pOccurrence;
  const QmProductInformation* information = occurrence->GetProductInformation();
  if (information == nullptr) return;
  std::map<QmView*, ViewRecord> records;
  for (const QmProductInformationEntry* entry : information->m_aEntries) {
    if (entry == nullptr) continue;
    switch (entry->m_uiKind) {
      case QmProductInformationEntry::kMarkupInView:
        LinkViewToMarkup(data, *entry, index);
        break;
      case QmProductInformationEntry::kEntityInView: {
        const std::vector<QmString>& texts = entry->m_aTexts;
        if (texts.size() < 2) break;
        QmView* view = FindViewById(NumberOf(texts[0]));
        if (view == nullptr) break;
        QmJTOccurrenceData* target = index.ResolveTarget(data, Arguments(texts, 1, texts.size()));
        if (target == nullptr || target->m_pOccurrence == nullptr) break;
        records.try_emplace(view, view).first->second.Add(entry, target);
        break;
      }
      case QmProductInformationEntry::kMarkupToFaces:
      case QmProductInformationEntry::kMarkupToEdges:
        LinkMarkupToTopology(data, *entry, index);
        break;
      default:
        break;
    }
  }
  std::unique_ptr<ComplementTour> tour;
  for (auto& [view, record] : records) {
    if (record.Complement() && tour == nullptr) tour = std::make_unique<ComplementTour>(*occurrence);
    record.Apply(occurrence, tour.get());
  }
}

QmView* QmJTSpecifictreatment::FindViewById(int32_t identifier) const {
  const auto found = m_oViewsById.find(static_cast<uint32_t>(identifier));
  return found != m_oViewsById.end() ? found->second : nullptr;
}

void QmJTSpecifictreatment::LinkViewToMarkup(QmJTOccurrenceData& data, const QmProductInformationEntry& entry,
                                             QmJTDataIndex& index) {
  const std::vector<QmString>& texts = entry.m_aTexts;
  if (texts.size() < 2) return;
  QmView* view = FindViewById(NumberOf(texts[0]));
  if (view == nullptr) return;
  QmJTOccurrenceData* target = index.ResolveTarget(data, Arguments(texts, 1, texts.size() - 1));
  if (target == nullptr || target->m_pOccurrence == nullptr) return;
  const auto markup = target->m_oMarkupsById.find(static_cast<uint32_t>(NumberOf(texts.back())));
  if (markup == target->m_oMarkupsById.end() || markup->second == nullptr) return;
  QmProductOccurrence* context = target->m_pOccurrence != data.m_pOccurrence ? target->m_pOccurrence : nullptr;
  QmCstPtr<QmMarkupLinkedItem> item;
  SetLinkedItemStyle(item, &entry, context, markup->second.Get(), nullptr, true, false);
  if (item != nullptr) view->AddLinkedItem(item.Get());
}

void QmJTSpecifictreatment::LinkMarkupToTopology(QmJTOccurrenceData& data, const QmProductInformationEntry& entry,
                                                 QmJTDataIndex& index) {
  const std::vector<QmString>& texts = entry.m_aTexts;
  if (texts.size() < 3) return;
  QmMarkup* markup = index.FindMarkup(data, static_cast<uint32_t>(NumberOf(texts[0])));
  if (markup == nullptr) return;
  QmJTOccurrenceData* target = index.ResolveTarget(data, Arguments(texts, 1, texts.size() - 1));
  if (target == nullptr || target->m_pOccurrence == nullptr) return;
  const uint32_t typeId = entry.m_uiKind == QmProductInformationEntry::kMarkupToFaces ? kFaceTypeId : kEdgeTypeId;
  const auto identifier = static_cast<uint32_t>(NumberOf(texts.back()));
  QmCountedPtrArray<QmReferenceOnTopoItem> references;
  QmJTOccurrenceData* found = index.FindEntities(*target, identifier, typeId, references);
  if (found == nullptr) found = index.FindEntities(data, identifier, typeId, references);
  if (found == nullptr || found->m_pOccurrence == nullptr) return;
  for (uint32_t i = 0; i < references.GetCount(); ++i) {
    QmCstPtr<QmMarkupLinkedItem> item(new QmMarkupLinkedItem);
    item->SetReferenceMask(kTopologyReferenceFlags);
    item->SetEntity(references.GetAt(i));
    if (found->m_pOccurrence != data.m_pOccurrence) item->SetOccurrence(found->m_pOccurrence);
    markup->AddLinkedItem(item.Get());
  }
}
