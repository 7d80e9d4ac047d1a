/*
 * Reads and writes the native records of coordinate systems, points, curves, directions and
 * geometric sets, all built on one shared item content. A write takes two passes: the prepare
 * functions enter coordinate systems and tessellations in the file's write data, then the write
 * functions store the index or reference found there. The read functions mirror the write
 * functions field by field, and the stream version decides which fields exist, so a change to one
 * side needs the same change on the other. Rows registered during static initialization connect
 * these functions to the entity factory. Helpers at the end rebuild legacy poly-lines after
 * decompression and count written items for the write log.
 */
#include "serialization/native/QmNativeRepresentationItems.h"

#include <cstdlib>
#include <new>
#include <vector>

#include "core/QmCstPtr.h"
#include "core/QmGraphics.h"
#include "product/QmKernelStart.h"
#include "product/QmStepSession.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgLine.h"
#include "qmkgeom/QmgStream.h"
#include "representation/QmCoordinateSystem.h"
#include "representation/QmCurve.h"
#include "representation/QmDirection.h"
#include "representation/QmBrepModel.h"
#include "representation/QmGeometricSet.h"
#include "representation/QmOldPolyLine.h"
#include "representation/QmPlane.h"
#include "representation/QmPolyBrepModel.h"
#include "representation/QmPoint.h"
#include "representation/QmRepresentationItem.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/native/QmNativeBaseContent.h"
#include "serialization/native/QmNativeEntityFactory.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/stream/QmStreamFailure.h"
#include "serialization/tessellation/QmStoredTessDataRecord.h"
#include "serialization/tessellation/QmTessDataPRCWriter.h"
#include "tessellation/anytessdata/QmAnyTessData.h"
#include "topology/QmCompressedBrepServices.h"
#include "writers/QmWriteLogManager.h"
#include "tessellation/QmBaseTessData.h"
#include "transformation/QmCartesianTransformation3d.h"
#include "transformation/QmGeneralTransformation3d.h"

namespace {

constexpr const char16_t* kSource = u"serialization/serialize2";
constexpr uint32_t kCartesianTypeId = 1000061;
constexpr uint32_t kPointTypeId = 1000051;
constexpr uint32_t kCurveTypeId = 1000052;
constexpr uint32_t kGeometricSetTypeId = 1000054;
constexpr uint32_t kCoordinateSystemTypeId = 1000062;
constexpr uint32_t kGeneralTypeId = 1000575;
constexpr uint32_t kOldPolyLineTypeId = 1000063;
constexpr uint32_t kDirectionTypeId = 1000064;
constexpr uint32_t kPlaneTypeId = 1000055;
// From this version on, curves, directions and geometric sets write nothing here and report
// success, while their readers refuse the record. Points and coordinate systems keep their native
// records.
constexpr uint32_t kPRCVersion = 6300;
constexpr double kPlacementTolerance = 1e-12;

// The tessellation an item writes: its PRC tessellation, else its stored one.
QmMemoryManageableObject* TessellationOf(const QmRepresentationItem& item) {
  // The PRC form wins when an item has both. PrepareItem tests the two in the same order, so the
  // object it enters in the table is the one looked up when writing.
  if (QmBaseTessData* tessellation = item.GetTessellation()) return tessellation;
  return item.GetStoredTessellation();
}

// An item without geometry keeps its tessellation even when the writer leaves tessellations out.
// PrepareItem and WriteItemContent both ask this, so a reference is looked up only under the
// condition that had it added.
bool TessellationWritten(const QmRepresentationItem& item, QmSerialization& writer) {
  return item.HasNoGeometry() || writer.IsTessellationWritten();
}

// ---- coordinate systems -----------------------------------------------------------------------

uint32_t WriteCoordinateSystem(QmStep& entity, QmSerialization& writer) {
  // The type id is written here and not in the content function, because a placement stored inline
  // in another item has no type id in front of it.
  writer.WriteTypeId(kCoordinateSystemTypeId);
  return QmNativeRepresentationItems::WriteCoordinateSystemContent(static_cast<QmCoordinateSystem&>(entity), writer);
}

// The content starts right at the item content, so the type id must already have been consumed
// when this runs.
int ReadCoordinateSystemRow(QmStep& entity, QmDeserialization& reader) {
  return QmNativeRepresentationItems::ReadCoordinateSystem(static_cast<QmCoordinateSystem&>(entity), reader);
}

uint32_t PrepareCoordinateSystem(QmStep& entity, QmSerialization& writer) {
  auto& cs = static_cast<QmCoordinateSystem&>(entity);
  // This enters the system's own parent placement, not the system itself; a system gets its entry
  // when an item placed in it is prepared.
  QmNativeRepresentationItems::PrepareItem(cs, writer);

  return 0;
}

// ---- points -------------------------------------------------------------------------------------

uint32_t WritePoint(QmStep& entity, QmSerialization& writer) {
  auto& point = static_cast<QmPoint&>(entity);
  // Tested before anything is written, so a refused point leaves no half record. Without the
  // has-point Boolean a reader would take the bytes that follow as three coordinates.
  if (writer.GetVersion() < QmNativeRepresentationItems::kOptionalPointVersion && point.m_pCoordinates == nullptr) {
    // Older streams have no point item without point.
    if (QmgOutputStream* stream = writer.GetStream()) stream->SetErrorOnce(kQmgStreamCorrupt);
    QmKGeomTraceError(kQmgStreamCorrupt, kSource, __LINE__, 0);
    return 0;
  }
  writer.WriteTypeId(kPointTypeId);
  if (!QmNativeRepresentationItems::WriteItemContent(point, writer)) return 0;
  // The flag exists only from this version. Below it the three doubles follow the item content
  // directly, which is why the empty point was refused above.
  if (writer.GetVersion() >= QmNativeRepresentationItems::kOptionalPointVersion)
    writer.WriteBoolean(point.m_pCoordinates != nullptr);
  if (point.m_pCoordinates != nullptr)
    for (int i = 0; i < 3; ++i) writer.WriteDouble(point.m_pCoordinates[i]);
  return 1;
}

// Shared by the point row and the geometric set, whose points are stored without type id.
int ReadPointContent(QmPoint& point, QmDeserialization& reader) {
  if (!QmNativeRepresentationItems::ReadItemContent(point, reader)) return 0;
  // Starts true because older records carry no flag and always hold coordinates.
  bool hasPoint = true;
  if (reader.GetVersion() >= QmNativeRepresentationItems::kOptionalPointVersion && !reader.ReadBoolean(&hasPoint))
    return QmStreamFailure(reader, kSource, __LINE__);
  if (!hasPoint) return 1;
  // Read into a local array first, so that a stream ending after one or two values leaves the
  // point's coordinates as they were.
  double xyz[3];
  for (double& v : xyz)
    if (!reader.ReadDouble(&v)) return QmStreamFailure(reader, kSource, __LINE__);
  // The point owns this block and the old one is released with std::free, so it has to come from
  // malloc, not from new[].
  auto* coordinates = static_cast<double*>(std::malloc(3 * sizeof(double)));
  if (coordinates == nullptr) return QmStreamFailure(reader, kSource, __LINE__, kQmgStreamNoMemory);
  for (int i = 0; i < 3; ++i) coordinates[i] = xyz[i];
  std::free(point.m_pCoordinates);
  point.m_pCoordinates = coordinates;
  return 1;
}

int ReadPoint(QmStep& entity, QmDeserialization& reader) { return ReadPointContent(static_cast<QmPoint&>(entity), reader); }

uint32_t PrepareItemRow(QmStep& entity, QmSerialization& writer) {
  return QmNativeRepresentationItems::PrepareItem(static_cast<QmRepresentationItem&>(entity), writer);
}

// ---- curves and directions --------------------------------------------------------------

// The compressed coder takes the curve at the writer's tolerance in the
// curve's own units: the body factor is the unit and the scale of the
// content being written times the curve's scale, the shared factor the
// current scale. The writer's factors return afterwards. True when the
// coder wrote the curve.
bool WriteCompressedCurve(QmCurve& curve, QmSerialization& writer,
                          int32_t (*compress)(QmSerialization&, QmCurve&)) {
  const double body = writer.GetBodyScaleFactor();
  const double shared = writer.GetSharedScaleFactor();
  const QmSerializationHelper* data = writer.GetFileWriteData();
  // Without file write data the default-constructed parameters are used.
  const QmCompressionParameters parameters = data != nullptr ? data->GetCompressionParameters() : QmCompressionParameters{};
  // With unit 2, scale 3 and a curve scale of 0.5, the body factor handed to the coder is 2 * 3 *
  // 0.5 = 3.
  writer.SetBodyScaleFactors(parameters.m_dUnit * parameters.m_dScale * curve.GetScale(), parameters.m_dCurrentScale);
  const int32_t written = compress(writer, curve);
  // Restored whether or not the coder took the curve, because the plain form and the following
  // items go through the same writer.
  writer.SetBodyScaleFactors(body, shared);
  // Any result other than 1 sends the caller on to the plain form at the current stream position,
  // so a coder that declines must not have written anything.
  return written == 1;
}

// The order is item content, has-curve Boolean, compressed Boolean where the version has one, then
// the curve. Directions use the same fields, so a change here changes their record too.
uint32_t WriteCurveFields(QmCurve& curve, QmSerialization& writer) {
  if (!QmNativeRepresentationItems::WriteItemContent(curve, writer)) return 0;
  const QmgCurve* geometry = curve.GetCurve();
  writer.WriteBoolean(geometry != nullptr);
  if (geometry == nullptr) return 1;
  // The compressed form when the writer compresses B-rep and the coder
  // takes the curve (it writes its own Boolean true); else the plain one.
  auto compress = CompressedBrepServices().writeCompressedCurve;
  if (writer.IsBrepCompressed() && compress != nullptr && WriteCompressedCurve(curve, writer, compress)) return 1;
  // The false flag tells the reader that a plain curve follows. Below this version the plain form
  // has no flag.
  if (writer.GetVersion() >= QmNativeRepresentationItems::kCompressedFlagVersion) writer.WriteBoolean(0);
  return geometry->SerializePRC(writer) ? 1 : 0;
}

int ReadCurveFields(QmCurve& curve, QmDeserialization& reader) {
  if (!QmNativeRepresentationItems::ReadItemContent(curve, reader)) return 0;
  bool hasCurve = false;
  if (!reader.ReadBoolean(&hasCurve)) return QmStreamFailure(reader, kSource, __LINE__);
  // A curve item without geometry is valid: the record ends here and the read succeeds.
  if (!hasCurve) return 1;
  // Streams below the flag version can still carry the flag when bit 4 of the read parameter byte
  // is set: a byte of 6 (4 + 2) has it, a byte of 3 does not. Getting this wrong shifts every
  // following field.
  const bool flagged = reader.GetVersion() >= QmNativeRepresentationItems::kCompressedFlagVersion ||
                       (reader.GetReadParameterByte() & 4) != 0;
  if (flagged) {
    bool compressed = false;
    if (!reader.ReadBoolean(&compressed)) return QmStreamFailure(reader, kSource, __LINE__);
    if (compressed) {
      // Without the compressed coder's reader the record cannot be passed
      // over: refused rather than misread.
      auto decompress = CompressedBrepServices().readCompressedCurve;
      if (decompress == nullptr || decompress(reader, curve) <= 0) return QmStreamFailure(reader, kSource, __LINE__);
      // The coder returns plain geometry, so an item of the old poly-line kind needs its poly-line
      // rebuilt before use. If that fails, the whole read fails.
      return QmNativeRepresentationItems::RestoreOldPolyLine(curve) ? 1 : QmStreamFailure(reader, kSource, __LINE__);
    }
  }
  QmgCountedPtr<QmgCurve> geometry;
  if (!reader.DeserializeCurve(&geometry)) return QmStreamFailure(reader, kSource, __LINE__);
  // A successful read that yields no curve is accepted and leaves the item without one; a curve
  // the item rejects is a stream failure.
  if (geometry.Get() != nullptr && curve.SetCurve(geometry.Get()) != 0) return QmStreamFailure(reader, kSource, __LINE__);
  return 1;
}

uint32_t WriteCurve(QmStep& entity, QmSerialization& writer) {
  // Returns success without writing even a type id, so a caller must not take 1 as proof that a
  // record is on the stream.
  if (writer.GetVersion() >= kPRCVersion) return 1;
  writer.WriteTypeId(kCurveTypeId);
  return WriteCurveFields(static_cast<QmCurve&>(entity), writer);
}

// From 6300 on these entities come in their PRC form: a native record of
// them is refused.
int RefusedFromPRCVersion(QmDeserialization& reader) { return QmStreamFailure(reader, kSource, __LINE__); }

int ReadCurve(QmStep& entity, QmDeserialization& reader) {
  // Tested before the first read, since the bytes at this position would not follow the native
  // layout.
  if (reader.GetVersion() >= kPRCVersion) return RefusedFromPRCVersion(reader);
  return ReadCurveFields(static_cast<QmCurve&>(entity), reader);
}

// Also serves the direction row. There is no version test: coordinate systems and tessellations
// are entered even from 6300 on, where WriteCurve itself writes nothing.
uint32_t PrepareCurve(QmStep& entity, QmSerialization& writer) {
  return QmNativeRepresentationItems::PrepareItem(static_cast<QmRepresentationItem&>(entity), writer);
}

uint32_t WriteDirection(QmStep& entity, QmSerialization& writer) {
  auto& direction = static_cast<QmDirection&>(entity);
  const uint32_t version = writer.GetVersion();
  if (version >= kPRCVersion) return 1;
  // Below the direction version the item goes out under the curve's type id with curve fields
  // only. Its origin and vector are not stored, and reading it back goes through the curve row.
  if (version < QmNativeRepresentationItems::kDirectionVersion) {
    writer.WriteTypeId(kCurveTypeId);
    return WriteCurveFields(direction, writer);
  }
  writer.WriteTypeId(kDirectionTypeId);
  if (!WriteCurveFields(direction, writer)) return 0;
  writer.WriteBoolean(direction.m_pOrigin != nullptr);
  if (direction.m_pOrigin != nullptr)
    for (int i = 0; i < 3; ++i) writer.WriteDouble(direction.m_pOrigin[i]);
  for (double v : direction.m_adDirection) writer.WriteDouble(v);
  return 1;
}

int ReadDirection(QmStep& entity, QmDeserialization& reader) {
  auto& direction = static_cast<QmDirection&>(entity);
  const uint32_t version = reader.GetVersion();
  // Below the direction version the writer uses the curve's type id, and from 6300 on it writes no
  // native record, so a direction record in either range is refused.
  if (version >= kPRCVersion || version < QmNativeRepresentationItems::kDirectionVersion)
    return QmStreamFailure(reader, kSource, __LINE__);
  const bool withCurve = version >= QmNativeRepresentationItems::kDirectionCurveVersion;
  if (!(withCurve ? ReadCurveFields(direction, reader) : QmNativeRepresentationItems::ReadItemContent(direction, reader)))
    return 0;
  bool hasOrigin = false;
  if (!reader.ReadBoolean(&hasOrigin)) return QmStreamFailure(reader, kSource, __LINE__);
  // The zeros matter when no origin is stored: the line built below for streams without curve then
  // passes through (0, 0, 0).
  double origin[3] = {0.0, 0.0, 0.0};
  if (hasOrigin)
    for (double& v : origin)
      if (!reader.ReadDouble(&v)) return QmStreamFailure(reader, kSource, __LINE__);
  double vector[3];
  for (double& v : vector)
    if (!reader.ReadDouble(&v)) return QmStreamFailure(reader, kSource, __LINE__);
  // The new origin is allocated before the item's vector and origin are touched, so running out of
  // memory leaves both unchanged.
  double* ownedOrigin = nullptr;
  if (hasOrigin) {
    ownedOrigin = static_cast<double*>(std::malloc(3 * sizeof(double)));
    if (ownedOrigin == nullptr) return QmStreamFailure(reader, kSource, __LINE__, kQmgStreamNoMemory);
    for (int i = 0; i < 3; ++i) ownedOrigin[i] = origin[i];
  }
  for (int i = 0; i < 3; ++i) direction.m_adDirection[i] = vector[i];
  std::free(direction.m_pOrigin);
  // Null when the stream had no origin, so an origin the item held before does not survive the
  // read.
  direction.m_pOrigin = ownedOrigin;
  if (!withCurve) {
    // Streams that stored no curve: the line along the vector (a failure
    // to build it leaves the item without curve).
    QmgCountedPtr<QmgCurve> line(new QmgLine(QmgVector3d(origin[0], origin[1], origin[2]),
                                                            QmgVector3d(vector[0], vector[1], vector[2])));
    if (line.Get() != nullptr) direction.SetCurve(line.Get());
  }
  return 1;
}

// ---- geometric sets -----------------------------------------------------------------------

uint32_t WriteList(const QmCountedPtrArray<QmRepresentationItem>& list, QmSerialization& writer) {
  // The count includes null entries, and each of them is written as type id 0. A list of item,
  // null, item gives 3, item, 0, item; ReadList runs three times and adds two items.
  writer.WriteUnsignedInteger(list.GetCount());
  for (uint32_t i = 0; i < list.GetCount(); ++i) {
    QmRepresentationItem* item = list.GetAt(i);
    if (item == nullptr) {
      writer.WriteTypeId(0);
      continue;
    }
    // The count is already on the stream, so each item has to write a record. Curves and
    // directions write none from 6300 on, which is why WriteGeometricSet returns before it gets
    // here for those versions.
    if (!QmNativeEntityFactory::Write(*item, writer)) return 0;
  }
  return 1;
}

uint32_t WriteGeometricSet(QmStep& entity, QmSerialization& writer) {
  auto& set = static_cast<QmGeometricSet&>(entity);
  if (writer.GetVersion() >= kPRCVersion) return 1;
  writer.WriteTypeId(kGeometricSetTypeId);
  if (!QmNativeRepresentationItems::WriteItemContent(set, writer)) return 0;
  // Points are written as point contents without type id.
  writer.WriteUnsignedInteger(set.m_aPoints.GetCount());
  for (uint32_t i = 0; i < set.m_aPoints.GetCount(); ++i) {
    // The list holds general representation items, but a point content has no type id to tell
    // kinds apart, so anything other than a point fails the write.
    auto* point = dynamic_cast<QmPoint*>(set.m_aPoints.GetAt(i));
    if (point == nullptr) {
      if (QmgOutputStream* stream = writer.GetStream()) stream->SetErrorOnce(kQmgStreamCorrupt);
      QmKGeomTraceError(kQmgStreamCorrupt, kSource, __LINE__, 0);
      return 0;
    }
    if (!QmNativeRepresentationItems::WriteItemContent(*point, writer)) return 0;
    if (writer.GetVersion() >= QmNativeRepresentationItems::kOptionalPointVersion)
      writer.WriteBoolean(point->m_pCoordinates != nullptr);
    if (point->m_pCoordinates != nullptr)
      for (int k = 0; k < 3; ++k) writer.WriteDouble(point->m_pCoordinates[k]);
  }
  // Curves, surfaces, other items: the lists carry no marker of their own, so the reader depends
  // on this order.
  if (!WriteList(set.m_aCurves, writer) || !WriteList(set.m_aSurfaces, writer) || !WriteList(set.m_aOtherItems, writer))
    return 0;
  // A single bit and not a Boolean; the reader uses ReadBit to match. The box follows only when it
  // is valid.
  writer.WriteBit(set.m_bBoxValid);
  if (set.m_bBoxValid) set.m_oBoundingBox.Serialize(writer);
  return 1;
}

int ReadList(QmGeometricSet& set, uint32_t (QmGeometricSet::*add)(QmRepresentationItem*, bool),
             QmDeserialization& reader, int (QmDeserialization::*read)(QmCstPtr<QmStep>&) = &QmDeserialization::ReadNewEntity) {
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return QmStreamFailure(reader, kSource, __LINE__);
  for (uint32_t i = 0; i < count; ++i) {
    QmCstPtr<QmStep> entity;
    // The member pointer selects how one entry is read: the default takes a new entity by its type
    // id, while the surface list passes the legacy surface reader.
    if (!(reader.*read)(entity)) return 0;
    // Null entries are skipped, so positions in the list can shift between writing and reading.
    if (entity.Get() == nullptr) continue;
    auto* item = dynamic_cast<QmRepresentationItem*>(entity.Get());
    // Fails both for an entity that is no representation item and for one the set refuses to add
    // (non-zero result).
    if (item == nullptr || (set.*add)(item, false) != 0) return QmStreamFailure(reader, kSource, __LINE__);
  }
  return 1;
}

int ReadGeometricSet(QmStep& entity, QmDeserialization& reader) {
  auto& set = static_cast<QmGeometricSet&>(entity);
  if (reader.GetVersion() >= kPRCVersion) return RefusedFromPRCVersion(reader);
  if (!QmNativeRepresentationItems::ReadItemContent(set, reader)) return 0;
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return QmStreamFailure(reader, kSource, __LINE__);
  for (uint32_t i = 0; i < count; ++i) {
    // The points have no type id, so the object is created here rather than by the factory. The
    // counted pointer releases it if the content cannot be read.
    QmCstPtr<QmPoint> point(new QmPoint);
    if (point.Get() == nullptr) return QmStreamFailure(reader, kSource, __LINE__, kQmgStreamNoMemory);
    if (!ReadPointContent(*point, reader)) return 0;
    if (set.AddPoint(point.Get(), false) != 0) return QmStreamFailure(reader, kSource, __LINE__);
  }
  // The surfaces are legacy surface records, read as B-rep models.
  if (!ReadList(set, &QmGeometricSet::AddCurve, reader) ||
      !ReadList(set, &QmGeometricSet::AddSurface, reader, &QmDeserialization::ReadOldSurfaceAsBrepModel) ||
      !ReadList(set, &QmGeometricSet::AddOtherItem, reader))
    return 0;
  bool hasBox = false;
  if (!reader.ReadBit(&hasBox)) return QmStreamFailure(reader, kSource, __LINE__);
  if (hasBox && !set.m_oBoundingBox.Deserialize(reader)) return QmStreamFailure(reader, kSource, __LINE__);
  // Set only after the box has been read, so a failing box does not mark the set's box as valid.
  set.m_bBoxValid = hasBox;
  return 1;
}

// Null entries are passed over and the results of the single items are not looked at; the return
// value is 0 whatever the list holds.
uint32_t PrepareList(const QmCountedPtrArray<QmRepresentationItem>& list, QmSerialization& writer) {
  for (uint32_t i = 0; i < list.GetCount(); ++i)
    if (QmRepresentationItem* item = list.GetAt(i)) QmNativeEntityFactory::Prepare(*item, writer);
  return 0;
}

uint32_t PrepareGeometricSet(QmStep& entity, QmSerialization& writer) {
  auto& set = static_cast<QmGeometricSet&>(entity);
  QmNativeRepresentationItems::PrepareItem(set, writer);
  // Points are prepared through the factory although they are written without it: their item
  // content refers to coordinate systems and tessellations like any other item.
  PrepareList(set.m_aPoints, writer);
  PrepareList(set.m_aCurves, writer);
  PrepareList(set.m_aSurfaces, writer);
  PrepareList(set.m_aOtherItems, writer);
  return 0;
}

// The constant exists to run the lambda during static initialization. The order between source
// files is not fixed by the language, so Register must work before other files' static objects are
// constructed.
const bool g_bNativeItemsRegistered = [] {
  QmNativeEntityFactory::Register(kCoordinateSystemTypeId,
                                  {&WriteCoordinateSystem, &ReadCoordinateSystemRow, &PrepareCoordinateSystem});
  QmNativeEntityFactory::Register(kPointTypeId, {&WritePoint, &ReadPoint, &PrepareItemRow});
  QmNativeEntityFactory::Register(kCurveTypeId, {&WriteCurve, &ReadCurve, &PrepareCurve});
  // The legacy curves have their rows with the legacy items.
  QmNativeEntityFactory::Register(kDirectionTypeId, {&WriteDirection, &ReadDirection, &PrepareCurve});
  QmNativeEntityFactory::Register(kGeometricSetTypeId, {&WriteGeometricSet, &ReadGeometricSet, &PrepareGeometricSet});
  return true;
}();

}  // namespace

// ---- the item content -------------------------------------------------------------------------

uint32_t QmNativeRepresentationItems::WriteItemContent(QmRepresentationItem& item, QmSerialization& writer) {
  // Writes base content, CAD identifier, placement and tessellation reference, in that order. It
  // calls itself through WriteCoordinateSystemContent for an inline placement, so a chain of
  // placements nests until one has an index or has no parent.
  const uint32_t version = writer.GetVersion();
  if (!QmNativeBaseContent::WriteStep(item, writer)) return 0;
  // The reader has a block when the writer had one, and always after a
  // PRC base content (which carries the block's fields).
  const QmGraphics* graphics = item.GetGraphics();
  const bool block = graphics != nullptr || (version >= kPRCVersion && QmNativeBaseContent::IsReferencable(item));
  // The identifier is written only when the persistent one is 0, the same test the reader makes
  // after the base content. With a block but no graphics here, 0 is written because the reader
  // will have graphics and expect the field.
  if (version >= kCADIdentifierVersion && block && (graphics == nullptr || graphics->m_uiCADPersistentIdentifier == 0))
    writer.WriteUnsignedInteger(graphics != nullptr ? graphics->m_uiCADIdentifier : 0);
  QmCoordinateSystem* cs = item.GetCoordinateSystem();
  writer.WriteBoolean(cs != nullptr);
  QmSerializationHelper* data = writer.GetFileWriteData();
  if (cs != nullptr) {
    // The index comes from the prepare pass. -1 means that the system has no entry or that there
    // is no file write data, and then its full content follows inline; an index such as 4 is
    // written alone.
    const int32_t index = data != nullptr ? data->GetCoordinateSystemIndex(cs) : -1;
    writer.WriteInteger(index);
    if (index == -1 && !WriteCoordinateSystemContent(*cs, writer)) return 0;
  }
  if (version >= kTessellationVersion) {
    // 0 stands for no tessellation. The field is written even then, because the reader expects it
    // from this version on.
    uint32_t reference = 0;
    QmMemoryManageableObject* tessellation = TessellationOf(item);
    if (tessellation != nullptr && data != nullptr && TessellationWritten(item, writer))
      reference = data->GetTessellationTable().GetReference(tessellation);
    writer.WriteUnsignedInteger(reference);
  }
  return 1;
}

int QmNativeRepresentationItems::ReadItemContent(QmRepresentationItem& item, QmDeserialization& reader) {
  const uint32_t version = reader.GetVersion();
  if (!QmNativeBaseContent::ReadStep(item, reader)) return QmStreamFailure(reader, kSource, __LINE__);
  QmGraphics* graphics = item.GetGraphics();
  // The order of these tests matters: the identifier is read only when all of them hold, and they
  // rely on the graphics that ReadStep has just filled.
  if (version >= kCADIdentifierVersion && graphics != nullptr && graphics->m_uiCADPersistentIdentifier == 0 &&
      !reader.ReadUnsignedInteger(&graphics->m_uiCADIdentifier))
    return QmStreamFailure(reader, kSource, __LINE__);
  bool hasPlacement = false;
  if (!reader.ReadBoolean(&hasPlacement)) return QmStreamFailure(reader, kSource, __LINE__);
  QmDeserializationHelper* data = reader.GetFileReadData();
  if (hasPlacement) {
    int32_t index = 0;
    if (!reader.ReadInteger(&index)) return QmStreamFailure(reader, kSource, __LINE__);
    if (index == -1) {
      // The counted pointer keeps the new system alive while its content, and possibly that of its
      // own parents, is read.
      QmCstPtr<QmCoordinateSystem> cs(new QmCoordinateSystem);
      if (cs.Get() == nullptr) return QmStreamFailure(reader, kSource, __LINE__, kQmgStreamNoMemory);
      if (!ReadCoordinateSystem(*cs, reader)) return 0;
      if (GetGlobalSession() == nullptr) return QmStreamFailure(reader, kSource, __LINE__);
      item.SetCoordinateSystem(cs.Get());
    } else {
      // The sign is tested before the cast, since a negative value would turn into a large
      // unsigned one. With three systems read, 0 to 2 are accepted; 3 and -2 fail.
      if (index < 0 || data == nullptr || static_cast<uint32_t>(index) >= data->GetCoordinateSystems().size())
        return QmStreamFailure(reader, kSource, __LINE__);
      item.SetCoordinateSystemPointer(data->GetCoordinateSystems()[static_cast<uint32_t>(index)].Get());
    }
  }
  if (version < kTessellationVersion) return 1;
  uint32_t reference = 0;
  if (!reader.ReadUnsignedInteger(&reference)) return QmStreamFailure(reader, kSource, __LINE__);
  // Without file read data the reference is consumed, which keeps the stream position right, but
  // the item gets no tessellation.
  if (reference != 0 && data != nullptr)
    data->GetTessellationTable().LinkOrRecord(reference, &item, data->m_bKeepPRCTessellationForm);
  return 1;
}

// Has to run before the item is written, because WriteItemContent only looks things up. Without
// file write data there is nothing to enter, and placements are then written inline.
uint32_t QmNativeRepresentationItems::PrepareItem(QmRepresentationItem& item, QmSerialization& writer) {
  QmNativeBaseContent::PrepareStep(item, writer);
  QmSerializationHelper* data = writer.GetFileWriteData();
  if (data == nullptr) return 0;
  if (QmCoordinateSystem* cs = item.GetCoordinateSystem()) data->RegisterCoordinateSystem(cs);
  if (QmMemoryManageableObject* tessellation = TessellationOf(item); tessellation != nullptr && TessellationWritten(item, writer)) {
    data->GetTessellationTable().AddTessellation(tessellation, writer);
    // Each form has its own preparation, and the PRC one is preferred just as in TessellationOf.
    if (QmBaseTessData* prc = item.GetTessellation())
      QmTessDataPRCWriter::PrepareSerializationPRC(*prc, *data);
    else if (QmAnyTessData* stored = item.GetStoredTessellation())
      QmStoredTessDataRecord::PrepareSerialization(*stored, *data);
  }
  return 0;
}

// ---- coordinate systems ------------------------------------------------------------------------

uint32_t QmNativeRepresentationItems::WriteCoordinateSystemContent(QmCoordinateSystem& cs, QmSerialization& writer) {
  if (!WriteItemContent(cs, writer)) return 0;
  QmTransformation3d* t = cs.GetTransformation().Get();
  writer.WriteBoolean(t != nullptr);
  // The transformation writes its own type id, which the reader uses to choose the class. Any
  // result but 1 aborts the record.
  if (t != nullptr && t->Serialize(writer) != 1) return 0;
  // Older streams have a further Boolean for a second, old-style placement. It is always false
  // here, as the placement is already in the item content, but leaving it out would shift the
  // reader.
  if (writer.GetVersion() < kOldPlacementVersion) writer.WriteBoolean(0);
  return 1;
}

int QmNativeRepresentationItems::ReadCoordinateSystem(QmCoordinateSystem& cs, QmDeserialization& reader) {
  if (!ReadItemContent(cs, reader)) return QmStreamFailure(reader, kSource, 2388);
  bool hasTransformation = false;
  if (!reader.ReadBoolean(&hasTransformation)) return QmStreamFailure(reader, kSource, 2391);
  if (hasTransformation) {
    uint32_t type = 0;
    // The writer writes a general matrix as its own record.
    if (!reader.ReadTypeId(&type) || (type != kCartesianTypeId && type != kGeneralTypeId))
      return QmStreamFailure(reader, kSource, 2395);
    // Only two type ids pass the test above, so anything not Cartesian is the general matrix. The
    // cast gives both branches one pointer type.
    QmCstPtr<QmTransformation3d> t(type == kCartesianTypeId ? static_cast<QmTransformation3d*>(new QmCartesianTransformation3d)
                                                             : new QmGeneralTransformation3d);
    if (t.Get() == nullptr) return QmStreamFailure(reader, kSource, __LINE__, kQmgStreamNoMemory);
    if (t->Deserialize(reader) != 1) return QmStreamFailure(reader, kSource, 2398);
    cs.SetTransformation(t.Get());
  }
  if (reader.GetVersion() >= kOldPlacementVersion) return 1;
  bool oldPlacement = false;
  if (!reader.ReadBoolean(&oldPlacement)) return QmStreamFailure(reader, kSource, __LINE__);
  if (!oldPlacement) return 1;
  int32_t index = 0;
  if (!reader.ReadInteger(&index)) return QmStreamFailure(reader, kSource, __LINE__);
  QmStepSession* session = GetGlobalSession();
  if (session == nullptr) return QmStreamFailure(reader, kSource, __LINE__);
  QmCstPtr<QmCoordinateSystem> inner;
  // -1 means an inline system, read by recursion. Other values index the session's shared
  // entities, not the file data's coordinate systems that ReadItemContent uses.
  if (index == -1) {
    inner = new QmCoordinateSystem;
    if (inner.Get() == nullptr) return QmStreamFailure(reader, kSource, __LINE__, kQmgStreamNoMemory);
    if (!ReadCoordinateSystem(*inner, reader)) return 0;
  } else if (index >= 0 && static_cast<uint32_t>(index) < session->GetSharedEntityCount()) {
    inner = session->GetSharedEntity(index);
  } else {
    return QmStreamFailure(reader, kSource, __LINE__);
  }
  QmCoordinateSystem* placement = cs.GetCoordinateSystem();
  // With no placement from the item content, the old one simply takes its place.
  if (placement == nullptr) {
    cs.SetCoordinateSystem(inner.Get());
    return 1;
  }
  // The old placement applies to a copy of the placement.
  QmCstPtr<QmCoordinateSystem> copy(placement->Clone());
  QmCstPtr<QmTransformation3d> global(inner->GetGlobalTransformation());
  if (copy.Get() == nullptr || global.Get() == nullptr) return QmStreamFailure(reader, kSource, __LINE__);
  copy->ApplyTransformation(*global);
  cs.SetCoordinateSystem(copy.Get());
  return 1;
}

// Gives other record types the curve fields without type id and without the version test of the
// curve row, so callers have to handle both themselves.
uint32_t QmNativeRepresentationItems::WriteCurveContent(QmCurve& curve, QmSerialization& writer) {
  return WriteCurveFields(curve, writer);
}

int QmNativeRepresentationItems::ReadCurveContent(QmCurve& curve, QmDeserialization& reader) {
  return ReadCurveFields(curve, reader);
}

// ---- legacy poly-lines after decompression -------------------------------------------------------

bool QmNativeRepresentationItems::RestoreOldPolyLine(QmCurve& curve) {
  // True means nothing went wrong, not that something was rebuilt: other kinds of curve, items
  // without geometry and geometry that is neither line nor B-spline are left as they are.
  if (!curve.IsKindOf(kOldPolyLineTypeId)) return true;
  const QmgCurve* geometry = curve.GetCurve();
  if (geometry == nullptr) return true;
  std::vector<QmgVector3d> points;
  if (geometry->GetType() == kQmgTypeLine) {
    // A line stands for a poly-line of two points, taken at the ends of its parameter interval.
    const QmgInterval range = geometry->GetInterval();
    QmgVector3d a, b;
    if (geometry->EvaluatePoint(range.m_dMin, &a) != 0 || geometry->EvaluatePoint(range.m_dMax, &b) != 0) return false;
    points = {a, b};
  } else if (geometry->GetType() == kQmgTypeBSplineCurve) {
    const auto& spline = static_cast<const QmgBSplineCurve&>(*geometry);
    // The coder stores a poly-line as a cubic through its points.
    if (spline.GetDegree() != 3) return false;
    QmgArray<QmgVector3d> control;
    if (spline.GetControlPoints(&control) != 0) return false;
    // Every third control point lies on the poly-line; the two in between only shape the cubic
    // piece. Seven control points give the points at 0, 3 and 6, a poly-line of two segments.
    for (uint32_t i = 0; i < control.Count(); i += 3) points.push_back(control[i]);
  } else {
    return true;
  }
  QmgCountedPtr<QmgCurve> polyline;
  if (QmKGeomCreatePolylineCurve(points.data(), static_cast<uint32_t>(points.size()), 3, &polyline) != 0 ||
      polyline.Get() == nullptr)
    return false;
  // SetCurve returns 0 on success, hence the comparison. On the failing paths before this call the
  // item keeps its decompressed geometry.
  return curve.SetCurve(polyline.Get()) == 0;
}

// ---- write statistics ------------------------------------------------------------------------------

namespace {

constexpr uint32_t kMarkupTypeId = 1000601;

// The kind of an item in the write statistics and its sub-item count (-1
// none); false for an item that is not counted.
bool WrittenKind(const QmStep& item, uint32_t& kind, int32_t& subItems) {
  // Set first, so that only the branches that count faces need to change it.
  subItems = -1;
  // The first match decides, so the order of the tests is part of the result.
  if (item.IsKindOf(kCoordinateSystemTypeId)) kind = 7;
  else if (item.IsKindOf(kPointTypeId)) kind = 6;
  else if (item.IsKindOf(kCurveTypeId)) kind = 5;
  else if (item.IsKindOf(kPlaneTypeId)) kind = 8;
  else if (item.IsKindOf(kMarkupTypeId)) kind = 9;
  else if (const auto* poly = dynamic_cast<const QmPolyBrepModel*>(&item)) {
    // A poly B-rep that is neither solid nor shell is not counted.
    if (poly->IsSolid()) kind = 3;
    else if (poly->IsShell()) kind = 4;
    else return false;
  } else if (const auto* model = dynamic_cast<const QmBrepModel*>(&item)) {
    // A B-rep model without geometry is counted like a poly B-rep. A solid with geometry and 6
    // faces gives kind 0 and 6 sub-items; without geometry it gives kind 3 and -1.
    const bool exact = !model->HasNoGeometry();
    if (exact && model->IsSolid()) {
      kind = 0;
      subItems = static_cast<int32_t>(model->GetNumberOfFaces());
    } else if (exact && model->IsShell()) {
      kind = 1;
      subItems = static_cast<int32_t>(model->GetNumberOfFaces());
    } else if (exact && model->IsSurface()) {
      kind = 2;
    } else if (!exact && model->IsSolid()) {
      kind = 3;
    } else if (!exact && (model->IsShell() || model->IsSurface())) {
      kind = 4;
    } else {
      return false;
    }
  } else {
    return false;
  }
  return true;
}

}  // namespace

void QmSerialization::CountWrittenItem(const QmStep& item) const {
  QmWriteLogManager* log = GetWriteLog();
  if (GetWriterData() == nullptr || log == nullptr) return;
  // File write data that holds no nested write data suppresses the count; with no file write data
  // at all the item is still counted.
  if (GetFileWriteData() != nullptr && GetFileWriteData()->GetNestedWriteData() == nullptr) return;
  uint32_t kind = 0;
  int32_t subItems = -1;
  if (!WrittenKind(item, kind, subItems)) return;
  log->AddCount(kind, 1, subItems);
  // The kind is passed as both arguments, so the count by type uses the same number as the count
  // by kind.
  log->AddTypeCount(kind, kind, 1, subItems);
}
