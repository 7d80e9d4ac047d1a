/*
 * Writes and reads the plain record of tessellation parameters and registers the styles its faces
 * use. Serialize and Deserialize must keep the same field order and types, since the record
 * carries no tags to tell fields apart. Of the tessellation array only the size is written.
 */
#include "serialization/QmGraphicParametersRecord.h"

#include "qmkgeom/QmgStream.h"
#include "serialization/QmDeserialization.h"
#include "serialization/QmSerialization.h"
#include "serialization/QmSerializationHelper.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmSolidFaceTessData.h"

namespace id = qm::ident;

uint32_t QmGraphicParametersRecord::Serialize(const QmGraphicParameters& p, QmSerialization& writer) {
  writer.WriteBit(false);
  writer.WriteDouble(p.m_dDivisor);
  writer.WriteDouble(p.m_dAngle);
  // The flag word travels as a signed integer with its bits kept: 0xFFFFFFFF is written as -1 and
  // cast back on reading.
  writer.WriteInteger(static_cast<int32_t>(p.m_uiFlags));
  p.m_oReferenceBox.Serialize(writer);
  writer.WriteDouble(p.m_dChordHeight);
  writer.WriteCharacter(static_cast<char>(p.m_aucOptions[0]));
  writer.WriteCharacter(static_cast<char>(p.m_aucOptions[1]));
  const QmArrayOfTessData* array = p.GetFaceTessellations();
  writer.WriteUnsignedInteger(array != nullptr ? array->GetCount() : 0);
  return 1;
}

// All fields are read into locals first and assigned only when every read succeeded, so a failed
// call leaves the parameters unchanged.
int QmGraphicParametersRecord::Deserialize(QmGraphicParameters& p, QmDeserialization& reader) {
  auto fail = [&reader]() {
    reader.SetErrorOnce(kQmgStreamCorrupt);
    return 0;
  };
  bool tessellationForm = false;
  if (!reader.ReadBit(&tessellationForm) || tessellationForm) return fail();
  double divisor = 0, angle = 0, chord = 0;
  int32_t flags = 0;
  char first = 0, second = 0;
  // Read only to move the stream past the field; the value is then dropped.
  uint32_t count = 0;
  QmgBoundingBox box;
  if (!reader.ReadDouble(&divisor) || !reader.ReadDouble(&angle) || !reader.ReadInteger(&flags) ||
      !box.Deserialize(reader) || !reader.ReadDouble(&chord) || !reader.ReadCharacter(&first) ||
      !reader.ReadCharacter(&second) || !reader.ReadUnsignedInteger(&count))
    return fail();
  p.m_dDivisor = divisor;
  p.m_dAngle = angle;
  p.m_uiFlags = static_cast<uint32_t>(flags);
  p.m_oReferenceBox = box;
  p.m_dChordHeight = chord;
  p.m_aucOptions[0] = static_cast<uint8_t>(first);
  p.m_aucOptions[1] = static_cast<uint8_t>(second);
  return 1;
}

// Returns 0 with and without an array, so the result says nothing about whether styles were
// registered.
uint32_t QmGraphicParametersRecord::PrepareSerialization(const QmGraphicParameters& p,
                                                         QmSerializationHelper& writeData) {
  const QmArrayOfTessData* array = p.GetFaceTessellations();
  if (array == nullptr) return 0;
  for (uint32_t i = 0; i < array->GetCount(); ++i) {
    QmTessData* t = array->GetAt(i);
    if (t != nullptr && t->IsKindOf(id::TypeOf<id::QmSolidFaceTessData>())) {
      const uint16_t style = static_cast<const QmSolidFaceTessData*>(t)->m_usStyle;
      // The value 0xFFFF is not registered, whereas style 0 is.
      if (style != 0xFFFF) writeData.GetGraphicsTables().RegisterStyle(style);
    }
  }
  return 0;
}
