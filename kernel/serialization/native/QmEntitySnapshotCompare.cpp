// QmEntitySnapshot::Compare: an entity against a snapshot buffer, by kind.
#include "base/QmStrongAssertFailed.h"
#include "core/QmCstPtr.h"
#include "core/QmExclusivePtr.h"
#include "core/QmGraphics.h"
#include "product/QmProductDefinition.h"
#include "product/QmProductInformation.h"
#include "product/QmProductLoadState.h"
#include "product/QmProductOccurrence.h"
#include "product/QmProductRelationship.h"
#include "representation/QmRepresentationItem.h"
#include "serialization/native/QmEntitySnapshot.h"
#include "serialization/native/QmEntitySnapshotIO.h"
#include "serialization/native/QmNativeProductInformation.h"
#include "serialization/prc/QmOccurrenceGraphicsMap.h"

namespace id = qm::ident;

namespace {

using qm::snapshot::SnapshotReader;
using qm::snapshot::SnapshotWriter;

constexpr uint32_t kUnreadable = 0xFFFFFFFFu;

struct Header {
  uint32_t type = 0;
  uint32_t persistent = 0;
  uint32_t identifier = 0;
};

bool ReadIdentifiers(QmDeserialization& reader, uint32_t& persistent, uint32_t& identifier) {
  identifier = 0;
  if (!reader.ReadUnsignedInteger(&persistent)) return false;
  return persistent != 0 || reader.ReadUnsignedInteger(&identifier);
}

bool ReadHeader(QmDeserialization& reader, Header& header) {
  return reader.ReadTypeId(&header.type) && ReadIdentifiers(reader, header.persistent, header.identifier);
}

// Different persistent identifiers, or, both being 0, different CAD
// identifiers.
bool IdentifiersDiffer(uint32_t persistent, uint32_t identifier, uint32_t ownPersistent, uint32_t ownIdentifier) {
  return persistent != ownPersistent || (persistent == 0 && identifier != ownIdentifier);
}

void CompareHeader(const Header& header, const QmPRCAllBase& entity, uint32_t& flags) {
  if (!entity.IsKindOf(header.type)) flags |= QmEntitySnapshot::kTypeDiffers;
  uint32_t persistent = 0, identifier = 0;
  qm::snapshot::Identifiers(entity, persistent, identifier);
  if (IdentifiersDiffer(header.persistent, header.identifier, persistent, identifier))
    flags |= QmEntitySnapshot::kIdentifierDiffers;
}

// A product information with its load state as a record carries it.
struct Information {
  QmExclusivePtr<QmProductInformation> information;
  QmProductLoadState state;
};

// Reads the record of a product information; the state starts as the
// entity's so that the words the version does not carry stay equal.
bool ReadInformation(QmDeserialization& reader, const QmProductLoadState& start, Information& out) {
  out.state = start;
  QmProductInformation* read = nullptr;
  const int ok = QmNativeProductInformation::Read(reader, read, out.state);
  out.information.Adopt(read);
  return ok != 0 && read != nullptr;
}

// The entity's own product information as the record of the version
// carries it: written and read back. When it cannot travel (a record the
// writer refuses), its copy and the state as they are.
void Normalise(const QmProductInformation& own, const QmProductLoadState& state, uint32_t version,
               Information& out) {
  std::vector<uint8_t> bytes;
  {
    SnapshotWriter w(version);
    if (QmNativeProductInformation::Write(&own, state, w.Writer()) != 0 && !w.Writer().IsCancelledOrFailed())
      w.AppendTo(bytes);
  }
  if (!bytes.empty()) {
    SnapshotReader r(version, bytes.data(), bytes.size());
    if (ReadInformation(r.Reader(), state, out)) return;
  }
  out.information.Adopt(own.Clone());
  out.state = state;
}

// Bits 4 and 32 from the comparison of two product informations: not the
// same source (path without regard to case and the class's identity) or
// other load words give 4; the same source with another file time or size
// gives 32.
void CompareInformation(const Information& read, const Information& own, uint32_t& flags) {
  bool changed = false;
  const QmProductInformation& a = *read.information.Get();
  const QmProductInformation& b = *own.information.Get();
  const bool same = a.HasSamePath(b, &changed) && a.IsSameProductAs(nullptr, b);
  if (!same || !(read.state == own.state)) flags |= QmEntitySnapshot::kInformationDiffers;
  if (same && changed) flags |= QmEntitySnapshot::kSecondaryDiffers;
}

// Reads the rest of the buffer as a product information and compares it
// with the entity's.
uint32_t CompareRest(QmDeserialization& reader, uint32_t version, const QmProductInformation& own,
                     const QmProductLoadState& state, uint32_t& flags) {
  Information read, normalised;
  if (!ReadInformation(reader, state, read)) return kUnreadable;
  Normalise(own, state, version, normalised);
  CompareInformation(read, normalised, flags);
  return 0;
}

const QmProductInformation& Required(const QmProductInformation* information) {
  if (information == nullptr) ThrowStrongAssertFailed();
  return *information;
}

uint32_t CompareRelationship(const QmProductRelationship& relationship, QmDeserialization& reader, uint32_t version,
                             uint32_t& flags) {
  const QmProductDefinition* related = relationship.GetRelatedDefinition();
  if (related == nullptr) ThrowStrongAssertFailed();
  const QmProductInformation& own = Required(related->GetProductInformation());
  bool hasGraphics = false;
  if (!reader.ReadBoolean(&hasGraphics)) return kUnreadable;
  const QmGraphics* graphics = related->GetGraphics();
  if (hasGraphics) {
    uint32_t persistent = 0, identifier = 0;
    if (!ReadIdentifiers(reader, persistent, identifier)) return kUnreadable;
    if (graphics == nullptr)
      flags |= QmEntitySnapshot::kBufferHasGraphics;
    else if (IdentifiersDiffer(persistent, identifier, graphics->m_uiCADPersistentIdentifier,
                               graphics->m_uiCADIdentifier))
      flags |= QmEntitySnapshot::kIdentifierDiffers;
  } else if (graphics != nullptr) {
    flags |= QmEntitySnapshot::kEntityHasGraphics;
  }
  return CompareRest(reader, version, own, related->m_sLoadState, flags);
}

// The occurrence's own product information, else the first one up its
// prototype chain (a chain that loops ends where it comes back).
const QmProductInformation* OwnOrPrototypeInformation(const QmProductOccurrence& occurrence) {
  std::vector<const QmProductOccurrence*> passed;
  for (const QmProductOccurrence* o = &occurrence; o != nullptr; o = o->GetPrototype()) {
    for (const QmProductOccurrence* p : passed)
      if (p == o) return nullptr;
    passed.push_back(o);
    if (o->GetProductInformation() != nullptr) return o->GetProductInformation();
  }
  return nullptr;
}

bool PairDiffers(const QmProductInformation& a, const QmProductInformation& b) {
  return a.GetFileTime() != b.GetFileTime() || a.GetFileSize() != b.GetFileSize();
}

// Below version 6009: the buffer holds the relationship snapshot that
// older files kept for an occurrence.
uint32_t CompareOldOccurrence(QmProductOccurrence& occurrence, const uint8_t* buffer, std::size_t size,
                              uint32_t version, uint32_t& flags) {
  if (QmEntitySnapshot::PeekTypeId(version, buffer, size) != id::TypeOf<id::QmProductRelationship>())
    return kUnreadable;
  SnapshotReader r(version, buffer, size);
  QmDeserialization& reader = r.Reader();
  Header header;
  if (!ReadHeader(reader, header)) return kUnreadable;
  {
    // The header against a relationship carrying the graphics that apply
    // to the occurrence.
    QmCstPtr<QmProductRelationship> stand(new QmProductRelationship);
    stand->SetGraphics(QmOccurrenceGraphicsMap::Get(occurrence));
    CompareHeader(header, *stand, flags);
  }
  bool hasGraphics = false;
  uint32_t persistent = 0, identifier = 0;
  if (!reader.ReadBoolean(&hasGraphics)) return kUnreadable;
  if (hasGraphics && !ReadIdentifiers(reader, persistent, identifier)) return kUnreadable;

  const QmProductInformation* applying = occurrence.FindProductInformation()->Get();
  const QmProductOccurrence* referenced = occurrence.FindReferencedOccurrence();
  if (applying == nullptr) {
    const QmProductInformation* own = OwnOrPrototypeInformation(occurrence);
    if (own == nullptr) return kUnreadable;
    return CompareRest(reader, version, *own, occurrence.m_sLoadState, flags);
  }
  if (OwnOrPrototypeInformation(occurrence) == nullptr)
    return CompareRest(reader, version, *applying, referenced->m_sLoadState, flags);
  Information read, normalised;
  if (!ReadInformation(reader, referenced->m_sLoadState, read)) return kUnreadable;
  Normalise(*applying, referenced->m_sLoadState, version, normalised);
  const QmProductInformation& a = *read.information.Get();
  const QmProductInformation& b = *normalised.information.Get();
  // Another product under the same occurrence: nothing to tell.
  if (!a.HasSameName(b)) return 0;
  if (a.Compare(b) != 0 || !(read.state == normalised.state))
    flags |= QmEntitySnapshot::kInformationDiffers;
  else if (PairDiffers(a, b))
    flags |= QmEntitySnapshot::kSecondaryDiffers;
  return 0;
}

uint32_t CompareOccurrence(QmProductOccurrence& occurrence, const uint8_t* buffer, std::size_t size, uint32_t version,
                           uint32_t& flags) {
  if (version < QmEntitySnapshot::kOccurrenceVersion)
    return CompareOldOccurrence(occurrence, buffer, size, version, flags);
  const QmProductInformation& own = Required(occurrence.FindProductInformation()->Get());
  SnapshotReader r(version, buffer, size);
  Header header;
  if (!ReadHeader(r.Reader(), header)) return kUnreadable;
  CompareHeader(header, occurrence, flags);
  if (occurrence.GetGraphics() == nullptr) flags |= QmEntitySnapshot::kBufferHasGraphics;
  return CompareRest(r.Reader(), version, own, occurrence.FindReferencedOccurrence()->m_sLoadState, flags);
}

}  // namespace

uint32_t QmEntitySnapshot::Compare(QmPRCAllBase* entity, uint32_t version, const std::vector<uint8_t>& buffer,
                                   uint32_t& flags) {
  return Compare(entity, version, buffer.data(), buffer.size(), flags);
}

uint32_t QmEntitySnapshot::Compare(QmPRCAllBase* entity, uint32_t version, const uint8_t* buffer, std::size_t size,
                                   uint32_t& flags) {
  flags = 0;
  if (entity == nullptr || buffer == nullptr || size == 0) return kUnreadable;
  if (entity->IsKindOf(id::TypeOf<id::QmProductOccurrence>()))
    return CompareOccurrence(static_cast<QmProductOccurrence&>(*entity), buffer, size, version, flags);
  const bool item = entity->IsKindOf(id::TypeOf<id::QmRepresentationItem>());
  const bool definition = entity->IsKindOf(id::TypeOf<id::QmProductDefinition>());
  const bool relationship = entity->IsKindOf(id::TypeOf<id::QmProductRelationship>());
  if (!item && !definition && !relationship) return kUnreadable;
  SnapshotReader r(version, buffer, size);
  QmDeserialization& reader = r.Reader();
  Header header;
  if (!ReadHeader(reader, header)) return kUnreadable;
  CompareHeader(header, *entity, flags);
  if (item) return 0;
  if (definition) {
    const auto& d = static_cast<const QmProductDefinition&>(*entity);
    return CompareRest(reader, version, Required(d.GetProductInformation()), d.m_sLoadState, flags);
  }
  return CompareRelationship(static_cast<const QmProductRelationship&>(*entity), reader, version, flags);
}
