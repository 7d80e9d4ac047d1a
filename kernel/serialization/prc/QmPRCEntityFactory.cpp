/*
 * Maps each PRC type code to a row of function pointers and drives the reading, writing and
 * pre-pass of entities through it. Rows enter through Register, normally before any stream is
 * open, and Find is the lookup the other methods share. Read, Write and Prepare each open a
 * nesting scope before running an entity's own code, so entities that hold others recurse through
 * here under a depth limit.
 */
#include "serialization/prc/QmPRCEntityFactory.h"

#include <map>
#include <new>

#include "core/QmPRCAllBase.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgStream.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmEntityNestingScope.h"
#include "serialization/stream/QmSerialization.h"

namespace {

// The table is built on the first call, so a registrar that runs during static initialisation in
// another file finds it ready whatever the initialisation order.
std::map<uint32_t, QmPRCEntityClass>& Rows() {
  static std::map<uint32_t, QmPRCEntityClass> rows;
  return rows;
}

int Fail(QmDeserialization& reader, uint32_t error, int line) {
  reader.SetErrorOnce(error);
  QmKGeomTraceError(error, u"serialization/serialize3", line, 0);
  return 0;
}

}  // namespace

QmPRCEntityClass QmPRCEntityFactory::Register(uint32_t prcCode, const QmPRCEntityClass& entry) {
  QmPRCEntityClass& row = Rows()[prcCode];
  // The copy must be taken before the assignment, because row refers to the stored entry itself.
  const QmPRCEntityClass previous = row;
  row = entry;
  return previous;
}

const QmPRCEntityClass* QmPRCEntityFactory::Find(uint32_t prcCode) {
  const auto it = Rows().find(prcCode);
  // A row without create counts as absent, so registering a default row again withdraws the code.
  return it != Rows().end() && it->second.create != nullptr ? &it->second : nullptr;
}

int QmPRCEntityFactory::Read(QmDeserialization& reader, uint32_t prcCode, uint32_t family,
                             QmCstPtr<QmPRCAllBase>& out) {
  // Clearing the result first means that a skipped code, which returns success, and a failure both
  // leave it null.
  out = nullptr;
  if (prcCode == 0) return 1;
  const QmEntityNestingScope nesting(QmEntityNestingScope::Side::Read);
  if (nesting.IsTooDeep()) return Fail(reader, kQmgStreamCorrupt, __LINE__);
  const QmPRCEntityClass* row = Find(prcCode);
  if (row == nullptr || row->read == nullptr || (family != 0 && row->m_uiFamily != family)) {
    // Not a class of ours (or not one the caller expects here): the file's
    // schema tells how much to pass over.
    return reader.SkipUnknownEntity(prcCode);
  }
  QmPRCAllBase* entity = nullptr;
  try {
    entity = row->create();
  } catch (const std::bad_alloc&) {
    entity = nullptr;
  }
  if (entity == nullptr) return Fail(reader, kQmgStreamNoMemory, __LINE__);
  // The new entity has count 0; this holder owns it while its content is read, and out receives it
  // only afterwards, so no caller sees a half-read entity.
  QmCstPtr<QmPRCAllBase> held(entity);
  if (row->read(*entity, reader) == 0) return Fail(reader, kQmgStreamCorrupt, __LINE__);
  out = held;
  return 1;
}

int QmPRCEntityFactory::ReadWithCode(QmDeserialization& reader, uint32_t family, QmCstPtr<QmPRCAllBase>& out) {
  out = nullptr;
  uint32_t code = 0;
  if (!reader.ReadUnsignedInteger(&code)) return Fail(reader, kQmgStreamCorrupt, __LINE__);
  return Read(reader, code, family, out);
}

uint32_t QmPRCEntityFactory::Write(QmPRCAllBase* entity, QmSerialization& writer) {
  const QmPRCEntityClass* row = entity != nullptr ? Find(entity->GetPRCType()) : nullptr;
  if (row == nullptr || row->write == nullptr) {
    // The 0 fills the place of the code, which Read accepts as "no entity", so the fields that
    // follow stay in step.
    writer.WriteUnsignedInteger(0, "PRC_TYPE_ROOT");
    return 0;
  }
  const QmEntityNestingScope nesting(QmEntityNestingScope::Side::Write);
  // The reader would refuse the entity: the write fails rather than give a
  // file that does not read back.
  if (nesting.FailsWrite(writer, u"serialization/serialize3", __LINE__)) {
    writer.WriteUnsignedInteger(0, "PRC_TYPE_ROOT");
    return 0;
  }
  return row->write(*entity, writer);
}

uint32_t QmPRCEntityFactory::Prepare(QmPRCAllBase* entity, QmSerialization& writer) {
  if (entity == nullptr) return 0;
  const QmEntityNestingScope nesting(QmEntityNestingScope::Side::Prepare);
  if (nesting.FailsWrite(writer, u"serialization/serialize3", __LINE__)) return 0;
  const QmPRCEntityClass* row = Find(entity->GetPRCType());
  if (row != nullptr && row->prepare != nullptr) return row->prepare(*entity, writer);
  // Unlike Write, an entity without a row is still prepared here, through its own method.
  return entity->PrepareSerializationPRC(writer);
}
