/*
 * Converts between the line style indices of a session and the style positions of a file. Writing
 * looks the index up in the write data's table, reading goes back through the read data's map, and
 * both give "no style" when that data is absent. The transparency helpers need no stream and work
 * on the style table of the global session.
 */
#include "serialization/graphics/QmStyleIndex.h"

#include "graphic/QmCategory1LineStyle.h"
#include "graphic/QmCategory1LineStyles.h"
#include "product/QmKernelStart.h"
#include "product/QmStepSession.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/stream/QmStreamFailure.h"

namespace {

constexpr const char16_t* kSource = u"serialization/serialgraphics";
// From this version a style index is stored plus one as an UnsignedInteger.
constexpr uint32_t kPlusOneVersion = 4029;

// The written position of the session style, -1 when it has none.
int32_t WrittenPosition(const QmSerialization& writer, uint16_t sessionStyle) {
  if (sessionStyle == kQmNoLineStyle) return -1;
  QmSerializationHelper* data = writer.GetFileWriteData();
  return data != nullptr ? data->GetGraphicsTables().GetWrittenStyleIndex(sessionStyle) : -1;
}

uint16_t MappedStyle(QmDeserialization& reader, int64_t position) {
  QmDeserializationHelper* data = reader.GetFileReadData();
  if (data == nullptr || position < 0) return kQmNoLineStyle;
  const int32_t mapped = data->GetIndexMaps().GetMapped(QmFileIndexMaps::kStyles, position);
  // The result must stay below the reserved 65535 and fit 16 bits: a mapped index of 70000 would
  // otherwise be cut to 4464 and name an unrelated style.
  return mapped < 0 || mapped >= kQmNoLineStyle ? kQmNoLineStyle : static_cast<uint16_t>(mapped);
}

}  // namespace

void QmStyleIndex::WriteStyleIndex(QmSerialization& writer, uint16_t sessionStyle) {
  const int32_t position = WrittenPosition(writer, sessionStyle);
  // Position 6 is stored as 7 from this version on and as 6 before it; no style, -1, is stored as
  // 0 or as -1.
  if (writer.GetVersion() >= kPlusOneVersion)
    writer.WriteUnsignedInteger(static_cast<uint32_t>(position + 1));
  else
    writer.WriteInteger(position);
}

int QmStyleIndex::ReadStyleIndex(QmDeserialization& reader, uint16_t& sessionStyle) {
  if (reader.GetVersion() >= kPlusOneVersion) {
    uint32_t value = 0;
    if (!reader.ReadUnsignedInteger(&value)) return QmStreamFailure(reader, kSource, __LINE__);
    // Widened to 64 bits before the subtraction, so that a value above the signed 32-bit range
    // stays positive.
    sessionStyle = value == 0 ? kQmNoLineStyle : MappedStyle(reader, static_cast<int64_t>(value) - 1);
    return 1;
  }
  int32_t value = -1;
  if (!reader.ReadInteger(&value)) return QmStreamFailure(reader, kSource, __LINE__);
  sessionStyle = MappedStyle(reader, value);
  return 1;
}

bool QmStyleIndex::GetStyleTransparency(uint16_t sessionStyle, uint8_t& transparency) {
  transparency = 255;
  const QmStepSession* session = GetGlobalSession();
  if (session == nullptr) return false;
  const QmCategory1LineStyle* style = session->m_oLineStyles.GetStyle(sessionStyle);
  if (style == nullptr) return false;
  transparency = style->GetTransparency();
  // The transparency is handed out even when it is not defined, so callers have to test the
  // result.
  return style->IsTransparencyDefined();
}

uint16_t QmStyleIndex::FoldTransparencyIntoStyle(uint8_t transparency, uint16_t sessionStyle) {
  QmStepSession* session = GetGlobalSession();
  if (session == nullptr) return kQmNoLineStyle;
  QmCategory1LineStyles& styles = session->m_oLineStyles;
  const QmCategory1LineStyle* existing = styles.GetStyle(sessionStyle);
  if (existing != nullptr && existing->IsTransparencyDefined() && existing->GetTransparency() == transparency)
    return sessionStyle;
  // The change is made on a copy, since others may refer to the existing style.
  QmCategory1LineStyle folded;
  if (existing != nullptr) folded = *existing;
  folded.m_ucTransparency = transparency;
  folded.SetTransparencyDefined(true);
  return styles.AddLineStyle(folded);
}
