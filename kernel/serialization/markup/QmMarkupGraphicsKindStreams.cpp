/*
 * Writes and reads the fields specific to each markup kind, picking the kind from the object's
 * dynamic type. This content holds no kind marker, so the reader must be given an object of the
 * kind that was written. Versions decide which fields are present, and reader and writer have to
 * test the same gates in the same order. The two legacy kind functions translate between PRC type
 * pairs and the older numbers; the graphics writer runs one after the other to learn whether a
 * pair survives the trip.
 */
#include "serialization/markup/QmMarkupGraphicsKindStreams.h"

#include "core/QmStep.h"
#include "markup/QmMarkupBalloon.h"
#include "markup/QmMarkupGraphics.h"
#include "markup/QmMarkupGraphicsWithTexts.h"
#include "markup/QmMarkupTable.h"
#include "serialization/markup/QmMarkupPartStreams.h"
#include "serialization/markup/QmMarkupRecordSupport.h"
#include "serialization/native/QmNativeEntityFactory.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmStreamFailure.h"
#include "serialization/stream/QmStreamWriteFailure.h"

namespace {

using qmmarkup::kSource;
constexpr uint32_t kPRCVersion = 6300;
constexpr uint32_t kSharedPropertiesVersion = 4191;
// The one type whose subtype the older encoding carries in a number of its own, the dimension
// kind.
constexpr uint32_t kDimensionType = 2;

using qmmarkup::Fail;
using qmmarkup::FailWrite;

// Dimension kinds of the older encoding for the dimension subtypes 2 to
// 19 (subtype 1 and the others have kind 0).
constexpr int32_t kDimensionKindOfSubtype[20] = {0, 0, 1, 18, 14, 15, 16, 5, 6, 7, 8, 9, 10, 11, 12, 13, 2, 3, 17, 4};

uint32_t WriteBalloon(QmMarkupBalloon& m, QmSerialization& writer) {
  const uint32_t v = writer.GetVersion();
  writer.WriteUnsignedInteger(m.m_uiBalloonValue);
  if (!qmmarkup::WriteFontText(m.m_sUpperText, QmMarkupGraphicsKindStreams::kFontTextVersion, writer) ||
      !qmmarkup::WriteFontText(m.m_sLowerText, QmMarkupGraphicsKindStreams::kLowerFontTextVersion, writer))
    return 0;
  if (v < kSharedPropertiesVersion) {
    // The form below 4191 has no place for these three, so a balloon that holds one is refused
    // instead of losing it. The balloon value and both texts are already written by then, so the
    // output is incomplete.
    if (m.m_pTextProperties.Get() != nullptr || m.m_dBalloonDouble != 0.0 || !m.m_aBalloonTexts.empty())
      return FailWrite(writer, __LINE__);
    return 1;
  }
  if (!QmMarkupPartStreams::WriteSharedTextProperties(m.m_pTextProperties.Get(), writer)) return 0;
  writer.WriteDouble(m.m_dBalloonDouble);
  if (v < QmMarkupGraphicsKindStreams::kBalloonTextsVersion) {
    // At version 4200, for example, the properties and the double are written, but a single
    // balloon text makes the write fail.
    if (!m.m_aBalloonTexts.empty()) return FailWrite(writer, __LINE__);
    return 1;
  }
  QmMarkupPartStreams::WriteStrings(m.m_aBalloonTexts, writer);
  return 1;
}

int ReadBalloon(QmMarkupBalloon& m, QmDeserialization& reader) {
  const uint32_t v = reader.GetVersion();
  if (!reader.ReadUnsignedInteger(&m.m_uiBalloonValue)) return Fail(reader, __LINE__);
  if (!qmmarkup::ReadFontText(m.m_sUpperText, QmMarkupGraphicsKindStreams::kFontTextVersion, reader) ||
      !qmmarkup::ReadFontText(m.m_sLowerText, QmMarkupGraphicsKindStreams::kLowerFontTextVersion, reader))
    return 0;
  // Fields the version lacks keep what m already holds, so a new markup stays at its defaults for
  // them.
  if (v < kSharedPropertiesVersion) return 1;
  if (!QmMarkupPartStreams::ReadSharedTextProperties(reader, m.m_pTextProperties)) return 0;
  if (!reader.ReadDouble(&m.m_dBalloonDouble)) return Fail(reader, __LINE__);
  if (v < QmMarkupGraphicsKindStreams::kBalloonTextsVersion) return 1;
  return QmMarkupPartStreams::ReadStrings(m.m_aBalloonTexts, reader);
}

uint32_t WriteGraphics(QmMarkupGraphics& m, QmSerialization& writer) {
  const uint32_t v = writer.GetVersion();
  int32_t legacyKind = 0, dimensionKind = 0;
  QmMarkupGraphicsKindStreams::LegacyKindOf(m.m_uiPRCType, m.m_uiPRCSubType, legacyKind, dimensionKind);
  // Below 6300 the type and subtype travel as the older kinds, which hold
  // only some pairs; below 5343 only the dimension bit tells the kind. A
  // pair the kinds do not give back has no form there (it would read back
  // as another type or subtype): it is refused before anything is written.
  const bool dimension = m.m_uiPRCType == kDimensionType;
  if (v < kPRCVersion) {
    // The kind a reader of version v will arrive at. Type 5 gives kind 3 from 5343 on; at 5000
    // only the dimension bit is there, so it becomes 0, reads back as type 0 and is refused.
    const int32_t kindBack = v >= QmMarkupGraphicsKindStreams::kLegacyKindVersion ? legacyKind : dimension ? 2 : 0;
    uint32_t typeBack = 0, subtypeBack = 0;
    QmMarkupGraphicsKindStreams::TypeOfLegacyKind(kindBack, dimensionKind, typeBack, subtypeBack);
    // Dimension subtype 4 becomes dimension kind 14 and comes back as 4, so it passes. Subtype 0
    // becomes dimension kind 0, which comes back as 1, so it is refused; so is any dimension
    // subtype from 20 up.
    if (typeBack != m.m_uiPRCType || subtypeBack != m.m_uiPRCSubType) return FailWrite(writer, __LINE__);
  }
  QmStep* entity = m.m_pGraphicsEntity.Get();
  writer.WriteBoolean(entity != nullptr);
  // The flag has to precede the record, since the reader decides by it whether to read an entity
  // at all.
  if (entity != nullptr && !QmNativeEntityFactory::Write(*entity, writer)) return 0;
  if (v >= kPRCVersion) {
    writer.WriteInteger(static_cast<int32_t>(m.m_uiPRCType));
    writer.WriteInteger(static_cast<int32_t>(m.m_uiPRCSubType));
    return 1;
  }
  // The bit is written even when the legacy kind follows, because the reader consumes it in every
  // version below 6300.
  writer.WriteBit(dimension);
  writer.WriteInteger(dimensionKind);
  if (v >= QmMarkupGraphicsKindStreams::kLegacyKindVersion) writer.WriteInteger(legacyKind);
  return 1;
}

int ReadGraphics(QmMarkupGraphics& m, QmDeserialization& reader) {
  bool present = false;
  if (!reader.ReadBoolean(&present)) return Fail(reader, __LINE__);
  if (present) {
    QmCstPtr<QmStep> entity;
    // Read into a local first, so a failed read leaves the entity of m as it was.
    if (!reader.ReadNewEntity(entity)) return Fail(reader, __LINE__);
    m.m_pGraphicsEntity = entity;
  }
  if (reader.GetVersion() >= kPRCVersion) {
    int32_t type = 0, subtype = 0;
    if (!reader.ReadInteger(&type) || !reader.ReadInteger(&subtype)) return Fail(reader, __LINE__);
    m.m_uiPRCType = static_cast<uint32_t>(type);
    m.m_uiPRCSubType = static_cast<uint32_t>(subtype);
    return 1;
  }
  bool dimension = false;
  int32_t dimensionKind = 0;
  if (!reader.ReadBit(&dimension) || !reader.ReadInteger(&dimensionKind)) return Fail(reader, __LINE__);
  // The bit supplies the kind only below 5343. From there on the stored legacy kind replaces it,
  // so a set bit followed by kind 3 gives type 5, not a dimension.
  int32_t legacyKind = dimension ? 2 : 0;
  if (reader.GetVersion() >= QmMarkupGraphicsKindStreams::kLegacyKindVersion && !reader.ReadInteger(&legacyKind))
    return Fail(reader, __LINE__);
  QmMarkupGraphicsKindStreams::TypeOfLegacyKind(legacyKind, dimensionKind, m.m_uiPRCType, m.m_uiPRCSubType);
  return 1;
}

// The count test comes after the graphics content is written, so a mismatch leaves that part in
// the stream. One count serves both lists, and the loop indexes the points by the text index,
// which is only valid when the sizes agree.
uint32_t WriteGraphicsWithTexts(QmMarkupGraphicsWithTexts& m, QmSerialization& writer) {
  if (!WriteGraphics(m, writer)) return 0;
  // One point per text: a model that breaks this has no stream form.
  if (m.m_aTexts.size() != m.m_aTextPoints.size()) return FailWrite(writer, __LINE__);
  writer.WriteUnsignedInteger(static_cast<uint32_t>(m.m_aTexts.size()));
  for (std::size_t i = 0; i < m.m_aTexts.size(); ++i) {
    if (!qmmarkup::WriteFontText(m.m_aTexts[i], QmMarkupGraphicsKindStreams::kFontTextVersion, writer)) return 0;
    m.m_aTextPoints[i].Serialize(writer);
  }
  return 1;
}

int ReadGraphicsWithTexts(QmMarkupGraphicsWithTexts& m, QmDeserialization& reader) {
  if (!ReadGraphics(m, reader)) return 0;
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  // Appended as read: a lying count reserves nothing.
  m.m_aTexts.clear();
  // Both lists are emptied together, so that text i and point i belong to the same pair.
  m.m_aTextPoints.clear();
  for (uint32_t i = 0; i < count; ++i) {
    QmStringWithFont text;
    QmgVector2d point;
    if (!qmmarkup::ReadFontText(text, QmMarkupGraphicsKindStreams::kFontTextVersion, reader)) return 0;
    if (!point.Deserialize(reader)) return Fail(reader, __LINE__);
    // Added only after both parts are read: a failure midway leaves complete pairs and lists of
    // equal length.
    m.m_aTexts.push_back(text);
    m.m_aTextPoints.push_back(point);
  }
  return 1;
}

}  // namespace

// Three tests cover four kinds, since a graphics-with-texts markup is also a QmMarkupGraphics.
bool QmMarkupGraphicsKindStreams::Handles(const QmMarkup& markup) {
  return dynamic_cast<const QmMarkupBalloon*>(&markup) != nullptr ||
         dynamic_cast<const QmMarkupTable*>(&markup) != nullptr ||
         dynamic_cast<const QmMarkupGraphics*>(&markup) != nullptr;
}

uint32_t QmMarkupGraphicsKindStreams::WriteKind(QmMarkup& markup, QmSerialization& writer) {
  if (auto* b = dynamic_cast<QmMarkupBalloon*>(&markup)) return WriteBalloon(*b, writer);
  if (auto* t = dynamic_cast<QmMarkupTable*>(&markup))
    return t->m_sTitle.Serialize(writer) ? 1 : FailWrite(writer, __LINE__);
  // Must come before the plain graphics test, which this kind passes too; in the other order its
  // texts and points would be left out without an error.
  if (auto* w = dynamic_cast<QmMarkupGraphicsWithTexts*>(&markup)) return WriteGraphicsWithTexts(*w, writer);
  if (auto* g = dynamic_cast<QmMarkupGraphics*>(&markup)) return WriteGraphics(*g, writer);
  return FailWrite(writer, __LINE__);
}

// Tests the kinds in the order WriteKind does. A markup of none of them sets the stream error and
// answers 0.
int QmMarkupGraphicsKindStreams::ReadKind(QmMarkup& markup, QmDeserialization& reader) {
  if (auto* b = dynamic_cast<QmMarkupBalloon*>(&markup)) return ReadBalloon(*b, reader);
  if (auto* t = dynamic_cast<QmMarkupTable*>(&markup))
    return t->m_sTitle.Deserialize(reader) ? 1 : Fail(reader, __LINE__);
  if (auto* w = dynamic_cast<QmMarkupGraphicsWithTexts*>(&markup)) return ReadGraphicsWithTexts(*w, reader);
  if (auto* g = dynamic_cast<QmMarkupGraphics*>(&markup)) return ReadGraphics(*g, reader);
  return Fail(reader, __LINE__);
}

// Runs before WriteKind, on the same writer. Tables need nothing here, and graphics with texts
// take the graphics branch for their entity.
void QmMarkupGraphicsKindStreams::PrepareKind(QmMarkup& markup, QmSerialization& writer, bool shareParts) {
  // The font names of the texts are not entered in the writer's font-name
  // table: that table is not part of the file, so a name written as its
  // index would read back as another font or none. They travel inline.
  if (auto* b = dynamic_cast<QmMarkupBalloon*>(&markup)) {
    // Without shareParts the balloon adds nothing to the writer's tables.
    if (shareParts) QmMarkupPartStreams::PrepareTextProperties(b->m_pTextProperties.Get(), writer);
  } else if (auto* g = dynamic_cast<QmMarkupGraphics*>(&markup)) {
    if (g->m_pGraphicsEntity.Get() != nullptr) QmNativeEntityFactory::Prepare(*g->m_pGraphicsEntity, writer);
  }
}

// Types without a legacy kind give 0, the same as type 0, so the result alone does not show that a
// pair was lost; WriteGraphics finds out by converting back.
void QmMarkupGraphicsKindStreams::LegacyKindOf(uint32_t type, uint32_t subtype, int32_t& legacyKind,
                                               int32_t& dimensionKind) {
  dimensionKind = 0;
  switch (type) {
    case 1: legacyKind = 1; break;
    case 2:
      legacyKind = 2;
      // The bound keeps the index inside the 20 entries; a larger subtype leaves dimension kind 0,
      // as subtype 1 does.
      if (subtype < 20) dimensionKind = kDimensionKindOfSubtype[subtype];
      break;
    case 5: legacyKind = 3; break;
    case 7: legacyKind = 6; break;
    case 8: legacyKind = 8; break;
    case 10: legacyKind = 5; break;
    case 11: legacyKind = 4; break;
    case 12: legacyKind = 9; break;
    case 13: legacyKind = 7; break;
    // Only subtype 4 of type 15 has a kind. The other types ignore their subtype here, so type 5
    // with subtype 3 also gives kind 3 and comes back with subtype 0.
    case 15: legacyKind = subtype == 4 ? 11 : 0; break;
    default: legacyKind = 0; break;
  }
}

void QmMarkupGraphicsKindStreams::TypeOfLegacyKind(int32_t legacyKind, int32_t dimensionKind, uint32_t& type,
                                                   uint32_t& subtype) {
  struct Pair {
    uint32_t type, subtype;
  };
  // Indexed by legacy kind and the inverse of the switch in LegacyKindOf for the kinds it
  // produces: type 7 gives kind 6, and entry 6 holds type 7. A new kind needs a change in both
  // places and in the bound below.
  static constexpr Pair kByKind[12] = {{0, 0}, {1, 0},  {2, 0}, {5, 0},  {11, 0}, {10, 0},
                                       {7, 0}, {13, 0}, {8, 0}, {12, 0}, {9, 1},  {15, 4}};
  // The kind can come straight from a stream, so a negative or too large one becomes type 0,
  // subtype 0 instead of an index outside the table.
  const Pair p = legacyKind >= 0 && legacyKind < 12 ? kByKind[legacyKind] : Pair{0, 0};
  type = p.type;
  subtype = p.subtype;
  if (type != kDimensionType) return;
  // Dimension kind 0 stands for subtype 1. Any other starts at 0 and keeps it when the search
  // finds no match, so dimension kind 40 gives subtype 0.
  subtype = dimensionKind == 0 ? 1 : 0;
  // Subtypes 2 to 19 hold the kinds 1 to 18 once each, so at most one matches and the loop needs
  // no early exit: dimension kind 5 gives subtype 7.
  for (uint32_t s = 2; s < 20; ++s)
    if (kDimensionKindOfSubtype[s] == dimensionKind && dimensionKind != 0) subtype = s;
}
