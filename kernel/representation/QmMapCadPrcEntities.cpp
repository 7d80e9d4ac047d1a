/*
 * Fills and searches an ordered multimap that finds model entities by kind and CAD identifier
 * text. A builder first applies the root rule, which empties the map when another root is
 * recorded, and then uses m_uiFlags to skip kinds already entered. Entities come from a B-rep
 * model, a part definition, a tree of sons, markups or feature trees, partly through the function
 * pointers of CadIdentifierServices, which are tested for null before use. Topology entities and
 * tessellation faces are wrapped in a QmReferenceOnTopoItem, other entities go in directly, and
 * both end in Insert.
 */
#include "representation/QmMapCadPrcEntities.h"

#include <vector>

#include "core/QmGraphics.h"
#include "core/QmModellerAttribute.h"
#include "core/QmModellerAttributeFunctions.h"
#include "core/QmSingleModellerAttribute.h"
#include "core/QmTopoItem.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "qmkgeom/QmgAdditionalDataBaseTypes.h"
#include "representation/CadIdentifierTexts.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCadIdentifierServices.h"
#include "representation/QmReferenceOnTopoItem.h"
#include "representation/QmRepresentationItem.h"
#include "representation/QmRepresentationItemServices.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/anytessdata/QmAnyTessData.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"

namespace {
constexpr uint32_t kTypeEdge = 1000006;
constexpr uint32_t kTypeCoEdge = 1000007;
constexpr uint32_t kTypeFace = 1000009;
constexpr uint32_t kTypeItem = 1000050;
constexpr uint32_t kTypeMarkup = 1000601;
constexpr uint32_t kTypeBasicFeature = 1000359;

// The persistent-identifier text of the entity's kind-202 entry, empty
// when it has none with bytes.
std::string PersistentIdText(const QmStep& entity) {
  QmgCountedPtr<QmgAdditionalData> data = entity.FindAdditionalData(kQmKindPersistentId);
  // dynamic_cast of a null pointer gives null, so a missing entry and an entry of another class
  // both yield the empty text. data holds its reference until the bytes are copied.
  const auto* bytes = dynamic_cast<const QmgAdditionalDataBaseTypes*>(data.Get());
  if (bytes == nullptr) return std::string();
  std::string text;
  for (uint32_t i = 0; i < bytes->m_acCharacters.Count(); ++i) text += bytes->m_acCharacters[i];
  return text;
}

bool SamePath(const QmTArray<uint32_t>& a, const QmTArray<uint32_t>& b) {
  // Equal lengths are settled first, so that b[i] stays in range below.
  if (a.GetCount() != b.GetCount()) return false;
  for (uint32_t i = 0; i < a.GetCount(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// The sons of an occurrence: its own, or those of the first prototype
// that has sons (a prototype chain that loops ends).
const QmCountedPtrArray<QmProductOccurrence>& EffectiveSons(const QmProductOccurrence& occurrence) {
  const QmProductOccurrence* current = &occurrence;
  std::vector<const QmProductOccurrence*> seen;
  while (current != nullptr) {
    if (current->GetChildren().m_uiCount != 0) return current->GetChildren();
    // Reaching an occurrence a second time means the prototypes loop. The start's own list is
    // returned then, and it is empty, since otherwise the first pass would have returned it.
    for (const QmProductOccurrence* s : seen)
      if (s == current) return occurrence.GetChildren();
    seen.push_back(current);
    current = current->GetPrototype();
  }
  return occurrence.GetChildren();
}
}  // namespace

uint32_t GetMapKindOfType(uint32_t typeId) {
  switch (typeId) {
    case kTypeEdge: return kQmMapKindEdge;
    case kTypeCoEdge: return kQmMapKindCoEdge;
    case kTypeFace: return kQmMapKindFace;
    case kTypeItem: return kQmMapKindItem;
    case kTypeMarkup: return kQmMapKindMarkup;
    // A basic feature (1000359) lands here too; AddFeatures names its kind itself instead of
    // asking for it.
    default: return 0;
  }
}

uint32_t GetCadIdentifierOf(const QmStep* entity) {
  if (entity == nullptr) return 0;
  const QmGraphics* graphics = entity->GetGraphics();
  if (graphics == nullptr) return 0;
  return graphics->m_uiCADPersistentIdentifier != 0 ? graphics->m_uiCADPersistentIdentifier
                                                     : graphics->m_uiCADIdentifier;
}

QmMapCadPrcEntities::~QmMapCadPrcEntities() = default;

uint32_t QmMapCadPrcEntities::Insert(uint32_t kind, const std::string& text, QmStep* entity) {
  QmMapCadPrcKey key{kind, text, 0};
  // The count is taken before the new entry exists, so the first entry of a key gets 0 and the
  // third gets 2. The key order ignores m_uiOccurrence, which is why the 0 set above still matches
  // all of them.
  key.m_uiOccurrence = static_cast<uint32_t>(m_mEntries.count(key));
  // Moving the key takes its text only; the occurrence number is a plain integer and can still be
  // returned below. emplace puts the entry behind those with an equal key.
  m_mEntries.emplace(std::move(key), QmCstPtr<QmStep>(entity));
  ++m_uiCount;
  return key.m_uiOccurrence;
}

void QmMapCadPrcEntities::RemoveAll() {
  m_mEntries.clear();
  m_uiCount = 0;
}

void QmMapCadPrcEntities::Find(uint32_t kind, const std::string& text, QmTArray<QmStep*>& out) const {
  // The probe key's occurrence number 0 has no effect on the range. The pointers appended to out
  // are valid only while something, such as this map, keeps the entities alive.
  const auto range = m_mEntries.equal_range(QmMapCadPrcKey{kind, text, 0});
  for (auto it = range.first; it != range.second; ++it) out.Append(it->second.Get());
}

uint32_t QmMapCadPrcEntities::AddTopologyEntity(const QmCstPtr<QmBody>& body, const QmTopoItem* entity,
                                                uint32_t typeId, const QmTArray<uint32_t>& path) {
  const uint32_t kind = GetMapKindOfType(typeId);
  if (kind == 0 || entity == nullptr) return 0xFFFFFFFFu;
  const QmGraphics* graphics = entity->GetGraphics();
  std::string text;
  bool persistentUsed = false;
  bool attributeText = false;
  uint32_t identifier = 0;
  // The sources are tried in a fixed order and the first that names the entity wins. With a
  // persistent identifier of 0, no kind-202 bytes and a plain identifier of 42, the key text
  // becomes "42".
  if (graphics != nullptr && graphics->m_uiCADPersistentIdentifier != 0) {
    identifier = graphics->m_uiCADPersistentIdentifier;
    persistentUsed = true;
  } else {
    text = PersistentIdText(*entity);
    attributeText = !text.empty();
    if (!attributeText && graphics != nullptr) identifier = graphics->m_uiCADIdentifier;
  }
  // An identifier 0 names nothing: the entity carries no identifier.
  if (!attributeText) {
    if (identifier == 0) return 0xFFFFFFFFu;
    text = UnsignedToDecimalString(identifier);
  }
  // Decides whether the entity is new under its key. With an entry of path {3} present, a new {3}
  // returns 0, {3, 1} returns 1, and {4} goes on to the next entry and is finally inserted under
  // the same key. Entries that are not topology references have no path and are passed over.
  const auto range = m_mEntries.equal_range(QmMapCadPrcKey{kind, text, 0});
  for (auto it = range.first; it != range.second; ++it) {
    const auto* other = dynamic_cast<const QmReferenceOnTopoItem*>(it->second.Get());
    if (other == nullptr) continue;
    if (SamePath(other->m_aIndexes, path)) return 0;
    if (other->m_aIndexes.GetCount() != path.GetCount()) return 1;
  }
  QmCstPtr<QmReferenceOnTopoItem> reference(new QmReferenceOnTopoItem);
  reference->m_pBody = body;
  reference->m_aItems.Append(entity);
  reference->m_uiKind = typeId;
  reference->m_aIndexes = path;
  // The reference keeps the identifier in the same form in which it served as key, so a holder of
  // the reference can tell which of the three sources named it.
  if (attributeText)
    AddPersistentIdData(reference.Get(), text.data(), static_cast<uint32_t>(text.size()));
  else if (persistentUsed)
    reference->m_uiCADPersistentIdentifier = identifier;
  else
    reference->m_uiCADIdentifier = identifier;
  Insert(kind, text, reference.Get());
  return 0;
}

uint32_t QmMapCadPrcEntities::AddTessellationFace(const QmCstPtr<QmBody>& body, QmAnyTessData* stored,
                                                  QmBaseTessData* computed, uint32_t identifier,
                                                  uint32_t persistentIdentifier, uint32_t index) {
  const uint32_t used = persistentIdentifier != 0 ? persistentIdentifier : identifier;
  if (used == 0) return 0xFFFFFFFFu;
  QmCstPtr<QmReferenceOnTopoItem> reference(new QmReferenceOnTopoItem);
  reference->m_pBody = body;
  // Exactly one of the two tessellation fields is assigned, and a stored one wins when both are
  // given. Unlike AddTopologyEntity, this method does not look for an equal path, so each call
  // with an identifier adds an entry.
  if (stored != nullptr)
    reference->m_pStoredTessellation = stored;
  else
    reference->m_pComputedTessellation = computed;
  reference->m_uiKind = kTypeFace;
  reference->m_aIndexes.Append(index);
  if (persistentIdentifier != 0)
    reference->m_uiCADPersistentIdentifier = used;
  else
    reference->m_uiCADIdentifier = used;
  Insert(kQmMapKindFace, UnsignedToDecimalString(used), reference.Get());
  return 0;
}

void QmMapCadPrcEntities::SetRoot(QmStep* root) {
  m_pRoot = root;
  // A reference taken on a root that nobody counts would be its first and only one, and releasing
  // it could end an object that its caller still owns.
  if (root != nullptr && root->GetReferenceCount() != 0)
    m_pRootHold = root;
  else
    m_pRootHold = nullptr;
}

void QmMapCadPrcEntities::ApplyRootRule(const QmStep* root) {
  // The same root, or no recorded root, leaves everything in place, so several builders can add
  // their kinds one after the other. Entries and flags must go together: a bit left behind would
  // make a builder skip a kind whose entries are gone.
  if (m_pRoot != nullptr && m_pRoot != root) {
    RemoveAll();
    m_uiFlags = 0;
  }
}

void QmMapCadPrcEntities::TakeKinds(bool& faces, bool& coEdges, bool& edges) {
  // Turns each request into what is still to be done. With m_uiFlags at 2 and faces and edges
  // asked, faces becomes false, edges stays true and m_uiFlags becomes 6.
  const auto take = [this](bool& asked, uint32_t bit) {
    if (!asked) return;
    if ((m_uiFlags & bit) != 0)
      asked = false;
    else
      m_uiFlags |= bit;
  };
  take(faces, kQmMapKindFace);
  take(coEdges, kQmMapKindCoEdge);
  take(edges, kQmMapKindEdge);
}

uint32_t QmMapCadPrcEntities::BuildForBrepModel(QmBrepModel* root, bool faces, bool coEdges, bool edges) {
  // The root rule compares with the previous root, so it has to run before SetRoot overwrites
  // m_pRoot.
  ApplyRootRule(root);
  SetRoot(root);
  return BuildBrepModelMaps(faces, coEdges, edges);
}

uint32_t QmMapCadPrcEntities::BuildBrepModelMaps(bool faces, bool coEdges, bool edges) {
  TakeKinds(faces, coEdges, edges);
  if (!faces && !coEdges && !edges) return 0;
  auto* model = dynamic_cast<QmBrepModel*>(m_pRoot);
  QmBrepData* body = model != nullptr ? model->GetBrepData() : nullptr;
  if (body == nullptr) return 1;
  if (faces) AddFaces(model, body);
  if (edges) AddEdges(model, body);
  if (coEdges) AddCoEdges(model, body);
  return 0;
}

void QmMapCadPrcEntities::AddFaces(QmRepresentationItem* item, QmBrepData* body) {
  const QmCstPtr<QmBody> counted(body);
  if (body != nullptr) {
    QmTArray<QmFace*> faces;
    CollectBrepFaces(*body, faces);
    // A body with at least one face settles the matter, even if none of its faces has an
    // identifier; the tessellations are read only when the body is missing or has no faces.
    if (faces.GetCount() != 0) {
      for (uint32_t i = 0; i < faces.GetCount(); ++i) {
        QmTArray<uint32_t> path;
        path.Append(i);
        AddTopologyEntity(counted, faces[i], kTypeFace, path);
      }
      return;
    }
  }
  if (item == nullptr) return;
  QmCadIdentifierServices& services = CadIdentifierServices();
  QmAnyTessData* stored = item->GetStoredTessellation();
  const uint32_t storedCount =
      stored != nullptr && services.storedFaceCount != nullptr ? services.storedFaceCount(*stored) : 0;
  // Stored face records take precedence: once there are some that can be read, the computed
  // tessellation is not looked at, whatever identifiers they yield.
  if (storedCount != 0 && services.storedFaceIdentifiers != nullptr) {
    for (uint32_t i = 0; i < storedCount; ++i) {
      uint32_t identifier = 0, persistent = 0;
      if (services.storedFaceIdentifiers(*stored, i, identifier, persistent))
        AddTessellationFace(counted, stored, nullptr, identifier, persistent, i);
    }
    return;
  }
  auto* computed = dynamic_cast<Qm3DTessData*>(item->GetTessellation());
  if (computed == nullptr) return;
  for (uint32_t i = 0; i < computed->m_uiFaceRecordCount; ++i) {
    const QmFaceTessData& record = computed->m_pFaceRecords[i];
    AddTessellationFace(counted, nullptr, computed, record.m_uiIdentifier, record.m_uiPersistentIdentifier, i);
  }
}

void QmMapCadPrcEntities::AddEdges(QmRepresentationItem*, QmBrepData* body) {
  QmCadIdentifierServices& services = CadIdentifierServices();
  if (body == nullptr || services.edgesWithPaths == nullptr) return;
  std::vector<QmTopologyEntityWithPath<QmEdge>> edges;
  if (services.edgesWithPaths(*body, edges) != 0) return;
  const QmCstPtr<QmBody> counted(body);
  for (auto& edge : edges) {
    QmTArray<uint32_t> path;
    // Dropping index 3 turns {0, 1, 2, 5, 7} into {0, 1, 2, 7}. Paths that differ only there
    // become equal, so AddTopologyEntity enters the edge once for them under the same identifier.
    for (uint32_t i = 0; i < edge.m_aPath.GetCount(); ++i)
      if (i != 3) path.Append(edge.m_aPath[i]);
    AddTopologyEntity(counted, edge.m_pEntity, kTypeEdge, path);
  }
}

void QmMapCadPrcEntities::AddCoEdges(QmRepresentationItem*, QmBrepData* body) {
  QmCadIdentifierServices& services = CadIdentifierServices();
  if (body == nullptr || services.coEdgesWithPaths == nullptr) return;
  std::vector<QmTopologyEntityWithPath<QmCoEdge>> coEdges;
  if (services.coEdgesWithPaths(*body, coEdges) != 0) return;
  const QmCstPtr<QmBody> counted(body);
  for (auto& coEdge : coEdges) AddTopologyEntity(counted, coEdge.m_pEntity, kTypeCoEdge, coEdge.m_aPath);
}

uint32_t QmMapCadPrcEntities::BuildForOccurrence(QmProductOccurrence* root, bool faces, bool coEdges, bool edges,
                                                 bool items) {
  ApplyRootRule(root);
  SetRoot(root);
  return BuildOccurrenceMaps(faces, coEdges, edges, items);
}

uint32_t QmMapCadPrcEntities::BuildOccurrenceMaps(bool faces, bool coEdges, bool edges, bool items) {
  TakeKinds(faces, coEdges, edges);
  if (items) {
    if ((m_uiFlags & kQmMapKindSonOccurrence) != 0)
      items = false;
    else
      m_uiFlags |= kQmMapKindSonOccurrence;
  }
  if (!faces && !coEdges && !edges && !items) return 0;
  auto* occurrence = dynamic_cast<QmProductOccurrence*>(m_pRoot);
  QmCadIdentifierServices& services = CadIdentifierServices();
  if (occurrence == nullptr || services.findPartDefinition == nullptr) return 0;
  QmPartDefinition* part = services.findPartDefinition(*occurrence);
  if (part == nullptr) return 0;
  for (uint32_t i = 0; i < part->m_aRepresentationItems.m_uiCount; ++i) {
    QmStep* step = part->m_aRepresentationItems.m_pData[i].Get();
    if (step == nullptr) continue;
    // Items without identifier share the key text "0" and are told apart by their occurrence
    // number and insertion order.
    if (items && GetCadIdentifierOf(step) == 0) Insert(kQmMapKindFeature, "0", step);
    QmTArray<QmBrepModel*> models;
    step->GetBrepModels(models);
    for (uint32_t m = 0; m < models.GetCount(); ++m) {
      QmBrepModel* model = models[m];
      QmBrepData* body = model != nullptr ? model->GetBrepData() : nullptr;
      if (body == nullptr) continue;
      if (faces) AddFaces(model, body);
      if (edges) AddEdges(model, body);
      if (coEdges) AddCoEdges(model, body);
    }
    QmTArray<QmPolyBrepModel*> polyModels;
    step->GetPolyBrepModels(polyModels);
    auto* item = dynamic_cast<QmRepresentationItem*>(step);
    // Poly B-rep models are given no body here, so AddFaces goes straight to the item's
    // tessellation. It runs once per item, however many such models were found.
    if (polyModels.GetCount() != 0 && faces && item != nullptr) AddFaces(item, nullptr);
  }
  return 0;
}

uint32_t QmMapCadPrcEntities::BuildForOccurrenceTree(const QmCstPtr<QmProductOccurrence>& root,
                                                     QmTArray<uint32_t>& path) {
  if (m_pRoot != nullptr && m_pRoot != root.Get()) {
    RemoveAll();
    m_uiFlags = 0;
  }
  if ((m_uiFlags & kQmMapKindSonOccurrence) != 0 || !root) return 0;
  m_uiFlags |= kQmMapKindSonOccurrence;
  bool stopped = false;
  std::vector<const QmProductOccurrence*> ancestors;
  // The caller's path is the working stack of the walk; it is back at its given length when
  // WalkSons returns.
  WalkSons(*root.Get(), path, stopped, 0, ancestors);
  return stopped ? 1 : 0;
}

void QmMapCadPrcEntities::WalkSons(QmProductOccurrence& occurrence, QmTArray<uint32_t>& path, bool& stopped,
                                   uint32_t depth, std::vector<const QmProductOccurrence*>& ancestors) {
  const QmCountedPtrArray<QmProductOccurrence>& sons = EffectiveSons(occurrence);
  for (uint32_t i = 0; i < sons.m_uiCount; ++i) {
    QmProductOccurrence* son = sons.m_pData[i].Get();
    // A null son also gives 0, so the return below protects the dereference further down. It
    // happens before the append, which keeps path balanced.
    const uint32_t identifier = GetCadIdentifierOf(son);
    if (identifier == 0) {
      // Only the top level reports the stop. Deeper down just the current list ends, and the sons
      // entered before stay in the map.
      if (depth == 0) stopped = true;
      return;
    }
    path.Append(identifier);
    // With a given path of {5}, a son 7 and its son 9 are keyed by the joined texts of {5, 7} and
    // {5, 7, 9}.
    Insert(kQmMapKindSonOccurrence, JoinUInt32Texts(path), son);
    // A son that is one of its own ancestors (a cycle through prototypes)
    // is entered but not walked again.
    bool cycle = son == &occurrence;
    for (const QmProductOccurrence* a : ancestors) cycle = cycle || a == son;
    if (!cycle) {
      // ancestors holds the occurrences above the one being walked, not every one visited, so a
      // son shared by two branches is walked in both.
      ancestors.push_back(&occurrence);
      WalkSons(*son, path, stopped, depth + 1, ancestors);
      ancestors.pop_back();
    }
    // Shortening the count removes the identifier appended for this son, so that the next son
    // starts from the same prefix.
    --path.m_uiCount;
  }
}

uint32_t QmMapCadPrcEntities::BuildForMarkups(QmProductOccurrence* root) {
  // This must precede the bit test, because a markup bit left from another root would end the call
  // at once.
  ApplyRootRule(root);
  if ((m_uiFlags & kQmMapKindMarkup) != 0) return 0;
  m_uiFlags |= kQmMapKindMarkup;
  SetRoot(root);
  QmCadIdentifierServices& services = CadIdentifierServices();
  if (root == nullptr || services.collectMarkups == nullptr) return 0;
  QmTArray<QmStep*> markups;
  services.collectMarkups(*root, markups);
  for (uint32_t i = 0; i < markups.GetCount(); ++i) {
    QmStep* markup = markups[i];
    uint32_t type = 0, subType = 0;
    if (markup == nullptr || services.markupTypeAndSubType == nullptr ||
        !services.markupTypeAndSubType(*markup, type, subType))
      continue;
    // Past this check an identifier 0 means that both identifier fields are 0; the markup is still
    // entered.
    if (markup->GetGraphics() == nullptr) return 0xFFFFFFFFu;
    const uint32_t identifier = GetCadIdentifierOf(markup);
    std::string text = UnsignedToDecimalString(identifier);
    // The CAD type joins the key when the attribute holds one integer.
    const QmModellerAttribute* cadType = FindModellerAttribute(markup, u"__PRC_RESERVED_ATTRIBUTE_CADType");
    if (cadType != nullptr && cadType->GetValueCount() == 1 &&
        cadType->GetValue(0).GetValueType() == kQmAttributeInteger) {
      // With a CAD type of 3 and an identifier of 42 the key text is "3;42"; without a usable
      // attribute it stays "42".
      QmTArray<uint32_t> parts;
      parts.Append(static_cast<uint32_t>(cadType->GetValue(0).GetInteger()));
      parts.Append(identifier);
      text = JoinUInt32Texts(parts);
    }
    Insert(kQmMapKindMarkup, text, markup);
  }
  return 0;
}

uint32_t QmMapCadPrcEntities::BuildForFeatures(QmProductOccurrence* occurrence) {
  ApplyRootRule(occurrence);
  if ((m_uiFlags & kQmMapKindFeature) != 0) return 0;
  m_uiFlags |= kQmMapKindFeature;
  QmCadIdentifierServices& services = CadIdentifierServices();
  if (occurrence == nullptr || services.featureTrees == nullptr) return 0;
  QmTArray<QmStep*> trees;
  services.featureTrees(*occurrence, trees);
  // A null tree is passed over, whereas a null child in AddFeatures ends the list of that node.
  for (uint32_t i = 0; i < trees.GetCount(); ++i)
    if (trees[i] != nullptr) AddFeatures(*trees[i]);
  return 0;
}

void QmMapCadPrcEntities::AddFeatures(QmStep& node) {
  QmCadIdentifierServices& services = CadIdentifierServices();
  if (services.featureChildren == nullptr) return;
  QmTArray<QmStep*> children;
  services.featureChildren(node, children);
  for (uint32_t i = 0; i < children.GetCount(); ++i) {
    QmStep* child = children[i];
    if (child == nullptr || !child->IsKindOf(kTypeBasicFeature)) return;
    if (services.featureIsEntry == nullptr || !services.featureIsEntry(*child)) return;
    if (child->GetGraphics() == nullptr) return;
    // A feature whose graphics block has both identifiers at 0 is entered as well, under the
    // number 0.
    Insert(kQmMapKindFeature, UnsignedToDecimalString(GetCadIdentifierOf(child)), child);
  }
}
