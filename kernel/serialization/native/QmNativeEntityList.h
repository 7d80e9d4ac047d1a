#pragma once
// QmNativeEntityList: a list of entities in a native record: u32 count,
// then each entity's record through the native factory. Failures are
// traced with the caller's source name.
#include <cstdint>

#include "core/QmCstPtr.h"
#include "core/QmStep.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/native/QmNativeEntityFactory.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmStreamFailure.h"
#include "serialization/stream/QmStreamWriteFailure.h"

template <class Array>
uint32_t QmNativeWriteEntityList(const Array& entities, QmSerialization& writer, const char16_t* source) {
  writer.WriteUnsignedInteger(entities.GetCount());
  for (uint32_t i = 0; i < entities.GetCount(); ++i) {
    QmStep* entity = entities.GetAt(i);
    if (entity == nullptr || !QmNativeEntityFactory::Write(*entity, writer))
      return QmStreamWriteFailure(writer, source, __LINE__);
    if (writer.IsCancelledOrFailed()) return 0;
  }
  return 1;
}

// One entity at a time: a count past the stream ends at its end. Null
// entities (type id 0) are passed over; an entity `keep` refuses fails the
// list.
template <class Keep>
int QmNativeReadEntityList(QmDeserialization& reader, const char16_t* source, Keep keep) {
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return QmStreamFailure(reader, source, __LINE__);
  for (uint32_t i = 0; i < count; ++i) {
    QmCstPtr<QmStep> entity;
    if (!reader.ReadNewEntity(entity)) return QmStreamFailure(reader, source, __LINE__);
    if (entity.Get() != nullptr && !keep(entity.Get())) return QmStreamFailure(reader, source, __LINE__);
    if (reader.IsCancelled()) return QmStreamFailure(reader, source, __LINE__);
  }
  return 1;
}
