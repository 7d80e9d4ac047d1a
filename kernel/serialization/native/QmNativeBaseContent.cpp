/*
 * Writes and reads the part that opens a native step record: an optional graphics block, then the
 * attached additional data, then the entity's place in the link tables. WriteStep and ReadStep
 * lead through these parts in the same order, so a change on one side needs its mirror on the
 * other. The repeat bits rest on a current graphics record and a current name that writer and
 * reader carry from block to block, so blocks must be read in the order they were written.
 * Referencable entities from version 6300 on branch off to the PRC code before any native part is
 * touched.
 */
#include "serialization/native/QmNativeBaseContent.h"

#include <cstring>
#include <memory>
#include <new>

#include "core/QmEntityRootServices.h"
#include "core/QmGraphics.h"
#include "core/QmStep.h"
#include "core/QmWideText.h"
#include "qmkgeom/QmgArrayOfAdditionalData.h"
#include "qmkgeom/QmgInputStream.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/stream/QmEntityRegistrationTable.h"
#include "serialization/graphics/QmGraphicsRecordStream.h"
#include "serialization/stream/QmLinkTargetTables.h"
#include "serialization/native/QmNativeAdditionalData.h"
#include "serialization/prc/QmPRCBaseContent.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/stream/QmStreamFailure.h"

namespace {

constexpr const char16_t* kSource = u"serialization/serialize2";

// Null equals only null, not an empty string. The loop stops at the first difference or at the end
// of a, and the last comparison settles both cases: "ab" against "abc" stops at 0 versus 'c' and
// gives false.
bool SameText(const char16_t* a, const char16_t* b) {
  if (a == b) return true;
  if (a == nullptr || b == nullptr) return false;
  while (*a != 0 && *a == *b) {
    ++a;
    ++b;
  }
  return *a == *b;
}

// The three values a repeat bit stands for; both directions build the current record from them, so
// a value added here must also be compared in WriteGraphics and restored in ReadGraphics.
QmPRCGraphicsRecord RecordOf(const QmGraphics& graphics) {
  QmPRCGraphicsRecord record;
  record.m_usLayer = graphics.m_usLayer;
  record.m_usStyle = graphics.m_usStyle;
  record.m_usBehaviour = graphics.m_usBehaviour;
  return record;
}

}  // namespace

bool QmNativeBaseContent::IsReferencable(const QmPRCAllBase& entity) {
  return IsReferencablePRCType(entity.GetPRCType());
}

// ---- graphics block ---------------------------------------------------------------------

uint32_t QmNativeBaseContent::WriteIdentifiers(const QmGraphics& graphics, QmSerialization& writer) {
  const uint32_t version = writer.GetVersion();
  const uint32_t a = graphics.m_uiCADIdentifier;
  const uint32_t b = graphics.m_uiCADPersistentIdentifier;
  // This layout has no place for the persistent identifier, so a block that has one loses it here.
  if (version < kIdentifierFlagVersion) {
    writer.WriteUnsignedInteger(a);
  } else if (version < kIdentifierBlockVersion) {
    writer.WriteBoolean(a != 0 || b != 0);
    if (a != 0 || b != 0) {
      writer.WriteUnsignedInteger(a);
      writer.WriteBoolean(b != 0);
      if (b != 0) {
        writer.WriteInteger(4);
        // Lowest byte first, whatever the machine's byte order: b = 0x01020304 goes out as 04, 03,
        // 02, 01.
        for (int i = 0; i < 4; ++i) writer.WriteCharacter(static_cast<char>((b >> (8 * i)) & 0xFFu));
      }
    }
  } else if (version < kPersistentIdentifierVersion) {
    // From this layout on the plain CAD identifier is no longer part of the block; a block with
    // only that one set writes 0 here. Product records carry it after the base content through
    // QmNativeWriteCADIdentifier, which tests that the persistent identifier is 0.
    if (b != 0) {
      writer.WriteUnsignedInteger(8);
      writer.WriteInteger(static_cast<int32_t>(b));
    } else {
      writer.WriteUnsignedInteger(0);
    }
  } else {
    writer.WriteUnsignedInteger(b);
  }
  return 1;
}

int QmNativeBaseContent::ReadIdentifiers(QmGraphics& graphics, QmDeserialization& reader) {
  const uint32_t version = reader.GetVersion();
  if (version < kIdentifierFlagVersion) {
    uint32_t x = 0;
    if (!reader.ReadUnsignedInteger(&x)) return QmStreamFailure(reader, kSource, __LINE__);
    if (x != 0) graphics.m_uiCADIdentifier = x;
    return 1;
  }
  if (version < kIdentifierBlockVersion) {
    bool any = false;
    if (!reader.ReadBoolean(&any)) return QmStreamFailure(reader, kSource, __LINE__);
    if (!any) return 1;
    uint32_t a = 0;
    bool hasB = false;
    if (!reader.ReadUnsignedInteger(&a) || !reader.ReadBoolean(&hasB)) return QmStreamFailure(reader, kSource, __LINE__);
    graphics.m_uiCADIdentifier = a;
    if (!hasB) return 1;
    int32_t count = 0;
    if (!reader.ReadInteger(&count) || count < 0) return QmStreamFailure(reader, kSource, __LINE__);
    uint32_t b = 0;
    // All count characters are consumed even when they are not wanted, so that the stream stands
    // at the next field. Only the first four go into b, which also keeps the shift below 32.
    for (int32_t i = 0; i < count; ++i) {
      char c = 0;
      if (!reader.ReadCharacter(&c)) return QmStreamFailure(reader, kSource, __LINE__);
      if (i < 4) b |= static_cast<uint32_t>(static_cast<uint8_t>(c)) << (8 * i);
    }
    // Another length is no persistent identifier of this form: its characters are skipped and the
    // field keeps its value.
    if (count == 4) graphics.m_uiCADPersistentIdentifier = b;
    return 1;
  }
  if (version < kPersistentIdentifierVersion) {
    uint32_t n = 0;
    if (!reader.ReadUnsignedInteger(&n)) return QmStreamFailure(reader, kSource, __LINE__);
    if (n < 5) return 1;
    if (n == 8) {
      int32_t b = 0;
      if (!reader.ReadInteger(&b)) return QmStreamFailure(reader, kSource, __LINE__);
      graphics.m_uiCADPersistentIdentifier = static_cast<uint32_t>(b);
      return 1;
    }
    // n is at least 5 here, so n - 4 cannot wrap below zero; n = 7 drops three characters.
    for (uint32_t i = 0; i < n - 4; ++i) {
      char c = 0;
      if (!reader.ReadCharacter(&c)) return QmStreamFailure(reader, kSource, __LINE__);
    }
    return 1;
  }
  uint32_t b = 0;
  if (!reader.ReadUnsignedInteger(&b)) return QmStreamFailure(reader, kSource, __LINE__);
  graphics.m_uiCADPersistentIdentifier = b;
  return 1;
}

uint32_t QmNativeBaseContent::WriteGraphics(const QmGraphics& graphics, QmSerialization& writer) {
  QmPRCGraphicsRecord& current = writer.GetCurrentGraphicsRecord();
  // The record as the reader will hold it: a repeat hands it the previous
  // record whole, so a record repeats only when what it would read back
  // is that record in every bit.
  QmPRCGraphicsRecord record = RecordOf(graphics);
  record.m_usBehaviour = QmGraphicsRecordStream::NativeBehaviourAsRead(record.m_usBehaviour, writer.GetVersion());
  // Compared with the behaviour as it will be read back, since the reader's current record is
  // taken from the block after reading. Comparing the raw value could set the repeat bit for a
  // record the reader holds differently.
  const bool same = record.m_usLayer == current.m_usLayer && record.m_usStyle == current.m_usStyle &&
                    record.m_usBehaviour == current.m_usBehaviour;
  // Inside a nested user-data block the record is always written: the
  // block is read on its own.
  if (writer.GetNestedBlock() != nullptr || !same) {
    writer.WriteBoolean(0);
    QmGraphicsRecordStream::WriteNativeRecord(graphics, writer);
    // Updated for nested blocks too, because ReadGraphics replaces its current record after every
    // full record.
    current = record;
  } else {
    writer.WriteBoolean(1);
  }
  QmString& currentName = writer.GetCurrentName();
  // A null name is never sent as a repeat; it goes through WriteWideString and resets the current
  // name.
  if (graphics.m_pName != nullptr && SameText(graphics.m_pName, currentName.GetText())) {
    writer.WriteBoolean(1);
  } else {
    writer.WriteBoolean(0);
    writer.WriteWideString(graphics.m_pName);
    currentName = QmString(graphics.m_pName);
  }
  return WriteIdentifiers(graphics, writer);
}

int QmNativeBaseContent::ReadGraphics(QmGraphics& graphics, QmDeserialization& reader) {
  bool sameRecord = false;
  if (!reader.ReadBoolean(&sameRecord)) return QmStreamFailure(reader, kSource, __LINE__);
  QmPRCGraphicsRecord& current = reader.GetCurrentGraphicsRecord();
  if (!sameRecord) {
    if (!QmGraphicsRecordStream::ReadNativeRecord(graphics, reader)) return QmStreamFailure(reader, kSource, __LINE__);
    current = RecordOf(graphics);
  } else {
    graphics.m_usLayer = current.m_usLayer;
    graphics.m_usStyle = current.m_usStyle;
    graphics.m_usBehaviour = current.m_usBehaviour;
  }
  bool sameName = false;
  if (!reader.ReadBoolean(&sameName)) return QmStreamFailure(reader, kSource, __LINE__);
  QmString& currentName = reader.GetCurrentName();
  if (sameName) {
    // A repeat of an empty current name leaves the block's name as it was.
    if (!currentName.IsEmpty()) AssignWideText(graphics.m_pName, currentName.GetText());
  } else {
    QmString name;
    if (!reader.ReadWideString(name)) return QmStreamFailure(reader, kSource, __LINE__);
    AssignWideText(graphics.m_pName, name.GetText());
    currentName = name;
  }
  return ReadIdentifiers(graphics, reader);
}

void QmNativeBaseContent::PrepareGraphics(const QmGraphics& graphics, QmSerialization& writer) {
  if (QmSerializationHelper* data = writer.GetFileWriteData())
    data->GetGraphicsTables().RegisterStyle(graphics.m_usStyle);
}

// ---- additional data ----------------------------------------------------------------------

uint32_t QmNativeBaseContent::WriteAdditionalData(const QmgObjectWithAdditionalData& entity, QmSerialization& writer) {
  const QmgArrayOfAdditionalData* items = entity.GetAdditionalDataConst();
  // Only items that have a native record are counted: an item the stream
  // cannot carry is left out instead of breaking the count.
  uint32_t count = 0;
  // The test must be the same IsWritten as in the loop below, or the count would not match the
  // records that follow.
  if (items != nullptr)
    for (uint32_t i = 0; i < items->GetCount(); ++i)
      if (QmNativeAdditionalData::IsWritten(items->GetAt(i))) ++count;
  writer.WriteUnsignedInteger(count);
  if (count == 0) return 1;
  const bool indexed = writer.GetVersion() < kPRCVersion;
  for (uint32_t i = 0; i < items->GetCount(); ++i) {
    const QmgAdditionalData* item = items->GetAt(i);
    if (!QmNativeAdditionalData::IsWritten(item)) continue;
    // Index 0 is the only one written, so an item attached to two entities is written out in full
    // twice. Back references are handled by the reader alone.
    if (indexed) writer.WriteUnsignedInteger(0);
    if (!QmNativeAdditionalData::Write(*item, writer)) return 0;
    // Entered after its record is complete, the same point at which ReadAdditionalData enters the
    // item it has read; moving one of the two would shift the numbering.
    if (indexed) writer.m_apWrittenAdditionalData.push_back(item);
  }
  return 1;
}

int QmNativeBaseContent::ReadAdditionalData(QmgObjectWithAdditionalData& entity, QmDeserialization& reader) {
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return QmStreamFailure(reader, kSource, __LINE__);
  if (count == 0) return 1;
  // Held here until the whole list is read, so a failure part way frees it and leaves the entity's
  // own data alone. It grows item by item; the count from the stream reserves nothing.
  std::unique_ptr<QmgArrayOfAdditionalData> items(new QmgArrayOfAdditionalData);
  if (!items) return QmStreamFailure(reader, kSource, __LINE__, kQmgStreamNoMemory);
  const bool indexed = reader.GetVersion() < kPRCVersion;
  QmgInputStream* stream = reader.GetStream();
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t index = 0;
    if (indexed && !reader.ReadUnsignedInteger(&index)) return QmStreamFailure(reader, kSource, __LINE__);
    QmCstPtr<QmgAdditionalData> item;
    if (index == 0) {
      if (!reader.ReadAdditionalData(item)) return 0;
      // A record that yields no item is passed over: it is not attached and takes no number for
      // later back references.
      if (item.Get() == nullptr) continue;
      if (indexed && stream != nullptr) stream->AddReadItem(item.Get());
    } else {
      // Indexes count from 1: with three items read so far, 3 names the latest and 4 is corrupt
      // data.
      QmgAdditionalData* earlier = stream != nullptr && index <= stream->GetReadItemCount() ? stream->GetReadItem(index)
                                                                                           : nullptr;
      if (earlier == nullptr) return QmStreamFailure(reader, kSource, __LINE__);
      // The entity gets a clone, so the two owners do not share one item. The clone is not entered
      // among the read items and takes no number.
      QmgAdditionalData* copy = earlier->Clone();
      if (copy == nullptr) return QmStreamFailure(reader, kSource, __LINE__, kQmgStreamNoMemory);
      item = copy;
    }
    if (!items->Add(item.Get())) return QmStreamFailure(reader, kSource, __LINE__, kQmgStreamNoMemory);
  }
  entity.SetAdditionalData(items.release(), 0);
  return 1;
}

// ---- link tables ------------------------------------------------------------------------------

void QmNativeBaseContent::MarkEntityWritten(QmPRCAllBase& entity, QmSerialization& writer) {
  QmSerializationHelper* data = writer.GetFileWriteData();
  if (data == nullptr || data->GetVersion() >= kPRCVersion) return;
  QmLinkWriteTables& tables = data->GetLinkWriteTables();
  if (!tables.m_bHasWrittenIndexes || !IsLinkTargetKind(&entity, data->GetVersion())) return;
  const int32_t position = tables.FindLinkEntity(&entity);
  if (position >= 0) tables.SetWrittenEntityIndex(static_cast<uint32_t>(position));
  // The counter moves for an entity that is not in the list as well, since the reader registers
  // entities without knowing which ones links name. If only the third entity written is listed, it
  // must still record the third place.
  ++tables.m_iCounter;
}

void QmNativeBaseContent::RegisterLinkTarget(QmPRCAllBase& entity, QmDeserialization& reader) {
  QmDeserializationHelper* data = reader.GetFileReadData();
  if (data == nullptr || data->GetVersion() >= kPRCVersion || !data->GetLinkReadTables().m_bEnterReadEntities) return;
  data->RegisterLinkTarget(&entity);
}

// ---- QmStep ---------------------------------------------------------------------------------

uint32_t QmNativeBaseContent::WriteStep(QmStep& entity, QmSerialization& writer) {
  const uint32_t version = writer.GetVersion();
  if (version >= kPRCVersion && IsReferencable(entity)) return QmPRCBaseContent::WriteStep(entity, writer);
  writer.WriteBoolean(entity.m_pGraphics != nullptr);
  if (entity.m_pGraphics != nullptr && !WriteGraphics(*entity.m_pGraphics, writer)) return 0;
  if (version >= kAdditionalDataVersion && !WriteAdditionalData(entity, writer)) return 0;
  // Comes after the additional data, matching RegisterLinkTarget at the end of ReadStep; the order
  // decides the position an entity gets.
  MarkEntityWritten(entity, writer);
  return 1;
}

int QmNativeBaseContent::ReadStep(QmStep& entity, QmDeserialization& reader) {
  const uint32_t version = reader.GetVersion();
  // The qualified call bypasses virtual dispatch and reads the QmStep part only; an override in a
  // derived class would read that class's content as well.
  if (version >= kPRCVersion && IsReferencable(entity))
    return entity.QmStep::DeserializePRC(reader) != 0 ? 1 : QmStreamFailure(reader, kSource, __LINE__);
  bool hasGraphics = false;
  if (!reader.ReadBoolean(&hasGraphics)) return QmStreamFailure(reader, kSource, __LINE__);
  if (hasGraphics) {
    auto* graphics = new QmGraphics;
    if (graphics == nullptr) return QmStreamFailure(reader, kSource, __LINE__, kQmgStreamNoMemory);
    // The block joins the entity only once it is complete. ReadGraphics has already set the stream
    // error, so 0 is passed on as it is.
    if (!ReadGraphics(*graphics, reader)) {
      delete graphics;
      return 0;
    }
    entity.SetGraphics(graphics);
  }
  if (version >= kAdditionalDataVersion && !ReadAdditionalData(entity, reader)) return 0;
  RegisterLinkTarget(entity, reader);
  return 1;
}

uint32_t QmNativeBaseContent::PrepareStep(QmStep& entity, QmSerialization& writer) {
  QmSerializationHelper* data = writer.GetFileWriteData();
  // The version comes from the file write data here, not from the writer. Without that data the
  // native branch runs, and PrepareGraphics then registers nothing.
  if (data != nullptr && data->GetVersion() >= kPRCVersion && IsReferencable(entity))
    return QmPRCBaseContent::PrepareStep(entity, writer);
  if (entity.m_pGraphics != nullptr) PrepareGraphics(*entity.m_pGraphics, writer);
  return 0;
}
