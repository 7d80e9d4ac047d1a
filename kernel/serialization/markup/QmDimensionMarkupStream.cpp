/*
 * Writes and reads the content specific to dimension, datum, roughness and GDT markups. The public
 * methods find the class by dynamic_cast and hand over to functions for that class, with GDT
 * markups going to QmGdtStreams. Each writer here has a reader that mirrors its field order and
 * version tests, so the two have to be changed together. Text properties and lines go through
 * shared-part streams, and Prepare is the pass before writing that visits those parts. Functions
 * return 1 for success and 0 for failure, which callers pass up at once.
 */
#include "serialization/markup/QmDimensionMarkupStream.h"

#include <new>

#include "base/QmStringWithFont.h"
#include "markup/QmLeaderSymbol.h"
#include "markup/QmMarkupDatum.h"
#include "markup/QmMarkupDimension.h"
#include "markup/QmMarkupGdt.h"
#include "markup/QmMarkupLeader.h"
#include "markup/QmMarkupRoughness.h"
#include "markup/QmRoughnessValues.h"
#include "serialization/markup/QmDimensionPartStreams.h"
#include "serialization/markup/QmGdtStreams.h"
#include "serialization/markup/QmMarkupPartStreams.h"
#include "serialization/markup/QmMarkupRecordSupport.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmStreamFailure.h"
#include "serialization/stream/QmStreamWriteFailure.h"

namespace {

using namespace qmmarkup;

using S = QmDimensionMarkupStream;
using Parts = QmDimensionPartStreams;

constexpr uint32_t kDatumLeaderSymbolKind = 25;
constexpr uint32_t kOldLeaderDataKind = 10202;
// The mode sits in m_usBehaviour from bit 5 upwards, so mode 2 is held as 2 << 5 = 0x40. Mask and
// shift belong together: changing one alone would make the mode overlap other behaviour bits.
constexpr uint16_t kModeMask = S::kModeBehaviourBits;
constexpr int kModeShift = 5;



void WriteVector(const QmgVector3d& v, QmSerialization& writer) {
  writer.WriteDouble(v.m_dX);
  writer.WriteDouble(v.m_dY);
  writer.WriteDouble(v.m_dZ);
}
// Returns false without setting a stream error, which is left to the caller's Fail. Components
// read before the failure keep their new values.
bool ReadVector(QmgVector3d& v, QmDeserialization& reader) {
  return reader.ReadDouble(&v.m_dX) && reader.ReadDouble(&v.m_dY) && reader.ReadDouble(&v.m_dZ);
}

// ---- dimension ------------------------------------------------------------------------------

void WriteTriple(uint32_t value, const uint16_t (&pair)[2], QmSerialization& writer) {
  writer.WriteUnsignedInteger(value);
  writer.WriteUnsignedInteger(pair[0]);
  writer.WriteUnsignedInteger(pair[1]);
}
bool ReadTriple(uint32_t& value, uint16_t (&pair)[2], QmDeserialization& reader) {
  return reader.ReadUnsignedInteger(&value) && ReadU16(reader, pair[0]) && ReadU16(reader, pair[1]);
}

// A boolean goes first in every case, so the reader knows whether a value follows. A missing value
// is a success, not an error.
uint32_t WriteOptionalValue(const QmDimValue* value, QmSerialization& writer) {
  writer.WriteBoolean(value != nullptr);
  return value == nullptr ? 1 : Parts::WriteValue(*value, writer);
}
int ReadOptionalValue(QmExclusivePtr<QmDimValue>& member, QmDeserialization& reader) {
  bool present = false;
  if (!reader.ReadBoolean(&present)) return Fail(reader, __LINE__);
  if (!present) {
    // An absent value also clears one that the dimension already held, so the result depends on
    // the stream alone.
    member.Reset();
    return 1;
  }
  QmDimValue* value = QmTryNew<QmDimValue>();
  if (value == nullptr) return NoMemory(reader, __LINE__);
  // The member takes ownership before the content is read, so a failure in ReadValue leaks
  // nothing; the partly read value then stays in the dimension.
  member.Adopt(value);
  return Parts::ReadValue(*value, reader);
}

uint32_t WriteDimension(QmMarkupDimension& m, QmSerialization& writer) {
  const uint32_t v = writer.GetVersion();
  // Both refusals come before the first write, so a dimension that the version cannot carry leaves
  // none of its content in the stream.
  if (v < S::kDimensionVersion) return FailWrite(writer, __LINE__);
  uint32_t mode = (m.m_usBehaviour & kModeMask) >> kModeShift;
  // Below 6185 the record has no code for mode 3 (it would read back as 0).
  if (v < S::kModeVersion && mode == 3) return FailWrite(writer, __LINE__);
  // A part writer that fails ends the record here with a plain 0; the fields below are not
  // written.
  if (!QmMarkupPartStreams::WriteSharedTextProperties(m.m_pTextProperties.Get(), writer) ||
      !Parts::WriteSharedExtensionLine(m.m_pExtensionLine.Get(), writer) ||
      !Parts::WriteSharedDimLine(m.m_pLine.Get(), writer))
    return 0;
  writer.WriteUnsignedInteger(m.m_uiDimensionType);
  writer.WriteDouble(m.m_dDimensionReal);
  writer.WriteUnsignedInteger(m.m_uiCodeA);
  writer.WriteQmString(m.m_sPrefix);
  writer.WriteQmString(m.m_sSuffix);
  writer.WriteUnsignedInteger(m.m_uiCodeD);
  writer.WriteUnsignedInteger(m.m_uiVectorCode);
  // Below this version the first component is dropped, and ReadDimension gives 0.0 for it.
  if (v >= S::kVectorVersion) writer.WriteDouble(m.m_adVector[0]);
  writer.WriteDouble(m.m_adVector[1]);
  // The second triple precedes the first in the stream. Both have the same layout, so swapping
  // them on one side only would exchange their values without any read error.
  WriteTriple(m.m_uiSecondTripleValue, m.m_ausSecondTriple, writer);
  WriteTriple(m.m_uiFirstTripleValue, m.m_ausFirstTriple, writer);
  writer.WriteUnsignedInteger(m.m_usWord);
  // Older streams use other codes: 1 becomes 3, 2 becomes 4, and 0 stays 0. ReadDimension reverses
  // this, so mode 2 is written as 4 and comes back as 2. Mode 3 was refused above.
  if (v < S::kModeVersion) mode = mode == 1 ? 3 : mode == 2 ? 4 : 0;
  writer.WriteUnsignedInteger(mode);
  writer.WriteUnsignedInteger(m.m_uiCodeC);
  if (!WriteOptionalValue(m.m_pMainValue.Get(), writer) || !WriteOptionalValue(m.m_pDualValue.Get(), writer)) return 0;
  if (v >= S::kCodeBVersion) {
    writer.WriteUnsignedInteger(m.m_uiCodeB);
    writer.WriteUnsignedInteger(m.m_uiValueKind);
  }
  return 1;
}

int ReadDimension(QmMarkupDimension& m, QmDeserialization& reader) {
  const uint32_t v = reader.GetVersion();
  if (v < S::kDimensionVersion) return Fail(reader, __LINE__);
  if (!QmMarkupPartStreams::ReadSharedTextProperties(reader, m.m_pTextProperties) ||
      !Parts::ReadSharedExtensionLine(reader, m.m_pExtensionLine) || !Parts::ReadSharedDimLine(reader, m.m_pLine))
    return 0;
  if (!reader.ReadUnsignedInteger(&m.m_uiDimensionType) || !reader.ReadDouble(&m.m_dDimensionReal) ||
      !reader.ReadUnsignedInteger(&m.m_uiCodeA) || !reader.ReadWideString(m.m_sPrefix) ||
      !reader.ReadWideString(m.m_sSuffix) || !reader.ReadUnsignedInteger(&m.m_uiCodeD) ||
      !reader.ReadUnsignedInteger(&m.m_uiVectorCode))
    return Fail(reader, __LINE__);
  // Set first, so that a stream without this component gives 0.0 and not whatever the object held
  // before.
  m.m_adVector[0] = 0.0;
  if (v >= S::kVectorVersion && !reader.ReadDouble(&m.m_adVector[0])) return Fail(reader, __LINE__);
  uint32_t mode = 0;
  if (!reader.ReadDouble(&m.m_adVector[1]) || !ReadTriple(m.m_uiSecondTripleValue, m.m_ausSecondTriple, reader) ||
      !ReadTriple(m.m_uiFirstTripleValue, m.m_ausFirstTriple, reader) || !ReadU16(reader, m.m_usWord) ||
      !reader.ReadUnsignedInteger(&mode) || !reader.ReadUnsignedInteger(&m.m_uiCodeC))
    return Fail(reader, __LINE__);
  // Codes other than 3 and 4 become mode 0 in these older streams.
  if (v < S::kModeVersion) mode = mode == 3 ? 1 : mode == 4 ? 2 : 0;
  // Only the mode bits are replaced; the rest of the behaviour word keeps its value. The & 3 holds
  // the code to two bits, so a stored 5 gives mode 1 and cannot spill into the bits above.
  m.m_usBehaviour = static_cast<uint16_t>((m.m_usBehaviour & ~kModeMask) | ((mode & 3u) << kModeShift));
  if (!ReadOptionalValue(m.m_pMainValue, reader) || !ReadOptionalValue(m.m_pDualValue, reader)) return 0;
  // For older streams both fields keep the values the object already had.
  if (v >= S::kCodeBVersion &&
      (!reader.ReadUnsignedInteger(&m.m_uiCodeB) || !reader.ReadUnsignedInteger(&m.m_uiValueKind)))
    return Fail(reader, __LINE__);
  return 1;
}

// Text properties are prepared only when parts are shared. The lines and values are visited in
// either case and receive the flag, so their own streams decide what to do with it.
void PrepareDimension(QmMarkupDimension& m, QmSerialization& writer, bool shareParts) {
  if (shareParts) QmMarkupPartStreams::PrepareTextProperties(m.m_pTextProperties.Get(), writer);
  Parts::PrepareExtensionLine(m.m_pExtensionLine.Get(), writer, shareParts);
  Parts::PrepareDimLine(m.m_pLine.Get(), writer, shareParts);
  Parts::PrepareValue(m.m_pMainValue.Get(), writer, shareParts);
  Parts::PrepareValue(m.m_pDualValue.Get(), writer, shareParts);
}

// ---- datum ----------------------------------------------------------------------------------

uint32_t WriteDatum(QmMarkupDatum& m, QmSerialization& writer) {
  const uint32_t v = writer.GetVersion();
  const uint32_t k = writer.GetKernelVersion();
  writer.WriteQmString(m.m_sFirstText);
  writer.WriteQmString(m.m_sSecondText);
  writer.WriteBit(m.m_ucDatumFlag != 0);
  if (k >= S::kDatumModeKernelVersion)
    writer.WriteInteger(m.m_iDatumMode);
  else
    writer.WriteBit(m.m_iDatumMode == 1);
  writer.WriteBit(m.m_ucSecondFlag != 0);
  if (v < QmGdtStreams::kTextPropertiesVersion) return 1;
  if (!QmMarkupPartStreams::WriteSharedTextProperties(m.m_pTextProperties.Get(), writer)) return 0;
  // The strings at the end are reached only past this return, so they need both a stream version
  // with the reals and a recent enough kernel version.
  if (v < S::kDatumRealsVersion) return 1;
  writer.WriteInteger(m.m_iDatumCode);
  writer.WriteDouble(m.m_dFirstReal);
  // The third real comes before the second, which is present only from a later version. The reader
  // depends on this order.
  writer.WriteDouble(m.m_dThirdReal);
  if (v >= S::kDatumSecondRealVersion) writer.WriteDouble(m.m_dSecondReal);
  if (k >= S::kDatumStringsKernelVersion)
    for (const QmString& s : m.m_asStrings) writer.WriteQmString(s);
  return 1;
}

// Leaders of older datums draw the datum's triangle: each gets a symbol of
// that kind, its own copy (a symbol may be shared with other markups).
int UpdateDatumLeaders(QmMarkupDatum& m, QmDeserialization& reader) {
  // The leaders must already be in the markup when this runs, since one added later would not be
  // converted. Null entries are skipped.
  for (uint32_t i = 0; i < m.m_aLeaders.GetCount(); ++i) {
    QmMarkupLeader* leader = m.m_aLeaders.GetAt(i);
    if (leader == nullptr) continue;
    QmLeaderSymbol* symbol = nullptr;
    try {
      if (leader->m_pSymbol.Get() != nullptr) {
        // The copy keeps the size and angle of the old symbol; only the kind is changed below. A
        // leader without a symbol gets size 0 and angle 30 instead.
        symbol = new QmLeaderSymbol(*leader->m_pSymbol.Get());
      } else {
        symbol = new QmLeaderSymbol;
        symbol->m_dSize = 0.0;
        symbol->m_dAngle = 30.0;
      }
    } catch (const std::bad_alloc&) {
      return NoMemory(reader, __LINE__);
    }
    symbol->m_iKind = static_cast<int32_t>(kDatumLeaderSymbolKind);
    leader->m_pSymbol = symbol;
  }
  return 1;
}

int ReadDatum(QmMarkupDatum& m, QmDeserialization& reader) {
  const uint32_t v = reader.GetVersion();
  const uint32_t k = reader.GetKernelVersion();
  if (!reader.ReadWideString(m.m_sFirstText) || !reader.ReadWideString(m.m_sSecondText) ||
      !ReadFlag(reader, m.m_ucDatumFlag))
    return Fail(reader, __LINE__);
  if (k >= S::kDatumModeKernelVersion) {
    if (!reader.ReadInteger(&m.m_iDatumMode)) return Fail(reader, __LINE__);
  } else {
    uint8_t bit = 0;
    if (!ReadFlag(reader, bit)) return Fail(reader, __LINE__);
    // The single bit becomes mode 0 or 1, matching what WriteDatum stores for older kernels.
    m.m_iDatumMode = bit;
  }
  if (!ReadFlag(reader, m.m_ucSecondFlag)) return Fail(reader, __LINE__);
  // This needs the datum flag read above, and it has to stand before the version returns below,
  // because the oldest streams end there and would otherwise leave their leaders unconverted.
  if (m.m_ucDatumFlag == 0 && v < S::kDatumLeaderSymbolVersion && !UpdateDatumLeaders(m, reader)) return 0;
  // The leader data of that kind that older streams leave is not kept.
  if (v < S::kDatumSecondRealVersion)
    for (uint32_t i = 0; i < m.m_aLeaders.GetCount(); ++i)
      if (QmMarkupLeader* leader = m.m_aLeaders.GetAt(i)) leader->RemoveAdditionalData(kOldLeaderDataKind);
  if (v < QmGdtStreams::kTextPropertiesVersion) return 1;
  if (!QmMarkupPartStreams::ReadSharedTextProperties(reader, m.m_pTextProperties)) return 0;
  if (v < S::kDatumRealsVersion) return 1;
  if (!reader.ReadInteger(&m.m_iDatumCode) || !reader.ReadDouble(&m.m_dFirstReal) || !reader.ReadDouble(&m.m_dThirdReal))
    return Fail(reader, __LINE__);
  if (v >= S::kDatumSecondRealVersion && !reader.ReadDouble(&m.m_dSecondReal)) return Fail(reader, __LINE__);
  if (k >= S::kDatumStringsKernelVersion)
    for (QmString& s : m.m_asStrings)
      if (!reader.ReadWideString(s)) return Fail(reader, __LINE__);
  return 1;
}

// ---- roughness ------------------------------------------------------------------------------

uint32_t WriteRoughness(QmMarkupRoughness& m, QmSerialization& writer) {
  const uint32_t v = writer.GetVersion();
  for (int i = 0; i < 3; ++i) writer.WriteUnsignedInteger(m.m_auiCodes[i]);
  // The texts are split over three places in the record: 0 to 5 here, 6 after the vector or code,
  // and 7 to 9 near the end. Each group has its own version from which the font goes along.
  for (int i = 0; i < 6; ++i) qmmarkup::WriteFontText(m.m_asTexts[i], S::kRoughnessFontVersion, writer);
  if (v < QmGdtStreams::kTextPropertiesVersion) return 1;
  if (!QmMarkupPartStreams::WriteSharedTextProperties(m.m_pTextProperties.Get(), writer)) return 0;
  if (v < S::kRoughnessVectorVersion) return 1;
  // Streams between these two versions have their own layout: code, text without font, then
  // vector. Later ones put the vector first, and the reader has to branch on the same version to
  // keep in step.
  if (v < S::kRoughnessValuesVersion) {
    writer.WriteUnsignedInteger(m.m_auiCodes[3]);
    writer.WriteQmString(m.m_asTexts[6]);
    WriteVector(m.m_oVector, writer);
    return 1;
  }
  WriteVector(m.m_oVector, writer);
  writer.WriteUnsignedInteger(m.m_auiCodes[3]);
  qmmarkup::WriteFontText(m.m_asTexts[6], S::kRoughnessSeventhFontVersion, writer);
  writer.WriteBit(m.m_ucRoughnessFlag != 0);
  const QmRoughnessValues* values = m.m_pValues.Get();
  // The flag is written even without values, since the reader expects it before deciding whether
  // to read the block.
  writer.WriteBoolean(values != nullptr);
  if (values != nullptr) {
    writer.WriteInteger(values->m_iLayIndex);
    writer.WriteDouble(values->m_dScale);
    for (double d : values->m_adValues) writer.WriteDouble(d);
  }
  if (v >= S::kRoughnessFontVersion)
    for (int i = 7; i < 10; ++i) qmmarkup::WriteFontText(m.m_asTexts[i], S::kRoughnessLastFontVersion, writer);
  if (v >= S::kRoughnessTrailingVersion) writer.WriteBit(m.m_ucTrailingFlag != 0);
  return 1;
}

int ReadRoughness(QmMarkupRoughness& m, QmDeserialization& reader) {
  const uint32_t v = reader.GetVersion();
  for (int i = 0; i < 3; ++i)
    if (!reader.ReadUnsignedInteger(&m.m_auiCodes[i])) return Fail(reader, __LINE__);
  for (int i = 0; i < 6; ++i)
    if (!qmmarkup::ReadFontText(m.m_asTexts[i], S::kRoughnessFontVersion, reader)) return 0;
  if (v < QmGdtStreams::kTextPropertiesVersion) return 1;
  if (!QmMarkupPartStreams::ReadSharedTextProperties(reader, m.m_pTextProperties)) return 0;
  if (v < S::kRoughnessVectorVersion) return 1;
  if (v < S::kRoughnessValuesVersion) {
    if (!reader.ReadUnsignedInteger(&m.m_auiCodes[3])) return Fail(reader, __LINE__);
    // The threshold is the largest 32-bit value, above any real stream version, so the text is
    // read in the form without a font, as WriteRoughness wrote it with WriteQmString.
    if (!qmmarkup::ReadFontText(m.m_asTexts[6], 0xFFFFFFFFu, reader)) return 0;
    return ReadVector(m.m_oVector, reader) ? 1 : Fail(reader, __LINE__);
  }
  if (!ReadVector(m.m_oVector, reader) || !reader.ReadUnsignedInteger(&m.m_auiCodes[3])) return Fail(reader, __LINE__);
  if (!qmmarkup::ReadFontText(m.m_asTexts[6], S::kRoughnessSeventhFontVersion, reader)) return 0;
  bool present = false;
  if (!ReadFlag(reader, m.m_ucRoughnessFlag) || !reader.ReadBoolean(&present)) return Fail(reader, __LINE__);
  if (present) {
    // The block is filled in a local pointer and given to the markup only when complete. If a read
    // fails halfway, the local pointer releases it and m_pValues stays as it was.
    QmCstPtr<QmRoughnessValues> values(QmTryNew<QmRoughnessValues>());
    if (values.Get() == nullptr) return NoMemory(reader, __LINE__);
    if (!reader.ReadInteger(&values->m_iLayIndex) || !reader.ReadDouble(&values->m_dScale)) return Fail(reader, __LINE__);
    for (double& d : values->m_adValues)
      if (!reader.ReadDouble(&d)) return Fail(reader, __LINE__);
    m.m_pValues = values;
  }
  if (v >= S::kRoughnessFontVersion)
    for (int i = 7; i < 10; ++i)
      if (!qmmarkup::ReadFontText(m.m_asTexts[i], S::kRoughnessLastFontVersion, reader)) return 0;
  if (v >= S::kRoughnessTrailingVersion && !ReadFlag(reader, m.m_ucTrailingFlag)) return Fail(reader, __LINE__);
  return 1;
}

}  // namespace

// The classes listed here must match the branches of WriteContent and ReadContent. A class
// accepted here but without a branch there would end in their final failure.
bool QmDimensionMarkupStream::Handles(const QmMarkup& m) {
  return dynamic_cast<const QmMarkupDimension*>(&m) != nullptr || dynamic_cast<const QmMarkupDatum*>(&m) != nullptr ||
         dynamic_cast<const QmMarkupRoughness*>(&m) != nullptr || dynamic_cast<const QmMarkupGdt*>(&m) != nullptr;
}

uint32_t QmDimensionMarkupStream::WriteContent(QmMarkup& m, QmSerialization& writer) {
  if (auto* d = dynamic_cast<QmMarkupDimension*>(&m)) return WriteDimension(*d, writer);
  if (auto* d = dynamic_cast<QmMarkupDatum*>(&m)) return WriteDatum(*d, writer);
  if (auto* r = dynamic_cast<QmMarkupRoughness*>(&m)) return WriteRoughness(*r, writer);
  if (auto* g = dynamic_cast<QmMarkupGdt*>(&m)) return QmGdtStreams::WriteContent(*g, writer);
  // A markup of no handled class is refused, not skipped, since returning success would leave a
  // record without its content.
  return FailWrite(writer, __LINE__);
}

int QmDimensionMarkupStream::ReadContent(QmMarkup& m, QmDeserialization& reader) {
  if (auto* d = dynamic_cast<QmMarkupDimension*>(&m)) return ReadDimension(*d, reader);
  if (auto* d = dynamic_cast<QmMarkupDatum*>(&m)) return ReadDatum(*d, reader);
  if (auto* r = dynamic_cast<QmMarkupRoughness*>(&m)) return ReadRoughness(*r, reader);
  if (auto* g = dynamic_cast<QmMarkupGdt*>(&m)) return QmGdtStreams::ReadContent(*g, reader);
  return Fail(reader, __LINE__);
}

// GDT markups and dimensions are visited even without sharing, because they pass the flag on to
// nested parts. For datums and roughness marks the text properties are the only part to prepare,
// so nothing remains to be done when shareParts is false.
void QmDimensionMarkupStream::Prepare(QmMarkup& m, QmSerialization& writer, bool shareParts) {
  if (auto* g = dynamic_cast<QmMarkupGdt*>(&m)) return QmGdtStreams::Prepare(*g, writer, shareParts);
  if (auto* d = dynamic_cast<QmMarkupDimension*>(&m)) return PrepareDimension(*d, writer, shareParts);
  if (!shareParts) return;
  if (auto* d = dynamic_cast<QmMarkupDatum*>(&m))
    return QmMarkupPartStreams::PrepareTextProperties(d->m_pTextProperties.Get(), writer);
  if (auto* r = dynamic_cast<QmMarkupRoughness*>(&m))
    QmMarkupPartStreams::PrepareTextProperties(r->m_pTextProperties.Get(), writer);
}
