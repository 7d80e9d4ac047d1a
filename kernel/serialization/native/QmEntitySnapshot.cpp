#include "serialization/native/QmEntitySnapshot.h"

#include <memory>

#include "base/QmStrongAssertFailed.h"
#include "core/QmGraphics.h"
#include "core/QmStep.h"
#include "model/QmModelFile.h"
#include "product/QmProductDefinition.h"
#include "product/QmProductInformation.h"
#include "product/QmProductLoadState.h"
#include "product/QmProductOccurrence.h"
#include "product/QmProductRelationship.h"
#include "representation/QmGeometricSet.h"
#include "representation/QmRepresentationItem.h"
#include "serialization/native/QmEntitySnapshotIO.h"
#include "serialization/native/QmNativeProductInformation.h"
#include "serialization/stream/QmSerialization.h"

namespace id = qm::ident;

namespace {

using qm::snapshot::Identifiers;
using qm::snapshot::SnapshotWriter;

// The product information, or the strong assertion.
const QmProductInformation& Required(const QmProductInformation* information) {
  if (information == nullptr) ThrowStrongAssertFailed();
  return *information;
}

void WriteInformation(const QmProductInformation& information, const QmProductLoadState& state,
                      QmSerialization& writer) {
  QmNativeProductInformation::Write(&information, state, writer);
}

}  // namespace

void QmEntitySnapshot::WriteHeader(QmSerialization& writer, const QmPRCAllBase& entity) {
  uint32_t persistent = 0, identifier = 0;
  Identifiers(entity, persistent, identifier);
  writer.WriteTypeId(entity.GetType());
  writer.WriteUnsignedInteger(persistent);
  if (persistent == 0) writer.WriteUnsignedInteger(identifier);
}

uint32_t QmEntitySnapshot::SerializeRepresentationItem(const QmRepresentationItem& item, uint32_t version,
                                                       uint32_t depth, std::vector<uint8_t>& bytes,
                                                       std::vector<int32_t>* pairs) {
  SnapshotWriter w(version);
  WriteHeader(w.Writer(), item);
  const uint32_t size = w.AppendTo(bytes);
  if (pairs != nullptr) {
    pairs->push_back(static_cast<int32_t>(depth));
    pairs->push_back(static_cast<int32_t>(size));
  }
  if (version >= kChildrenVersion && item.IsKindOf(id::TypeOf<id::QmGeometricSet>())) {
    const QmGeometricSet& set = static_cast<const QmGeometricSet&>(item);
    for (const auto* list : {&set.m_aPoints, &set.m_aCurves, &set.m_aSurfaces, &set.m_aOtherItems})
      for (uint32_t i = 0; i < list->GetCount(); ++i)
        if (const QmRepresentationItem* child = list->GetAt(i))
          SerializeRepresentationItem(*child, version, depth + 1, bytes, pairs);
  }
  return size;
}

uint32_t QmEntitySnapshot::SerializeRelationship(const QmProductRelationship& relationship, uint32_t version,
                                                 std::vector<uint8_t>& bytes) {
  const QmProductDefinition* related = relationship.GetRelatedDefinition();
  if (related == nullptr) ThrowStrongAssertFailed();
  const QmProductInformation& information = Required(related->GetProductInformation());
  SnapshotWriter w(version);
  QmSerialization& writer = w.Writer();
  WriteHeader(writer, relationship);
  const QmGraphics* graphics = related->GetGraphics();
  writer.WriteBoolean(graphics != nullptr);
  if (graphics != nullptr) {
    writer.WriteUnsignedInteger(graphics->m_uiCADPersistentIdentifier);
    if (graphics->m_uiCADPersistentIdentifier == 0) writer.WriteUnsignedInteger(graphics->m_uiCADIdentifier);
  }
  WriteInformation(information, related->m_sLoadState, writer);
  return w.AppendTo(bytes);
}

uint32_t QmEntitySnapshot::SerializeOccurrence(QmProductOccurrence& occurrence, uint32_t version, bool withParents,
                                               std::vector<uint8_t>& bytes) {
  const QmProductInformation& information = Required(occurrence.FindProductInformation()->Get());
  SnapshotWriter w(version);
  QmSerialization& writer = w.Writer();
  WriteHeader(writer, occurrence);
  if (withParents) {
    // A parent chain that comes back to an occurrence already written ends
    // there.
    std::vector<const QmProductOccurrence*> passed{&occurrence};
    for (QmProductOccurrence* parent = occurrence.GetParent(); parent != nullptr; parent = parent->GetParent()) {
      bool seen = false;
      for (const QmProductOccurrence* p : passed) seen = seen || p == parent;
      if (seen) break;
      passed.push_back(parent);
      WriteHeader(writer, *parent);
    }
  }
  WriteInformation(information, occurrence.FindReferencedOccurrence()->m_sLoadState, writer);
  return w.AppendTo(bytes);
}

uint32_t QmEntitySnapshot::SerializePartContent(const QmProductDefinition& definition, uint32_t version,
                                                std::vector<uint8_t>& bytes) {
  const QmProductInformation& information = Required(definition.GetProductInformation());
  SnapshotWriter w(version);
  WriteHeader(w.Writer(), definition);
  WriteInformation(information, definition.m_sLoadState, w.Writer());
  return w.AppendTo(bytes);
}

int32_t QmEntitySnapshot::SerializeEntity(const QmPRCAllBase* entity, uint32_t version, std::vector<uint8_t>& bytes) {
  if (entity == nullptr) return -1;
  if (entity->IsKindOf(id::TypeOf<id::QmProductRelationship>())) {
    SerializeRelationship(static_cast<const QmProductRelationship&>(*entity), version, bytes);
    return 0;
  }
  if (entity->IsKindOf(id::TypeOf<id::QmRepresentationItem>())) {
    SerializeRepresentationItem(static_cast<const QmRepresentationItem&>(*entity), version, 0, bytes, nullptr);
    return 0;
  }
  if (entity->IsKindOf(id::TypeOf<id::QmReferenceOnTopoItem>())) return 0;
  SnapshotWriter w(version);
  WriteHeader(w.Writer(), *entity);
  w.AppendTo(bytes);
  return 0;
}

uint32_t QmEntitySnapshot::PeekTypeId(uint32_t version, const std::vector<uint8_t>& buffer) {
  return PeekTypeId(version, buffer.data(), buffer.size());
}

uint32_t QmEntitySnapshot::PeekTypeId(uint32_t version, const uint8_t* buffer, std::size_t size) {
  if (buffer == nullptr || size == 0) return 0xFFFFFFFFu;
  qm::snapshot::SnapshotReader r(version, buffer, size);
  uint32_t type = 0;
  return r.Reader().ReadTypeId(&type) ? type : 0xFFFFFFFFu;
}

QmPRCAllBase* QmEntitySnapshot::FindEntityMatchingSnapshot(QmPRCAllBase* parent, uint32_t version,
                                                           const std::vector<uint8_t>& buffer) {
  if (parent == nullptr) return nullptr;
  auto matches = [&](QmPRCAllBase* candidate) {
    uint32_t flags = 0;
    return candidate != nullptr && Compare(candidate, version, buffer, flags) == 0 && flags == 0;
  };
  auto first = [&](const auto& list) -> QmPRCAllBase* {
    for (uint32_t i = 0; i < list.GetCount(); ++i)
      if (matches(list.GetAt(i))) return list.GetAt(i);
    return nullptr;
  };
  if (parent->IsKindOf(id::TypeOf<id::QmProductOccurrence>())) {
    auto& occurrence = static_cast<QmProductOccurrence&>(*parent);
    if (QmPRCAllBase* found = first(occurrence.GetChildren())) return found;
    QmCountedPtrArray<QmProductOccurrence> sons;
    occurrence.CollectSons(sons);
    return first(sons);
  }
  if (parent->IsKindOf(id::TypeOf<id::QmProductDefinition>())) {
    auto& definition = static_cast<QmProductDefinition&>(*parent);
    if (QmPRCAllBase* found = first(definition.m_aRepresentationItems)) return found;
    return first(definition.m_aRelationships);
  }
  if (parent->IsKindOf(id::TypeOf<id::QmModelFile>())) {
    auto& model = static_cast<QmModelFile&>(*parent);
    if (QmPRCAllBase* found = first(model.GetRootOccurrences())) return found;
    return first(model.GetProductDefinitions());
  }
  return nullptr;
}
