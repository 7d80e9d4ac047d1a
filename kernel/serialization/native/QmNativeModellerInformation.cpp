/*
 * Writes and reads the modeller types and the text of a model file, with the stream's version
 * choosing between a single type and a counted list. Both directions test the same version limit
 * and handle the types before the text, so a change to one must be mirrored in the other.
 */
#include "serialization/native/QmNativeModellerInformation.h"

#include "model/QmModellerInformation.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmStreamFailure.h"

namespace {
constexpr const char16_t* kSource = u"serialization/serialize2";
}  // namespace

uint32_t QmNativeModellerInformation::Write(const QmModellerInformation& information, QmSerialization& writer) {
  const QmTArray<EModellerType>& types = information.m_aModellerTypes;
  if (writer.GetVersion() < kListVersion) {
    // This layout has room for one type: with three held, one integer goes out and the others do
    // not survive a round trip.
    writer.WriteInteger(static_cast<int32_t>(information.GetModellerType()));
  } else {
    writer.WriteInteger(static_cast<int32_t>(types.GetCount()));
    for (uint32_t i = 0; i < types.GetCount(); ++i) writer.WriteInteger(static_cast<int32_t>(types[i]));
  }
  writer.WriteQmString(information.m_oText);
  // The single writes above go unchecked; the stream's error state is consulted once, here.
  return writer.GetError() == 0 ? 1u : 0u;
}

int QmNativeModellerInformation::Read(QmModellerInformation& information, QmDeserialization& reader) {
  QmTArray<EModellerType>& types = information.m_aModellerTypes;
  types.m_uiCount = 0;  // the types read replace the held ones
  if (reader.GetVersion() < kListVersion) {
    int32_t type = 0;
    if (!reader.ReadInteger(&type)) return QmStreamFailure(reader, kSource, __LINE__);
    types.Append(static_cast<EModellerType>(type));
  } else {
    int32_t count = 0;
    // The sign is tested only after a successful read. A count of 0 passes, leaves the array empty
    // and goes on to the text.
    if (!reader.ReadInteger(&count) || count < 0) return QmStreamFailure(reader, kSource, __LINE__);
    // Appended one by one: a count larger than the stream holds ends at
    // the first failed read instead of reserving its room.
    for (int32_t i = 0; i < count; ++i) {
      int32_t type = 0;
      if (!reader.ReadInteger(&type)) return QmStreamFailure(reader, kSource, __LINE__);
      types.Append(static_cast<EModellerType>(type));
    }
  }
  if (!reader.ReadWideString(information.m_oText)) return QmStreamFailure(reader, kSource, __LINE__);
  return 1;
}
