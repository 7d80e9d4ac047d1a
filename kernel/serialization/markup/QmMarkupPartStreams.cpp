/*
 * Streams the parts markups are built from: positions, text positions, text properties, leader
 * symbols, leader stubs and string lists. Each read takes the fields in the order its write put
 * them, and both sides select fields by the same stream or kernel version limits, so a layout
 * change has to be made in both. Text properties, symbols and stubs can be shared: a prepare call
 * enters them in the leader text tables of the file's write data, and the later shared write then
 * gives an index in place of the content. The reads return 1, or 0 on failure. The content
 * functions also serve the formatting tables, through two callbacks set during static
 * initialization.
 */
#include "serialization/markup/QmMarkupPartStreams.h"

#include <new>

#include "markup/QmLeaderSymbol.h"
#include "markup/QmMarkupLinkedItem.h"
#include "markup/QmMarkupFormatStreamServices.h"
#include "markup/QmMarkupLeaderStub.h"
#include "markup/QmMarkupPosition2d.h"
#include "markup/QmMarkupPosition3d.h"
#include "markup/QmMarkupPositionReference.h"
#include "markup/QmMarkupTextPosition3d.h"
#include "markup/QmMarkupTextProperties.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgOlderGeometryRecords.h"
#include "qmkgeom/QmgPlane.h"
#include "serialization/graphics/QmStyleIndex.h"
#include "serialization/markup/QmDimensionPartStreams.h"
#include "serialization/markup/QmLeaderTextTables.h"
#include "serialization/markup/QmPRCBaseReference.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/stream/QmStreamFailure.h"
#include "serialization/stream/QmStreamWriteFailure.h"

namespace {

constexpr const char16_t* kSource = u"serialization/serialmkup";
// These three ids name the position's kind in the stream, so a changed value would make existing
// streams unreadable. WritePosition and ReadPosition have to agree on them.
constexpr uint32_t kPosition2dTypeId = 1000751;
constexpr uint32_t kPosition3dTypeId = 1000752;
constexpr uint32_t kPositionReferenceTypeId = 1000753;
constexpr uint32_t kPlaneValueVersion = 4071;

// The two limits below split the plane of a 2d position into three encodings. A stream of version
// 5000, for example, lies between 4028 and 6300 and carries the older surface record.
// WritePosition tests the same limits as ReadPositionPlane.
constexpr uint32_t kPlaneRecordVersion = 4028;
constexpr uint32_t kPRCPlaneVersion = 6300;
// What GetType has to return for the surface read from the stream; a surface of another type fails
// the position.
constexpr uint32_t kPlaneKind = 15011;

int Fail(QmDeserialization& reader, int line) { return QmStreamFailure(reader, kSource, line); }

// The plane of a 2d position (below 4028 its placement, below 6300 the
// older surface record, then its PRC record; the surface read must be a
// plane), and from 4071 the value that travels with it.
int ReadPositionPlane(QmDeserialization& reader, QmMarkupPosition2d& p) {
  const uint32_t v = reader.GetVersion();
  QmgCountedPtr<QmgSurface> plane;
  if (v < kPlaneRecordVersion) {
    QmgAxis2Placement placement;
    // Create reports success as 0, the reverse of the stream calls around it, hence the test
    // against 0.
    if (!placement.Deserialize(reader) || QmgPlane::Create(placement, &plane) != 0) return Fail(reader, __LINE__);
  } else if (v < kPRCPlaneVersion) {
    QmgSurface* read = nullptr;
    if (!QmKGeomDeserializeSurfaceToPointer(reader, &read)) return Fail(reader, __LINE__);
    plane = read;
    // The counted pointer holds a reference of its own, so the one received with the raw pointer
    // is given back. Without this the surface would stay alive after its last user let go.
    QmgCountedObject::Release(read);
  } else if (!reader.DeserializeSurface(&plane)) {
    return Fail(reader, __LINE__);
  }
  // The readers above accept other surfaces too, so the type is checked here, before the position
  // takes the surface. On failure m_pPlane is left as it was.
  if (plane.Get() == nullptr || plane->GetType() != kPlaneKind) return Fail(reader, __LINE__);
  p.m_pPlane = plane;
  // The value exists only next to a plane: the caller comes here only when the plane flag was set,
  // and WritePosition returns before the value when there is no plane. A stream of version 4050
  // has the plane but no value, and m_dValue then keeps what the constructor gave it.
  if (v >= kPlaneValueVersion && !reader.ReadDouble(&p.m_dValue)) return Fail(reader, __LINE__);
  return 1;
}

// Stops at the first failed read; entries before it are already overwritten, so a caller drops the
// whole part on failure.
bool ReadDoubles(QmDeserialization& reader, double* values, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i)
    if (!reader.ReadDouble(&values[i])) return false;
  return true;
}
void WriteDoubles(QmSerialization& writer, const double* values, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) writer.WriteDouble(values[i]);
}
void WriteVector(QmSerialization& writer, const QmgVector3d& v) {
  writer.WriteDouble(v.m_dX);
  writer.WriteDouble(v.m_dY);
  writer.WriteDouble(v.m_dZ);
}
bool ReadVector(QmDeserialization& reader, QmgVector3d& v) {
  return reader.ReadDouble(&v.m_dX) && reader.ReadDouble(&v.m_dY) && reader.ReadDouble(&v.m_dZ);
}

// Turns a failed allocation into null, so that the readers can report kQmgStreamNoMemory as a
// stream error instead of letting bad_alloc pass through the stream code. Other exceptions from a
// constructor still get through.
template <class T>
T* MakePart() {
  try {
    return new T;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// Null when the writer has no file write data. The callers treat that as "not in the tables" and
// write the content inline, so a part can be written without tables.
QmLeaderTextTables* WriteTables(QmSerialization& writer) {
  QmSerializationHelper* data = writer.GetFileWriteData();
  return data != nullptr ? &data->GetLeaderTextTables() : nullptr;
}
// Null when the reader has no file read data. Inline content can still be read then, but an index
// cannot be resolved and fails the read.
QmLeaderTextTables* ReadTables(QmDeserialization& reader) {
  QmDeserializationHelper* data = reader.GetFileReadData();
  return data != nullptr ? &data->GetLeaderTextTables() : nullptr;
}

// The shared-part reference over one list of the tables: find gives the
// writer's index (-1 when absent), get the reader's entry, equal the
// reader's equal entry.
template <class Part, class Find, class WriteRecord>
uint32_t WriteShared(Part* part, QmSerialization& writer, Find find, WriteRecord write) {
  // The form is a Boolean for presence, an Integer index, and the content only when the index is
  // -1. A part found at entry 2 gives true, 2; a part the tables do not hold gives true, -1 and
  // its record; a null part gives false alone.
  writer.WriteBoolean(part != nullptr);
  if (part == nullptr) return 1;
  QmLeaderTextTables* tables = WriteTables(writer);
  // This only looks the part up. To be written as an index it must have entered the tables
  // earlier, through the matching prepare method.
  const int32_t index = tables != nullptr ? find(*tables, part) : -1;
  writer.WriteInteger(index);
  return index == -1 ? write(*part, writer) : 1;
}

template <class Part, class Get, class FindEqual, class ReadRecord>
int ReadShared(QmDeserialization& reader, QmCstPtr<Part>& member, Get get, FindEqual equal, ReadRecord read) {
  bool present = false;
  if (!reader.ReadBoolean(&present)) return Fail(reader, __LINE__);
  // An absent part is a success and leaves the member as the caller had it; it is not reset to
  // null.
  if (!present) return 1;
  int32_t index = 0;
  if (!reader.ReadInteger(&index)) return Fail(reader, __LINE__);
  QmLeaderTextTables* tables = ReadTables(reader);
  // Only -1 announces inline content. Any other index, negative ones included, goes to the tables
  // and has to yield an entry, since no content follows that could replace it.
  if (index != -1) {
    QmCstPtr<Part> entry = tables != nullptr ? get(*tables, index) : QmCstPtr<Part>();
    if (entry.Get() == nullptr) return Fail(reader, __LINE__);
    member = entry;
    return 1;
  }
  QmCstPtr<Part> part(MakePart<Part>());
  if (part.Get() == nullptr) return QmStreamFailure(reader, kSource, __LINE__, kQmgStreamNoMemory);
  if (!read(*part, reader)) return 0;
  // An inline part equal to a table entry is dropped in favour of that entry, so that equal parts
  // end up as one shared object. Without an equal entry, or without tables, the member keeps the
  // part just read.
  const int32_t found = tables != nullptr ? equal(*tables, *part) : -1;
  member = found >= 0 ? get(*tables, found) : part;
  return 1;
}

// The content entries of the file's formatting tables: the parts this
// file knows; the dimension parts have theirs.
uint32_t WriteFormatContent(const QmMemoryManageableObject& object, QmMarkupFormatKind kind, QmSerialization& writer) {
  // The casts are unchecked: kind has to match the real type of the object. A kind not listed here
  // is passed on to the dimension parts with its arguments unchanged. ReadFormatContent has to
  // list the same kinds, or an entry would be read by other code than wrote it.
  switch (kind) {
    case QmMarkupFormatKind::TextProperties:
      return QmMarkupPartStreams::WriteTextProperties(static_cast<const QmMarkupTextProperties&>(object), writer);
    case QmMarkupFormatKind::LeaderSymbol:
      return QmMarkupPartStreams::WriteLeaderSymbol(static_cast<const QmLeaderSymbol&>(object), writer);
    case QmMarkupFormatKind::LeaderStub:
      return QmMarkupPartStreams::WriteLeaderStub(static_cast<const QmMarkupLeaderStub&>(object), writer);
    default: return QmDimensionPartStreams::WriteFormatContent(object, kind, writer);
  }
}
int ReadFormatContent(QmMemoryManageableObject& object, QmMarkupFormatKind kind, QmDeserialization& reader) {
  switch (kind) {
    case QmMarkupFormatKind::TextProperties:
      return QmMarkupPartStreams::ReadTextProperties(static_cast<QmMarkupTextProperties&>(object), reader);
    case QmMarkupFormatKind::LeaderSymbol:
      return QmMarkupPartStreams::ReadLeaderSymbol(static_cast<QmLeaderSymbol&>(object), reader);
    case QmMarkupFormatKind::LeaderStub:
      return QmMarkupPartStreams::ReadLeaderStub(static_cast<QmMarkupLeaderStub&>(object), reader);
    default: return QmDimensionPartStreams::ReadFormatContent(object, kind, reader);
  }
}

// The initializer is run for its side effect, storing the two callbacks in the formatting
// services; the constant merely gives the lambda something to initialize. Formatting tables have
// to be streamed after this has run.
const bool g_bFormatContentRegistered = [] {
  MarkupFormatStreamServices().writeContent = &WriteFormatContent;
  MarkupFormatStreamServices().readContent = &ReadFormatContent;
  return true;
}();

}  // namespace

// ---- positions --------------------------------------------------------------------------

uint32_t QmMarkupPartStreams::WritePosition(const QmMarkupPosition& position, QmSerialization& writer) {
  // Newer kernel versions name the kind by a type id, older ones by a single bit, false for 2d and
  // true for 3d. One bit leaves no room for a third kind, which is why the reference position
  // below needs type ids.
  const bool typeIds = writer.GetKernelVersion() >= kPositionTypeIdKernelVersion;
  if (const auto* p2 = dynamic_cast<const QmMarkupPosition2d*>(&position)) {
    if (typeIds)
      writer.WriteTypeId(kPosition2dTypeId);
    else
      writer.WriteBit(false);
    // The point comes before the plane flag, so a 2d position without a plane is complete after
    // two doubles and a false.
    WriteDoubles(writer, p2->m_adPoint, 2);
    const QmgSurface* plane = p2->m_pPlane.Get();
    writer.WriteBoolean(plane != nullptr);
    // Without a plane the value stays behind.
    if (plane == nullptr) return 1;
    // Below 4028 only the placement is written, and the reader builds the plane from it again; the
    // two later forms write the surface itself.
    const uint32_t v = writer.GetVersion();
    bool written = true;
    if (v < kPlaneRecordVersion)
      plane->GetPlacement().Serialize(writer);
    else if (v < kPRCPlaneVersion)
      written = QmKGeomSerializeOlderSurface(writer, plane);
    else
      written = plane->SerializePRC(writer);
    if (!written) return QmStreamWriteFailure(writer, kSource, __LINE__);
    if (v >= kPlaneValueVersion) writer.WriteDouble(p2->m_dValue);
    return 1;
  }
  if (const auto* p3 = dynamic_cast<const QmMarkupPosition3d*>(&position)) {
    if (typeIds)
      writer.WriteTypeId(kPosition3dTypeId);
    else
      writer.WriteBit(true);
    WriteDoubles(writer, p3->m_adPoint, 3);
    return 1;
  }
  if (const auto* ref = dynamic_cast<const QmMarkupPositionReference*>(&position)) {
    // Older streams cannot tell this kind at all, an entity given by
    // pointer has no record, and a linked item must be written before
    // (the markups block's list) to be named: refused rather than changed.
    QmMarkupLinkedItem* link = ref->m_pLinkedItem.Get();
    // The test comes before the type id is written, so a refused position leaves none of its own
    // fields in the stream. A null link is accepted and shows up as a false bit.
    if (ref->m_pEntity != nullptr || !typeIds || (link != nullptr && !QmPRCBaseReference::IsWritten(link, writer)))
      return QmStreamWriteFailure(writer, kSource, __LINE__);
    writer.WriteTypeId(kPositionReferenceTypeId);
    writer.WriteBit(link != nullptr);
    if (link != nullptr && !QmPRCBaseReference::Write(link, writer)) return 0;
    // Older kernel versions lose the two reference values without an error; the reader skips them
    // under the same limit.
    if (writer.GetKernelVersion() >= kReferenceValuesKernelVersion) WriteDoubles(writer, ref->m_adReferenceValues, 2);
    return 1;
  }
  // A position that is none of the three kinds has no record and is refused.
  return QmStreamWriteFailure(writer, kSource, __LINE__);
}

int QmMarkupPartStreams::ReadPosition(QmDeserialization& reader, QmCstPtr<QmMarkupPosition>& out) {
  // Cleared first and set only after a complete read, so a caller sees null after a failure and
  // not a half-filled position.
  out = static_cast<QmMarkupPosition*>(nullptr);
  uint32_t typeId = 0;
  if (reader.GetKernelVersion() < kPositionTypeIdKernelVersion) {
    bool threeD = false;
    if (!reader.ReadBit(&threeD)) return Fail(reader, __LINE__);
    // The old bit is mapped to a type id so that both stream forms share the switch below.
    typeId = threeD ? kPosition3dTypeId : kPosition2dTypeId;
  } else {
    if (!reader.ReadTypeId(&typeId)) return Fail(reader, __LINE__);
    // Type id 0 stands for no position: a success with out left null. The bit form cannot express
    // this.
    if (typeId == 0) return 1;
  }
  switch (typeId) {
    case kPosition2dTypeId: {
      QmCstPtr<QmMarkupPosition2d> p(MakePart<QmMarkupPosition2d>());
      if (p.Get() == nullptr) return QmStreamFailure(reader, kSource, __LINE__, kQmgStreamNoMemory);
      bool plane = false;
      if (!ReadDoubles(reader, p->m_adPoint, 2) || !reader.ReadBoolean(&plane)) return Fail(reader, __LINE__);
      // ReadPositionPlane has already reported its failure to the stream, so only the 0 is passed
      // on.
      if (plane && !ReadPositionPlane(reader, *p)) return 0;
      out = p.Get();
      return 1;
    }
    case kPosition3dTypeId: {
      QmCstPtr<QmMarkupPosition3d> p(MakePart<QmMarkupPosition3d>());
      if (p.Get() == nullptr) return QmStreamFailure(reader, kSource, __LINE__, kQmgStreamNoMemory);
      if (!ReadDoubles(reader, p->m_adPoint, 3)) return Fail(reader, __LINE__);
      out = p.Get();
      return 1;
    }
    case kPositionReferenceTypeId: {
      QmCstPtr<QmMarkupPositionReference> p(MakePart<QmMarkupPositionReference>());
      if (p.Get() == nullptr) return QmStreamFailure(reader, kSource, __LINE__, kQmgStreamNoMemory);
      bool target = false;
      if (!reader.ReadBit(&target)) return Fail(reader, __LINE__);
      if (target) {
        // A target of another kind is passed over.
        QmPRCAllBase* entity = nullptr;
        if (!QmPRCBaseReference::Read(reader, entity)) return 0;
        p->m_pLinkedItem = dynamic_cast<QmMarkupLinkedItem*>(entity);
      }
      // In a stream below this kernel version the two values keep what the constructor gave them.
      if (reader.GetKernelVersion() >= kReferenceValuesKernelVersion) {
        double values[2] = {0.0, 0.0};
        if (!ReadDoubles(reader, values, 2)) return Fail(reader, __LINE__);
        p->m_adReferenceValues[0] = values[0];
        p->m_adReferenceValues[1] = values[1];
      }
      out = p.Get();
      return 1;
    }
    // The length of an unknown kind's record is not known here, so it cannot be stepped over and
    // the read ends.
    default: return Fail(reader, __LINE__);
  }
}

// ---- text positions ---------------------------------------------------------------------

uint32_t QmMarkupPartStreams::WriteTextPosition(const QmMarkupTextPosition& position, QmSerialization& writer) {
  // The 3d text position is the one kind with a record; another kind is refused before anything is
  // written.
  const auto* p = dynamic_cast<const QmMarkupTextPosition3d*>(&position);
  if (p == nullptr) return QmStreamWriteFailure(writer, kSource, __LINE__);
  // The bit marks the 3d kind. ReadTextPosition fails on false, so it has to be written although
  // its value does not vary here.
  writer.WriteBit(true);
  WriteVector(writer, p->m_oOrigin);
  WriteVector(writer, p->m_oDirection);
  WriteVector(writer, p->m_oNormal);
  return 1;
}

int QmMarkupPartStreams::ReadTextPosition(QmDeserialization& reader, QmCstPtr<QmMarkupTextPosition>& out) {
  out = static_cast<QmMarkupTextPosition*>(nullptr);
  bool threeD = false;
  // One error covers both a failed read and a false bit, as no layout for another kind is known
  // here.
  if (!reader.ReadBit(&threeD) || !threeD) return Fail(reader, __LINE__);
  QmCstPtr<QmMarkupTextPosition3d> p(MakePart<QmMarkupTextPosition3d>());
  if (p.Get() == nullptr) return QmStreamFailure(reader, kSource, __LINE__, kQmgStreamNoMemory);
  if (!ReadVector(reader, p->m_oOrigin) || !ReadVector(reader, p->m_oDirection) || !ReadVector(reader, p->m_oNormal))
    return Fail(reader, __LINE__);
  out = p.Get();
  return 1;
}

void QmMarkupPartStreams::WriteLegacyTextPosition(const QmMarkupTextPosition* position, QmSerialization& writer) {
  // The legacy layout has neither a kind bit nor a presence flag, so nine doubles have to be
  // written in any case. A null position or one of another kind is therefore written as a
  // default-constructed 3d position.
  const QmMarkupTextPosition3d fallback;
  const auto* p = dynamic_cast<const QmMarkupTextPosition3d*>(position);
  if (p == nullptr) p = &fallback;
  // The order is direction, normal, origin, while WriteTextPosition puts the origin first. Both
  // forms are nine doubles long, so reading one as the other would succeed with the vectors mixed
  // up.
  WriteVector(writer, p->m_oDirection);
  WriteVector(writer, p->m_oNormal);
  WriteVector(writer, p->m_oOrigin);
}

int QmMarkupPartStreams::ReadLegacyTextPosition(QmDeserialization& reader, QmCstPtr<QmMarkupTextPosition>& out) {
  // Unlike ReadTextPosition this does not clear out first: after a failure out still holds its
  // former position. On success there is a position even where the writer had none, because the
  // layout cannot say "absent".
  QmCstPtr<QmMarkupTextPosition3d> p(MakePart<QmMarkupTextPosition3d>());
  if (p.Get() == nullptr) return QmStreamFailure(reader, kSource, __LINE__, kQmgStreamNoMemory);
  if (!ReadVector(reader, p->m_oDirection) || !ReadVector(reader, p->m_oNormal) || !ReadVector(reader, p->m_oOrigin))
    return Fail(reader, __LINE__);
  out = p.Get();
  return 1;
}

// ---- text properties ----------------------------------------------------------------------

void QmMarkupPartStreams::ShareEqualTextProperties(QmDeserialization& reader, QmCstPtr<QmMarkupTextProperties>& member) {
  // Does for a part already held what ReadShared does after reading inline content: an equal table
  // entry takes its place. Without tables, without a part or without an equal entry the member
  // stays as it is.
  QmLeaderTextTables* tables = ReadTables(reader);
  if (tables == nullptr || member.Get() == nullptr) return;
  const int32_t found = tables->FindEqualTextProperties(*member);
  if (found >= 0) member = tables->GetTextProperties(found);
}

uint32_t QmMarkupPartStreams::WriteTextProperties(const QmMarkupTextProperties& t, QmSerialization& writer) {
  // The layout only grows with the stream version, and each early return below ends it where an
  // older version ends. A new field belongs at the end behind a limit of its own, with the same
  // limit in ReadTextProperties.
  const uint32_t v = writer.GetVersion();
  writer.WriteDouble(t.m_dSize);
  writer.WriteBit(t.m_bIsBold);
  writer.WriteCharacter(t.m_cVisible);
  writer.WriteCharacter(t.m_cFrame);
  writer.WriteBit(t.m_bIsHorizontal);
  if (v < kTextPropertiesLongVersion) return 1;
  QmStyleIndex::WriteStyleIndex(writer, t.m_usColor);
  writer.WriteUnsignedInteger(static_cast<uint32_t>(t.m_uiStyle));
  writer.WriteDouble(t.m_dHeight);
  writer.WriteDouble(t.m_dWidth);
  writer.WriteDouble(t.m_dSpacing);
  writer.WriteInteger(t.m_iWidthRatio);
  if (v < kTextPropertiesCountsVersion) return 1;
  writer.WriteUnsignedInteger(t.m_uiValue);
  writer.WriteUnsignedInteger(t.m_uiLineCount);
  if (v < kSharedFontNameVersion) return 1;
  // A null text and one of zero length count as the same. The flag says "empty", not "present", so
  // true means that nothing follows.
  const bool empty = t.m_sFontName.GetText() == nullptr || t.m_sFontName.GetText()[0] == 0;
  writer.WriteBoolean(empty);
  if (empty) return 1;
  QmLeaderTextTables* tables = WriteTables(writer);
  // The name is written as an index when PrepareTextProperties has entered it before; otherwise -1
  // is followed by the string itself.
  const int32_t index = tables != nullptr ? tables->FindFontName(t.m_sFontName) : -1;
  writer.WriteInteger(index);
  if (index == -1) writer.WriteQmString(t.m_sFontName);
  return 1;
}

int QmMarkupPartStreams::ReadTextProperties(QmMarkupTextProperties& t, QmDeserialization& reader) {
  const uint32_t v = reader.GetVersion();
  // The flags are read into locals and copied once the whole first group has been read, so a
  // failure here leaves both members unchanged, though the size may already be replaced.
  bool bold = false, horizontal = true;
  if (!reader.ReadDouble(&t.m_dSize) || !reader.ReadBit(&bold) || !reader.ReadCharacter(&t.m_cVisible) ||
      !reader.ReadCharacter(&t.m_cFrame) || !reader.ReadBit(&horizontal))
    return Fail(reader, __LINE__);
  t.m_bIsBold = bold;
  t.m_bIsHorizontal = horizontal;
  if (v < kTextPropertiesLongVersion) return 1;
  uint32_t style = 0;
  if (!QmStyleIndex::ReadStyleIndex(reader, t.m_usColor) || !reader.ReadUnsignedInteger(&style) ||
      !reader.ReadDouble(&t.m_dHeight) || !reader.ReadDouble(&t.m_dWidth) || !reader.ReadDouble(&t.m_dSpacing) ||
      !reader.ReadInteger(&t.m_iWidthRatio))
    return Fail(reader, __LINE__);
  t.m_uiStyle = style;
  // Streams of older kernel versions get the spacing from the height and a width of 0. A record
  // with height 3.5, width 0.8 and spacing 1.2 ends as 3.5, 0 and 3.5. The stored doubles still
  // have to be read, or the fields after them would be taken from the wrong place.
  if (reader.GetKernelVersion() < kRatioFixKernelVersion) {
    t.m_dSpacing = t.m_dHeight;
    t.m_dWidth = 0.0;
  }
  if (v < kTextPropertiesCountsVersion) return 1;
  if (!reader.ReadUnsignedInteger(&t.m_uiValue) || !reader.ReadUnsignedInteger(&t.m_uiLineCount))
    return Fail(reader, __LINE__);
  if (v < kSharedFontNameVersion) return 1;
  bool empty = false;
  if (!reader.ReadBoolean(&empty)) return Fail(reader, __LINE__);
  // The font name is not cleared here; the object keeps the one it had, which matters when it is
  // not freshly made.
  if (empty) return 1;
  int32_t index = 0;
  if (!reader.ReadInteger(&index)) return Fail(reader, __LINE__);
  if (index == -1) return reader.ReadWideString(t.m_sFontName) ? 1 : Fail(reader, __LINE__);
  QmLeaderTextTables* tables = ReadTables(reader);
  // Indices count from 0: a table of three names accepts 0 to 2, and 3 or -2 fails the read. The
  // negative test has to come before the cast, which would turn -2 into a huge unsigned value.
  if (tables == nullptr || index < 0 || static_cast<std::size_t>(index) >= tables->m_aFontNames.size())
    return Fail(reader, __LINE__);
  t.m_sFontName = tables->m_aFontNames[static_cast<std::size_t>(index)];
  return 1;
}

void QmMarkupPartStreams::PrepareTextProperties(QmMarkupTextProperties* t, QmSerialization& writer) {
  QmSerializationHelper* data = writer.GetFileWriteData();
  // Without write data there is nothing to register in; the properties then travel inline.
  if (t == nullptr || data == nullptr) return;
  // The style is registered ahead of the write, where WriteStyleIndex refers to it. The value
  // 65535 is left out of the registration.
  if (t->m_usColor != 65535) data->GetGraphicsTables().RegisterStyle(t->m_usColor);
  // WriteSharedTextProperties can give an index only for properties entered here, so this has to
  // run before the write.
  data->GetLeaderTextTables().FindOrAddTextProperties(t);
  const bool empty = t->m_sFontName.GetText() == nullptr || t->m_sFontName.GetText()[0] == 0;
  // The lookup keeps the names unique: ten properties with the same font take one entry. The
  // emptiness test matches that of WriteTextProperties, which does not look up an empty name.
  if (!empty && data->GetLeaderTextTables().FindFontName(t->m_sFontName) < 0)
    data->GetLeaderTextTables().AddFontName(t->m_sFontName);
}

// ---- leader symbols and stubs -------------------------------------------------------------

uint32_t QmMarkupPartStreams::WriteLeaderSymbol(const QmLeaderSymbol& s, QmSerialization& writer) {
  // The signed kind travels as its unsigned bit pattern, so -1 is written as 4294967295 and the
  // cast in ReadLeaderSymbol brings it back to -1.
  writer.WriteUnsignedInteger(static_cast<uint32_t>(s.m_iKind));
  writer.WriteDouble(s.m_dSize);
  writer.WriteDouble(s.m_dAngle);
  return 1;
}

int QmMarkupPartStreams::ReadLeaderSymbol(QmLeaderSymbol& s, QmDeserialization& reader) {
  uint32_t kind = 0;
  if (!reader.ReadUnsignedInteger(&kind) || !reader.ReadDouble(&s.m_dSize) || !reader.ReadDouble(&s.m_dAngle))
    return Fail(reader, __LINE__);
  s.m_iKind = static_cast<int32_t>(kind);
  return 1;
}

uint32_t QmMarkupPartStreams::WriteLeaderStub(const QmMarkupLeaderStub& s, QmSerialization& writer) {
  // Two counted lists follow each other, anchors and then values, each with its own count; an
  // empty list is just a 0.
  writer.WriteUnsignedInteger(s.m_aiAnchors.GetCount());
  for (uint32_t i = 0; i < s.m_aiAnchors.GetCount(); ++i) writer.WriteInteger(s.m_aiAnchors[i]);
  writer.WriteUnsignedInteger(s.m_adValues.GetCount());
  for (uint32_t i = 0; i < s.m_adValues.GetCount(); ++i) writer.WriteDouble(s.m_adValues[i]);
  return 1;
}

int QmMarkupPartStreams::ReadLeaderStub(QmMarkupLeaderStub& s, QmDeserialization& reader) {
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  // The entries are appended, so the stub has to come in empty, as the new one from ReadShared
  // does; a second read into the same stub would lengthen its lists. The list grows only by what
  // was really read, and a count larger than the content ends at the first failed read.
  for (uint32_t i = 0; i < count; ++i) {
    int32_t value = 0;
    if (!reader.ReadInteger(&value)) return Fail(reader, __LINE__);
    s.m_aiAnchors.Append(value);
  }
  if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  for (uint32_t i = 0; i < count; ++i) {
    double value = 0.0;
    if (!reader.ReadDouble(&value)) return Fail(reader, __LINE__);
    s.m_adValues.Append(value);
  }
  return 1;
}

// A list the version's tables do not carry takes no entry: its parts
// travel inline.
void QmMarkupPartStreams::PrepareLeaderSymbol(QmLeaderSymbol* s, QmSerialization& writer) {
  if (writer.GetVersion() < QmLeaderTextTables::kLeaderSymbolsVersion) return;
  // A null symbol is allowed, so callers can pass an optional member without testing it first.
  if (QmSerializationHelper* data = writer.GetFileWriteData(); data != nullptr && s != nullptr)
    data->GetLeaderTextTables().FindOrAddLeaderSymbol(s);
}

void QmMarkupPartStreams::PrepareLeaderStub(QmMarkupLeaderStub* s, QmSerialization& writer) {
  // Stubs have a version limit of their own, so a stream may share symbols while its stubs still
  // travel inline, or the other way round.
  if (writer.GetVersion() < QmLeaderTextTables::kLeaderStubsVersion) return;
  if (QmSerializationHelper* data = writer.GetFileWriteData(); data != nullptr && s != nullptr)
    data->GetLeaderTextTables().FindOrAddLeaderStub(s);
}

// ---- shared-part references -----------------------------------------------------------------

uint32_t QmMarkupPartStreams::WriteSharedTextProperties(QmMarkupTextProperties* t, QmSerialization& writer) {
  // The wrappers from here on differ only in the table list and the record they use. A write and
  // its read have to name the same list, since the stream holds a bare index with no hint of the
  // list it belongs to.
  return WriteShared(
      t, writer, [](QmLeaderTextTables& tables, QmMarkupTextProperties* p) { return tables.FindTextProperties(p); },
      &WriteTextProperties);
}
int QmMarkupPartStreams::ReadSharedTextProperties(QmDeserialization& reader, QmCstPtr<QmMarkupTextProperties>& member) {
  // Reading needs two lookups: one by index for a shared part, and one by content for an inline
  // part, which is a new object the tables cannot know by its address.
  return ReadShared(
      reader, member, [](QmLeaderTextTables& tables, int32_t i) { return tables.GetTextProperties(i); },
      [](QmLeaderTextTables& tables, const QmMarkupTextProperties& p) { return tables.FindEqualTextProperties(p); },
      &ReadTextProperties);
}
uint32_t QmMarkupPartStreams::WriteSharedLeaderSymbol(QmLeaderSymbol* s, QmSerialization& writer) {
  return WriteShared(
      s, writer, [](QmLeaderTextTables& tables, QmLeaderSymbol* p) { return tables.FindLeaderSymbol(p); },
      &WriteLeaderSymbol);
}
int QmMarkupPartStreams::ReadSharedLeaderSymbol(QmDeserialization& reader, QmCstPtr<QmLeaderSymbol>& member) {
  return ReadShared(
      reader, member, [](QmLeaderTextTables& tables, int32_t i) { return tables.GetLeaderSymbol(i); },
      [](QmLeaderTextTables& tables, const QmLeaderSymbol& p) { return tables.FindEqualLeaderSymbol(p); },
      &ReadLeaderSymbol);
}
uint32_t QmMarkupPartStreams::WriteSharedLeaderStub(QmMarkupLeaderStub* s, QmSerialization& writer) {
  return WriteShared(
      s, writer, [](QmLeaderTextTables& tables, QmMarkupLeaderStub* p) { return tables.FindLeaderStub(p); },
      &WriteLeaderStub);
}
int QmMarkupPartStreams::ReadSharedLeaderStub(QmDeserialization& reader, QmCstPtr<QmMarkupLeaderStub>& member) {
  return ReadShared(
      reader, member, [](QmLeaderTextTables& tables, int32_t i) { return tables.GetLeaderStub(i); },
      [](QmLeaderTextTables& tables, const QmMarkupLeaderStub& p) { return tables.FindEqualLeaderStub(p); },
      &ReadLeaderStub);
}

// ---- strings ------------------------------------------------------------------------------

void QmMarkupPartStreams::WriteStrings(const std::vector<QmString>& strings, QmSerialization& writer) {
  // Strings are written whole after their count; no shared table is used for them.
  writer.WriteUnsignedInteger(static_cast<uint32_t>(strings.size()));
  for (const QmString& s : strings) writer.WriteQmString(s);
}

int QmMarkupPartStreams::ReadStrings(std::vector<QmString>& strings, QmDeserialization& reader) {
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  // Clearing waits until the count has been read, so a failed count leaves the old list in place.
  // A failure further on leaves the strings read up to then.
  strings.clear();
  for (uint32_t i = 0; i < count; ++i) {
    QmString s;
    if (!reader.ReadWideString(s)) return Fail(reader, __LINE__);
    strings.push_back(s);
  }
  return 1;
}
