/*
 * Carries a geometry's attribute data and the name and CAD persistent identifier of its graphics
 * through a stream. One leading bit tells whether the other fields follow; they have no tags, so
 * Write and Read must keep the same order. Read puts the attribute data into the geometry at once,
 * but links a graphics holder only after name and identifier have both arrived. Prepare belongs
 * before the writing, as it registers what the file's tables and schema need.
 */
#include "serialization/topology/QmGeometryBaseInformation.h"

#include <new>

#include "base/QmString.h"
#include "core/QmFatherList.h"
#include "core/QmGraphics.h"
#include "core/QmSourceForQmg.h"
#include "core/QmWideText.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "qmkgeom/QmgObjectWithAdditionalData.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/native/QmNativeBaseContent.h"
#include "serialization/prc/QmPRCBaseContent.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"

namespace {

constexpr const char16_t* kSource = u"serialization/serialbrep2";

bool Fail(QmDeserialization& reader, int line) {
  QmKGeomTraceError(0xFFFFFFFFu, kSource, line, 0);
  reader.SetErrorOnce(1);
  return false;
}

// Null stands for two cases alike: no geometry, or a linked object that is not a QmSourceForQmg.
const QmSourceForQmg* GraphicsHolder(const QmgObjectWithAdditionalData* geometry) {
  if (geometry == nullptr) return nullptr;
  return dynamic_cast<const QmSourceForQmg*>(GetPointerAttribute10000(geometry));
}

}  // namespace

bool QmGeometryBaseInformation::Write(const QmgCountedObjectWithType* geometry, QmSerialization& writer) {
  const auto* object = dynamic_cast<const QmgObjectWithAdditionalData*>(geometry);
  const QmSourceForQmg* holder = GraphicsHolder(object);
  const bool has = holder != nullptr && holder->m_oGraphics.m_uiCADPersistentIdentifier != 0;
  writer.WriteBit(has);
  // Past this point object cannot be null, because a holder is found only through it; the
  // dereference below relies on that.
  if (!has) return true;
  // A failed stream-mode item leaves the stream's error set for the caller.
  QmPRCBaseContent::WriteAttributeData(*object, writer);
  writer.WriteRepeatableString(QmString(holder->m_oGraphics.GetName()));
  writer.WriteUnsignedInteger(holder->m_oGraphics.m_uiCADPersistentIdentifier);
  return true;
}

bool QmGeometryBaseInformation::Read(QmgCountedObjectWithType* geometry, QmDeserialization& reader) {
  auto* object = dynamic_cast<QmgObjectWithAdditionalData*>(geometry);
  bool has = false;
  if (!reader.ReadBit(&has)) return Fail(reader, __LINE__);
  if (!has) return true;
  // Checked after the bit, so that an object of another type still reads well when nothing was
  // stored for it.
  if (object == nullptr) return Fail(reader, __LINE__);
  if (!QmPRCBaseContent::ReadAttributeData(*object, reader)) return Fail(reader, __LINE__);
  QmString name;
  uint32_t identifier = 0;
  if (!reader.ReadRepeatableString(name)) return Fail(reader, __LINE__);
  if (!reader.ReadUnsignedInteger(&identifier)) return Fail(reader, __LINE__);
  QmgCountedPtr<QmSourceForQmg> holder;
  try {
    QmGraphics graphics;
    // A null or empty string leaves the default name of the graphics in place.
    if (!name.IsNull() && name.GetText()[0] != 0) AssignWideText(graphics.m_pName, name.GetText());
    graphics.m_uiCADPersistentIdentifier = identifier;
    holder = QmgCountedPtr<QmSourceForQmg>(new QmSourceForQmg);
    holder->m_oGraphics = graphics;
  } catch (const std::bad_alloc&) {
    // Running out of memory gets its own stream error and no trace, unlike the failures that go
    // through Fail.
    reader.SetErrorOnce(kQmgStreamNoMemory);
    return false;
  }
  if (SetPointerAttribute10000(object, holder.Get()) != 0) return Fail(reader, __LINE__);
  return true;
}

void QmGeometryBaseInformation::Prepare(QmgObjectWithAdditionalData* geometry, QmSerialization& writer) {
  if (geometry == nullptr) return;
  if (const QmSourceForQmg* holder = GraphicsHolder(geometry))
    QmNativeBaseContent::PrepareGraphics(holder->m_oGraphics, writer);
  // Does not depend on a graphics holder: the schema is described for geometry without one too,
  // provided that the writer has file write data.
  if (QmSerializationHelper* data = writer.GetFileWriteData()) geometry->SerializeSchema(&data->GetSchema());
}
