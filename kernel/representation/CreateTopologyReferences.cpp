/*
 * Walks from a part, a representation item or a body down to single faces, edges or co-edges and
 * makes a reference for each one that carries an identifier. CreateTopologyReferences picks the
 * bodies, CreateTopologyReferencesOfBody picks the entities, and both the entity and the
 * face-record forms end in AddReference. The array and the map are filled together: the array
 * holds the counted references, the map only plain pointers to them, so the map is usable only as
 * long as the array keeps its content.
 */
#include "representation/CreateTopologyReferences.h"

#include <vector>

#include "core/QmCountedPtrLists.h"
#include "core/QmGraphics.h"
#include "core/QmTopoItem.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCadIdentifierServices.h"
#include "representation/QmReferenceOnTopoItem.h"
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
constexpr uint32_t kTypeBrepData = 1000012;
constexpr uint32_t kTypeItem = 1000050;

using References = QmArrayBase<QmCstPtr<QmReferenceOnTopoItem>>;

// Makes the reference once the identifier is known (shared by the entity
// and the face-record forms).
uint32_t AddReference(QmBrepData& body, uint32_t identifier, bool persistent, bool unique, References& references,
                      QmTopologyReferenceMap& map, QmReferenceOnTopoItem*& made) {
  // A caller tells a new reference from a skipped duplicate by this pointer, since both return 0.
  made = nullptr;
  if (identifier == 0) return 0xFFFFFFFFu;
  // Persistent and ordinary identifiers share the map's keys, so in unique mode the first entity
  // met with a number keeps it, whichever kind the number is.
  if (unique && map.find(identifier) != map.end()) return 0;
  QmCstPtr<QmReferenceOnTopoItem> reference(new QmReferenceOnTopoItem);
  reference->m_pBody = &body;
  if (persistent)
    reference->m_uiCADPersistentIdentifier = identifier;
  else
    reference->m_uiCADIdentifier = identifier;
  // The array must take its count before the local pointer goes out of scope, or the map would be
  // left with a pointer to a deleted reference.
  AddToCountedPtrArray(references, reference.Get());
  map.emplace(identifier, reference.Get());
  made = reference.Get();
  return 0;
}

// A face record of the model's stored or computed tessellation.
uint32_t AddFaceRecordReference(QmBrepData& body, QmAnyTessData* stored, QmBaseTessData* computed,
                                uint32_t identifier, uint32_t persistentIdentifier, uint32_t index, bool unique,
                                References& references, QmTopologyReferenceMap& map) {
  // The persistent identifier wins when both are set: identifier 7 with persistent identifier 42
  // is filed under 42 alone.
  const bool persistent = persistentIdentifier != 0;
  QmReferenceOnTopoItem* made = nullptr;
  const uint32_t status = AddReference(body, persistent ? persistentIdentifier : identifier, persistent, unique,
                                       references, map, made);
  if (made == nullptr) return status;
  if (stored != nullptr)
    made->m_pStoredTessellation = stored;
  else
    made->m_pComputedTessellation = computed;
  made->m_uiKind = kTypeFace;
  made->m_aIndexes.Append(index);
  return 0;
}

void ReleaseAll(References& references) {
  // Assigning null gives up each count; lowering m_uiCount alone would leave the old references
  // held by slots no longer counted.
  for (uint32_t i = 0; i < references.m_uiCount; ++i) references.m_pData[i] = nullptr;
  references.m_uiCount = 0;
}

void ModelBodies(QmStep& item, uint32_t kind, bool unique, References& references, QmTopologyReferenceMap& map) {
  QmTArray<QmBrepModel*> models;
  item.GetBrepModels(models);
  for (uint32_t m = 0; m < models.GetCount(); ++m) {
    QmBrepModel* model = models[m];
    QmBrepData* body = model != nullptr ? model->GetBrepData() : nullptr;
    // The status is dropped, so an unknown kind yields no references here but no error either.
    // Results of successive models add up in the same array and map.
    if (body != nullptr) CreateTopologyReferencesOfBody(kind, model, *body, unique, references, map);
  }
}
}  // namespace

uint32_t AddTopologyReference(QmBrepData& body, const QmTopoItem* entity, uint32_t typeId,
                              const QmTArray<uint32_t>& path, bool unique, References& references,
                              QmTopologyReferenceMap& map) {
  const QmGraphics* graphics = entity != nullptr ? entity->GetGraphics() : nullptr;
  if (graphics == nullptr) return 0xFFFFFFFFu;
  // Same preference as for face records: the ordinary identifier is used only when the persistent
  // one is 0. If both are 0, AddReference makes nothing.
  const bool persistent = graphics->m_uiCADPersistentIdentifier != 0;
  QmReferenceOnTopoItem* made = nullptr;
  const uint32_t status =
      AddReference(body, persistent ? graphics->m_uiCADPersistentIdentifier : graphics->m_uiCADIdentifier,
                   persistent, unique, references, map, made);
  if (made == nullptr) return status;
  made->m_aItems.Append(entity);
  made->m_uiKind = typeId;
  made->m_aIndexes = path;
  return 0;
}

uint32_t CreateTopologyReferencesOfBody(uint32_t kind, QmBrepModel* model, QmBrepData& body, bool unique,
                                        References& references, QmTopologyReferenceMap& map) {
  QmCadIdentifierServices& services = CadIdentifierServices();
  if (kind == kTypeFace) {
    QmTArray<QmFace*> faces;
    CollectBrepFaces(body, faces);
    if (faces.GetCount() != 0) {
      for (uint32_t i = 0; i < faces.GetCount(); ++i) {
        QmTArray<uint32_t> path;
        // The index is the face's position in the body, not among the references made: if only
        // faces 0 and 2 carry identifiers, the paths are [0] and [2].
        path.Append(i);
        AddTopologyReference(body, faces[i], kTypeFace, path, unique, references, map);
      }
      // Faces in the body rule out the tessellation, even when none of them has an identifier.
      return 0;
    }
    if (model == nullptr) return 0;
    QmAnyTessData* stored = model->GetStoredTessellation();
    const uint32_t storedCount =
        stored != nullptr && services.storedFaceCount != nullptr ? services.storedFaceCount(*stored) : 0;
    // Stored records take precedence as soon as there is one and the service can read it; the
    // computed tessellation is then not looked at, even if no stored record gives an identifier.
    if (storedCount != 0 && services.storedFaceIdentifiers != nullptr) {
      for (uint32_t i = 0; i < storedCount; ++i) {
        uint32_t identifier = 0, persistent = 0;
        if (services.storedFaceIdentifiers(*stored, i, identifier, persistent))
          AddFaceRecordReference(body, stored, nullptr, identifier, persistent, i, unique, references, map);
      }
      return 0;
    }
    Qm3DTessData* computed = model->m_pTessellation.Get();
    if (computed == nullptr) return 0;
    for (uint32_t i = 0; i < computed->m_uiFaceRecordCount; ++i) {
      const QmFaceTessData& record = computed->m_pFaceRecords[i];
      AddFaceRecordReference(body, nullptr, computed, record.m_uiIdentifier, record.m_uiPersistentIdentifier, i,
                             unique, references, map);
    }
    return 0;
  }
  if (kind == kTypeEdge) {
    std::vector<QmTopologyEntityWithPath<QmEdge>> edges;
    // The services are function pointers that may be unset. An unset or failing one counts as a
    // body without edges, and the result is still 0.
    if (services.edgesWithPaths == nullptr || services.edgesWithPaths(body, edges) != 0) return 0;
    for (auto& edge : edges) {
      QmTArray<uint32_t> path;
      // Drops the index at position 3: a path 0, 1, 2, 5, 1 becomes 0, 1, 2, 1, while a path of
      // three or fewer stays whole.
      for (uint32_t i = 0; i < edge.m_aPath.GetCount(); ++i)
        if (i != 3) path.Append(edge.m_aPath[i]);
      AddTopologyReference(body, edge.m_pEntity, kTypeEdge, path, unique, references, map);
    }
    return 0;
  }
  if (kind == kTypeCoEdge) {
    std::vector<QmTopologyEntityWithPath<QmCoEdge>> coEdges;
    if (services.coEdgesWithPaths == nullptr || services.coEdgesWithPaths(body, coEdges) != 0) return 0;
    for (auto& coEdge : coEdges)
      AddTopologyReference(body, coEdge.m_pEntity, kTypeCoEdge, coEdge.m_aPath, unique, references, map);
    return 0;
  }
  return 0xFFFFFFFFu;
}

uint32_t CreateTopologyReferences(QmProductOccurrence* occurrence, uint32_t kind, QmStep* entity,
                                  References& references, QmTopologyReferenceMap& map) {
  // The map is emptied before the references are released, so it never holds pointers to released
  // ones.
  map.clear();
  ReleaseAll(references);
  if (entity == nullptr) {
    if (occurrence == nullptr) return 200;
    QmCadIdentifierServices& services = CadIdentifierServices();
    QmPartDefinition* part =
        services.findPartDefinition != nullptr ? services.findPartDefinition(*occurrence) : nullptr;
    if (part == nullptr) return 0;
    for (uint32_t i = 0; i < part->m_aRepresentationItems.m_uiCount; ++i) {
      QmStep* item = part->m_aRepresentationItems.m_pData[i].Get();
      // Not unique: different bodies of a part may use the same number, and the multimap keeps a
      // reference for each of them.
      if (item != nullptr) ModelBodies(*item, kind, false, references, map);
    }
    return 0;
  }
  if (entity->IsKindOf(kTypeBrepData))
    return CreateTopologyReferencesOfBody(kind, nullptr, static_cast<QmBrepData&>(*entity), true, references, map);
  if (entity->IsKindOf(kTypeItem)) ModelBodies(*entity, kind, true, references, map);
  return 0;
}
