/*
 * Writes and reads drawing blocks and the drawing entities in them, with layouts chosen by the
 * stream version. A block is handled recursively: item content, entities, markups, sub-blocks,
 * kept graphics and, for an operator, its operand and type. The Prepare functions walk the same
 * tree before writing and register the patterns and pictures in use, since the written indexes are
 * looked up in the tables filled there. Readers and writers must keep the same field order and the
 * same version and suppression tests. Rows registered with the native entity factory lead into the
 * same code.
 */
#include "serialization/drawing/QmDrawingEntityStream.h"

#include "serialization/markup/QmTryNew.h"

#include <cstdint>
#include <new>

#include "core/QmGraphics.h"
#include "graphic/QmPicture.h"
#include "graphic/QmPictures.h"
#include "markup/QmMarkup.h"
#include "product/QmKernelStart.h"
#include "product/QmStepSession.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgOlderGeometryRecords.h"
#include "qmkgeom/QmgInterval.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgVector2d.h"
#include "serialization/markup/QmMarkupNativeStream.h"
#include "serialization/native/QmNativeBaseContent.h"
#include "serialization/native/QmNativeEntityFactory.h"
#include "serialization/native/QmNativeRepresentationItems.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/stream/QmEntityNestingScope.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/stream/QmStreamFailure.h"
#include "serialization/stream/QmStreamWriteFailure.h"
#include "view/QmDrawingBlock.h"
#include "view/QmDrwCurve.h"
#include "view/QmDrwCurve3D.h"
#include "view/QmDrwEntity.h"
#include "view/QmDrwFilledArea.h"
#include "view/QmDrwOperator.h"
#include "view/QmDrwPicture.h"
#include "view/QmDrwVertices.h"

namespace {

constexpr const char16_t* kSource = u"serialization/wireserial";
// Streams below this version hold geometry as a presence flag with the older record, and pictures
// inline instead of by index.
constexpr uint32_t kPRCVersion = 6300;
constexpr uint32_t kCurveTypeId = 1000165;
constexpr uint32_t kVerticesTypeId = 1000166;
constexpr uint32_t kPictureTypeId = 1000167;
constexpr uint32_t kFilledAreaTypeId = 1000168;
constexpr uint32_t kCurve3DTypeId = 1000170;
constexpr uint32_t kBlockTypeId = 1000163;
constexpr uint32_t kOperatorTypeId = 1000169;
// The one surface type that a 3D curve accepts as its plane when read.
constexpr uint32_t kPlaneKind = 15011;

// The failure is reported at the line where it occurs. Outer levels see a false result and just
// return 0, so the first position is not overwritten by theirs.
int Fail(QmDeserialization& reader, int line) { return QmStreamFailure(reader, kSource, line); }
uint32_t FailWrite(QmSerialization& writer, int line) { return QmStreamWriteFailure(writer, kSource, line); }


// The two overloads let WriteGeometry choose the curve or the surface record from the pointer type
// alone.
bool WriteOlder(QmSerialization& writer, const QmgCurve* curve) { return QmKGeomSerializeOlderCurve(writer, curve); }
bool WriteOlder(QmSerialization& writer, const QmgSurface* surface) {
  return QmKGeomSerializeOlderSurface(writer, surface);
}

// A curve or surface: from 6300 its PRC form, UnsignedInteger 0 for none;
// below 6300 Boolean present and the older record.
template <class Geometry>
uint32_t WriteGeometry(const Geometry* geometry, QmSerialization& writer) {
  // For a null pointer the false flag is the whole record, and WriteOlder is not called.
  if (writer.GetVersion() < kPRCVersion) {
    writer.WriteBoolean(geometry != nullptr);
    return geometry == nullptr || WriteOlder(writer, geometry) ? 1 : FailWrite(writer, __LINE__);
  }
  if (geometry == nullptr) {
    writer.WriteUnsignedInteger(0);
    return 1;
  }
  return geometry->SerializePRC(writer) ? 1 : FailWrite(writer, __LINE__);
}

// Below 6300: Boolean present and the older record (present is set when
// the Boolean was). The object read holds one count, handed to out.
template <class Geometry>
int ReadOlder(QmDeserialization& reader, QmgCountedPtr<Geometry>& out, bool& present,
              bool (*read)(QmgDeserialization&, Geometry**)) {
  present = false;
  if (!reader.ReadBoolean(&present)) return Fail(reader, __LINE__);
  if (!present) return 1;
  Geometry* object = nullptr;
  if (!read(reader, &object)) return Fail(reader, __LINE__);
  // Assigned before the release: the other order could drop the last count while out holds nothing
  // yet.
  out = object;
  QmgCountedObject::Release(object);
  return 1;
}

// An older curve that is announced but comes back null is accepted here, unlike a surface in
// ReadSurface.
int ReadCurve(QmDeserialization& reader, QmgCountedPtr<QmgCurve>& out) {
  bool present = false;
  if (reader.GetVersion() < kPRCVersion) return ReadOlder(reader, out, present, &QmKGeomDeserializeCurveToPointer);
  return reader.DeserializeCurve(&out) ? 1 : Fail(reader, __LINE__);
}

// An older stream that announces a surface must hold one.
int ReadSurface(QmDeserialization& reader, QmgCountedPtr<QmgSurface>& out) {
  if (reader.GetVersion() < kPRCVersion) {
    bool present = false;
    if (!ReadOlder(reader, out, present, &QmKGeomDeserializeSurfaceToPointer)) return 0;
    return present && out.Get() == nullptr ? Fail(reader, __LINE__) : 1;
  }
  return reader.DeserializeSurface(&out) ? 1 : Fail(reader, __LINE__);
}

// The trim interval follows the curve, and only from kTrimVersion on. ReadCurveContent makes the
// same test, so the two must change together.
uint32_t WriteCurveContent(QmDrwCurve& curve, QmSerialization& writer) {
  if (!WriteGeometry(curve.m_pCurve.Get(), writer)) return 0;
  if (writer.GetVersion() >= QmDrawingEntityStream::kTrimVersion) QmgInterval(curve.m_dStart, curve.m_dEnd).Serialize(writer);
  return 1;
}

int ReadCurveContent(QmDrwCurve& curve, QmDeserialization& reader) {
  if (!ReadCurve(reader, curve.m_pCurve)) return 0;
  // Without a stored interval the curve keeps the start and end values it was constructed with.
  if (reader.GetVersion() < QmDrawingEntityStream::kTrimVersion) return 1;
  QmgInterval trim;
  if (!trim.Deserialize(reader)) return Fail(reader, __LINE__);
  curve.m_dStart = trim.m_dMin;
  curve.m_dEnd = trim.m_dMax;
  return 1;
}

// Translates a session index to its number in the file. A negative index, or a writer without file
// data, gives -1, which the reading side turns back into no index.
int32_t WrittenIndex(QmSerialization& writer, int32_t sessionIndex, bool pattern) {
  QmSerializationHelper* data = writer.GetFileWriteData();
  if (data == nullptr || sessionIndex < 0) return -1;
  return pattern ? data->GetGraphicsTables().GetWrittenPatternIndex(sessionIndex)
                 : data->GetGraphicsTables().GetWrittenPictureIndex(sessionIndex);
}

// The reverse of WrittenIndex: a file number becomes a session index through the maps of the
// reader, with -1 for none.
int32_t SessionIndex(QmDeserialization& reader, int32_t fileIndex, bool pattern) {
  QmDeserializationHelper* data = reader.GetFileReadData();
  if (data == nullptr || fileIndex < 0) return -1;
  return data->GetIndexMaps().GetMapped(pattern ? QmFileIndexMaps::kFillPatterns : QmFileIndexMaps::kPictures, fileIndex);
}

// Below 6300 a drawing picture carries its picture inline: Integer
// format, UnsignedInteger width, UnsignedInteger height, position, size,
// UnsignedInteger byte count and the bytes as Characters. The picture is
// the session's at the entity's index, an empty one outside the table.
uint32_t WriteInlinePicture(const QmDrwPicture& entity, QmSerialization& writer) {
  const QmStepSession* session = GetGlobalSession();
  const QmPicture empty;
  const QmPicture* picture = &empty;
  // The bounds test comes first because the index may be stale or belong to another session. An
  // empty table slot also leaves the empty picture in use, so the fields below are written in
  // every case.
  if (session != nullptr && entity.m_iPictureIndex >= 0 &&
      static_cast<uint32_t>(entity.m_iPictureIndex) < session->m_oPictures.GetCount())
    if (const QmPicture* held = session->m_oPictures.GetAt(static_cast<uint32_t>(entity.m_iPictureIndex))) picture = held;
  writer.WriteInteger(static_cast<int32_t>(picture->m_uiFormat));
  writer.WriteUnsignedInteger(picture->m_uiWidth);
  writer.WriteUnsignedInteger(picture->m_uiHeight);
  QmDrawingEntityStream::WriteVector(entity.m_adPosition, writer);
  QmDrawingEntityStream::WriteVector(entity.m_adSize, writer);
  const uint32_t count = picture->m_aucData.GetCount();
  writer.WriteUnsignedInteger(count);
  for (uint32_t i = 0; i < count; ++i) writer.WriteCharacter(static_cast<char>(picture->m_aucData[i]));
  return 1;
}

// The bytes are appended as they are read (a count past the data ends at
// its end); the picture made of them joins the session's pictures, raw
// bitmaps checked against their size (a refused picture fails the read).
int ReadInlinePicture(QmDrwPicture& entity, QmDeserialization& reader) {
  int32_t format = 0;
  uint32_t width = 0, height = 0, count = 0;
  if (!reader.ReadInteger(&format) || !reader.ReadUnsignedInteger(&width) || !reader.ReadUnsignedInteger(&height))
    return Fail(reader, __LINE__);
  // Position and size come between the dimensions and the byte count, as in WriteInlinePicture.
  if (!QmDrawingEntityStream::ReadVector(reader, entity.m_adPosition) ||
      !QmDrawingEntityStream::ReadVector(reader, entity.m_adSize))
    return 0;
  if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  // The array grows with the bytes actually read, so a large count reserves no memory by itself.
  QmTArray<unsigned char> bytes;
  for (uint32_t i = 0; i < count; ++i) {
    char c = 0;
    if (!reader.ReadCharacter(&c)) return Fail(reader, __LINE__);
    bytes.Append(static_cast<unsigned char>(c));
  }
  QmStepSession* session = GetGlobalSession();
  // A negative format is refused here, since the cast below would turn it into a large unsigned
  // code.
  if (session == nullptr || format < 0) return Fail(reader, __LINE__);
  const auto code = static_cast<uint32_t>(format);
  QmCstPtr<QmPicture> picture;
  // A format with a known number of bytes per pixel is a raw bitmap and goes through the bitmap
  // constructor; the others are handed over as encoded data.
  const int32_t status = GetPictureBytesPerPixel(code) != 0 ? CreateBitmapPicture(code, bytes, width, height, picture)
                                                            : CreatePicture(code, bytes, width, height, picture);
  if (status != 0 || picture.Get() == nullptr) return Fail(reader, __LINE__);
  const uint32_t index = session->m_oPictures.AddPicture(picture);
  // The entity holds a signed index, so one above INT32_MAX cannot be stored. The picture has
  // already joined the session by then.
  if (index > static_cast<uint32_t>(INT32_MAX)) return Fail(reader, __LINE__);
  entity.m_iPictureIndex = static_cast<int32_t>(index);
  return 1;
}

// Base content goes first, then the fields of the concrete class. The 3D curve must be tested
// before the plain curve: it derives from it, so the other order would leave out its plane.
uint32_t WriteContent(QmDrwEntity& entity, QmSerialization& writer) {
  if (!QmNativeBaseContent::WriteStep(entity, writer)) return FailWrite(writer, __LINE__);
  if (auto* c3 = dynamic_cast<QmDrwCurve3D*>(&entity))
    return WriteCurveContent(*c3, writer) && WriteGeometry(c3->m_pPlane.Get(), writer) ? 1 : 0;
  if (auto* c = dynamic_cast<QmDrwCurve*>(&entity)) return WriteCurveContent(*c, writer);
  if (auto* a = dynamic_cast<QmDrwFilledArea*>(&entity)) {
    // The count covers null curves as well, because WriteGeometry puts a marker for each of them.
    writer.WriteUnsignedInteger(a->m_aBoundary.Count());
    for (uint32_t i = 0; i < a->m_aBoundary.Count(); ++i)
      if (!WriteGeometry(a->m_aBoundary[i], writer)) return 0;
    writer.WriteInteger(a->m_iKind);
    // The file number of the pattern is written, not the session index. It is -1 when the area has
    // no pattern.
    writer.WriteInteger(WrittenIndex(writer, a->m_iPatternIndex, true));
    writer.WriteDouble(a->m_dAngle);
    writer.WriteDouble(a->m_dScale);
    writer.WriteBit(a->m_bFlag);
    return 1;
  }
  if (auto* p = dynamic_cast<QmDrwPicture*>(&entity)) {
    if (writer.GetVersion() < kPRCVersion) return WriteInlinePicture(*p, writer);
    writer.WriteInteger(WrittenIndex(writer, p->m_iPictureIndex, false));
    QmDrawingEntityStream::WriteVector(p->m_adPosition, writer);
    QmDrawingEntityStream::WriteVector(p->m_adSize, writer);
    return 1;
  }
  if (auto* v = dynamic_cast<QmDrwVertices*>(&entity)) {
    writer.WriteUnsignedInteger(v->m_aPoints.GetCount());
    for (uint32_t i = 0; i < v->m_aPoints.GetCount(); ++i) v->m_aPoints[i].Serialize(writer);
    return 1;
  }
  // Reached by an entity of none of the classes above. Its base content is already in the stream,
  // so the write has to fail as a whole.
  return FailWrite(writer, __LINE__);
}

// Mirrors WriteContent, with the same order of class tests. The type id must already have been
// read, since the entity was created from it.
int ReadContent(QmDrwEntity& entity, QmDeserialization& reader) {
  if (!QmNativeBaseContent::ReadStep(entity, reader)) return Fail(reader, __LINE__);
  if (auto* c3 = dynamic_cast<QmDrwCurve3D*>(&entity)) {
    if (!ReadCurveContent(*c3, reader)) return 0;
    QmgCountedPtr<QmgSurface> plane;
    if (!ReadSurface(reader, plane)) return 0;
    // The plane is optional. One that is present must have the expected type, which is checked
    // before it is attached to the curve.
    if (plane.Get() == nullptr) return 1;
    if (plane->GetType() != kPlaneKind) return Fail(reader, __LINE__);
    c3->SetPlane(plane.Get());
    return 1;
  }
  if (auto* c = dynamic_cast<QmDrwCurve*>(&entity)) return ReadCurveContent(*c, reader);
  if (auto* a = dynamic_cast<QmDrwFilledArea*>(&entity)) {
    uint32_t count = 0;
    if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
    for (uint32_t i = 0; i < count; ++i) {
      QmgCountedPtr<QmgCurve> curve;
      // Null curves are dropped, so the boundary can end up shorter than the count that was read.
      if (!ReadCurve(reader, curve)) return 0;
      // The array holds one count of each curve it lists.
      if (QmgCurve* held = curve.Get()) {
        // The local pointer gives up its count at the end of each pass, so the array needs one of
        // its own.
        held->AddReference();
        a->m_aBoundary.Append(held);
      }
    }
    // Read into a local first, because the file number must be mapped before it is a valid session
    // index.
    int32_t pattern = -1;
    bool flag = false;
    if (!reader.ReadInteger(&a->m_iKind) || !reader.ReadInteger(&pattern) || !reader.ReadDouble(&a->m_dAngle) ||
        !reader.ReadDouble(&a->m_dScale) || !reader.ReadBit(&flag))
      return Fail(reader, __LINE__);
    a->m_iPatternIndex = SessionIndex(reader, pattern, true);
    a->m_bFlag = flag;
    return 1;
  }
  if (auto* p = dynamic_cast<QmDrwPicture*>(&entity)) {
    if (reader.GetVersion() < kPRCVersion) return ReadInlinePicture(*p, reader);
    int32_t index = -1;
    if (!reader.ReadInteger(&index)) return Fail(reader, __LINE__);
    // The file number is mapped through the pictures table of the reader; a negative one leaves
    // the entity without a picture.
    p->m_iPictureIndex = SessionIndex(reader, index, false);
    return QmDrawingEntityStream::ReadVector(reader, p->m_adPosition) &&
                   QmDrawingEntityStream::ReadVector(reader, p->m_adSize)
               ? 1
               : 0;
  }
  if (auto* v = dynamic_cast<QmDrwVertices*>(&entity)) {
    uint32_t count = 0;
    if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
    // Points are gathered in a local array, so a failure midway leaves the entity's own points
    // untouched.
    QmTArray<QmgVector2d> points;
    for (uint32_t i = 0; i < count; ++i) {
      QmgVector2d point;
      if (!point.Deserialize(reader)) return Fail(reader, __LINE__);
      points.Append(point);
    }
    v->m_aPoints = points;
    return 1;
  }
  return Fail(reader, __LINE__);
}

// The write row puts out the type id and the read row does not take it in: whoever calls the read
// row has already used the id to create the entity.
uint32_t WriteEntityRow(QmStep& e, QmSerialization& w) { return QmDrawingEntityStream::WriteEntity(static_cast<QmDrwEntity&>(e), w); }
int ReadEntityRow(QmStep& e, QmDeserialization& r) { return ReadContent(static_cast<QmDrwEntity&>(e), r); }
uint32_t PrepareEntityRow(QmStep& e, QmSerialization& w) {
  QmDrawingEntityStream::PrepareEntity(static_cast<QmDrwEntity&>(e), w);
  return 1;
}

// The initialiser exists for its side effect, which is to register the rows during static
// initialisation. The value itself is just true.
const bool g_bDrawingRowsRegistered = [] {
  for (uint32_t id : {kCurveTypeId, kVerticesTypeId, kPictureTypeId, kFilledAreaTypeId, kCurve3DTypeId})
    QmNativeEntityFactory::Register(id, {&WriteEntityRow, &ReadEntityRow, &PrepareEntityRow});
  // Blocks and operators share one set of functions, which find out by dynamic_cast whether the
  // operator fields are needed.
  for (uint32_t id : {kBlockTypeId, kOperatorTypeId})
  QmNativeEntityFactory::Register(
      id, {[](QmStep& e, QmSerialization& w) { return QmDrawingEntityStream::WriteBlock(static_cast<QmDrawingBlock&>(e), w); },
                     [](QmStep& e, QmDeserialization& r) { return QmDrawingEntityStream::ReadBlock(static_cast<QmDrawingBlock&>(e), r); },
                     [](QmStep& e, QmSerialization& w) -> uint32_t {
                       QmDrawingEntityStream::PrepareBlock(static_cast<QmDrawingBlock&>(e), w);
                       return 1;
                     }});
  return true;
}();

}  // namespace

// The type is checked before anything is written, so an unsupported entity leaves no bytes of its
// own in the stream.
uint32_t QmDrawingEntityStream::WriteEntity(QmDrwEntity& entity, QmSerialization& writer) {
  const uint32_t id = entity.GetType();
  if (id != kCurveTypeId && id != kVerticesTypeId && id != kPictureTypeId && id != kFilledAreaTypeId &&
      id != kCurve3DTypeId)
    return FailWrite(writer, __LINE__);
  writer.WriteTypeId(id);
  return WriteContent(entity, writer);
}

// Id 0 means no entity and is a success with out null. On failure out is null too, because it is
// assigned after the content has been read in full.
int QmDrawingEntityStream::ReadDrawingEntity(QmDeserialization& reader, QmCstPtr<QmDrwEntity>& out) {
  out = static_cast<QmDrwEntity*>(nullptr);
  uint32_t id = 0;
  if (!reader.ReadTypeId(&id)) return Fail(reader, __LINE__);
  if (id == 0) return 1;
  QmCstPtr<QmDrwEntity> entity;
  switch (id) {
    case kCurveTypeId: entity = QmTryNew<QmDrwCurve>(); break;
    case kVerticesTypeId: entity = QmTryNew<QmDrwVertices>(); break;
    case kPictureTypeId: entity = QmTryNew<QmDrwPicture>(); break;
    case kFilledAreaTypeId: entity = QmTryNew<QmDrwFilledArea>(); break;
    case kCurve3DTypeId: entity = QmTryNew<QmDrwCurve3D>(); break;
    default: return Fail(reader, __LINE__);
  }
  // Running out of memory is reported with its own code, to tell it apart from malformed data.
  if (entity.Get() == nullptr) return QmStreamFailure(reader, kSource, __LINE__, kQmgStreamNoMemory);
  if (!ReadContent(*entity, reader)) return 0;
  out = entity;
  return 1;
}

// Has to run before WriteEntity on the same writer, because WrittenIndex looks up the numbers of
// the patterns and pictures registered here.
void QmDrawingEntityStream::PrepareEntity(QmDrwEntity& entity, QmSerialization& writer) {
  QmNativeBaseContent::PrepareStep(entity, writer);
  QmSerializationHelper* data = writer.GetFileWriteData();
  if (data == nullptr) return;
  if (auto* a = dynamic_cast<QmDrwFilledArea*>(&entity); a != nullptr && a->m_iPatternIndex >= 0)
    data->GetGraphicsTables().RegisterPattern(a->m_iPatternIndex);
  if (auto* p = dynamic_cast<QmDrwPicture*>(&entity); p != nullptr && p->m_iPictureIndex >= 0)
    data->GetGraphicsTables().RegisterPicture(p->m_iPictureIndex);
}

// Recurses through sub-blocks, and may do so again through an operator's operand. A result of 0
// means that the stream is incomplete.
uint32_t QmDrawingEntityStream::WriteBlock(QmDrawingBlock& block, QmSerialization& writer) {
  // The object counts one nesting level for as long as this call lasts, so its lifetime must span
  // the recursive calls below.
  const QmEntityNestingScope nesting(QmEntityNestingScope::Side::Write);
  if (nesting.FailsWrite(writer, kSource, __LINE__)) return 0;
  // The graphics kept for released entities travel from 5341 on; an older
  // stream has no place for them: refused rather than lost.
  const uint32_t kept = block.m_apKeptGraphics.GetCount();
  if (kept != 0 && writer.GetVersion() < kGraphicsVersion) return FailWrite(writer, __LINE__);
  writer.WriteTypeId(block.GetType());
  if (!QmNativeRepresentationItems::WriteItemContent(block, writer)) return FailWrite(writer, __LINE__);
  writer.WriteUnsignedInteger(block.m_apEntities.GetCount());
  for (uint32_t i = 0; i < block.m_apEntities.GetCount(); ++i) {
    QmDrwEntity* e = block.m_apEntities.GetAt(i);
    // The flag keeps the place of a null entity, so positions in the list survive a round trip.
    writer.WriteBoolean(e != nullptr);
    if (e != nullptr && !WriteEntity(*e, writer)) return 0;
  }
  // The markups are linked content: left out under suppression.
  const bool suppressed = IsSuppressed(writer);
  const uint32_t markups = suppressed ? 0 : block.m_apMarkups.GetCount();
  if (!suppressed) writer.WriteUnsignedInteger(markups);
  for (uint32_t i = 0; i < markups; ++i) {
    QmMarkup* m = block.m_apMarkups.GetAt(i);
    writer.WriteBoolean(m != nullptr);
    if (m != nullptr && !QmMarkupNativeStream::Write(*m, writer)) return 0;
  }
  writer.WriteUnsignedInteger(block.m_apSubBlocks.GetCount());
  for (uint32_t i = 0; i < block.m_apSubBlocks.GetCount(); ++i) {
    QmDrawingBlock* b = block.m_apSubBlocks.GetAt(i);
    writer.WriteBoolean(b != nullptr);
    if (b != nullptr && !WriteBlock(*b, writer)) return 0;
  }
  if (writer.GetVersion() >= kGraphicsVersion) {
    // At this version and above the count is written even when it is 0, since the reader expects
    // it there.
    writer.WriteUnsignedInteger(kept);
    for (uint32_t i = 0; i < kept; ++i) {
      const QmGraphics* graphics = block.m_apKeptGraphics[i];
      writer.WriteBoolean(graphics != nullptr);
      if (graphics != nullptr && !QmNativeBaseContent::WriteGraphics(*graphics, writer)) return FailWrite(writer, __LINE__);
    }
  }
  // The operator fields come last, so the part before them has the same layout for both kinds of
  // block.
  auto* op = dynamic_cast<QmDrwOperator*>(&block);
  if (op == nullptr) return 1;
  // The operand travels as a native entity; anything else has no record.
  QmgCountedObject* operand = op->m_pOperatorData.Get();
  auto* step = dynamic_cast<QmStep*>(operand);
  // An operand that is not a QmStep fails the write instead of being recorded as absent, which
  // would lose it unnoticed.
  if (operand != nullptr && step == nullptr) return FailWrite(writer, __LINE__);
  writer.WriteBoolean(step != nullptr);
  if (step != nullptr && !QmNativeEntityFactory::Write(*step, writer)) return 0;
  writer.WriteInteger(op->m_iOperatorType);
  return 1;
}

// Starts after the type id, which WriteBlock writes and the caller reads in order to choose the
// class. On failure the block keeps what was read up to that point.
int QmDrawingEntityStream::ReadBlock(QmDrawingBlock& block, QmDeserialization& reader) {
  const QmEntityNestingScope nesting(QmEntityNestingScope::Side::Read);
  if (nesting.IsTooDeep()) return Fail(reader, __LINE__);
  if (!QmNativeRepresentationItems::ReadItemContent(block, reader)) return Fail(reader, __LINE__);
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  // Null entries keep their place.
  for (uint32_t i = 0; i < count; ++i) {
    bool present = false;
    if (!reader.ReadBoolean(&present)) return Fail(reader, __LINE__);
    QmCstPtr<QmDrwEntity> e;
    if (present && !ReadDrawingEntity(reader, e)) return 0;
    block.m_apEntities.Append(e.Get());
  }
  // Reset because under suppression no count is read: the loop below would otherwise run again
  // with the number of entities.
  count = 0;
  const bool suppressed = IsSuppressed(reader);
  if (!suppressed && !reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  for (uint32_t i = 0; i < count; ++i) {
    bool present = false;
    if (!reader.ReadBoolean(&present)) return Fail(reader, __LINE__);
    // Unlike entities, absent markups do not keep their place: three slots with the middle one
    // empty give two markups.
    if (!present) continue;
    QmCstPtr<QmMarkup> m;
    if (!QmMarkupNativeStream::ReadNativeMarkup(reader, m)) return 0;
    if (m.Get() != nullptr) block.m_apMarkups.Append(m.Get());
  }
  if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  for (uint32_t i = 0; i < count; ++i) {
    bool present = false;
    if (!reader.ReadBoolean(&present)) return Fail(reader, __LINE__);
    if (!present) continue;
    uint32_t id = 0;
    // Only the two block types are accepted here. The id decides the class, and ReadBlock then
    // reads the operator fields from the object's class.
    if (!reader.ReadTypeId(&id) || (id != kBlockTypeId && id != kOperatorTypeId)) return Fail(reader, __LINE__);
    QmCstPtr<QmDrawingBlock> sub(id == kOperatorTypeId ? QmTryNew<QmDrwOperator>() : QmTryNew<QmDrawingBlock>());
    if (sub.Get() == nullptr) return QmStreamFailure(reader, kSource, __LINE__, kQmgStreamNoMemory);
    // A sub-block joins its parent once it is complete, so a failed one is not attached.
    if (!ReadBlock(*sub, reader)) return 0;
    block.m_apSubBlocks.Append(sub.Get());
  }
  if (reader.GetVersion() >= kGraphicsVersion) {
    if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
    // Empty slots keep their place; each slot is made as it is read.
    for (uint32_t i = 0; i < count; ++i) {
      bool present = false;
      if (!reader.ReadBoolean(&present)) return Fail(reader, __LINE__);
      QmGraphics* graphics = present ? QmTryNew<QmGraphics>() : nullptr;
      if (present && graphics == nullptr) return QmStreamFailure(reader, kSource, __LINE__, kQmgStreamNoMemory);
      // The slot is appended before its content is read, so after a failed read the object is
      // already in the block's list and not left behind in a local pointer.
      block.m_apKeptGraphics.Append(graphics);
      if (graphics != nullptr && !QmNativeBaseContent::ReadGraphics(*graphics, reader)) return 0;
    }
  }
  auto* op = dynamic_cast<QmDrwOperator*>(&block);
  if (op == nullptr) return 1;
  // The operand flag and the operator type are read for operators only. An absent operand leaves
  // m_pOperatorData as it was.
  bool present = false;
  if (!reader.ReadBoolean(&present)) return Fail(reader, __LINE__);
  if (present) {
    QmCstPtr<QmStep> operand;
    if (!reader.ReadNewEntity(operand)) return 0;
    op->m_pOperatorData = operand.Get();
  }
  return reader.ReadInteger(&op->m_iOperatorType) ? 1 : Fail(reader, __LINE__);
}

// Follows the same tree as WriteBlock, so that what is written later has been prepared. A list
// added to one must be added to the other.
void QmDrawingEntityStream::PrepareBlock(QmDrawingBlock& block, QmSerialization& writer) {
  const QmEntityNestingScope nesting(QmEntityNestingScope::Side::Prepare);
  // There is no result to report through, so the walk just stops here; WriteBlock makes its own
  // depth check and fails there.
  if (nesting.IsTooDeep()) return;
  QmNativeRepresentationItems::PrepareItem(block, writer);
  for (uint32_t i = 0; i < block.m_apEntities.GetCount(); ++i)
    if (QmDrwEntity* e = block.m_apEntities.GetAt(i)) PrepareEntity(*e, writer);
  // Suppressed markups are not prepared, to match WriteBlock, which does not write them.
  for (uint32_t i = 0; !IsSuppressed(writer) && i < block.m_apMarkups.GetCount(); ++i)
    if (QmMarkup* m = block.m_apMarkups.GetAt(i)) QmMarkupNativeStream::Prepare(*m, writer);
  for (uint32_t i = 0; i < block.m_apSubBlocks.GetCount(); ++i)
    if (QmDrawingBlock* b = block.m_apSubBlocks.GetAt(i)) PrepareBlock(*b, writer);
  for (uint32_t i = 0; i < block.m_apKeptGraphics.GetCount(); ++i)
    if (const QmGraphics* graphics = block.m_apKeptGraphics[i]) QmNativeBaseContent::PrepareGraphics(*graphics, writer);
  // An operand that is not a QmStep is passed over here and refused later by WriteBlock.
  if (auto* op = dynamic_cast<QmDrwOperator*>(&block))
    if (auto* operand = dynamic_cast<QmStep*>(op->m_pOperatorData.Get())) QmNativeEntityFactory::Prepare(*operand, writer);
}

uint32_t QmDrawingEntityStream::WriteCurve(const QmgCurve* curve, QmSerialization& writer) {
  return WriteGeometry(curve, writer);
}

int QmDrawingEntityStream::ReadCurve(QmDeserialization& reader, QmgCountedPtr<QmgCurve>& out) {
  // The leading colons are needed: inside the class the plain name would find this member and call
  // it again without end.
  return ::ReadCurve(reader, out);
}

// Taking a reference to an array of two lets the compiler reject an array of another size.
void QmDrawingEntityStream::WriteVector(const double (&v)[2], QmSerialization& writer) {
  QmgVector2d(v[0], v[1]).Serialize(writer);
}

// The output is set only after both values have been read, so a failure leaves it unchanged.
int QmDrawingEntityStream::ReadVector(QmDeserialization& reader, double (&out)[2]) {
  QmgVector2d v;
  if (!v.Deserialize(reader)) return Fail(reader, __LINE__);
  out[0] = v.m_dX;
  out[1] = v.m_dY;
  return 1;
}
