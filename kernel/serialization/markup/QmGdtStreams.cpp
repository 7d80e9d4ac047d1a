/*
 * Writes and reads the tolerances of a GD&T markup together with its texts, text properties and
 * two reals. WriteContent and ReadContent walk the tolerances, which are either frames (rows, a
 * nested frame, indicators) or sizes (dimension values handled by QmDimensionPartStreams). Stream
 * and kernel versions decide which fields exist, so each reader repeats the version tests of its
 * writer in the same order, and writers refuse content the target version has no place for. Datums
 * and indicators refer to linked items by index into a per-thread list that must be set around the
 * work. Prepare is the pre-pass that enters shared parts into the writer's tables.
 */
#include "serialization/markup/QmGdtStreams.h"

#include <new>

#include "base/QmStringWithFont.h"
#include "markup/QmDftRow.h"
#include "markup/QmDrwDatum.h"
#include "markup/QmDrwProjectedZone.h"
#include "markup/QmDrwRow.h"
#include "markup/QmDrwTolerancePerUnit.h"
#include "markup/QmDrwToleranceValue.h"
#include "markup/QmDrwValue.h"
#include "markup/QmFCFDftIndicator.h"
#include "markup/QmFCFIndicator.h"
#include "markup/QmFeatureFrameControl.h"
#include "markup/QmMarkupDimension.h"
#include "markup/QmMarkupGdt.h"
#include "markup/QmMarkupLinkedItem.h"
#include "serialization/drawing/QmDrawingEntityStream.h"
#include "markup/QmToleranceSize.h"
#include "markup/QmToleranceSizeValue.h"
#include "serialization/markup/QmDimensionPartStreams.h"
#include "serialization/markup/QmMarkupNativeStream.h"
#include "serialization/markup/QmMarkupPartStreams.h"
#include "serialization/markup/QmMarkupRecordSupport.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmEntityNestingScope.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmStreamFailure.h"
#include "serialization/stream/QmStreamWriteFailure.h"

namespace {

using namespace qmmarkup;

// Each id is written in front of its record and tells the reader which object to make, so these
// values are part of the stream format and must not change. The size value's id precedes each
// entry of a size, not the size itself.
constexpr uint32_t kFrameTypeId = 1000631;
constexpr uint32_t kIndicatorTypeId = 1000643;
constexpr uint32_t kDftIndicatorTypeId = 1000644;
constexpr uint32_t kSizeTypeId = 1000658;
constexpr uint32_t kSizeValueTypeId = 1000659;

using S = QmGdtStreams;




// The linked items of the markup (or reference frame) whose tolerances or
// rows are being written or read on this thread: datums and indicators
// name them by index.
thread_local const QmCountedPtrArray<QmMarkupLinkedItem>* t_pCurrentLinks = nullptr;

// Sets the list of linked items for the current thread and puts the former one back on
// destruction, on early returns too. Because the former list is kept, scopes can be nested. The
// object holds only plain pointers, so the array has to outlive it.
class CurrentMarkupScope {
 public:
  explicit CurrentMarkupScope(const QmCountedPtrArray<QmMarkupLinkedItem>* links) : m_pSaved(t_pCurrentLinks) {
    // From here on LinkIndex and ResolveLink work against this list; a null pointer makes them
    // behave as outside a markup.
    t_pCurrentLinks = links;
  }
  ~CurrentMarkupScope() { t_pCurrentLinks = m_pSaved; }
  CurrentMarkupScope(const CurrentMarkupScope&) = delete;
  CurrentMarkupScope& operator=(const CurrentMarkupScope&) = delete;

 private:
  // The list that was current before this scope, null at the outermost level.
  const QmCountedPtrArray<QmMarkupLinkedItem>* m_pSaved;
};

// Gives the position of the item in the current list, found by pointer identity, not by content.
// It answers -1 for a null item, for an item the list does not hold and when no list is set, and
// ResolveLink reads -1 back as null.
int32_t LinkIndex(const QmMarkupLinkedItem* item) {
  if (t_pCurrentLinks == nullptr || item == nullptr) return -1;
  const auto& items = *t_pCurrentLinks;
  for (uint32_t i = 0; i < items.GetCount(); ++i)
    if (items.GetAt(i) == item) return static_cast<int32_t>(i);
  return -1;
}

// 1 and the item (null for -1 or outside a markup), 0 for an index the
// markup does not hold.
bool ResolveLink(int32_t index, const QmMarkupLinkedItem*& out) {
  out = nullptr;
  // Without a current list there is nothing to check an index against, so whatever was read is
  // accepted as no link.
  if (index == -1 || t_pCurrentLinks == nullptr) return true;
  // With three items in the list the indexes 0 to 2 pass, while 3 and -2 fail the read. The sign
  // is tested first, because the cast would turn a negative index into a large positive one.
  if (index < 0 || static_cast<uint32_t>(index) >= t_pCurrentLinks->GetCount()) return false;
  out = t_pCurrentLinks->GetAt(static_cast<uint32_t>(index));
  return true;
}

// ---- drawing values, datums, tolerance values ------------------------------------------------

void WriteDrwValue(const QmString& text, double value, uint8_t flag, QmSerialization& writer) {
  writer.WriteQmString(text);
  writer.WriteDouble(value);
  writer.WriteBit(flag != 0);
}
bool ReadDrwValue(QmString& text, double& value, uint8_t& flag, QmDeserialization& reader) {
  // The order is that of WriteDrwValue: text, value, flag. Reading stops at the first field that
  // fails, and fields already read keep their new values.
  return reader.ReadWideString(text) && reader.ReadDouble(&value) && ReadFlag(reader, flag);
}

void WriteOptionalValue(const QmDrwValue* value, QmSerialization& writer) {
  writer.WriteBoolean(value != nullptr);
  if (value != nullptr) WriteDrwValue(value->m_sText, value->m_dValue, value->m_ucFlag, writer);
}
// Reads a Boolean and, when it is true, a new value. A false Boolean leaves the member as it was
// instead of clearing it, so callers pass members of freshly made objects. The member is assigned
// only after the whole value has been read.
int ReadOptionalValue(QmCstPtr<QmDrwValue>& member, QmDeserialization& reader) {
  bool present = false;
  if (!reader.ReadBoolean(&present)) return Fail(reader, __LINE__);
  if (!present) return 1;
  QmCstPtr<QmDrwValue> value(QmTryNew<QmDrwValue>());
  if (value.Get() == nullptr) return NoMemory(reader, __LINE__);
  if (!ReadDrwValue(value->m_sText, value->m_dValue, value->m_ucFlag, reader)) return Fail(reader, __LINE__);
  member = value;
  return 1;
}

void WriteOptionalReal(const std::optional<double>& real, QmSerialization& writer) {
  writer.WriteBoolean(real.has_value());
  if (real) writer.WriteDouble(*real);
}
bool ReadOptionalReal(std::optional<double>& real, QmDeserialization& reader) {
  bool present = false;
  if (!reader.ReadBoolean(&present)) return false;
  // The optional is emptied before the real is read, so an absent value and a failed read both end
  // with no value, whatever it held before.
  real.reset();
  if (!present) return true;
  double value = 0.0;
  if (!reader.ReadDouble(&value)) return false;
  real = value;
  return true;
}

// Writes two codes and two flags. A null value writes 0, 0, false, false, so the fields are
// present in any case and ReadTrailing needs no presence flag. WriteDrwRowRecord depends on this
// for rows without a tolerance value.
void WriteTrailing(const QmDrwToleranceValue* t, QmSerialization& writer) {
  writer.WriteUnsignedInteger(t != nullptr ? t->m_uiFirstTrailingCode : 0);
  writer.WriteUnsignedInteger(t != nullptr ? t->m_uiSecondTrailingCode : 0);
  writer.WriteBit(t != nullptr && t->m_ucFirstTrailingFlag != 0);
  writer.WriteBit(t != nullptr && t->m_ucSecondTrailingFlag != 0);
}
bool ReadTrailing(QmDrwToleranceValue& t, QmDeserialization& reader) {
  return reader.ReadUnsignedInteger(&t.m_uiFirstTrailingCode) && reader.ReadUnsignedInteger(&t.m_uiSecondTrailingCode) &&
         ReadFlag(reader, t.m_ucFirstTrailingFlag) && ReadFlag(reader, t.m_ucSecondTrailingFlag);
}

uint32_t WriteToleranceValue(const QmDrwToleranceValue& t, QmSerialization& writer) {
  // Counts one nesting level for as long as this call runs. The function calls itself for the
  // nested value, so the scope must be a named local that lives until the return.
  const QmEntityNestingScope nesting(QmEntityNestingScope::Side::Write);
  if (nesting.FailsWrite(writer, kSource, __LINE__)) return 0;
  // From this kernel version the trailing codes travel inside the value; before it the row record
  // carries them. The two places use opposite tests on the same constant and have to be changed
  // together.
  const bool trailing = writer.GetKernelVersion() >= S::kTrailingKernelVersion;
  // Refused before the first field goes out, since an older stream has no Boolean to announce a
  // nested value.
  if (!trailing && t.m_pNested.Get() != nullptr) return FailWrite(writer, __LINE__);
  WriteDrwValue(t.m_sText, t.m_dValue, t.m_ucFlag, writer);
  if (trailing) WriteTrailing(&t, writer);
  const QmDrwTolerancePerUnit* unit = t.m_pPerUnit.Get();
  // The per-unit part is a Boolean, then its real, an optional real and an optional value. The
  // projected zone below follows the same pattern with a drawing value and an optional real.
  writer.WriteBoolean(unit != nullptr);
  if (unit != nullptr) {
    writer.WriteDouble(unit->m_dUnitReal);
    WriteOptionalReal(unit->m_oOptionalReal, writer);
    WriteOptionalValue(unit->m_pUnitValue.Get(), writer);
  }
  const QmDrwProjectedZone* zone = t.m_pProjectedZone.Get();
  writer.WriteBoolean(zone != nullptr);
  if (zone != nullptr) {
    WriteDrwValue(zone->m_sText, zone->m_dValue, zone->m_ucFlag, writer);
    WriteOptionalReal(zone->m_oOptionalReal, writer);
  }
  WriteOptionalValue(t.m_pFirstExtra.Get(), writer);
  WriteOptionalValue(t.m_pSecondExtra.Get(), writer);
  // Older streams end here, without even a false Boolean for the nested value; ReadToleranceValue
  // returns at the same point.
  if (!trailing) return 1;
  writer.WriteBoolean(t.m_pNested.Get() != nullptr);
  return t.m_pNested.Get() == nullptr ? 1 : WriteToleranceValue(*t.m_pNested, writer);
}

int ReadToleranceValue(QmDrwToleranceValue& t, QmDeserialization& reader) {
  const QmEntityNestingScope nesting(QmEntityNestingScope::Side::Read);
  if (nesting.IsTooDeep()) return Fail(reader, __LINE__);
  const bool trailing = reader.GetKernelVersion() >= S::kTrailingKernelVersion;
  if (!ReadDrwValue(t.m_sText, t.m_dValue, t.m_ucFlag, reader)) return Fail(reader, __LINE__);
  if (trailing && !ReadTrailing(t, reader)) return Fail(reader, __LINE__);
  // This one flag is reused for the per-unit part, the projected zone and the nested value, and
  // each of them reads it again before testing it.
  bool present = false;
  if (!reader.ReadBoolean(&present)) return Fail(reader, __LINE__);
  if (present) {
    // The part is filled in a local and attached only when complete, so a failed read leaves the
    // member of the value untouched. The zone and the nested value are treated the same way.
    QmCstPtr<QmDrwTolerancePerUnit> unit(QmTryNew<QmDrwTolerancePerUnit>());
    if (unit.Get() == nullptr) return NoMemory(reader, __LINE__);
    if (!reader.ReadDouble(&unit->m_dUnitReal) || !ReadOptionalReal(unit->m_oOptionalReal, reader))
      return Fail(reader, __LINE__);
    // A plain 0 is enough here, because ReadOptionalValue has already reported its failure through
    // Fail or NoMemory. The same goes for the other bare zero returns in the readers.
    if (!ReadOptionalValue(unit->m_pUnitValue, reader)) return 0;
    t.m_pPerUnit = unit;
  }
  if (!reader.ReadBoolean(&present)) return Fail(reader, __LINE__);
  if (present) {
    QmCstPtr<QmDrwProjectedZone> zone(QmTryNew<QmDrwProjectedZone>());
    if (zone.Get() == nullptr) return NoMemory(reader, __LINE__);
    if (!ReadDrwValue(zone->m_sText, zone->m_dValue, zone->m_ucFlag, reader) ||
        !ReadOptionalReal(zone->m_oOptionalReal, reader))
      return Fail(reader, __LINE__);
    t.m_pProjectedZone = zone;
  }
  if (!ReadOptionalValue(t.m_pFirstExtra, reader) || !ReadOptionalValue(t.m_pSecondExtra, reader)) return 0;
  if (!trailing) return 1;
  if (!reader.ReadBoolean(&present)) return Fail(reader, __LINE__);
  if (!present) return 1;
  QmCstPtr<QmDrwToleranceValue> nested(QmTryNew<QmDrwToleranceValue>());
  if (nested.Get() == nullptr) return NoMemory(reader, __LINE__);
  // The recursion goes one level deeper for each true Boolean in the stream; the nesting scope at
  // the top is what bounds it.
  if (!ReadToleranceValue(*nested, reader)) return 0;
  t.m_pNested = nested;
  return 1;
}

// Writes code, label, an optional nested datum and then the link. The link part depends on the
// current list: outside a markup one false Boolean ends the record, inside one a second Boolean
// tells whether an index follows.
uint32_t WriteDatum(const QmDrwDatum& d, QmSerialization& writer) {
  const QmEntityNestingScope nesting(QmEntityNestingScope::Side::Write);
  if (nesting.FailsWrite(writer, kSource, __LINE__)) return 0;
  writer.WriteUnsignedInteger(d.m_uiCode);
  writer.WriteQmString(d.m_sLabel);
  writer.WriteBoolean(d.m_pNestedDatum.Get() != nullptr);
  if (d.m_pNestedDatum.Get() != nullptr && !WriteDatum(*d.m_pNestedDatum, writer)) return 0;
  writer.WriteBoolean(t_pCurrentLinks != nullptr);
  if (t_pCurrentLinks == nullptr) return 1;
  // Suppressed linked items leave the datum without link.
  const bool linked = d.m_pLink != nullptr && !QmDrawingEntityStream::IsSuppressed(writer);
  writer.WriteBoolean(linked);
  // A link that is not in the current list goes out as -1 and is read back as no link.
  if (linked) writer.WriteInteger(LinkIndex(d.m_pLink));
  return 1;
}

// Fills a datum in the order of WriteDatum. The reader takes the presence of the link part from
// the stream and not from its own list, so a datum written inside a markup can still be read where
// no list is set.
int ReadDatum(QmDrwDatum& d, QmDeserialization& reader) {
  const QmEntityNestingScope nesting(QmEntityNestingScope::Side::Read);
  if (nesting.IsTooDeep()) return Fail(reader, __LINE__);
  bool present = false;
  if (!reader.ReadUnsignedInteger(&d.m_uiCode) || !reader.ReadWideString(d.m_sLabel) || !reader.ReadBoolean(&present))
    return Fail(reader, __LINE__);
  if (present) {
    QmCstPtr<QmDrwDatum> nested(QmTryNew<QmDrwDatum>());
    if (nested.Get() == nullptr) return NoMemory(reader, __LINE__);
    if (!ReadDatum(*nested, reader)) return 0;
    d.m_pNestedDatum = nested;
  }
  // The first Boolean says that the writer had a list of linked items, the second that this datum
  // has a link. Either one being false ends the record with the link untouched.
  if (!reader.ReadBoolean(&present)) return Fail(reader, __LINE__);
  if (!present) return 1;
  if (!reader.ReadBoolean(&present)) return Fail(reader, __LINE__);
  if (!present) return 1;
  int32_t index = -1;
  // The linked items must already be in the current list, in the order they had when written; with
  // an empty list an index of 0 fails. The datum gets a plain pointer to the item and does not
  // keep it alive.
  if (!reader.ReadInteger(&index) || !ResolveLink(index, d.m_pLink)) return Fail(reader, __LINE__);
  return 1;
}

uint32_t WriteOptionalDatum(const QmDrwDatum* d, QmSerialization& writer) {
  writer.WriteBoolean(d != nullptr);
  return d == nullptr ? 1 : WriteDatum(*d, writer);
}
// Makes a datum only when the Boolean is true. A false one leaves the member alone, and a failed
// read drops the half-filled datum.
int ReadOptionalDatum(QmCstPtr<QmDrwDatum>& member, QmDeserialization& reader) {
  bool present = false;
  if (!reader.ReadBoolean(&present)) return Fail(reader, __LINE__);
  if (!present) return 1;
  QmCstPtr<QmDrwDatum> datum(QmTryNew<QmDrwDatum>());
  if (datum.Get() == nullptr) return NoMemory(reader, __LINE__);
  if (!ReadDatum(*datum, reader)) return 0;
  member = datum;
  return 1;
}

// ---- rows -----------------------------------------------------------------------------------

// The row's datums as the record holds them (the first is the generic
// datum member, which must hold a drawing datum).
bool RowDatums(const QmDrwRow& row, const QmDrwDatum* (&out)[3]) {
  const QmgCountedObjectWithType* first = row.m_pDatum.Get();
  // The cast gives null both for a missing datum and for an object of another class. The return
  // statement tells them apart: a missing one is accepted, another class is not.
  out[0] = dynamic_cast<const QmDrwDatum*>(first);
  out[1] = row.m_pSecondDatum.Get();
  out[2] = row.m_pThirdDatum.Get();
  return first == nullptr || out[0] != nullptr;
}

// Whether the value carries nothing but what the oldest row form holds.
bool OnlyTrailing(const QmDrwToleranceValue& t) {
  // A null text and one that starts with a zero unit both count as empty. The trailing codes and
  // flags are not tested, because the row record deals with them itself.
  return (t.m_sText.GetText() == nullptr || t.m_sText.GetText()[0] == 0) && t.m_dValue == 0.0 && t.m_ucFlag == 0 &&
         t.m_pPerUnit.Get() == nullptr && t.m_pProjectedZone.Get() == nullptr && t.m_pFirstExtra.Get() == nullptr &&
         t.m_pSecondExtra.Get() == nullptr && t.m_pNested.Get() == nullptr;
}

// Writes the text of a drawing row, its datums and its tolerance value in the layout of the target
// kernel. Before kNestedKernelVersion the datums are a short chain of codes and labels; from it on
// there are three optional datum records and an optional tolerance value.
uint32_t WriteDrwRowRecord(const QmDrwRow& row, QmSerialization& writer) {
  const uint32_t k = writer.GetKernelVersion();
  const QmDrwDatum* datums[3] = {nullptr, nullptr, nullptr};
  const QmgCountedObjectWithType* generic = row.m_pToleranceValue.Get();
  // The member has a general type. An object there that is not a drawing tolerance value gives
  // null with generic set, and the check below refuses the row instead of dropping the object.
  const auto* value = dynamic_cast<const QmDrwToleranceValue*>(generic);
  // The parts a drawing row holds in its tolerance value have no place of
  // their own on the row.
  if (!RowDatums(row, datums) || (generic != nullptr && value == nullptr) || row.m_pProjectedZone.Get() != nullptr ||
      row.m_pTolerancePerUnit.Get() != nullptr)
    return FailWrite(writer, __LINE__);
  writer.WriteQmString(row.m_sText);
  // A row without a tolerance value writes zeros here, so older readers find these fields in every
  // drawing row.
  if (k < S::kTrailingKernelVersion) WriteTrailing(value, writer);
  if (k < S::kNestedKernelVersion) {
    if (value != nullptr && !OnlyTrailing(*value)) return FailWrite(writer, __LINE__);
    // The chain ends at the first false Boolean or after three datums. Two datums give true,
    // datum, true, datum, false; three give true and a datum three times with no closing false,
    // which is why the reader also stops at three.
    for (int i = 0; i < 3; ++i) {
      const QmDrwDatum* d = datums[i];
      if (d == nullptr) {
        // A datum after a missing one, nested datums and links have no
        // place in the oldest form.
        for (int j = i + 1; j < 3; ++j)
          if (datums[j] != nullptr) return FailWrite(writer, __LINE__);
        writer.WriteBoolean(false);
        return 1;
      }
      // A set link is tolerated only while linked items are suppressed, since it would be left out
      // in that case anyway.
      if (d->m_pNestedDatum.Get() != nullptr || (d->m_pLink != nullptr && !QmDrawingEntityStream::IsSuppressed(writer)))
        return FailWrite(writer, __LINE__);
      writer.WriteBoolean(true);
      writer.WriteUnsignedInteger(d->m_uiCode);
      writer.WriteQmString(d->m_sLabel);
    }
    return 1;
  }
  // All three places are written, each with its own Boolean, so a gap such as first and third
  // without second survives in this form.
  for (const QmDrwDatum* d : datums)
    if (!WriteOptionalDatum(d, writer)) return 0;
  writer.WriteBoolean(value != nullptr);
  return value == nullptr ? 1 : WriteToleranceValue(*value, writer);
}

int ReadDrwRowRecord(QmDrwRow& row, QmDeserialization& reader) {
  const uint32_t k = reader.GetKernelVersion();
  if (!reader.ReadWideString(row.m_sText)) return Fail(reader, __LINE__);
  // The tolerance value is made before the stream tells whether one was written, because older
  // streams keep the trailing codes on the row and need somewhere to put them. A row that was read
  // therefore has a value object even when the writer had none, and it then keeps its defaults.
  QmCstPtr<QmDrwToleranceValue> value(QmTryNew<QmDrwToleranceValue>());
  if (value.Get() == nullptr) return NoMemory(reader, __LINE__);
  // The row shares the object from here on, so everything read into value below shows up in the
  // row.
  row.m_pToleranceValue = value.Get();
  if (k < S::kTrailingKernelVersion && !ReadTrailing(*value, reader)) return Fail(reader, __LINE__);
  if (k < S::kNestedKernelVersion) {
    QmCstPtr<QmgCountedObjectWithType> first;
    // The first entry is null because the first datum goes into the general member m_pDatum, which
    // has another pointer type; index 0 is handled apart in the loop.
    QmCstPtr<QmDrwDatum>* members[3] = {nullptr, &row.m_pSecondDatum, &row.m_pThirdDatum};
    for (int i = 0; i < 3; ++i) {
      bool present = false;
      if (!reader.ReadBoolean(&present)) return Fail(reader, __LINE__);
      // A false Boolean ends the chain, and no further Booleans follow it in the stream.
      if (!present) break;
      QmCstPtr<QmDrwDatum> d(QmTryNew<QmDrwDatum>());
      if (d.Get() == nullptr) return NoMemory(reader, __LINE__);
      if (!reader.ReadUnsignedInteger(&d->m_uiCode) || !reader.ReadWideString(d->m_sLabel)) return Fail(reader, __LINE__);
      if (i == 0)
        row.m_pDatum = d.Get();
      else
        *members[i] = d;
    }
    return 1;
  }
  // Read into a local of the datum type first, since ReadOptionalDatum cannot fill the general
  // member directly. The row's member is left as it is when no datum was present.
  QmCstPtr<QmDrwDatum> first;
  if (!ReadOptionalDatum(first, reader)) return 0;
  if (first.Get() != nullptr) row.m_pDatum = first.Get();
  if (!ReadOptionalDatum(row.m_pSecondDatum, reader) || !ReadOptionalDatum(row.m_pThirdDatum, reader)) return 0;
  bool present = false;
  if (!reader.ReadBoolean(&present)) return Fail(reader, __LINE__);
  // Fills the value already attached to the row instead of making a second one.
  return present ? ReadToleranceValue(*value, reader) : 1;
}

uint32_t WriteDftIndicator(const QmFCFDftIndicator& indicator, QmSerialization& writer) {
  // The type id is written here but read by ReadDftRowRecord, so ReadDftIndicator starts at the
  // code.
  writer.WriteTypeId(kDftIndicatorTypeId);
  writer.WriteUnsignedInteger(indicator.m_uiCode);
  writer.WriteUnsignedInteger(static_cast<uint32_t>(indicator.m_asTexts.size()));
  for (const QmStringWithFont& t : indicator.m_asTexts) t.Serialize(writer);
  return 1;
}

int ReadDftIndicator(QmFCFDftIndicator& indicator, QmDeserialization& reader) {
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&indicator.m_uiCode) || !reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  // Appended as read: a lying count reserves nothing.
  for (uint32_t i = 0; i < count; ++i) {
    QmStringWithFont text;
    if (!text.Deserialize(reader)) return Fail(reader, __LINE__);
    indicator.m_asTexts.push_back(text);
  }
  return 1;
}

// Writes the texts of a drafting row, from kNestedKernelVersion an optional nested row, and from
// kIndicatorTextKernelVersion the indicators. What the target kernel cannot hold is refused before
// the first field is written.
uint32_t WriteDftRowRecord(const QmDftRow& row, QmSerialization& writer) {
  const uint32_t k = writer.GetKernelVersion();
  if ((k < S::kNestedKernelVersion && row.m_pNestedRow.Get() != nullptr) ||
      (k < S::kIndicatorTextKernelVersion && row.m_apIndicators.GetCount() != 0))
    return FailWrite(writer, __LINE__);
  QmMarkupPartStreams::WriteStrings(row.m_asTexts, writer);
  if (k < S::kNestedKernelVersion) return 1;
  writer.WriteBoolean(row.m_pNestedRow.Get() != nullptr);
  // WriteRow puts the two class bits and the kind in front of the nested record, and
  // ReadDftRowRecord reads this small header itself.
  if (row.m_pNestedRow.Get() != nullptr && !S::WriteRow(*row.m_pNestedRow, writer)) return 0;
  if (k < S::kIndicatorTextKernelVersion) return 1;
  writer.WriteUnsignedInteger(row.m_apIndicators.GetCount());
  for (uint32_t i = 0; i < row.m_apIndicators.GetCount(); ++i) {
    const QmFCFDftIndicator* indicator = row.m_apIndicators.GetAt(i);
    // The count has already been written, so a null entry cannot be skipped; the reader would take
    // the following bytes for an indicator.
    if (indicator == nullptr) return FailWrite(writer, __LINE__);
    WriteDftIndicator(*indicator, writer);
  }
  return 1;
}

int ReadDftRowRecord(QmDftRow& row, QmDeserialization& reader) {
  const uint32_t k = reader.GetKernelVersion();
  if (!QmMarkupPartStreams::ReadStrings(row.m_asTexts, reader)) return 0;
  if (k < S::kNestedKernelVersion) return 1;
  bool present = false;
  if (!reader.ReadBoolean(&present)) return Fail(reader, __LINE__);
  if (present) {
    bool drawing = false, drafting = false;
    uint32_t kind = 0;
    if (!reader.ReadBit(&drawing) || !reader.ReadBit(&drafting) || !reader.ReadUnsignedInteger(&kind))
      return Fail(reader, __LINE__);
    // The nested member can only hold a drawing row, so a header naming a drafting row, both
    // classes or neither fails. The record of a drawing row contains no further row, so the
    // nesting of rows ends here.
    if (!drawing || drafting) return Fail(reader, __LINE__);
    QmCstPtr<QmDrwRow> nested(QmTryNew<QmDrwRow>());
    if (nested.Get() == nullptr) return NoMemory(reader, __LINE__);
    // The kind belongs to the header and not to the row record, so it has to be copied here;
    // ReadDrwRowRecord does not set it.
    nested->m_uiKind = kind;
    if (!ReadDrwRowRecord(*nested, reader)) return 0;
    row.m_pNestedRow = nested;
  }
  if (k < S::kIndicatorTextKernelVersion) return 1;
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t typeId = 0;
    // A foreign type id ends the read, because records carry no length by which an unknown one
    // could be passed over.
    if (!reader.ReadTypeId(&typeId) || typeId != kDftIndicatorTypeId) return Fail(reader, __LINE__);
    QmCstPtr<QmFCFDftIndicator> indicator(QmTryNew<QmFCFDftIndicator>());
    if (indicator.Get() == nullptr) return NoMemory(reader, __LINE__);
    if (!ReadDftIndicator(*indicator, reader)) return 0;
    // Only complete indicators are appended. When a later one fails, those before it stay in the
    // row, whose caller then drops the whole row.
    row.m_apIndicators.Append(indicator.Get());
  }
  return 1;
}

// ---- frames and indicators ------------------------------------------------------------------

uint32_t WriteIndicator(const QmFCFIndicator& indicator, QmSerialization& writer) {
  // The id is consumed by ReadFrame before it calls ReadIndicator, so writer and reader start one
  // field apart.
  writer.WriteTypeId(kIndicatorTypeId);
  writer.WriteUnsignedInteger(indicator.m_uiFirstCode);
  writer.WriteUnsignedInteger(indicator.m_uiSecondCode);
  writer.WriteBit(indicator.m_ucFlag != 0);
  if (!WriteOptionalDatum(indicator.m_pDatum.Get(), writer)) return 0;
  if (writer.GetKernelVersion() < S::kIndicatorTextKernelVersion) {
    // Older kernels end the record after the datum. The test is for a null text, so an indicator
    // with an empty but existing text is refused as well.
    if (!indicator.m_apLinkedItems.empty() || !indicator.m_sText.IsNull()) return FailWrite(writer, __LINE__);
    return 1;
  }
  indicator.m_sText.Serialize(writer);
  writer.WriteUnsignedInteger(static_cast<uint32_t>(indicator.m_apLinkedItems.size()));
  // Items are named by position as in datums; one that is not in the current list is written as
  // -1.
  for (const QmMarkupLinkedItem* item : indicator.m_apLinkedItems) writer.WriteInteger(LinkIndex(item));
  return 1;
}

int ReadIndicator(QmFCFIndicator& indicator, QmDeserialization& reader) {
  if (!reader.ReadUnsignedInteger(&indicator.m_uiFirstCode) || !reader.ReadUnsignedInteger(&indicator.m_uiSecondCode) ||
      !ReadFlag(reader, indicator.m_ucFlag))
    return Fail(reader, __LINE__);
  if (!ReadOptionalDatum(indicator.m_pDatum, reader)) return 0;
  if (reader.GetKernelVersion() < S::kIndicatorTextKernelVersion) return 1;
  uint32_t count = 0;
  if (!indicator.m_sText.Deserialize(reader) || !reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  for (uint32_t i = 0; i < count; ++i) {
    int32_t index = -1;
    const QmMarkupLinkedItem* item = nullptr;
    if (!reader.ReadInteger(&index) || !ResolveLink(index, item)) return Fail(reader, __LINE__);
    // Indexes of -1 add nothing, so the list can come out shorter than its count: 0, -1, 2 gives
    // two items.
    if (item != nullptr) indicator.m_apLinkedItems.push_back(item);
  }
  return 1;
}

uint32_t WriteFrame(const QmFeatureFrameControl& frame, QmSerialization& writer) {
  const QmEntityNestingScope nesting(QmEntityNestingScope::Side::Write);
  if (nesting.FailsWrite(writer, kSource, __LINE__)) return 0;
  const uint32_t k = writer.GetKernelVersion();
  const bool nested = frame.m_pNestedFrame.Get() != nullptr;
  // Between the two kernel versions the indicator list exists only for a frame that has a nested
  // frame; from kIndicatorTextKernelVersion each frame has one. ReadFrame tests the exact opposite
  // to leave early, so a change here must be made there too.
  const bool indicators = k >= S::kIndicatorsKernelVersion && (nested || k >= S::kIndicatorTextKernelVersion);
  // A datum reference has no place in the record; nested frames and
  // indicators none in older streams.
  if (frame.m_pDatumReference.Get() != nullptr || (nested && k < S::kNestedKernelVersion) ||
      (!indicators && frame.m_apIndicators.GetCount() != 0))
    return FailWrite(writer, __LINE__);
  // Written for outer and nested frames alike. ReadTolerance consumes the id of the outermost
  // frame, and ReadFrame that of each nested one.
  writer.WriteTypeId(kFrameTypeId);
  writer.WriteUnsignedInteger(frame.m_apRows.GetCount());
  for (uint32_t i = 0; i < frame.m_apRows.GetCount(); ++i) {
    const QmRow* row = frame.m_apRows.GetAt(i);
    if (row == nullptr) return FailWrite(writer, __LINE__);
    if (!S::WriteRow(*row, writer)) return 0;
  }
  if (k < S::kNestedKernelVersion) return 1;
  writer.WriteBoolean(nested);
  if (nested && !WriteFrame(*frame.m_pNestedFrame, writer)) return 0;
  if (!indicators) return 1;
  writer.WriteUnsignedInteger(frame.m_apIndicators.GetCount());
  for (uint32_t i = 0; i < frame.m_apIndicators.GetCount(); ++i) {
    // The array's element type is more general than what the record can hold, so a null entry and
    // an indicator of another class are both refused.
    const auto* indicator = dynamic_cast<const QmFCFIndicator*>(frame.m_apIndicators.GetAt(i));
    if (indicator == nullptr) return FailWrite(writer, __LINE__);
    if (!WriteIndicator(*indicator, writer)) return 0;
  }
  return 1;
}

// Reads the rows, the nested frame and the indicators after the frame's type id. The frame is
// filled directly, so after a failure it may hold part of its content; ReadTolerance hands it on
// only after success.
int ReadFrame(QmFeatureFrameControl& frame, QmDeserialization& reader) {
  const QmEntityNestingScope nesting(QmEntityNestingScope::Side::Read);
  if (nesting.IsTooDeep()) return Fail(reader, __LINE__);
  const uint32_t k = reader.GetKernelVersion();
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  // The count only bounds the loop and reserves no memory. A count larger than the data ends in a
  // failed row read.
  for (uint32_t i = 0; i < count; ++i) {
    QmCstPtr<QmRow> row;
    if (!S::ReadRow(reader, row)) return 0;
    frame.m_apRows.Append(row.Get());
  }
  if (k < S::kNestedKernelVersion) return 1;
  bool nested = false;
  if (!reader.ReadBoolean(&nested)) return Fail(reader, __LINE__);
  if (nested) {
    uint32_t typeId = 0;
    if (!reader.ReadTypeId(&typeId) || typeId != kFrameTypeId) return Fail(reader, __LINE__);
    QmCstPtr<QmFeatureFrameControl> inner(QmTryNew<QmFeatureFrameControl>());
    if (inner.Get() == nullptr) return NoMemory(reader, __LINE__);
    // The inner frame is attached before it is read, so a failure inside leaves it partly filled
    // in the outer one. The outer frame is not handed out in that case.
    frame.m_pNestedFrame = inner;
    if (!ReadFrame(*inner, reader)) return 0;
  }
  // With no nested frame and a kernel below kIndicatorTextKernelVersion nothing follows in the
  // stream; reading a count here would take it from the next record.
  if (k < S::kIndicatorsKernelVersion || (!nested && k < S::kIndicatorTextKernelVersion)) return 1;
  if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t typeId = 0;
    if (!reader.ReadTypeId(&typeId) || typeId != kIndicatorTypeId) return Fail(reader, __LINE__);
    QmCstPtr<QmFCFIndicator> indicator(QmTryNew<QmFCFIndicator>());
    if (indicator.Get() == nullptr) return NoMemory(reader, __LINE__);
    if (!ReadIndicator(*indicator, reader)) return 0;
    frame.m_apIndicators.Append(indicator.Get());
  }
  return 1;
}

// ---- tolerance sizes ------------------------------------------------------------------------

uint32_t WriteSize(const QmToleranceSize& size, QmSerialization& writer) {
  writer.WriteTypeId(kSizeTypeId);
  // Kernels before kPlaceholderKernelVersion have the body of a dimension markup between the type
  // id and the count. A default one is written to fill that place.
  if (writer.GetKernelVersion() < S::kPlaceholderKernelVersion) {
    QmCstPtr<QmMarkupDimension> placeholder(QmTryNew<QmMarkupDimension>());
    if (placeholder.Get() == nullptr || !QmMarkupNativeStream::WriteBody(*placeholder, writer))
      return FailWrite(writer, __LINE__);
  }
  writer.WriteUnsignedInteger(size.m_apValues.GetCount());
  for (uint32_t i = 0; i < size.m_apValues.GetCount(); ++i) {
    const QmToleranceSizeValue* value = size.m_apValues.GetAt(i);
    if (value == nullptr) return FailWrite(writer, __LINE__);
    writer.WriteTypeId(kSizeValueTypeId);
    // The part shared with ordinary dimension values goes first, through the common value record;
    // the fields that only a size value has follow it.
    if (!QmDimensionPartStreams::WriteValue(*value, writer)) return 0;
    writer.WriteUnsignedInteger(value->m_uiSizeCode);
    writer.WriteDouble(value->m_dSizeReal);
    // The inner value is a full dimension value record of its own. It stands before the size text,
    // so the text and the closing code come after it even when it is long.
    writer.WriteBoolean(value->m_pInnerValue.Get() != nullptr);
    if (value->m_pInnerValue.Get() != nullptr && !QmDimensionPartStreams::WriteValue(*value->m_pInnerValue, writer))
      return 0;
    value->m_sSizeText.Serialize(writer);
    writer.WriteUnsignedInteger(value->m_uiClosingCode);
  }
  return 1;
}

int ReadSize(QmToleranceSize& size, QmDeserialization& reader) {
  if (reader.GetKernelVersion() < S::kPlaceholderKernelVersion) {
    QmCstPtr<QmMarkupDimension> placeholder(QmTryNew<QmMarkupDimension>());
    if (placeholder.Get() == nullptr) return NoMemory(reader, __LINE__);
    // The body must be read in full to reach the count behind it. The object is dropped at the end
    // of this block and nothing of it reaches the size.
    if (!QmMarkupNativeStream::ReadBody(*placeholder, reader)) return 0;
  }
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t typeId = 0;
    if (!reader.ReadTypeId(&typeId)) return Fail(reader, __LINE__);
    QmCstPtr<QmToleranceSizeValue> value(QmTryNew<QmToleranceSizeValue>());
    if (value.Get() == nullptr) return NoMemory(reader, __LINE__);
    // Reads the common part into the size value itself, while the inner value below needs an
    // object of its own.
    if (!QmDimensionPartStreams::ReadValue(*value, reader)) return 0;
    bool inner = false;
    if (!reader.ReadUnsignedInteger(&value->m_uiSizeCode) || !reader.ReadDouble(&value->m_dSizeReal) ||
        !reader.ReadBoolean(&inner))
      return Fail(reader, __LINE__);
    if (inner) {
      QmCstPtr<QmDimValue> innerValue(QmTryNew<QmDimValue>());
      if (innerValue.Get() == nullptr) return NoMemory(reader, __LINE__);
      if (!QmDimensionPartStreams::ReadValue(*innerValue, reader)) return 0;
      value->m_pInnerValue = innerValue;
    }
    if (!value->m_sSizeText.Deserialize(reader) || !reader.ReadUnsignedInteger(&value->m_uiClosingCode))
      return Fail(reader, __LINE__);
    // Appended only after the closing code has been read, so each entry in the size is complete.
    size.m_apValues.Append(value.Get());
  }
  return 1;
}

// Texts with a font travel with the font's name inline (the writer's list
// of font names is not part of the file's tables), so the pre-pass only
// enters the values' formats.
void PrepareTolerance(const QmTolerance& tolerance, QmSerialization& writer) {
  const auto* size = dynamic_cast<const QmToleranceSize*>(&tolerance);
  // Frames and other tolerances have nothing to enter. Only size values go through WriteValue,
  // which refers to value and tolerance formats by table index.
  if (size == nullptr) return;
  for (uint32_t i = 0; i < size->m_apValues.GetCount(); ++i) {
    QmToleranceSizeValue* value = size->m_apValues.GetAt(i);
    // A null entry is passed over here and refused later by WriteSize.
    if (value == nullptr) continue;
    // The outer and the inner value are both entered because WriteSize writes both with
    // WriteValue. This has to happen before the tables are written, or the indexes would have no
    // entry to point at.
    QmDimensionPartStreams::PrepareValue(value, writer, true);
    QmDimensionPartStreams::PrepareValue(value->m_pInnerValue.Get(), writer, true);
  }
}

}  // namespace

// ---- rows -------------------------------------------------------------------------------------

uint32_t QmGdtStreams::WriteRow(const QmRow& row, QmSerialization& writer) {
  const QmEntityNestingScope nesting(QmEntityNestingScope::Side::Write);
  if (nesting.FailsWrite(writer, kSource, __LINE__)) return 0;
  const auto* drawing = dynamic_cast<const QmDrwRow*>(&row);
  const auto* drafting = dynamic_cast<const QmDftRow*>(&row);
  // A plain row has no record a reader could make a row of.
  if (drawing == nullptr && drafting == nullptr) return FailWrite(writer, __LINE__);
  // Two bits name the class and the kind follows. ReadRow needs them before it can make the
  // object, which is why they are not part of either row record.
  writer.WriteBit(drawing != nullptr);
  writer.WriteBit(drafting != nullptr);
  writer.WriteUnsignedInteger(row.m_uiKind);
  return drawing != nullptr ? WriteDrwRowRecord(*drawing, writer) : WriteDftRowRecord(*drafting, writer);
}

int QmGdtStreams::ReadRow(QmDeserialization& reader, QmCstPtr<QmRow>& out) {
  // Cleared first, so a caller finds null after any failure and never a row from an earlier call.
  out = static_cast<QmRow*>(nullptr);
  const QmEntityNestingScope nesting(QmEntityNestingScope::Side::Read);
  if (nesting.IsTooDeep()) return Fail(reader, __LINE__);
  bool drawing = false, drafting = false;
  uint32_t kind = 0;
  if (!reader.ReadBit(&drawing) || !reader.ReadBit(&drafting) || !reader.ReadUnsignedInteger(&kind))
    return Fail(reader, __LINE__);
  // The drawing bit is tested first and decides alone; the drafting bit matters only when it is
  // not set.
  if (drawing) {
    QmCstPtr<QmDrwRow> row(QmTryNew<QmDrwRow>());
    if (row.Get() == nullptr) return NoMemory(reader, __LINE__);
    row->m_uiKind = kind;
    if (!ReadDrwRowRecord(*row, reader)) return 0;
    out = row.Get();
    return 1;
  }
  // Neither bit set means a row of no known class, which WriteRow does not produce.
  if (!drafting) return Fail(reader, __LINE__);
  QmCstPtr<QmDftRow> row(QmTryNew<QmDftRow>());
  if (row.Get() == nullptr) return NoMemory(reader, __LINE__);
  row->m_uiKind = kind;
  if (!ReadDftRowRecord(*row, reader)) return 0;
  out = row.Get();
  return 1;
}

uint32_t QmGdtStreams::WriteRowOf(const QmRow& row, const QmCountedPtrArray<QmMarkupLinkedItem>& links,
                                  QmSerialization& writer) {
  // Sets the list for a row written outside WriteContent. Without it, datums would be written
  // without their links and the linked items of indicators as -1.
  const CurrentMarkupScope current(&links);
  return WriteRow(row, writer);
}

int QmGdtStreams::ReadRowOf(QmDeserialization& reader, const QmCountedPtrArray<QmMarkupLinkedItem>& links,
                            QmCstPtr<QmRow>& out) {
  // The links must be the same items in the same order as for WriteRowOf, since the stream holds
  // only positions. The scope ends with the return, but datums and indicators in the row keep
  // plain pointers to the items.
  const CurrentMarkupScope current(&links);
  return ReadRow(reader, out);
}

void QmGdtStreams::PrepareRow(const QmRow&, QmSerialization&) {
  // A row shares nothing: its texts carry their font names inline.
}

// ---- tolerances -------------------------------------------------------------------------------

uint32_t QmGdtStreams::WriteTolerance(const QmTolerance& tolerance, QmSerialization& writer) {
  // The type id is written inside WriteFrame and WriteSize, so nothing is written here. A
  // tolerance of any other class is refused with the stream still at the start of its record.
  if (const auto* frame = dynamic_cast<const QmFeatureFrameControl*>(&tolerance)) return WriteFrame(*frame, writer);
  if (const auto* size = dynamic_cast<const QmToleranceSize*>(&tolerance)) return WriteSize(*size, writer);
  return FailWrite(writer, __LINE__);
}

// Reads the type id, makes the object it names and fills it. The result is null unless the whole
// tolerance was read, and an id other than those of frame and size fails.
int QmGdtStreams::ReadTolerance(QmDeserialization& reader, QmCstPtr<QmTolerance>& out) {
  out = static_cast<QmTolerance*>(nullptr);
  uint32_t typeId = 0;
  if (!reader.ReadTypeId(&typeId)) return Fail(reader, __LINE__);
  if (typeId == kFrameTypeId) {
    QmCstPtr<QmFeatureFrameControl> frame(QmTryNew<QmFeatureFrameControl>());
    if (frame.Get() == nullptr) return NoMemory(reader, __LINE__);
    if (!ReadFrame(*frame, reader)) return 0;
    out = frame.Get();
    return 1;
  }
  if (typeId != kSizeTypeId) return Fail(reader, __LINE__);
  QmCstPtr<QmToleranceSize> size(QmTryNew<QmToleranceSize>());
  if (size.Get() == nullptr) return NoMemory(reader, __LINE__);
  if (!ReadSize(*size, reader)) return 0;
  out = size.Get();
  return 1;
}

// ---- the markup -------------------------------------------------------------------------------

uint32_t QmGdtStreams::WriteContent(QmMarkupGdt& m, QmSerialization& writer) {
  const uint32_t v = writer.GetVersion();
  // No count is written for the texts, so the number of entries in m_asTexts is part of the
  // format, and the reader must have the same number.
  for (const QmString& s : m.m_asTexts) writer.WriteQmString(s);
  writer.WriteUnsignedInteger(m.m_apTolerances.GetCount());
  {
    // The list is current only while tolerances are written; the text properties and reals below
    // do not refer to linked items.
    const CurrentMarkupScope current(&m.m_aLinkedItems);
    for (uint32_t i = 0; i < m.m_apTolerances.GetCount(); ++i) {
      const QmTolerance* tolerance = m.m_apTolerances.GetAt(i);
      // Before kPresentFlagsVersion a Boolean stands in front of each tolerance. Three entries
      // with the second missing give count 3, true, record, false, true, record. Later versions
      // write the records directly after the count.
      if (v < kPresentFlagsVersion) writer.WriteBoolean(tolerance != nullptr);
      if (tolerance == nullptr) {
        // Only the oldest form can tell a missing tolerance.
        if (v >= kPresentFlagsVersion) return FailWrite(writer, __LINE__);
        continue;
      }
      if (!WriteTolerance(*tolerance, writer)) return 0;
    }
  }
  if (v < kTextPropertiesVersion) {
    // Older streams end after the tolerances, so text properties are refused instead of being lost
    // without notice.
    if (m.m_pTextProperties.Get() != nullptr) return FailWrite(writer, __LINE__);
    return 1;
  }
  if (!QmMarkupPartStreams::WriteSharedTextProperties(m.m_pTextProperties.Get(), writer)) return 0;
  // The reals are left out below this version without a failure, and ReadContent then keeps the
  // values the markup already has.
  if (v < kRealsVersion) return 1;
  writer.WriteDouble(m.m_dFirstReal);
  writer.WriteDouble(m.m_dSecondReal);
  return 1;
}

// Reads in the order of WriteContent. The markup's linked items must be in place before the call,
// since datums and indicators are resolved against them while the tolerances are read.
int QmGdtStreams::ReadContent(QmMarkupGdt& m, QmDeserialization& reader) {
  const uint32_t v = reader.GetVersion();
  uint32_t count = 0;
  for (QmString& s : m.m_asTexts)
    if (!reader.ReadWideString(s)) return Fail(reader, __LINE__);
  if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  {
    const CurrentMarkupScope current(&m.m_aLinkedItems);
    // Tolerances are gathered in a local array and swapped in after the last one, so a failed read
    // leaves the markup's former tolerances in place. The texts are read straight into the markup
    // and may already have changed by then.
    QmCountedPtrArray<QmTolerance> tolerances;
    for (uint32_t i = 0; i < count; ++i) {
      bool present = true;
      if (v < kPresentFlagsVersion && !reader.ReadBoolean(&present)) return Fail(reader, __LINE__);
      QmCstPtr<QmTolerance> tolerance;
      if (present && !ReadTolerance(reader, tolerance)) return 0;
      // A missing tolerance is appended as null, which keeps the positions of the others as they
      // were written.
      tolerances.Append(tolerance.Get());
    }
    m.m_apTolerances.Swap(tolerances);
  }
  // The text properties and reals keep their current values when the stream is too old to hold
  // them.
  if (v < kTextPropertiesVersion) return 1;
  if (!QmMarkupPartStreams::ReadSharedTextProperties(reader, m.m_pTextProperties)) return 0;
  if (v < kRealsVersion) return 1;
  if (!reader.ReadDouble(&m.m_dFirstReal) || !reader.ReadDouble(&m.m_dSecondReal)) return Fail(reader, __LINE__);
  return 1;
}

void QmGdtStreams::Prepare(QmMarkupGdt& m, QmSerialization& writer, bool shareParts) {
  // Without sharing there is nothing to enter, and the formats and text properties then travel
  // inline where they are used.
  if (!shareParts) return;
  // Null tolerances are passed over here; whether they are allowed is decided by the version test
  // in WriteContent. The text properties are entered last, after the formats of all size values.
  for (uint32_t i = 0; i < m.m_apTolerances.GetCount(); ++i)
    if (const QmTolerance* tolerance = m.m_apTolerances.GetAt(i)) PrepareTolerance(*tolerance, writer);
  QmMarkupPartStreams::PrepareTextProperties(m.m_pTextProperties.Get(), writer);
}
