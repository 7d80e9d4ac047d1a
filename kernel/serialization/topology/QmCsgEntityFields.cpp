#include "serialization/topology/QmCsgEntityFields.h"

#include "serialization/topology/QmCsgElementRecords.h"
#include "serialization/topology/QmCsgNativeRecords.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/native/QmNativeEntityFactory.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmStreamFailure.h"

namespace {

constexpr const char16_t* kSource = u"serialization/serialcsg";
constexpr uint32_t kPRCVersion = 6300;
// Operands (features too), context elements, elements, sgen definitions,
// draft surfaces, draft elements, coordinate systems, points.
constexpr uint32_t kNativeKindsFromPRCVersion[] = {1000101, 1000148, 1000149, 1000145, 1000146, 1000147, 1000062, 1000051};

thread_local uint32_t t_uiNesting = 0;

}  // namespace

QmCsgEntityFields::NestingScope::NestingScope() { ++t_uiNesting; }

QmCsgEntityFields::NestingScope::~NestingScope() { --t_uiNesting; }

bool QmCsgEntityFields::NestingScope::IsTooDeep() const { return t_uiNesting > kMaxNesting; }

bool QmCsgEntityFields::HasNativeRecord(const QmStep& entity, uint32_t version) {
  const QmNativeEntityClass* row = QmNativeEntityFactory::Find(entity.GetType());
  if (row == nullptr || row->write == nullptr) return false;
  if (version < kPRCVersion) return true;
  // From 6300 on most entities travel in their PRC form and their native
  // writers write nothing; the CSG family, its construction elements,
  // coordinate systems and points keep their native records.
  for (uint32_t kind : kNativeKindsFromPRCVersion)
    if (entity.IsKindOf(kind)) return true;
  return false;
}

uint32_t QmCsgEntityFields::WriteField(QmStep* entity, QmSerialization& writer) {
  const bool written = entity != nullptr && HasNativeRecord(*entity, writer.GetVersion());
  writer.WriteBoolean(written);
  if (!written) return 1;
  return QmNativeEntityFactory::Write(*entity, writer);
}

int QmCsgEntityFields::ReadSurfaceItem(QmDeserialization& reader, QmCstPtr<QmStep>& out) {
  return reader.ReadOldSurfaceAsBrepModel(out);
}

int QmCsgEntityFields::ReadRecord(QmDeserialization& reader, Reader which, QmCstPtr<QmStep>& out) {
  switch (which) {
    case Reader::kNewEntity:
      return reader.ReadNewEntity(out);
    case Reader::kOperand:
      return QmCsgNativeRecords::ReadBooleanOperand(reader, out);
    case Reader::kElement:
      return QmCsgElementRecords::ReadCsgElement(reader, out);
    case Reader::kSurface:
      return ReadSurfaceItem(reader, out);
  }
  return QmStreamFailure(reader, kSource, __LINE__);
}

int QmCsgEntityFields::ReadField(QmDeserialization& reader, Reader which, uint32_t kind, QmCstPtr<QmStep>& out) {
  out = nullptr;
  bool present = false;
  if (!reader.ReadBoolean(&present)) return QmStreamFailure(reader, kSource, __LINE__);
  if (!present) return 1;
  QmCstPtr<QmStep> read;
  if (!ReadRecord(reader, which, read)) return QmStreamFailure(reader, kSource, __LINE__);
  // A present flag announces an entity: a record of type id 0 there, or
  // an entity of another kind, is corrupt data.
  if (read.Get() == nullptr || (kind != kAnyKind && !read->IsKindOf(kind)))
    return QmStreamFailure(reader, kSource, __LINE__);
  out = read;
  return 1;
}

// The answers of the entities' pre-passes carry no failure (several
// answer 0 after a complete pass): every child is visited.
uint32_t QmCsgEntityFields::PrepareField(QmStep* entity, QmSerialization& writer) {
  if (entity != nullptr) QmNativeEntityFactory::Prepare(*entity, writer);
  return 1;
}

void QmCsgEntityFields::WriteCount(uint32_t count, QmSerialization& writer) { writer.WriteUnsignedInteger(count); }

int QmCsgEntityFields::ReadCount(QmDeserialization& reader, uint32_t& count) {
  if (!reader.ReadUnsignedInteger(&count)) return QmStreamFailure(reader, kSource, __LINE__);
  return 1;
}
