#pragma once
// QmNativeCADIdentifier: the CAD identifier that follows the base content
// of a native product record: a u32, present when the entity has a graphics
// block without a persistent identifier.
#include <cstdint>

#include "core/QmGraphics.h"
#include "core/QmStep.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmStreamFailure.h"

inline void QmNativeWriteCADIdentifier(const QmStep& entity, QmSerialization& writer) {
  const QmGraphics* graphics = entity.GetGraphics();
  if (graphics != nullptr && graphics->m_uiCADPersistentIdentifier == 0)
    writer.WriteUnsignedInteger(graphics->m_uiCADIdentifier);
}

inline int QmNativeReadCADIdentifier(QmStep& entity, QmDeserialization& reader, const char16_t* source) {
  QmGraphics* graphics = entity.GetGraphics();
  if (graphics != nullptr && graphics->m_uiCADPersistentIdentifier == 0 &&
      !reader.ReadUnsignedInteger(&graphics->m_uiCADIdentifier))
    return QmStreamFailure(reader, source, __LINE__);
  return 1;
}
