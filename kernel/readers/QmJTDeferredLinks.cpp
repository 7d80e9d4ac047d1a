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
#include "readers/QmJTComplementTour.h"
#include "readers/QmJTDataIndex.h"
#include "readers/QmJTOccurrenceData.h"
#include "readers/QmJTSharedSons.h"
#include "readers/QmJTSpecifictreatment.h"
#include "representation/QmReferenceOnTopoItem.h"
#include "representation/QmRepresentationItem.h"
#include "view/QmView.h"

namespace {

constexpr uint32_t kFaceTypeId = 1000009;
constexpr uint32_t kEdgeTypeId = 1000006;
// The reference flags a markup's link to topology gets.
constexpr uint32_t kTopologyReferenceFlags = 1;

bool Visible(const QmStep* entity) { return QmJTSharedSons::Visible(entity); }

bool VisibleItemsOf(QmProductOccurrence& occurrence, std::vector<QmRepresentationItem*>& items) {
  return QmJTSharedSons::VisibleItemsOf(occurrence, items);
}

int32_t NumberOf(const QmString& text) { return QmSpecifictreatement::LeadingNumberOf(text); }

std::vector<QmString> Arguments(const std::vector<QmString>& texts, size_t from, size_t end) {
  if (from >= end || end > texts.size()) return {};
  return std::vector<QmString>(texts.begin() + static_cast<std::ptrdiff_t>(from),
                               texts.begin() + static_cast<std::ptrdiff_t>(end));
}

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
  // The view's linked items for the entries left after the pruning: over
  // the tour where it numbers the occurrence, else over the shared sons,
  // the walk passing over what they show it has nothing to unlist.
  void Apply(QmProductOccurrence* occurrence, const QmJTComplementTour& tour, QmJTSharedSons& shared);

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
  void PruneAlong(QmProductOccurrence& occurrence, const QmJTComplementTour& tour, uint32_t node);
  bool HasUnlistedContentIn(const QmJTComplementTour& tour, int32_t sight, uint32_t node, PlacedRange keys);
  void UnlistIn(PlacedRange keys);
  bool IsListed(const QmProductOccurrence* occurrence) {
    return FirstNaming(m_oByOccurrence, occurrence, false) != nullptr;
  }
  bool IsListed(const QmRepresentationItem* item) { return FirstNaming(m_oByItem, item, false) != nullptr; }
  // Prune over the shared sons, marked for this view: the walks enter only
  // marked occurrences.
  void PruneShared(QmProductOccurrence& occurrence, const QmJTSharedSons& shared);
  bool HasUnlistedContentShared(const QmJTSharedSons& shared, uint32_t id, uint32_t depth);
  void UnlistShared(const QmJTSharedSons& shared, uint32_t id, uint32_t depth);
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

bool ViewRecord::HasUnlistedContentShared(const QmJTSharedSons& shared, uint32_t id, uint32_t depth) {
  if (!shared.Marked(id)) return shared.ReachesVisibleItem(id, depth);
  QmProductOccurrence* occurrence = shared.OccurrenceOf(id);
  if (depth > QmSpecifictreatement::kMaxTreeDepth || !Visible(occurrence) || IsListed(occurrence)) return false;
  for (const uint32_t son : shared.MarkedSons(id))
    if (HasUnlistedContentShared(shared, son, depth + 1)) return true;
  if (shared.AnUnmarkedSonReaches(id, depth + 1)) return true;
  std::vector<QmRepresentationItem*> items;
  VisibleItemsOf(*occurrence, items);
  return std::any_of(items.begin(), items.end(), [this](const QmRepresentationItem* i) { return !IsListed(i); });
}

void ViewRecord::UnlistShared(const QmJTSharedSons& shared, uint32_t id, uint32_t depth) {
  if (depth > QmSpecifictreatement::kMaxTreeDepth || !shared.Marked(id)) return;
  QmProductOccurrence& occurrence = *shared.OccurrenceOf(id);
  FirstNaming(m_oByOccurrence, &occurrence, true);
  for (const uint32_t son : shared.MarkedSons(id))
    if (Visible(shared.OccurrenceOf(son))) UnlistShared(shared, son, depth + 1);
  std::vector<QmRepresentationItem*> items;
  VisibleItemsOf(occurrence, items);
  for (const QmRepresentationItem* item : items) RemoveFirstNaming(item);
}

void ViewRecord::PruneShared(QmProductOccurrence& occurrence, const QmJTSharedSons& shared) {
  const uint32_t id = shared.IdOf(&occurrence);
  const QmCountedPtrArray<QmProductOccurrence> sons = occurrence.GetEffectiveSons();
  for (uint32_t i = 0, k = 0; i < sons.GetCount(); ++i) {
    QmProductOccurrence* son = sons.GetAt(i);
    if (son == nullptr) continue;
    const uint32_t sonId = shared.SonOf(id, k++);
    if (HasUnlistedContentShared(shared, sonId, 0))
      AddWhole(son);
    else
      UnlistShared(shared, sonId, 0);
  }
  PruneOwnItems(occurrence);
}

bool ViewRecord::HasUnlistedContentIn(const QmJTComplementTour& tour, int32_t sight, uint32_t node,
                                      PlacedRange keys) {
  // The listed occurrences end the walk below them: their subtrees are cut.
  std::vector<std::pair<uint32_t, uint32_t>> cuts;
  for (const Placed* k = keys.first; k != keys.second; ++k)
    if (!k->item && (cuts.empty() || k->node >= cuts.back().second) &&
        FirstNaming(m_oByOccurrence, k->key, false) != nullptr)
      cuts.emplace_back(k->node, tour.End(k->node));
  uint64_t items = tour.ItemsIn(node, tour.End(node), sight);
  for (const auto& [from, to] : cuts) items -= tour.ItemsIn(from, to, sight);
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

void ViewRecord::PruneAlong(QmProductOccurrence& occurrence, const QmJTComplementTour& tour, uint32_t node) {
  // The keys below the occurrence's sons that its walk sees.
  const int32_t sight = tour.SightOf(node);
  std::vector<Placed> placed;
  const auto place = [&](const void* key, bool item) {
    const QmJTComplementTour::Place* at = tour.Find(key);
    if (at != nullptr && at->node > node && at->node < tour.End(node) && tour.Sees(sight, at->node))
      placed.push_back({at->node, at->time, key, item});
  };
  for (const auto& [key, indexes] : m_oByOccurrence) place(key, false);
  for (const auto& [key, indexes] : m_oByItem) place(key, true);
  std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.node < b.node; });
  const auto byNode = [](const Placed& p, uint32_t n) { return p.node < n; };
  const QmCountedPtrArray<QmProductOccurrence> sons = occurrence.GetEffectiveSons();
  uint32_t top = node + 1;
  for (uint32_t i = 0; i < sons.GetCount(); ++i) {
    QmProductOccurrence* son = sons.GetAt(i);
    if (son == nullptr) continue;
    const Placed* first =
        placed.data() + (std::lower_bound(placed.begin(), placed.end(), top, byNode) - placed.begin());
    const Placed* last =
        placed.data() + (std::lower_bound(placed.begin(), placed.end(), tour.End(top), byNode) - placed.begin());
    if (Visible(son) && HasUnlistedContentIn(tour, sight, top, {first, last}))
      AddWhole(son);
    else
      UnlistIn({first, last});
    top = tour.End(top);
  }
  PruneOwnItems(occurrence);
}

void ViewRecord::Apply(QmProductOccurrence* occurrence, const QmJTComplementTour& tour, QmJTSharedSons& shared) {
  if (m_bComplement && occurrence != nullptr) {
    if (const uint32_t node = tour.NodeOf(occurrence); node != QmJTComplementTour::kNone) {
      PruneAlong(*occurrence, tour, node);
    } else {
      shared.Reach(*occurrence);
      std::vector<const void*> occurrences, items;
      for (const auto& [key, indexes] : m_oByOccurrence) occurrences.push_back(key);
      for (const auto& [key, indexes] : m_oByItem) items.push_back(key);
      shared.MarkAbove(occurrences, items);
      PruneShared(*occurrence, shared);
    }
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

// Whether the occurrence has an entry that can make a view list what its
// entries leave out (one listing entities, shown without location).
bool MayListTheRest(const QmProductOccurrence* occurrence) {
  const QmProductInformation* information = occurrence != nullptr ? occurrence->GetProductInformation() : nullptr;
  if (information == nullptr) return false;
  return std::any_of(information->m_aEntries.begin(), information->m_aEntries.end(),
                     [](const QmProductInformationEntry* entry) {
                       return entry != nullptr && entry->m_uiKind == QmProductInformationEntry::kEntityInView &&
                              entry->m_pLocation == nullptr &&
                              (entry->m_usShowFlags & QmProductInformationEntry::kShown) != 0;
                     });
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

// The steps and data nodes of the pass being built. A parentless
// prototype's tree is built once per depth it is met at; where it is met
// again, its steps are replayed (its data is reached by nothing outside
// it, so another copy would answer the same).
struct QmJTSpecifictreatment::PassBuild {
  std::vector<PassStep> steps;
  std::vector<QmJTOccurrenceData::Pointer> nodes;
  std::map<std::pair<const QmProductOccurrence*, uint32_t>, std::pair<size_t, size_t>> prototypes;
};

QmJTOccurrenceData::Map QmJTSpecifictreatment::BuildOccurrenceData(QmProductOccurrence* occurrence) {
  PassBuild build;
  QmJTOccurrenceData::Map result;
  BuildOccurrenceDataBelow(occurrence, 0, &result, build);
  std::vector<QmJTOccurrenceData*> all;
  all.reserve(build.nodes.size());
  for (const QmJTOccurrenceData::Pointer& node : build.nodes) all.push_back(node.get());
  QmJTDataIndex index(all);
  // The occurrences that may hold views listing what their entries leave
  // out, outer ones first, number what is below them once.
  QmJTComplementTour tour;
  for (const QmJTOccurrenceData::Pointer& node : build.nodes)
    if (node->m_pItem == nullptr && MayListTheRest(node->m_pOccurrence)) tour.Cover(*node->m_pOccurrence);
  tour.Finish();
  QmJTSharedSons shared;
  for (const PassStep& step : build.steps) {
    if (step.data == nullptr) {
      m_oViewsById[step.viewId] = step.view;
      m_oViewOwnersById[step.viewId] = step.owner;
    } else {
      ResolveEntries(*step.data, index, shared, tour);
    }
  }
  return result;
}

QmJTOccurrenceData* QmJTSpecifictreatment::BuildOccurrenceDataBelow(QmProductOccurrence* occurrence, uint32_t depth,
                                                                    QmJTOccurrenceData::Map* handTo,
                                                                    PassBuild& build) {
  if (occurrence == nullptr || depth > kMaxTreeDepth) return nullptr;
  QmCstPtr<QmProductOccurrence> keep(occurrence);
  auto data = std::make_shared<QmJTOccurrenceData>(occurrence);
  build.nodes.push_back(data);
  const bool named = !data->m_oName.empty();
  if (named) {
    m_oDataByName.emplace(data->m_oName, data);
    if (handTo != nullptr) (*handTo)[data->m_oName] = data;
  }
  // What is below a named data goes into its own map; below an unnamed
  // one, it goes on up (in build order, so the last of a name stays).
  QmJTOccurrenceData::Map* below = named ? &data->m_oChildrenByName : handTo;
  const QmCountedPtrArray<QmView> views = occurrence->m_aViews;
  for (uint32_t i = 0; i < views.GetCount(); ++i) {
    QmView* view = views.GetAt(i);
    if (view == nullptr || view->GetGraphics() == nullptr) continue;
    build.steps.push_back({view->GetGraphics()->m_uiCADIdentifier, view, occurrence, nullptr});
  }
  if (QmProductOccurrence* prototype = occurrence->GetPrototype();
      prototype != nullptr && prototype->GetParent() == nullptr && depth + 1 <= kMaxTreeDepth) {
    const auto found = build.prototypes.find({prototype, depth + 1});
    if (found == build.prototypes.end()) {
      const size_t first = build.steps.size();
      BuildOccurrenceDataBelow(prototype, depth + 1, nullptr, build);
      build.prototypes[{prototype, depth + 1}] = {first, build.steps.size()};
    } else {
      const auto [first, end] = found->second;
      for (size_t i = first; i < end; ++i) {
        const PassStep step = build.steps[i];
        build.steps.push_back(step);
      }
    }
  }
  if (QmCstPtr<QmPartDefinition>* part = occurrence->FindPartDefinition(); part != nullptr && part->Get() != nullptr) {
    const auto& items = (*part)->m_aRepresentationItems;
    for (uint32_t i = 0; i < items.GetCount(); ++i) {
      if (items.GetAt(i) == nullptr) continue;
      auto item = std::make_shared<QmJTOccurrenceData>(occurrence, items.GetAt(i));
      if (item->m_oName.empty()) continue;
      build.nodes.push_back(item);
      data->m_aBelow.push_back(item.get());
      if (below != nullptr) (*below)[item->m_oName] = item;
    }
  }
  const QmCountedPtrArray<QmProductOccurrence> children = occurrence->GetChildren();
  for (uint32_t i = 0; i < children.GetCount(); ++i)
    if (QmJTOccurrenceData* child = BuildOccurrenceDataBelow(children.GetAt(i), depth + 1, below, build))
      data->m_aBelow.push_back(child);
  const QmProductInformation* information = occurrence->GetProductInformation();
  if (information != nullptr && !information->m_aEntries.empty()) {
    data->m_bIndexFaces = true;
    data->m_bIndexEdges = true;
    build.steps.push_back({0, nullptr, nullptr, data.get()});
  }
  return data.get();
}

void QmJTSpecifictreatment::ResolveEntries(QmJTOccurrenceData& data, QmJTDataIndex& index, QmJTSharedSons& shared,
                                           const QmJTComplementTour& tour) {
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
  for (auto& [view, record] : records) record.Apply(occurrence, tour, shared);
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
