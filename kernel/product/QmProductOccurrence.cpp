#include "product/QmProductOccurrence.h"

#include <algorithm>
#include <cstddef>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/QmStrongAssertFailed.h"
#include "core/QmChainRelease.h"
#include "core/QmDeepCloner.h"
#include "core/QmGraphics.h"
#include "core/QmPHasAttribute.h"
#include "feature/QmFeatureBasedEntity.h"
#include "graphic/QmCamera.h"
#include "graphic/QmLayer.h"
#include "graphic/QmSceneDisplayParameters.h"
#include "core/QmArrayOfModellerAttributes.h"
#include "core/QmModellerAttribute.h"
#include "model/QmBaseAnimation.h"
#include "normes/QmNorme.h"
#include "product/QmPlacementInformation.h"
#include "product/QmPublicationSet.h"
#include "markup/QmMarkup.h"
#include "product/QmAnnotationEntityPaths.h"
#include "product/QmOccurrenceWalks.h"
#include "view/QmAnnotationItem.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductInformationQueries.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "representation/QmCadIdentifierServices.h"
#include "view/QmAnnotationEntity.h"
#include "view/QmView.h"

QM_CHECK_IDENTITY(QmProductOccurrence, QmStep);

namespace {

constexpr const char16_t* kSource = u"product/productoccurrence";
constexpr uint32_t kBadArgument = 200;

constexpr QmKGeomUnitTrace<uint32_t> Traced{kSource};

QmTransformation3d* CloneLocation(const QmTransformation3d& t) { return t.Clone(); }
QmProductInformation* CloneInformation(const QmProductInformation& i) { return i.Clone(); }

// The occurrence that a resolution walk moves to next, or null at the end
// of the chain or where the chain comes back to an occurrence passed.
template <class O>
O* Next(O* next, std::set<const QmProductOccurrence*>& passed) {
  if (next == nullptr || !passed.insert(next).second) return nullptr;
  return next;
}

// Other subsystems find the part definition of an occurrence through the
// CAD identifier services.
const bool g_registered = [] {
  CadIdentifierServices().findPartDefinition = [](QmProductOccurrence& occurrence) -> QmPartDefinition* {
    return occurrence.FindPartDefinition()->Get();
  };
  CadIdentifierServices().collectMarkups = [](QmProductOccurrence& occurrence, QmTArray<QmStep*>& out) {
    QmCountedPtrArray<QmMarkup> markups;
    occurrence.CollectMarkups(markups, nullptr);
    for (uint32_t i = 0; i < markups.GetCount(); ++i) out.Append(markups.GetAt(i));
  };
  // The trees of the first feature-based entity (not counted).
  CadIdentifierServices().featureTrees = [](QmProductOccurrence& occurrence, QmTArray<QmStep*>& out) {
    const QmCountedPtrArray<QmFeatureBasedEntity>& entities = occurrence.GetFeatureBasedEntities();
    const QmFeatureBasedEntity* first = entities.GetCount() != 0 ? entities.GetAt(0) : nullptr;
    if (first == nullptr) return;
    for (uint32_t i = 0; i < first->m_apTrees.m_uiCount; ++i) out.Append(first->m_apTrees.m_pData[i]);
  };
  return true;
}();

}  // namespace

QmProductOccurrence::QmProductOccurrence() = default;

QmProductOccurrence::QmProductOccurrence(QmProductInformation* information, QmPartDefinition* part,
                                         QmTransformation3d* location, QmFilter* filter)
    : QmProductOccurrence(information, location, filter) {
  m_pPartDefinition = part;
}

QmProductOccurrence::QmProductOccurrence(QmProductInformation* information, QmTransformation3d* location,
                                         QmFilter* filter) {
  SetProductInformation(information);
  SetLocation(location);
  SetEntityFilter(filter);
}

QmProductOccurrence::~QmProductOccurrence() {
  // No entity referenced by a constraint or a flexibility of this assembly
  // keeps a father record of it once the occurrence lets them go. (A
  // destructor does not throw: null entries are passed over.)
  for (uint32_t i = 0; i < m_aAssemblyPlacements.GetCount(); ++i)
    if (zrvq::mechanism::assembly::QmPlacementInformation* placement = m_aAssemblyPlacements.GetAt(i))
      placement->UnlinkReferences();
  // A layer is a father of its members' targets: the targets must not
  // keep the layers of an occurrence that lets them go (the layer and its
  // targets would keep each other).
  for (uint32_t i = 0; i < m_aLayers.GetCount(); ++i)
    if (QmLayer* layer = m_aLayers.GetAt(i)) layer->UnlinkMembers();
  // So is a view of the occurrence.
  for (uint32_t i = 0; i < m_aViews.GetCount(); ++i)
    if (QmView* view = m_aViews.GetAt(i)) view->UnlinkItems();
  // And a markup of its annotations: a target that only the markup's link
  // holds would otherwise keep the markup, and the markup the target.
  try {
    for (uint32_t i = 0; i < m_aAnnotationEntities.GetCount(); ++i) {
      QmAnnotationEntity* entity = m_aAnnotationEntities.GetAt(i);
      if (entity == nullptr) continue;
      QmCountedPtrArray<QmMarkup> markups;
      entity->CollectMarkups(markups, nullptr);
      for (uint32_t m = 0; m < markups.GetCount(); ++m)
        if (QmMarkup* markup = markups.GetAt(m))
          for (uint32_t k = 0; k < markup->m_aLinkedItems.GetCount(); ++k)
            if (QmMarkupLinkedItem* item = markup->m_aLinkedItems.GetAt(k)) item->RemoveReferenceFather(markup, true);
    }
  } catch (...) {
    // Out of memory for the list: the records stay.
  }
  // The children and the external data outlive this occurrence only
  // through other holders: they must not keep a pointer to it.
  for (uint32_t i = 0; i < m_aChildren.GetCount(); ++i) {
    QmProductOccurrence* child = m_aChildren.GetAt(i);
    if (child != nullptr && child->m_pParent == this) child->m_pParent = nullptr;
  }
  if (m_pExternalData && m_pExternalData->m_pParent == this) m_pExternalData->m_pParent = nullptr;
  // The publications' linked items point at entities that may outlive
  // this occurrence.
  if (m_pPublications) m_pPublications->UnlinkAll();
  ReleaseLinkedOccurrences();
}

void QmProductOccurrence::ReleaseLinkedOccurrences() noexcept {
  // A chain of sons or prototypes as long as a file makes it would free
  // itself one nested destructor per link and exhaust the thread's stack:
  // the outermost destructor takes over what the inner ones let go.
  try {
    std::vector<QmCstPtr<QmProductOccurrence>> own;
    own.reserve(static_cast<std::size_t>(m_aChildren.GetCount()) + 2);
    for (uint32_t i = 0; i < m_aChildren.GetCount(); ++i) own.emplace_back(m_aChildren.GetAt(i));
    own.push_back(m_pPrototype);
    own.push_back(m_pExternalData);
    m_aChildren.Clear();
    m_pPrototype = nullptr;
    m_pExternalData = nullptr;
    QmChainRelease<QmProductOccurrence>::Release(own);
  } catch (...) {
    // Out of memory for the list: the members go the nested way.
  }
}

QmArrayOfModellerAttributes* QmProductOccurrence::GetAttributes() const { return FindAttributes(); }

QmArrayOfModellerAttributes* QmProductOccurrence::FindAttributes() const {
  std::set<const QmProductOccurrence*> passed{this};
  for (const QmProductOccurrence* o = this; o != nullptr; o = Next(o->m_pPrototype.Get(), passed))
    if (QmArrayOfModellerAttributes* own = o->QmStep::FindAttributes()) return own;
  return nullptr;
}

// ---- children ------------------------------------------------------------------

bool QmProductOccurrence::IsSelfOrAncestor(const QmProductOccurrence* candidate) const {
  if (candidate == nullptr) return false;
  if (candidate == this) return true;
  for (const QmProductOccurrence* p = m_pParent; p != nullptr; p = p->m_pParent) {
    if (p == candidate) return true;
    if (p == this) break;  // a parent chain that loops
  }
  // Everything that can be walked from the candidate: its children, its
  // prototype and its external data, recursively.
  std::set<const QmProductOccurrence*> seen{candidate};
  std::vector<const QmProductOccurrence*> pending{candidate};
  while (!pending.empty()) {
    const QmProductOccurrence* o = pending.back();
    pending.pop_back();
    auto visit = [&](const QmProductOccurrence* next) {
      if (next != nullptr && seen.insert(next).second) pending.push_back(next);
    };
    for (uint32_t i = 0; i < o->m_aChildren.GetCount(); ++i) visit(o->m_aChildren.GetAt(i));
    visit(o->m_pPrototype.Get());
    visit(o->m_pExternalData.Get());
    if (seen.count(this) != 0) return true;
  }
  return false;
}

namespace {

// Whether the father holds the occurrence as a child, as its prototype or
// as its external data, looked for one child per call (at is the next
// child to look at): 1 held, 0 not held, -1 not known yet.
int HoldsAt(const QmProductOccurrence& father, const QmProductOccurrence* o, uint32_t& at) {
  if (at == 0 && (father.GetPrototype() == o || father.GetExternalData() == o)) return 1;
  const QmCountedPtrArray<QmProductOccurrence>& children = father.GetChildren();
  if (at >= children.GetCount()) return 0;
  return children.GetAt(at++) == o ? 1 : -1;
}

}  // namespace

uint32_t QmProductOccurrence::CheckNewChild(QmProductOccurrence* child, int32_t line) const {
  if (child == nullptr) ThrowStrongAssertFailed();
  // An occurrence under itself or under one of its descendants would make
  // every walk of the tree endless and keep the tree alive forever. The
  // link closes a cycle exactly when the child reaches this occurrence,
  // that is when the child lies among the occurrences that reach this one.
  // Two walks run in step, one step each in turn: down from the child
  // through what it reaches, and up from this occurrence through its
  // fathers while each occurrence met has one holder and that holder is
  // its parent (the holder counts prove it). The first walk to end
  // decides; when the upward one cannot be proven, the downward one alone
  // does. A chain linked from its top leaves the child nothing to reach, one
  // linked from its bottom leaves this occurrence no holder: one step each.
  if (child == this) return Traced(kBadArgument, line);
  std::unordered_set<const QmProductOccurrence*> seen{child};
  std::vector<const QmProductOccurrence*> pending{child};
  const QmProductOccurrence* up = this;  // null once the upward walk cannot be proven
  uint32_t at = 0;                       // the next child of up's parent to look at
  for (;;) {
    const QmProductOccurrence* o = pending.back();
    pending.pop_back();
    for (uint32_t i = 0, n = o->m_aChildren.GetCount(); i < n + 2; ++i) {
      const QmProductOccurrence* next =
          i < n ? o->m_aChildren.GetAt(i) : (i == n ? o->m_pPrototype.Get() : o->m_pExternalData.Get());
      if (next == this) return Traced(kBadArgument, line);
      if (next != nullptr && seen.insert(next).second) pending.push_back(next);
    }
    if (pending.empty()) return 0;
    if (up == nullptr) continue;
    if (up->m_uiHolderLinks == 0) return 0;  // nothing above: the child is not there
    const QmProductOccurrence* father = up->m_pParent;
    const int held = up->m_uiHolderLinks == 1 && father != nullptr ? HoldsAt(*father, up, at) : 0;
    if (held == 0) {
      up = nullptr;
    } else if (held == 1) {
      if (father == child) return Traced(kBadArgument, line);
      // A parent chain that comes back to this occurrence is a cycle the
      // downward walk meets; the upward one proves nothing there.
      up = father == this ? nullptr : father;
      at = 0;
    }
  }
}

uint32_t QmProductOccurrence::AddChild(QmProductOccurrence* child) {
  if (const uint32_t status = CheckNewChild(child, __LINE__); status != 0) return status;
  child->m_pParent = this;
  CountHolder(child);
  AddToCountedPtrArray(m_aChildren, child);
  return 0;
}

uint32_t QmProductOccurrence::AddChildren(
    const std::vector<std::pair<QmProductOccurrence*, QmProductOccurrence*>>& links) {
  std::unordered_map<const QmProductOccurrence*, std::vector<const QmProductOccurrence*>> added;
  for (const auto& [father, child] : links) {
    if (father == nullptr || child == nullptr) ThrowStrongAssertFailed();
    added[father].push_back(child);
  }
  // A link closes a cycle exactly when its father and its child fall into
  // one strongly connected component of the graph of the links there and
  // those to add (Tarjan's walk, kept on a heap stack of its own).
  struct Mark {
    uint32_t index = 0;
    uint32_t low = 0;
    bool onStack = false;
  };
  std::unordered_map<const QmProductOccurrence*, Mark> marks;
  std::unordered_map<const QmProductOccurrence*, uint32_t> component;
  std::vector<const QmProductOccurrence*> stack;
  struct Frame {
    const QmProductOccurrence* o;
    uint32_t next;  // the next of the occurrence's links to follow
  };
  std::vector<Frame> frames;
  uint32_t counter = 0;
  uint32_t components = 0;
  // The links of o in a fixed order: children, prototype, external data,
  // then the children to add; null where there is none.
  auto linkAt = [&added](const QmProductOccurrence* o, uint32_t k, bool& past) -> const QmProductOccurrence* {
    past = false;
    const uint32_t children = o->m_aChildren.GetCount();
    if (k < children) return o->m_aChildren.GetAt(k);
    if (k == children) return o->m_pPrototype.Get();
    if (k == children + 1) return o->m_pExternalData.Get();
    const auto found = added.find(o);
    const std::size_t more = found != added.end() ? found->second.size() : 0;
    if (k - children - 2 < more) return found->second[k - children - 2];
    past = true;
    return nullptr;
  };
  auto enter = [&](const QmProductOccurrence* o) {
    Mark& mark = marks[o];
    mark.index = mark.low = ++counter;
    mark.onStack = true;
    stack.push_back(o);
    frames.push_back({o, 0});
  };
  for (const auto& entry : added) {
    if (marks.count(entry.first) != 0) continue;
    enter(entry.first);
    while (!frames.empty()) {
      Frame& frame = frames.back();
      bool past = false;
      const QmProductOccurrence* next = linkAt(frame.o, frame.next++, past);
      if (!past) {
        if (next == nullptr) continue;
        const auto seen = marks.find(next);
        if (seen == marks.end()) {
          enter(next);
        } else if (seen->second.onStack) {
          Mark& mark = marks[frame.o];
          mark.low = std::min(mark.low, seen->second.index);
        }
        continue;
      }
      const QmProductOccurrence* done = frame.o;
      frames.pop_back();
      const Mark mark = marks[done];
      if (!frames.empty()) {
        Mark& father = marks[frames.back().o];
        father.low = std::min(father.low, mark.low);
      }
      if (mark.low != mark.index) continue;
      ++components;
      for (const QmProductOccurrence* member = nullptr; member != done;) {
        member = stack.back();
        stack.pop_back();
        marks[member].onStack = false;
        component[member] = components;
      }
    }
  }
  for (const auto& [father, child] : links)
    if (component[father] == component[child]) return Traced(kBadArgument, __LINE__);
  for (const auto& [father, child] : links) {
    child->m_pParent = father;
    CountHolder(child);
    AddToCountedPtrArray(father->m_aChildren, child);
  }
  return 0;
}

uint32_t QmProductOccurrence::InsertChild(uint32_t index, QmProductOccurrence* child) {
  if (const uint32_t status = CheckNewChild(child, __LINE__); status != 0) return status;
  child->m_pParent = this;
  CountHolder(child);
  if (index >= m_aChildren.GetCount())
    AddToCountedPtrArray(m_aChildren, child);
  else
    InsertCountedPtrArrayAt(m_aChildren, index, child);
  return 0;
}

uint32_t QmProductOccurrence::RemoveChild(QmProductOccurrence* child) {
  if (child == nullptr) ThrowStrongAssertFailed();
  if (child->m_pParent == this) child->m_pParent = nullptr;
  return RemoveCountedPtrFromArray(m_aChildren, child);
}

uint32_t QmProductOccurrence::ReplaceChild(QmProductOccurrence* oldChild, QmProductOccurrence* newChild) {
  if (oldChild == nullptr || newChild == nullptr) ThrowStrongAssertFailed();
  if (newChild != oldChild) {
    if (const uint32_t status = CheckNewChild(newChild, __LINE__); status != 0) return status;
  }
  // The new child may be reachable only through the old one.
  QmCstPtr<QmProductOccurrence> held(newChild);
  const uint32_t index = RemoveChild(oldChild);
  newChild->m_pParent = this;
  CountHolder(newChild);
  if (index == kQmIndexNotFound)
    AddToCountedPtrArray(m_aChildren, newChild);
  else
    InsertCountedPtrArrayAt(m_aChildren, index, newChild);
  return 0;
}

void QmProductOccurrence::RemoveAllChildren() {
  for (uint32_t i = 0; i < m_aChildren.GetCount(); ++i) {
    QmProductOccurrence* child = m_aChildren.GetAt(i);
    if (child == nullptr) ThrowStrongAssertFailed();
    if (child->m_pParent == this) child->m_pParent = nullptr;
  }
  m_aChildren.Clear();
}

void QmProductOccurrence::CollectPartDefinitions(QmCountedPtrArray<QmPartDefinition>& out) {
  CollectOccurrencePartDefinitions(this, out);
}

// ---- filters and entity references ------------------------------------------------

void QmProductOccurrence::AddDisplayFilter(const QmCstPtr<QmFilter>& filter) {
  if (FindCountedPtrInArray(m_aDisplayFilters, filter.Get()) == kQmIndexNotFound)
    AddToCountedPtrArray(m_aDisplayFilters, filter.Get());
}

QmArrayBase<QmCstPtr<QmFilter>>* QmProductOccurrence::GetDisplayFilters() { return &m_aDisplayFilters; }

void QmProductOccurrence::AddEntityReference(const QmCstPtr<QmStepEntityReference>& reference) {
  if (!reference) return;
  AddToCountedPtrArray(m_aEntityReferences, reference.Get());
}

void QmProductOccurrence::RemoveEntityReference(const QmStepEntityReference* reference) {
  RemoveCountedPtrFromArray(m_aEntityReferences, reference);
}

const QmArrayBase<QmCstPtr<QmStepEntityReference>>& QmProductOccurrence::GetEntityReferences() const {
  std::set<const QmProductOccurrence*> passed{this};
  for (const QmProductOccurrence* o = this; o != nullptr; o = Next(o->m_pPrototype.Get(), passed))
    if (o->m_aEntityReferences.GetCount() != 0) return o->m_aEntityReferences;
  return m_aEntityReferences;
}

QmArrayBase<QmCstPtr<QmStepEntityReference>>* QmProductOccurrence::GetOwnEntityReferences() {
  return &m_aEntityReferences;
}

void QmProductOccurrence::SetEntityFilter(QmFilter* filter) {
  m_pEntityFilter.Set(filter, [](const QmFilter& f) { return new QmFilter(f); });
}

// ---- flags ---------------------------------------------------------------------

int32_t QmProductOccurrence::GetFormatIndex() {
  QmProductInformation* information = FindProductInformation()->Get();
  if (information == nullptr) ThrowStrongAssertFailed();
  return qm::product::FormatIndexOf(*information);
}

bool QmProductOccurrence::IsContainer(bool* flag) {
  const uint32_t flags = FindReferencedOccurrence()->m_sLoadState.m_uiFlags;
  const bool on = (flags & kQmOccurrenceFlagContainer) != 0;
  if (on && flag != nullptr) *flag = (flags & kQmOccurrenceFlagDefault) != 0;
  return on;
}

bool QmProductOccurrence::IsConfiguration(bool* flag) {
  const uint32_t flags = FindReferencedOccurrence()->m_sLoadState.m_uiFlags;
  const bool on = (flags & kQmOccurrenceFlagConfiguration) != 0;
  if (on && flag != nullptr) *flag = (flags & kQmOccurrenceFlagDefault) != 0;
  return on;
}

bool QmProductOccurrence::GetFlagBit13() {
  return (FindReferencedOccurrence()->m_sLoadState.m_uiFlags & kQmOccurrenceFlagBit13) != 0;
}

bool QmProductOccurrence::GetFlagBit6() const { return (m_sLoadState.m_uiFlags & kQmOccurrenceFlagRemoved) != 0; }

uint32_t QmProductOccurrence::SetFlagBit6(bool on) {
  const uint32_t former = m_sLoadState.m_uiFlags;
  if (on)
    m_sLoadState.m_uiFlags |= kQmOccurrenceFlagRemoved;
  else
    m_sLoadState.m_uiFlags &= ~kQmOccurrenceFlagRemoved;
  return former & ~kQmOccurrenceFlagRemoved;
}

void QmProductOccurrence::MarkReferencedAsLoaded() { FindReferencedOccurrence()->m_sLoadState.m_iLoadLevel = 4; }

// ---- own members -------------------------------------------------------------------

void QmProductOccurrence::SetPartDefinition(QmPartDefinition* part) { m_pPartDefinition = part; }

void QmProductOccurrence::SetLocation(QmTransformation3d* location) { m_pLocation.Set(location, CloneLocation); }

void QmProductOccurrence::SetProductInformation(QmProductInformation* information) {
  m_pProductInformation.Set(information, CloneInformation);
}

// ---- links ---------------------------------------------------------------------

void QmProductOccurrence::SetExternalData(QmProductOccurrence* external) {
  if (m_pExternalData.Get() == external) {
    if (external != nullptr) external->m_pParent = this;
    return;
  }
  if (m_pExternalData && m_pExternalData->m_pParent == this) m_pExternalData->m_pParent = nullptr;
  CountHolder(external);
  m_pExternalData = external;
  if (external != nullptr) external->m_pParent = this;
}

namespace {

// A new occurrence that instantiates the source: the source's graphics
// copied, the source as prototype (with its sons and flags), its bit 6.
QmCstPtr<QmProductOccurrence> NewInstance(QmProductOccurrence& source) {
  QmCstPtr<QmProductOccurrence> instance(new QmProductOccurrence);
  if (const QmGraphics* graphics = source.GetGraphics()) instance->SetGraphics(new QmGraphics(*graphics));
  instance->SetPrototype(&source, true, true);
  instance->SetFlagBit6(source.GetFlagBit6());
  return instance;
}

}  // namespace

void QmProductOccurrence::SetPrototype(QmProductOccurrence* prototype, bool createSons, bool copyFlags) {
  CountHolder(prototype);
  m_pPrototype = prototype;
  if (prototype == nullptr) return;
  if (copyFlags) {
    constexpr uint32_t kCopied = kQmOccurrenceFlagInternal | kQmOccurrenceFlagDetachOnUnload;
    m_sLoadState.m_uiFlags = (m_sLoadState.m_uiFlags & ~kCopied) | (prototype->m_sLoadState.m_uiFlags & kCopied);
  }
  if (createSons) {
    // Taken first: the sons of the prototype may be this occurrence's own.
    QmCountedPtrArray<QmProductOccurrence> sons = prototype->GetEffectiveSons();
    for (uint32_t i = 0; i < sons.GetCount(); ++i) {
      QmProductOccurrence* son = sons.GetAt(i);
      if (son == nullptr) ThrowStrongAssertFailed();
      // A son that holds this occurrence would instantiate itself forever.
      if (IsSelfOrAncestor(son)) continue;
      AddChild(NewInstance(*son).Get());
    }
  }
  if (QmProductOccurrence* external = prototype->m_pExternalData.Get();
      external != nullptr && !IsSelfOrAncestor(external))
    SetExternalData(NewInstance(*external).Get());
}

// ---- annotation entities and views --------------------------------------------------

void QmProductOccurrence::AddAssemblyPlacement(zrvq::mechanism::assembly::QmPlacementInformation* placement) {
  if (placement != nullptr) AddToCountedPtrArray(m_aAssemblyPlacements, placement);
}

void QmProductOccurrence::SetDraftingStandard(QmNorme* standard) { m_pDraftingStandard = standard; }

void QmProductOccurrence::AddFeatureBasedEntity(QmFeatureBasedEntity* entity) {
  if (entity != nullptr) AddToCountedPtrArray(m_aFeatureBasedEntities, entity);
}

void QmProductOccurrence::AddSceneDisplayParameters(QmSceneDisplayParameters* scene) {
  if (scene != nullptr) AddToCountedPtrArray(m_aSceneDisplayParameters, scene);
}

void QmProductOccurrence::AddLayer(QmLayer* layer) {
  if (layer != nullptr) AddToCountedPtrArray(m_aLayers, layer);
}

namespace {

const QmModellerAttribute* FindLayersList(const QmArrayOfModellerAttributes* attributes) {
  if (attributes == nullptr) return nullptr;
  for (uint32_t i = 0; i < attributes->GetCount(); ++i) {
    const QmModellerAttribute& attribute = attributes->GetAt(i);
    if (attribute.IsTitleKey()) continue;
    QmString title;
    attribute.GetTitleString(title);
    if (title.GetText() != nullptr && title.Compare(u"__PRC_RESERVED_ATTRIBUTE_LayersList") == 0) return &attribute;
  }
  return nullptr;
}

}  // namespace

uint32_t QmProductOccurrence::ApplyLayersListAttribute() {
  const QmModellerAttribute* attribute = FindLayersList(FindAttributes());
  if (attribute == nullptr) return 0;
  for (uint32_t v = 0; v < attribute->GetValueCount(); ++v) {
    const QmSingleModellerAttribute& value = attribute->GetValue(v);
    QmString name;
    if (!value.IsTitleKey()) value.GetTitleString(name);
    uint16_t number = 0;
    value.GetUnit(number);
    AddLayer(new QmLayer(name, number, nullptr));
  }
  return attribute->GetValueCount();
}

uint32_t QmProductOccurrence::GetLayersListCount() const {
  const QmModellerAttribute* attribute = FindLayersList(FindAttributes());
  return attribute != nullptr ? attribute->GetValueCount() : 0;
}

void QmProductOccurrence::CloneAssemblyMembersInto(QmProductOccurrence& clone, QmCloneRegistry& registry) const {
  for (uint32_t i = 0; i < m_aFeatureBasedEntities.GetCount(); ++i) {
    const QmFeatureBasedEntity* entity = m_aFeatureBasedEntities.GetAt(i);
    if (entity == nullptr) ThrowStrongAssertFailed();
    QmCstPtr<QmFeatureBasedEntity> copy(new QmFeatureBasedEntity(*entity));
    QmDeepCloner::SetClone(&registry, entity, copy.Get());
    clone.AddFeatureBasedEntity(copy.Get());
  }
  clone.SetDraftingStandard(m_pDraftingStandard ? new QmNorme(*m_pDraftingStandard) : nullptr);
  QmDeepCloner cloner(&registry);
  for (uint32_t i = 0; i < m_aAssemblyPlacements.GetCount(); ++i) {
    const zrvq::mechanism::assembly::QmPlacementInformation* placement = m_aAssemblyPlacements.GetAt(i);
    if (placement == nullptr) ThrowStrongAssertFailed();
    QmCstPtr<zrvq::mechanism::assembly::QmPlacementInformation> copy(placement->DeepClone(cloner));
    clone.AddAssemblyPlacement(copy.Get());
  }
}

uint32_t QmProductOccurrence::AddMarkup(QmAnnotationEntity* entity) {
  if (FindCountedPtrInArray(m_aAnnotationEntities, entity) != kQmIndexNotFound) return kQmIndexNotFound;
  return AddToCountedPtrArray(m_aAnnotationEntities, entity);
}

void QmProductOccurrence::AddView(QmView* view) {
  if (view != nullptr && FindCountedPtrInArray(m_aViews, view) == kQmIndexNotFound)
    AddToCountedPtrArray(m_aViews, view);
}

void QmProductOccurrence::AddCamera(QmCamera* camera) {
  if (camera != nullptr && FindCountedPtrInArray(m_aCameras, camera) == kQmIndexNotFound)
    AddToCountedPtrArray(m_aCameras, camera);
}

// ---- effective members -------------------------------------------------------------

QmProductOccurrence* QmProductOccurrence::FindReferencedOccurrence() {
  std::set<const QmProductOccurrence*> passed{this};
  QmProductOccurrence* o = this;
  for (;;) {
    QmProductOccurrence* next = Next(o->m_pPrototype ? o->m_pPrototype.Get() : o->m_pExternalData.Get(), passed);
    if (next == nullptr) return o;
    o = next;
  }
}

const QmProductOccurrence* QmProductOccurrence::FindReferencedOccurrence() const {
  return const_cast<QmProductOccurrence*>(this)->FindReferencedOccurrence();
}

QmExclusivePtr<QmProductInformation>* QmProductOccurrence::FindProductInformation() {
  std::set<const QmProductOccurrence*> passed{this};
  QmProductOccurrence* o = this;
  for (;;) {
    QmProductOccurrence* next = nullptr;
    if (o->m_pPrototype)
      next = o->m_pPrototype.Get();
    else if (o->m_pExternalData && o->m_aChildren.GetCount() == 0)
      next = o->m_pExternalData.Get();
    next = Next(next, passed);
    if (next == nullptr) return &o->m_pProductInformation;
    o = next;
  }
}

QmCstPtr<QmProductOccurrence>* QmProductOccurrence::FindExternalData() {
  std::set<const QmProductOccurrence*> passed{this};
  QmProductOccurrence* o = this;
  for (;;) {
    if (o->m_pExternalData) return &o->m_pExternalData;
    QmProductOccurrence* next = Next(o->m_pPrototype.Get(), passed);
    if (next == nullptr) return &o->m_pExternalData;
    o = next;
  }
}

namespace {

QmExclusivePtr<QmTransformation3d>* FindLocationIn(QmProductOccurrence* start,
                                                   std::set<const QmProductOccurrence*>& passed) {
  QmProductOccurrence* o = start;
  for (;;) {
    QmProductOccurrence* external = o->m_pExternalData.Get();
    if (external == nullptr && o->m_pPrototype) external = o->m_pPrototype->FindExternalData()->Get();
    if (external != nullptr && passed.insert(external).second) {
      QmExclusivePtr<QmTransformation3d>* found = FindLocationIn(external, passed);
      if (found->Get() != nullptr) return found;
    }
    if (o->m_pLocation) return &o->m_pLocation;
    QmProductOccurrence* next = o->m_pPrototype.Get();
    if (next == nullptr || !passed.insert(next).second) return &o->m_pLocation;
    o = next;
  }
}

}  // namespace

QmExclusivePtr<QmTransformation3d>* QmProductOccurrence::FindLocation() {
  std::set<const QmProductOccurrence*> passed{this};
  return FindLocationIn(this, passed);
}

namespace {

QmCstPtr<QmPartDefinition>* FindPartIn(QmProductOccurrence* start, QmProductOccurrence** owner,
                                       std::set<const QmProductOccurrence*>& passed) {
  if (start->m_pPartDefinition) {
    if (owner != nullptr) *owner = start;
    return &start->m_pPartDefinition;
  }
  std::set<const QmProductOccurrence*> chain{start};
  for (QmProductOccurrence* p = start->m_pPrototype.Get(); p != nullptr && chain.insert(p).second;
       p = p->m_pPrototype.Get()) {
    // Held while it is read: nothing here may drop it, but the walk does
    // not rely on that.
    QmCstPtr<QmProductOccurrence> hold(p);
    if (p->m_pPartDefinition) {
      if (owner != nullptr) *owner = p;
      return &p->m_pPartDefinition;
    }
  }
  if (start->m_aChildren.GetCount() == 0) {
    QmProductOccurrence* external = start->FindExternalData()->Get();
    if (external != nullptr && passed.insert(external).second) {
      QmCstPtr<QmPartDefinition>* found = FindPartIn(external, owner, passed);
      if (found->Get() != nullptr) return found;
    }
  }
  return &start->m_pPartDefinition;
}

}  // namespace

QmCstPtr<QmPartDefinition>* QmProductOccurrence::FindPartDefinition(QmProductOccurrence** owner) {
  std::set<const QmProductOccurrence*> passed{this};
  return FindPartIn(this, owner, passed);
}

QmCountedPtrArray<QmProductOccurrence>& QmProductOccurrence::GetEffectiveSons() {
  std::set<const QmProductOccurrence*> passed{this};
  QmProductOccurrence* o = this;
  for (;;) {
    if (o->m_aChildren.GetCount() != 0) return o->m_aChildren;
    QmProductOccurrence* next = Next(o->m_pPrototype.Get(), passed);
    if (next == nullptr) return o->m_aChildren;
    o = next;
  }
}

QmCountedPtrArray<QmAnnotationEntity>& QmProductOccurrence::GetEffectiveAnnotationEntities() {
  std::set<const QmProductOccurrence*> passed{this};
  QmProductOccurrence* o = this;
  for (;;) {
    if (o->m_aAnnotationEntities.GetCount() != 0) return o->m_aAnnotationEntities;
    QmProductOccurrence* next = Next(o->m_pPrototype.Get(), passed);
    if (next == nullptr) return o->m_aAnnotationEntities;
    o = next;
  }
}

QmCountedPtrArray<QmView>& QmProductOccurrence::GetEffectiveViews() {
  std::set<const QmProductOccurrence*> passed{this};
  QmProductOccurrence* o = this;
  for (;;) {
    if (o->m_aViews.GetCount() != 0) return o->m_aViews;
    QmProductOccurrence* next = Next(o->m_pPrototype.Get(), passed);
    if (next == nullptr) return o->m_aViews;
    o = next;
  }
}

namespace {

void CollectSonsInto(QmProductOccurrence& o, QmCountedPtrArray<QmProductOccurrence>& out,
                     std::set<const QmProductOccurrence*>& passed) {
  out = o.GetEffectiveSons();
  QmProductOccurrence* external = o.FindExternalData()->Get();
  if (external == nullptr || !passed.insert(external).second) return;
  if (out.GetCount() != 0) {
    out.Append(external);
    return;
  }
  QmCountedPtrArray<QmProductOccurrence> fresh;
  CollectSonsInto(*external, fresh, passed);
  for (uint32_t i = 0; i < fresh.GetCount(); ++i) out.Append(fresh.GetAt(i));
}

}  // namespace

void QmProductOccurrence::CollectSons(QmCountedPtrArray<QmProductOccurrence>& out) {
  std::set<const QmProductOccurrence*> passed{this};
  CollectSonsInto(*this, out, passed);
}

// ---- publications and the animation library ---------------------------------------

void QmProductOccurrence::AddPublication(QmPublication* publication) {
  if (publication == nullptr) return;
  if (!m_pPublications) m_pPublications = new QmPublicationSet;
  m_pPublications->AddPublication(publication);
}

namespace {
constexpr uint32_t kHeldObjectKind = 10302;
constexpr uint32_t kAnimationLibraryKind = 1001801;
}  // namespace

QmAnimationLibrary* QmProductOccurrence::GetAnimationLibrary() const {
  QmgCountedPtr<QmgAdditionalData> entry = FindAdditionalData(kHeldObjectKind);
  auto* held = dynamic_cast<QmPHasAttribute*>(entry.Get());
  if (held == nullptr || held->GetObject() == nullptr || !held->GetObject()->IsKindOf(kAnimationLibraryKind))
    return nullptr;
  return static_cast<QmAnimationLibrary*>(held->GetObject());
}

void QmProductOccurrence::SetAnimationLibrary(QmAnimationLibrary* library) {
  QmgCountedPtr<QmgAdditionalData> entry = FindAdditionalData(kHeldObjectKind);
  auto* held = dynamic_cast<QmPHasAttribute*>(entry.Get());
  if (library == nullptr) {
    if (entry) RemoveAdditionalData(kHeldObjectKind);
    return;
  }
  if (held != nullptr) {
    held->SetObject(library);
    return;
  }
  AddAdditionalData(new QmPHasAttribute(kHeldObjectKind, library, 1, 0));
}

// ---- annotation entities by path ---------------------------------------------------

bool QmProductOccurrence::FindAnnotationEntityPath(const QmAnnotationEntity* entity, QmTArray<uint32_t>& path) const {
  return qm::product::FindAnnotationEntityPath(m_aAnnotationEntities, entity, path);
}

QmCstPtr<QmAnnotationEntity> QmProductOccurrence::GetAnnotationEntityByPath(const QmTArray<uint32_t>& path) const {
  return qm::product::GetAnnotationEntityByPath(m_aAnnotationEntities, path);
}

bool QmProductOccurrence::RemoveAnnotationEntity(const QmAnnotationEntity* entity, bool removeEmptiedSet) {
  return qm::product::RemoveAnnotationEntity(m_aAnnotationEntities, entity, removeEmptiedSet);
}

void QmProductOccurrence::CollectMarkups(QmArrayBase<QmCstPtr<QmMarkup>>& markups,
                                         QmArrayBase<QmCstPtr<QmAnnotationItem>>* items) {
  std::set<const QmProductOccurrence*> passed{this};
  QmProductOccurrence* o = this;
  while (o->m_aAnnotationEntities.GetCount() == 0) {
    QmProductOccurrence* next = o->m_pPrototype ? o->m_pPrototype.Get() : o->FindExternalData()->Get();
    next = Next(next, passed);
    if (next == nullptr) break;
    o = next;
  }
  qm::product::CollectAnnotationMarkups(o->m_aAnnotationEntities, markups, items);
}
