// The registration by source entity and the lookups by identifier text of
// the CAD-to-PRC entity map.
#include <string>

#include "core/QmGraphics.h"
#include "core/QmModellerAttributeFunctions.h"
#include "qmkgeom/QmgAdditionalDataBaseTypes.h"
#include "representation/CadIdentifierTexts.h"
#include "representation/QmMapCadPrcEntities.h"
#include "representation/QmReferenceOnTopoItem.h"

namespace {

constexpr uint32_t kTypeFace = 1000009;

// One trailing zero byte is the terminator of the text, not part of it.
std::string KeyText(const std::string& identifier) {
  // Strips a single zero byte, so "57" with its terminator and plain "57" give one key; a second
  // zero byte before it would stay in the text.
  if (!identifier.empty() && identifier.back() == '\0') return identifier.substr(0, identifier.size() - 1);
  return identifier;
}

// The identifier of a source entity: persistent CAD identifier, else the
// bytes of its kind-202 data, else its CAD identifier. False when it has
// none.
bool IdentifierOf(const QmStep& source, std::string& out) {
  const QmGraphics* graphics = source.GetGraphics();
  // Zero means that no identifier was set, here and for the CAD identifier below, so the search
  // moves on to the next source.
  if (graphics != nullptr && graphics->m_uiCADPersistentIdentifier != 0) {
    out = UnsignedToStdString(graphics->m_uiCADPersistentIdentifier);
    return true;
  }
  QmgCountedPtr<QmgAdditionalData> data = source.FindAdditionalData(kQmKindPersistentId);
  // The cast gives null both for absent data and for data of another class, and either case falls
  // through to the plain CAD identifier.
  if (const auto* bytes = dynamic_cast<const QmgAdditionalDataBaseTypes*>(data.Get())) {
    std::string text;
    for (uint32_t i = 0; i < bytes->m_acCharacters.Count(); ++i) text += bytes->m_acCharacters[i];
    if (!text.empty()) {
      out = KeyText(text);
      return true;
    }
  }
  if (graphics != nullptr && graphics->m_uiCADIdentifier != 0) {
    out = UnsignedToStdString(graphics->m_uiCADIdentifier);
    return true;
  }
  return false;
}

// An entity that is not a topological reference counts as having an empty path, so it matches when
// the given path is empty too. Otherwise length and each index must agree in order.
bool CarriesPath(const QmStep* entity, const QmTArray<uint32_t>& path) {
  const auto* reference = dynamic_cast<const QmReferenceOnTopoItem*>(entity);
  const uint32_t count = reference != nullptr ? reference->m_aIndexes.GetCount() : 0;
  if (count != path.GetCount()) return false;
  for (uint32_t i = 0; i < count; ++i)
    if (reference->m_aIndexes[i] != path[i]) return false;
  return true;
}

}  // namespace

std::string UnsignedToStdString(uint32_t value) { return UnsignedToDecimalString(value); }

// Returns 1 when the entry was added, 0 when the same kind, identifier and path are already there,
// and -1 when the type has no map kind, the source is null or it carries no identifier.
int32_t QmMapCadPrcEntities::AddEntity(QmCstPtr<QmStep> reference, const QmStep* source, uint32_t typeId,
                                       const QmTArray<uint32_t>& path) {
  const uint32_t kind = GetMapKindOfType(typeId);
  std::string identifier;
  if (kind == 0 || source == nullptr || !IdentifierOf(*source, identifier)) return -1;
  // Several entries may share an identifier as long as their paths differ: with path [0] stored
  // under "57", path [1] is added beside it, while a second [0] is refused.
  const Range range = EqualRange(kind, identifier);
  for (auto it = range.first; it != range.second; ++it)
    if (CarriesPath(it->second.Get(), path)) return 0;
  m_mEntries.emplace(QmMapCadPrcKey{kind, identifier, 0}, reference);
  ++m_uiCount;
  return 1;
}

// Registers one face of a body under its persistent identifier, or under the other one when that
// is zero. Returns 1 when added, 0 when duplicates are off and the text is taken, and -1 when both
// numbers are zero.
int32_t QmMapCadPrcEntities::AddFaceReference(const QmCstPtr<QmBody>& body, const QmCstPtr<QmAnyTessData>& stored,
                                              const QmCstPtr<QmBaseTessData>& computed, uint32_t identifier,
                                              uint32_t persistentIdentifier, uint32_t faceIndex) {
  const uint32_t used = persistentIdentifier != 0 ? persistentIdentifier : identifier;
  if (used == 0) return -1;
  const std::string text = UnsignedToStdString(used);
  QmMapCadPrcKey key{kQmMapKindFace, text, 0};
  // The count must be taken before the insertion. It decides the refusal of duplicates and then
  // numbers the new key, so the first face under a text gets occurrence 0.
  const uint32_t present = static_cast<uint32_t>(m_mEntries.count(key));
  if (!m_bAllowDuplicates && present != 0) return 0;
  key.m_uiOccurrence = present;
  QmCstPtr<QmReferenceOnTopoItem> reference(new QmReferenceOnTopoItem);
  reference->m_pBody = body;
  // Stored tessellation wins; the computed one is recorded just when there is no stored one.
  if (stored)
    reference->m_pStoredTessellation = stored;
  else
    reference->m_pComputedTessellation = computed;
  reference->m_uiKind = kTypeFace;
  reference->m_aIndexes.Append(faceIndex);
  // The number goes back into the field it came from, so the reference still tells which sort of
  // identifier it was found by.
  if (persistentIdentifier != 0)
    reference->m_uiCADPersistentIdentifier = used;
  else
    reference->m_uiCADIdentifier = used;
  // The key is moved from here and must not be read afterwards.
  m_mEntries.emplace(std::move(key), QmCstPtr<QmStep>(reference.Get()));
  ++m_uiCount;
  return 1;
}

// Queries are normalised with KeyText like the stored byte texts, so callers may pass an
// identifier with or without its terminator.
QmMapCadPrcEntities::Range QmMapCadPrcEntities::EqualRange(uint32_t kind, const std::string& identifier) const {
  return m_mEntries.equal_range(QmMapCadPrcKey{kind, KeyText(identifier), 0});
}

// The first entry in the range that holds an entity wins. When nothing is found, out keeps its
// former value.
bool QmMapCadPrcEntities::FindEntity(const std::string& identifier, QmCstPtr<QmStep>& out) const {
  const Range range = EqualRange(kQmMapKindEntity, identifier);
  for (auto it = range.first; it != range.second; ++it) {
    if (it->second) {
      out = it->second;
      return true;
    }
  }
  return false;
}

bool QmMapCadPrcEntities::FindMarkup(const std::string& identifier, QmCstPtr<QmStep>& out) const {
  const Range range = EqualRange(kQmMapKindMarkup, identifier);
  for (auto it = range.first; it != range.second; ++it) {
    if (it->second) {
      out = it->second;
      return true;
    }
  }
  return false;
}

bool QmMapCadPrcEntities::FindTopoItems(const std::string& identifier, uint32_t typeId,
                                        QmCountedPtrArray<QmReferenceOnTopoItem>& out) const {
  const uint32_t kind = GetMapKindOfType(typeId);
  if (kind != 0) {
    const Range range = EqualRange(kind, identifier);
    for (auto it = range.first; it != range.second; ++it) {
      const auto* reference = dynamic_cast<const QmReferenceOnTopoItem*>(it->second.Get());
      // The caller gets a new reference object, so changing its fields leaves the one in the map
      // as it was.
      if (reference != nullptr) out.Append(new QmReferenceOnTopoItem(*reference));
    }
  }
  return out.GetCount() != 0;
}

bool QmMapCadPrcEntities::FindTopoItemsByNumber(uint32_t number, uint32_t typeId,
                                                QmCountedPtrArray<QmReferenceOnTopoItem>& out) const {
  return FindTopoItems(UnsignedToStdString(number), typeId, out);
}

bool QmMapCadPrcEntities::FindFaces(const std::string& identifier, QmCountedPtrArray<QmReferenceOnTopoItem>& out) const {
  return FindTopoItems(identifier, kTypeFace, out);
}

bool QmMapCadPrcEntities::FindFacesByNumber(uint32_t number, QmCountedPtrArray<QmReferenceOnTopoItem>& out) const {
  return FindTopoItems(UnsignedToStdString(number), kTypeFace, out);
}

bool QmMapCadPrcEntities::FindByCadIdentifier(uint32_t identifier, QmCountedPtrArray<QmStep>& out) const {
  const std::string text = UnsignedToStdString(identifier);
  // Remembering the count on entry keeps items already in out from being taken for a hit.
  const uint32_t before = out.GetCount();
  // One number may be in use for a face, an edge and a co-edge at once; the hits of all three
  // kinds are gathered, in this order.
  for (const uint32_t kind : {kQmMapKindFace, kQmMapKindEdge, kQmMapKindCoEdge}) {
    const Range range = EqualRange(kind, text);
    for (auto it = range.first; it != range.second; ++it) {
      if (it->second == nullptr) continue;
      if (const auto* reference = dynamic_cast<const QmReferenceOnTopoItem*>(it->second.Get()))
        out.Append(new QmReferenceOnTopoItem(*reference));
      else
        out.Append(it->second.Get());
    }
  }
  return out.GetCount() != before;
}
