/*
 * Writes and reads the record of one product information and its load state, in the layout that
 * the stream's version and kernel version call for. Below kOwnFormVersion both directions go
 * through QmOldProductInformation. From there on the record is a generic bit, a format index when
 * that bit is clear, the base fields and, for generic information, a part with its values. The two
 * directions test the same version limits in the same order, so a field changed on one side has to
 * change on the other.
 */
#include "serialization/QmNativeProductInformation.h"

#include <memory>
#include <new>

#include "product/QmOldProductInformation.h"
#include "product/QmProductInformation.h"
#include "product/QmProductInformationGeneric.h"
#include "product/QmProductLoadState.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgStream.h"
#include "serialization/QmDeserialization.h"
#include "serialization/QmSerialization.h"
#include "serialization/QmStreamFailure.h"
#include "serialization/QmStreamWriteFailure.h"

namespace {

constexpr const char16_t* kSource = u"serialization/serialize2";
// The limits belong to two scales: those with Kernel in the name are compared with
// GetKernelVersion, the others with GetVersion.
constexpr uint32_t kFileFieldsKernelVersion = 7085;
constexpr uint32_t kFlagsFirstVersion = 5326;
constexpr uint32_t kFlagsLastVersion = 7042;
constexpr uint32_t kThirdWordVersion = 6055;
constexpr uint32_t kUniqueStringsKernelVersion = 14293;
constexpr uint32_t kUniqueListKernelVersion = 15013;
constexpr uint32_t kEntriesKernelVersion = 15028;
constexpr uint32_t kSecondNameKernelVersion = 15036;
constexpr uint32_t kFactorsKernelVersion = 15082;
constexpr uint32_t kGroupsFirstKernelVersion = 15055;
constexpr uint32_t kGroupsLastKernelVersion = 15159;
constexpr uint32_t kSpareWordVersion = 4168;
constexpr uint32_t kOwnerFlagVersion = 4253;
constexpr uint32_t kOwnerFlagKernelVersion = 7092;
constexpr uint32_t kOwnerFlagBit = 2;

int Fail(QmDeserialization& reader, int line, uint32_t code = kQmgStreamCorrupt) {
  return QmStreamFailure(reader, kSource, line, code);
}

uint32_t FailWrite(QmSerialization& writer, int line) { return QmStreamWriteFailure(writer, kSource, line); }

void WriteStrings(const std::vector<QmString>& strings, QmSerialization& writer) {
  writer.WriteUnsignedInteger(static_cast<uint32_t>(strings.size()));
  for (const QmString& text : strings) writer.WriteQmString(text);
}

// One string at a time: a count past the stream ends at its end.
int ReadStrings(QmDeserialization& reader, std::vector<QmString>& out) {
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  // The old strings go once the count has been read, so a missing count leaves the list as it was.
  out.clear();
  for (uint32_t i = 0; i < count; ++i) {
    QmString text;
    if (!reader.ReadWideString(text)) return Fail(reader, __LINE__);
    out.push_back(text);
  }
  return 1;
}

// The generic bit and the format index at the start are taken back by Read itself, so ReadBase
// begins at the load level.
uint32_t WriteBase(const QmProductInformation& info, const QmProductLoadState& state, QmSerialization& writer) {
  const uint32_t version = writer.GetVersion();
  const uint32_t kernel = writer.GetKernelVersion();
  const bool generic = info.IsGeneric();
  writer.WriteBit(generic);
  if (!generic) writer.WriteInteger(info.GetFormatIndex());
  writer.WriteInteger(state.m_iLoadLevel);
  if (kernel < kFileFieldsKernelVersion) {
    WriteStrings(info.m_aStrings, writer);
    writer.WriteQmString(info.m_oFilePath);
    writer.WriteUnsignedInteger(info.m_uFileTime);
    writer.WriteUnsignedInteger(info.m_uFileSize);
  }
  writer.WriteQmString(info.m_sThirdName);
  // Both limits are included. Version 7042 carries this value and, being past 6055, the second
  // level after it; version 7043 carries the second level alone.
  if (version >= kFlagsFirstVersion && version <= kFlagsLastVersion) writer.WriteUnsignedInteger(info.m_uLegacyValue);
  if (version >= kThirdWordVersion) writer.WriteInteger(state.m_iSecondLevel);
  if (kernel >= kUniqueStringsKernelVersion) {
    if (kernel < kUniqueListKernelVersion) {
      // Kernel versions 14293 to 15012 have room for two strings here. The first unique string
      // takes one place, an empty string fills the other, and further strings are not carried.
      writer.WriteQmString(info.m_aUniqueStrings.empty() ? QmString(u"") : info.m_aUniqueStrings[0]);
      writer.WriteQmString(QmString(u""));
    } else {
      WriteStrings(info.m_aUniqueStrings, writer);
    }
  }
  if (kernel >= kEntriesKernelVersion) {
    // The per-occurrence entries of one format are not carried.
    if (!info.m_aEntries.empty()) return FailWrite(writer, __LINE__);
    writer.WriteInteger(0);
    if (kernel >= kSecondNameKernelVersion) writer.WriteQmString(info.m_sName);
    if (kernel >= kFactorsKernelVersion) {
      writer.WriteDouble(info.m_dFactorB);
      writer.WriteDouble(info.m_dFactorA);
    }
  }
  // An empty group list, present from 15055 to 15159 inclusive; ReadBase expects its count in the
  // same range.
  if (kernel >= kGroupsFirstKernelVersion && kernel <= kGroupsLastKernelVersion) writer.WriteInteger(0);
  return 1;
}

int ReadBase(QmProductInformation& info, QmProductLoadState& state, QmDeserialization& reader) {
  const uint32_t version = reader.GetVersion();
  const uint32_t kernel = reader.GetKernelVersion();
  // Values go straight into info and state. After a failure Read discards the information, but
  // state keeps what was read up to then.
  if (!reader.ReadInteger(&state.m_iLoadLevel)) return Fail(reader, __LINE__);
  if (kernel < kFileFieldsKernelVersion) {
    if (!ReadStrings(reader, info.m_aStrings)) return 0;
    if (!reader.ReadWideString(info.m_oFilePath)) return Fail(reader, __LINE__);
    if (!reader.ReadUnsignedInteger(&info.m_uFileTime) || !reader.ReadUnsignedInteger(&info.m_uFileSize))
      return Fail(reader, __LINE__);
  }
  if (!reader.ReadWideString(info.m_sThirdName)) return Fail(reader, __LINE__);
  if (version >= kFlagsFirstVersion && version <= kFlagsLastVersion &&
      !reader.ReadUnsignedInteger(&info.m_uLegacyValue))
    return Fail(reader, __LINE__);
  if (version >= kThirdWordVersion && !reader.ReadInteger(&state.m_iSecondLevel)) return Fail(reader, __LINE__);
  if (kernel >= kUniqueStringsKernelVersion) {
    if (kernel < kUniqueListKernelVersion) {
      QmString first;
      QmString dropped;
      if (!reader.ReadWideString(first) || !reader.ReadWideString(dropped)) return Fail(reader, __LINE__);
      // WriteBase puts an empty string here for an empty list. Adding it would turn no strings
      // into one.
      if (!first.IsNull() && !first.IsEmpty()) info.AddUniqueString(first);
    } else if (!ReadStrings(reader, info.m_aUniqueStrings)) {
      return 0;
    }
  }
  if (kernel >= kEntriesKernelVersion) {
    int32_t entries = 0;
    // The content of entries is not parsed, so a count other than 0 would leave the reader at an
    // unknown place; it fails instead.
    if (!reader.ReadInteger(&entries) || entries != 0) return Fail(reader, __LINE__);
    if (kernel >= kSecondNameKernelVersion && !reader.ReadWideString(info.m_sName)) return Fail(reader, __LINE__);
    if (kernel >= kFactorsKernelVersion &&
        (!reader.ReadDouble(&info.m_dFactorB) || !reader.ReadDouble(&info.m_dFactorA)))
      return Fail(reader, __LINE__);
  }
  if (kernel >= kGroupsFirstKernelVersion && kernel <= kGroupsLastKernelVersion) {
    int32_t groups = 0;
    if (!reader.ReadInteger(&groups)) return Fail(reader, __LINE__);
    // Groups are accepted as long as each is empty: its key is dropped and its count must be 0. A
    // group number of 0 or less skips the loop.
    for (int32_t g = 0; g < groups; ++g) {
      int32_t key = 0;
      int32_t count = 0;
      if (!reader.ReadInteger(&key) || !reader.ReadInteger(&count) || count != 0) return Fail(reader, __LINE__);
    }
  }
  return 1;
}

void WriteGenericPart(const QmProductInformationGeneric& info, const QmProductLoadState& state,
                      QmSerialization& writer) {
  const uint32_t version = writer.GetVersion();
  for (double value : info.m_oValues.m_adValues) writer.WriteDouble(value);
  writer.WriteUnsignedInteger(info.m_oValues.m_usValue);
  // The low 16 bits are carried: 0x12345 goes out as 0x2345. ReadGenericPart applies the same
  // mask.
  writer.WriteUnsignedInteger(info.m_uiDefinedKeys & 0xFFFFu);
  if (version < kSpareWordVersion) writer.WriteUnsignedInteger(0xFFFFFFFFu);
  // The reader takes this bit: it is written so that the record reads back.
  if (version >= kOwnerFlagVersion && writer.GetKernelVersion() < kOwnerFlagKernelVersion)
    writer.WriteBit((state.m_uiFlags & kOwnerFlagBit) != 0);
}

int ReadGenericPart(QmProductInformationGeneric& info, QmProductLoadState& state, QmDeserialization& reader) {
  const uint32_t version = reader.GetVersion();
  const uint32_t kernel = reader.GetKernelVersion();
  for (double& value : info.m_oValues.m_adValues)
    if (!reader.ReadDouble(&value)) return Fail(reader, __LINE__);
  uint32_t value = 0;
  uint32_t keys = 0;
  if (!reader.ReadUnsignedInteger(&value) || !reader.ReadUnsignedInteger(&keys)) return Fail(reader, __LINE__);
  info.m_oValues.m_usValue = static_cast<uint16_t>(value);
  info.m_uiDefinedKeys = keys & 0xFFFFu;
  if (version < kSpareWordVersion) {
    uint32_t spare = 0;
    if (!reader.ReadUnsignedInteger(&spare)) return Fail(reader, __LINE__);
  }
  // The bit has to be consumed for each kernel version below 7092, or the following data would be
  // read one bit off.
  if (version >= kOwnerFlagVersion && kernel < kOwnerFlagKernelVersion) {
    bool bit = false;
    if (!reader.ReadBit(&bit)) return Fail(reader, __LINE__);
    // From 6300 to 7091 the bit is read and dropped. Below 6300 it sets or clears the mask 2 and
    // leaves the other flags: 5 becomes 7 with the bit set, and 7 becomes 5 with it clear.
    if (kernel < 6300) state.m_uiFlags = bit ? (state.m_uiFlags | kOwnerFlagBit) : (state.m_uiFlags & ~kOwnerFlagBit);
  }
  return 1;
}

}  // namespace

uint32_t QmNativeProductInformation::Write(const QmProductInformation* information, const QmProductLoadState& state,
                                           QmSerialization& writer) {
  // Stands in for a null information, so that a complete record is written anyway. It has to
  // outlive the reference below.
  const QmProductInformationGeneric fresh;
  const QmProductInformation& info = information != nullptr ? *information : fresh;
  // The old form takes its content from the information alone; state is not written.
  if (writer.GetVersion() < kOwnFormVersion) {
    QmOldProductInformation legacy;
    info.ApplyTo(legacy);
    legacy.Serialize(writer);
    return 1;
  }
  if (!WriteBase(info, state, writer)) return 0;
  // The type alone does not decide: IsGeneric also gave the bit that WriteBase wrote, and Read
  // looks for this part after a set bit.
  if (const auto* generic = dynamic_cast<const QmProductInformationGeneric*>(&info); generic != nullptr && info.IsGeneric())
    WriteGenericPart(*generic, state, writer);
  return 1;
}

int QmNativeProductInformation::Read(QmDeserialization& reader, QmProductInformation*& out, QmProductLoadState& state) {
  // Stays null on each failure path, as the object is released just before a return of 1. From
  // then on the caller owns it.
  out = nullptr;
  // The object is of the generic class for both values of the bit; a clear bit gives it a format
  // index and no generic part.
  std::unique_ptr<QmProductInformationGeneric> made(new QmProductInformationGeneric);
  if (made == nullptr) return Fail(reader, __LINE__, kQmgStreamNoMemory);
  if (reader.GetVersion() < kOwnFormVersion) {
    QmOldProductInformation legacy;
    if (!legacy.Deserialize(reader)) return Fail(reader, __LINE__);
    made->InitializeFrom(legacy);
    out = made.release();
    return 1;
  }
  bool generic = false;
  if (!reader.ReadBit(&generic)) return Fail(reader, __LINE__);
  if (!generic) {
    int32_t format = 0;
    if (!reader.ReadInteger(&format)) return Fail(reader, __LINE__);
    made->SetFormatIndex(format);
  }
  if (!ReadBase(*made, state, reader)) return 0;
  if (generic && !ReadGenericPart(*made, state, reader)) return 0;
  out = made.release();
  return 1;
}
