#include "serialization/prc/QmPRCRepresentationItems.h"

#include <cstdlib>
#include <new>
#include <vector>

#include "core/QmCountedPtrLists.h"
#include "core/QmGraphics.h"
#include "core/QmPHasAttribute.h"
#include "core/QmPRCAllBase.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgAdditionalDataBaseTypes.h"
#include "qmkgeom/QmgStream.h"
#include "readers/QmReadLogManager.h"
#include "representation/ConvertOldItemToBrepModel.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCoordinateSystem.h"
#include "representation/QmCurve.h"
#include "representation/QmDirection.h"
#include "representation/QmGeometricSet.h"
#include "representation/QmOldCsgSolid.h"
#include "representation/QmOldFacetedModels.h"
#include "representation/QmOldFeatureBasedSolid.h"
#include "representation/QmOldPolyBrep.h"
#include "representation/QmOldPureBrep.h"
#include "representation/QmOldPureCsgSolid.h"
#include "representation/QmOldShellBasedSurfaceModel.h"
#include "representation/QmOldSolidModel.h"
#include "representation/QmOldSurfaceModel.h"
#include "representation/QmPlane.h"
#include "representation/QmPoint.h"
#include "representation/QmPointSet.h"
#include "representation/QmPolyBrepModel.h"
#include "representation/QmPolyWire.h"
#include "representation/QmRepresentationItem.h"
#include "representation/QmRepresentationItemServices.h"
#include "representation/QmSet.h"
#include "representation/QmSetExtraData.h"
#include "feature/QmFeatureBasedEntity.h"
#include "feature/QmFeatureParameter.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/stream/QmDeserializationNestedRead.h"
#include "serialization/stream/QmEntityNestingScope.h"
#include "serialization/topology/QmFeatureRecords.h"
#include "serialization/topology/QmFeatureSerializationContext.h"
#include "serialization/native/QmNativeBaseContent.h"
#include "serialization/native/QmNativeEntityFactory.h"
#include "serialization/prc/QmPRCBaseContent.h"
#include "serialization/prc/QmPRCEntityFactory.h"
#include "serialization/prc/QmPRCItemLinks.h"
#include "serialization/prc/QmPRCTransformations.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/stream/QmSerializationNestedBlock.h"
#include "serialization/stream/QmSerializationScaleGuard.h"
#include "serialization/tessellation/QmStoredTessDataRecord.h"
#include "serialization/tessellation/QmTessDataPRCWriter.h"
#include "serialization/tessellation/QmTessellationSerializationHelper.h"
#include "tessellation/anytessdata/QmAnyTessData.h"
#include "tessellation/QmBaseTessData.h"
#include "transformation/QmTransformation3d.h"

namespace {

constexpr uint32_t kFamily = 230;
constexpr uint32_t kItemLevel = 231;
constexpr uint32_t kBrepModel = 232;
constexpr uint32_t kCurve = 233;
constexpr uint32_t kDirection = 234;
constexpr uint32_t kPlane = 235;
constexpr uint32_t kPointSet = 236;
constexpr uint32_t kPolyBrepModel = 237;
constexpr uint32_t kPolyWire = 238;
constexpr uint32_t kSet = 239;
constexpr uint32_t kCoordinateSystem = 240;
// From this kernel version the user data of bodies carries the
// standard-geometry bit.
constexpr uint32_t kStandardGeometryKernelVersion = 16252;
constexpr uint32_t kCurveTypeId = 1000052;
constexpr uint32_t kCurveTypeKind = 110;
constexpr uint32_t kFeatureTypeId = 1000251;
constexpr uint32_t kDrawingBlockTypeId = 1000163;
// From this kernel version the item lists of a set's extension carry
// present flags and a second list.
constexpr uint32_t kFullItemListKernelVersion = 17312;
// From this version a set's extension goes into its user data block.
constexpr uint32_t kUserDataVersion = 6300;

int Fail(QmDeserialization& reader, int line) {
  reader.SetErrorOnce(kQmgStreamCorrupt);
  QmKGeomTraceError(0xFFFFFFFFu, u"serialization/serialize3", line, 0);
  return 0;
}

template <class T>
T& As(QmPRCAllBase& entity) {
  return static_cast<T&>(entity);
}

void WriteVector(double x, double y, double z, QmSerialization& writer) {
  writer.WriteDouble(x);
  writer.WriteDouble(y);
  writer.WriteDouble(z);
}

bool ReadVector(double v[3], QmDeserialization& reader) {
  return reader.ReadDouble(&v[0]) && reader.ReadDouble(&v[1]) && reader.ReadDouble(&v[2]);
}

// ---- bodies -----------------------------------------------------------------------------

// The body link of the item in the writer's current write data.
bool FindBody(const QmRepresentationItem& item, QmSerialization& writer, uint32_t& context, uint32_t& body) {
  QmSerializationHelper* data = writer.GetFileWriteData();
  context = body = 0;
  return data != nullptr && QmPRCItemLinks::FindBody(*data, item, context, body);
}

bool HasOnlyStandardGeometry(const QmRepresentationItem& item, QmSerialization& writer) {
  return writer.GetFileWriteData() == nullptr || QmPRCItemLinks::HasOnlyStandardGeometry(item);
}

void WriteBodyLink(const QmRepresentationItem& item, bool hasBody, QmSerialization& writer) {
  uint32_t context = 0;
  uint32_t body = 0;
  const bool found = hasBody && FindBody(item, writer, context, body);
  writer.WriteBoolean(found);
  if (found) {
    writer.WriteUnsignedInteger(context);
    writer.WriteUnsignedInteger(body);
  }
}

int ReadBodyLink(QmRepresentationItem& item, QmDeserialization& reader) {
  bool hasBody = false;
  if (!reader.ReadBoolean(&hasBody)) return Fail(reader, __LINE__);
  if (!hasBody) return 1;
  uint32_t context = 0;
  uint32_t body = 0;
  if (!reader.ReadUnsignedInteger(&context) || !reader.ReadUnsignedInteger(&body)) return Fail(reader, __LINE__);
  if (QmDeserializationHelper* data = reader.GetFileReadData()) data->LinkBody(context, body, &item);
  return 1;
}

// The standard-geometry bit and, without it, the body link in the
// user-data sub-context (inside the block).
void WriteKernelBodyLink(const QmRepresentationItem& item, bool hasBody, QmSerialization& writer) {
  if (writer.GetKernelVersion() < kStandardGeometryKernelVersion) return;
  uint32_t context = 0;
  uint32_t body = 0;
  const bool standard = !hasBody || HasOnlyStandardGeometry(item, writer) || !FindBody(item, writer, context, body);
  writer.WriteBit(standard);
  if (!standard) {
    writer.WriteUnsignedInteger(context);
    writer.WriteUnsignedInteger(body);
  }
}

int ReadKernelBodyLink(QmRepresentationItem& item, QmDeserialization& reader) {
  if (reader.GetKernelVersion() < kStandardGeometryKernelVersion) return 1;
  bool standard = true;
  if (!reader.ReadBit(&standard)) return Fail(reader, __LINE__);
  if (standard) return 1;
  uint32_t context = 0;
  uint32_t body = 0;
  if (!reader.ReadUnsignedInteger(&context) || !reader.ReadUnsignedInteger(&body)) return Fail(reader, __LINE__);
  if (QmDeserializationHelper* data = reader.GetFileReadData()) data->LinkBody(context, body, &item);
  return 1;
}

// The tessellation the item writes: when it has no exact geometry, when the
// options keep tessellations, or when its body holds geometry other than
// the standard kinds; its computed tessellation, else its stored one.
const QmMemoryManageableObject* WrittenTessellation(const QmRepresentationItem& item, QmSerialization& writer) {
  const bool written = item.HasNoGeometry() || writer.IsTessellationWritten() ||
                       (item.IsKindOf(qm::ident::TypeOf<qm::ident::QmBrepModel>()) &&
                        static_cast<const QmBrepModel&>(item).GetBrepData() != nullptr &&
                        !HasOnlyStandardGeometry(item, writer));
  if (!written) return nullptr;
  if (const QmBaseTessData* computed = item.GetTessellation()) return computed;
  return item.GetStoredTessellation();
}

// A user data block that holds no kernel field: stored data, or empty.
uint32_t EndWithoutKernelFields(QmRepresentationItem& item, QmSerialization& writer) {
  writer.WriteStoredUserDataOrEmptyBlock(&item);
  return 1;
}

int ReadRawUserData(QmRepresentationItem& item, QmDeserialization& reader) {
  return reader.ReadUserData(kQmPRCUserDataKind, &item) != 0 ? 1 : Fail(reader, __LINE__);
}

// ---- B-rep models and planes --------------------------------------------------------------

// The entity the item keeps through its construction link, when it is one
// that has a native record.
QmStep* HeldObject(const QmRepresentationItem& item) {
  QmgCountedPtr<QmgAdditionalData> data = item.FindAdditionalData(kQmKindConstructionLink);
  if (!data || !data->IsKindOf(qm::ident::TypeOf<qm::ident::QmPHasAttribute>())) return nullptr;
  QmgCountedObjectWithType* object = static_cast<QmPHasAttribute*>(data.Get())->GetObject();
  if (object == nullptr || !object->IsKindOf(qm::ident::TypeOf<qm::ident::QmStep>())) return nullptr;
  return static_cast<QmStep*>(object);
}

// The graphics of the legacy part of an item converted for writing: the
// converted B-rep model carries them in its user data while it is written.
struct PendingGraphics {
  const QmSerialization* m_pWriter = nullptr;
  const QmGraphics* m_pGraphics = nullptr;
};

PendingGraphics& CurrentPendingGraphics() {
  static thread_local PendingGraphics pending;
  return pending;
}

// While it lives, the writer's pending graphics are the given ones (none
// for null); the previous ones come back when it ends.
class PendingGraphicsScope {
 public:
  PendingGraphicsScope(const QmSerialization& writer, const QmGraphics* graphics)
      : m_oPrevious(CurrentPendingGraphics()) {
    CurrentPendingGraphics() = {&writer, graphics};
  }
  PendingGraphicsScope(const PendingGraphicsScope&) = delete;
  PendingGraphicsScope& operator=(const PendingGraphicsScope&) = delete;
  ~PendingGraphicsScope() { CurrentPendingGraphics() = m_oPrevious; }

 private:
  PendingGraphics m_oPrevious;
};

const QmGraphics* GetPendingGraphics(const QmSerialization& writer) {
  const PendingGraphics& pending = CurrentPendingGraphics();
  return pending.m_pWriter == &writer ? pending.m_pGraphics : nullptr;
}

uint32_t WriteFailed(QmSerialization& writer, int line) {
  QmKGeomTraceError(0xFFFFFFFFu, u"serialization/serialize3", line, 0);
  writer.SetError(kQmgStreamCorrupt);
  return 0;
}

uint32_t WriteBrepModel(QmPRCAllBase& entity, QmSerialization& writer) {
  auto& model = As<QmBrepModel>(entity);
  const bool plane = model.GetPRCType() == kPlane;
  writer.WriteUnsignedInteger(plane ? kPlane : kBrepModel, plane ? "PRC_TYPE_RI_Plane" : "PRC_TYPE_RI_BrepModel");
  if (QmPRCRepresentationItems::WriteItemContent(model, writer) == 0) return 0;
  const bool hasBody = model.GetBrepData() != nullptr;
  WriteBodyLink(model, hasBody, writer);
  if (plane) return EndWithoutKernelFields(model, writer);
  const uint32_t legacy = model.GetLegacyTypeId();
  writer.WriteBit(!(legacy == kQmLegacyUntrimmedSurface || legacy == kQmLegacyTrimmedSurface ||
                    legacy == kQmLegacyShellBasedSurfaceModel));
  if (writer.WriteUserData(kQmPRCUserDataKind, &model)) return 1;
  QmSerializationNestedBlock block(writer);
  writer.WriteUnsignedInteger(legacy);
  QmStep* held = HeldObject(model);
  writer.WriteBoolean(held != nullptr);
  if (held != nullptr && !QmNativeEntityFactory::Write(*held, writer)) return WriteFailed(writer, __LINE__);
  uint32_t features = 0;
  for (uint32_t i = 0; i < model.m_aConstructionEntities.m_uiCount; ++i)
    if (model.m_aConstructionEntities.m_pData[i].Get() != nullptr) ++features;
  writer.WriteUnsignedInteger(features);
  for (uint32_t i = 0; i < model.m_aConstructionEntities.m_uiCount; ++i)
    if (QmStep* feature = model.m_aConstructionEntities.m_pData[i].Get();
        feature != nullptr && !QmNativeEntityFactory::Write(*feature, writer))
      return WriteFailed(writer, __LINE__);
  // The graphics of a converted item's legacy part, in their native record.
  const QmGraphics* pending = GetPendingGraphics(writer);
  writer.WriteBoolean(pending != nullptr);
  if (pending != nullptr && !QmNativeBaseContent::WriteGraphics(*pending, writer)) return WriteFailed(writer, __LINE__);
  WriteKernelBodyLink(model, hasBody, writer);
  block.End();
  return 1;
}

uint32_t ReadBrepModel(QmPRCAllBase& entity, QmDeserialization& reader) {
  auto& model = As<QmBrepModel>(entity);
  if (!QmPRCRepresentationItems::ReadItemContent(model, reader) || !ReadBodyLink(model, reader)) return 0;
  bool closed = true;
  if (!reader.ReadBit(&closed)) return Fail(reader, __LINE__);
  model.m_uiLegacyTypeId = closed ? kQmLegacyManifoldSolidBrep : kQmLegacyShellBasedSurfaceModel;
  QmReadLogManager::CountReadItem(reader, &model);
  if (!reader.SkipSchemaContent(kBrepModel)) return Fail(reader, __LINE__);
  bool parse = false;
  uint32_t bits = 0;
  if (!QmPRCBaseContent::BeginUserData(model, reader, true, parse, bits)) return 0;
  if (!parse || bits == 0) return 1;
  QmDeserializationNestedRead nested(reader);
  uint32_t legacy = 0;
  bool held = false;
  uint32_t features = 0;
  bool pending = false;
  if (!reader.ReadUnsignedInteger(&legacy) || !reader.ReadBoolean(&held)) return Fail(reader, __LINE__);
  model.m_uiLegacyTypeId = legacy;
  if (held) {
    QmCstPtr<QmStep> object;
    if (!reader.ReadNewEntity(object)) return Fail(reader, __LINE__);
    if (QmStep* handed = object.Get()) {
      // The construction link takes the reference over.
      handed->AddReference();
      object.Reset();
      model.AdoptConstructionEntity(handed);
    }
  }
  if (!reader.ReadUnsignedInteger(&features)) return Fail(reader, __LINE__);
  ResetCountedPtrArray(model.m_aConstructionEntities, 0);
  for (uint32_t i = 0; i < features; ++i) {
    QmCstPtr<QmStep> feature;
    if (!reader.ReadNewEntity(feature)) return Fail(reader, __LINE__);
    if (feature.Get() == nullptr) continue;
    if (!feature->IsKindOf(kFeatureTypeId)) return Fail(reader, __LINE__);
    AddToCountedPtrArray(model.m_aConstructionEntities, feature.Get());
    if (reader.IsCancelled()) return Fail(reader, __LINE__);
  }
  if (!reader.ReadBoolean(&pending)) return Fail(reader, __LINE__);
  if (pending) {
    // Graphics that another writer kept beside the standard part: read
    // and, the standard part having given the item its graphics, dropped.
    QmGraphics graphics;
    if (!QmNativeBaseContent::ReadGraphics(graphics, reader)) return Fail(reader, __LINE__);
  }
  return ReadKernelBodyLink(model, reader) != 0 ? 1u : 0u;
}

uint32_t ReadPlane(QmPRCAllBase& entity, QmDeserialization& reader) {
  auto& plane = As<QmBrepModel>(entity);
  if (!QmPRCRepresentationItems::ReadItemContent(plane, reader) || !ReadBodyLink(plane, reader)) return 0;
  if (!reader.SkipSchemaContent(kPlane)) return Fail(reader, __LINE__);
  // A plane whose user data block cannot be read is kept: the block is its
  // last field, and the failed read leaves the stream in its error state, so
  // whatever follows fails there instead of reading the block's bits.
  ReadRawUserData(plane, reader);
  return 1;
}

// ---- curves and directions ------------------------------------------------------------------

void WriteCurveFields(QmCurve& curve, QmSerialization& writer) {
  const bool hasBody = curve.GetBody() != nullptr;
  WriteBodyLink(curve, hasBody, writer);
  if (writer.WriteUserData(kQmPRCUserDataKind, &curve)) return;
  QmSerializationNestedBlock block(writer);
  writer.WriteUnsignedInteger(curve.GetType());
  WriteKernelBodyLink(curve, hasBody, writer);
  block.End();
}

int ReadCurveFields(QmCurve& curve, QmDeserialization& reader) {
  if (!ReadBodyLink(curve, reader)) return 0;
  if (!reader.SkipSchemaContent(kCurve)) return Fail(reader, __LINE__);
  bool parse = false;
  uint32_t bits = 0;
  if (!QmPRCBaseContent::BeginUserData(curve, reader, true, parse, bits)) return 0;
  if (!parse) return 1;
  QmDeserializationNestedRead nested(reader);
  uint32_t type = 0;
  if (!reader.ReadUnsignedInteger(&type)) return Fail(reader, __LINE__);
  if (type != kCurveTypeId) {
    // The curve stands for a legacy class: its id is kept beside it.
    auto* kept = new QmgAdditionalDataBaseTypes(kCurveTypeKind);
    kept->m_aiIntegers.Append(static_cast<int32_t>(type));
    curve.RemoveAdditionalData(kCurveTypeKind);
    if (curve.AddAdditionalData(kept) != 0) delete kept;
  }
  return ReadKernelBodyLink(curve, reader);
}

uint32_t WriteCurve(QmPRCAllBase& entity, QmSerialization& writer) {
  auto& curve = As<QmCurve>(entity);
  writer.WriteUnsignedInteger(kCurve, "PRC_TYPE_RI_Curve");
  if (QmPRCRepresentationItems::WriteItemContent(curve, writer) == 0) return 0;
  WriteCurveFields(curve, writer);
  return 1;
}

uint32_t ReadCurve(QmPRCAllBase& entity, QmDeserialization& reader) {
  auto& curve = As<QmCurve>(entity);
  return QmPRCRepresentationItems::ReadItemContent(curve, reader) && ReadCurveFields(curve, reader) ? 1u : 0u;
}

uint32_t WriteDirection(QmPRCAllBase& entity, QmSerialization& writer) {
  auto& direction = As<QmDirection>(entity);
  writer.WriteUnsignedInteger(kDirection, "PRC_TYPE_RI_Direction");
  if (QmPRCRepresentationItems::WriteItemContent(direction, writer) == 0) return 0;
  WriteCurveFields(direction, writer);
  writer.WriteBoolean(direction.m_pOrigin != nullptr);
  if (direction.m_pOrigin != nullptr)
    WriteVector(direction.m_pOrigin[0], direction.m_pOrigin[1], direction.m_pOrigin[2], writer);
  WriteVector(direction.m_adDirection[0], direction.m_adDirection[1], direction.m_adDirection[2], writer);
  return EndWithoutKernelFields(direction, writer);
}

uint32_t ReadDirection(QmPRCAllBase& entity, QmDeserialization& reader) {
  auto& direction = As<QmDirection>(entity);
  if (!QmPRCRepresentationItems::ReadItemContent(direction, reader) || !ReadCurveFields(direction, reader)) return 0;
  bool hasOrigin = false;
  if (!reader.ReadBoolean(&hasOrigin)) return Fail(reader, __LINE__);
  if (hasOrigin) {
    double origin[3];
    if (!ReadVector(origin, reader)) return Fail(reader, __LINE__);
    auto* kept = static_cast<double*>(std::malloc(3 * sizeof(double)));
    if (kept == nullptr) {
      reader.SetErrorOnce(kQmgStreamNoMemory);
      return 0;
    }
    for (int i = 0; i < 3; ++i) kept[i] = origin[i];
    std::free(direction.m_pOrigin);
    direction.m_pOrigin = kept;
  }
  if (!ReadVector(direction.m_adDirection, reader)) return Fail(reader, __LINE__);
  if (!reader.SkipSchemaContent(kDirection)) return Fail(reader, __LINE__);
  return ReadRawUserData(direction, reader) != 0 ? 1u : 0u;
}

// ---- points and point sets ------------------------------------------------------------------

// The word a set of one point writes in its user data (a point writes none).
constexpr uint32_t kSetOfOnePointMark = 1;

uint32_t WritePointSet(QmPRCAllBase& entity, QmSerialization& writer) {
  auto& set = As<QmPointSet>(entity);
  writer.WriteUnsignedInteger(kPointSet, "PRC_TYPE_RI_PointSet");
  if (QmPRCRepresentationItems::WriteItemContent(set, writer) == 0) return 0;
  const QmTArray<QmgVector3d>& points = set.GetPoints();
  writer.WriteUnsignedInteger(points.GetCount());
  for (uint32_t i = 0; i < points.GetCount(); ++i) WriteVector(points[i].m_dX, points[i].m_dY, points[i].m_dZ, writer);
  // A point is written as a set of one point with an empty user-data
  // block; a real set of one point says so in its block, so that it reads
  // back as a set.
  if (points.GetCount() == 1 && !writer.WriteUserData(kQmPRCUserDataKind, &set)) {
    QmSerializationNestedBlock block(writer);
    writer.WriteUnsignedInteger(kSetOfOnePointMark);
    block.End();
    return 1;
  }
  return EndWithoutKernelFields(set, writer);
}

uint32_t WritePoint(QmPRCAllBase& entity, QmSerialization& writer) {
  auto& point = As<QmPoint>(entity);
  writer.WriteUnsignedInteger(kPointSet, "PRC_TYPE_RI_PointSet");
  if (QmPRCRepresentationItems::WriteItemContent(point, writer) == 0) return 0;
  writer.WriteUnsignedInteger(point.m_pCoordinates != nullptr ? 1 : 0);
  if (point.m_pCoordinates != nullptr)
    WriteVector(point.m_pCoordinates[0], point.m_pCoordinates[1], point.m_pCoordinates[2], writer);
  // A point keeps no user data of its own.
  QmSerializationNestedBlock block(writer);
  block.End();
  return 1;
}

uint32_t ReadPointSet(QmPRCAllBase& entity, QmDeserialization& reader) {
  auto& set = As<QmPointSet>(entity);
  if (!QmPRCRepresentationItems::ReadItemContent(set, reader)) return 0;
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  QmTArray<QmgVector3d>& points = set.GetPoints();
  for (uint32_t i = 0; i < count; ++i) {
    double v[3];
    if (!ReadVector(v, reader)) return Fail(reader, __LINE__);
    points.Append(QmgVector3d(v[0], v[1], v[2]));
  }
  if (!reader.SkipSchemaContent(kPointSet)) return Fail(reader, __LINE__);
  return ReadRawUserData(set, reader) != 0 ? 1u : 0u;
}

// ---- poly B-rep models and poly wires --------------------------------------------------------

uint32_t WritePolyBrepModel(QmPRCAllBase& entity, QmSerialization& writer) {
  auto& model = As<QmPolyBrepModel>(entity);
  writer.WriteUnsignedInteger(kPolyBrepModel, "PRC_TYPE_RI_PolyBrepModel");
  if (QmPRCRepresentationItems::WriteItemContent(model, writer) == 0) return 0;
  writer.WriteBit(model.m_uiLegacyType != QmPolyBrepModel::kFacetedSurface);
  if (writer.WriteUserData(kQmPRCUserDataKind, &model)) return 1;
  QmSerializationNestedBlock block(writer);
  writer.WriteUnsignedInteger(model.m_uiLegacyType);
  block.End();
  return 1;
}

uint32_t ReadPolyBrepModel(QmPRCAllBase& entity, QmDeserialization& reader) {
  auto& model = As<QmPolyBrepModel>(entity);
  if (!QmPRCRepresentationItems::ReadItemContent(model, reader)) return 0;
  bool closed = true;
  if (!reader.ReadBit(&closed)) return Fail(reader, __LINE__);
  model.m_uiLegacyType = closed ? QmPolyBrepModel::kFacetedSolid : QmPolyBrepModel::kFacetedSurface;
  if (!reader.SkipSchemaContent(kPolyBrepModel)) return Fail(reader, __LINE__);
  bool parse = false;
  uint32_t bits = 0;
  if (!QmPRCBaseContent::BeginUserData(model, reader, true, parse, bits)) return 0;
  if (!parse || bits == 0) return 1;
  QmDeserializationNestedRead nested(reader);
  uint32_t legacy = 0;
  if (!reader.ReadUnsignedInteger(&legacy)) return Fail(reader, __LINE__);
  model.m_uiLegacyType = legacy;
  return 1;
}

uint32_t WritePolyWire(QmPRCAllBase& entity, QmSerialization& writer) {
  auto& wire = As<QmPolyWire>(entity);
  writer.WriteUnsignedInteger(kPolyWire, "PRC_TYPE_RI_PolyWire");
  if (QmPRCRepresentationItems::WriteItemContent(wire, writer) == 0) return 0;
  return EndWithoutKernelFields(wire, writer);
}

uint32_t ReadPolyWire(QmPRCAllBase& entity, QmDeserialization& reader) {
  auto& wire = As<QmPolyWire>(entity);
  if (!QmPRCRepresentationItems::ReadItemContent(wire, reader)) return 0;
  if (!reader.SkipSchemaContent(kPolyWire)) return Fail(reader, __LINE__);
  return ReadRawUserData(wire, reader) != 0 ? 1u : 0u;
}

// ---- coordinate systems -----------------------------------------------------------------------

uint32_t WriteCoordinateSystem(QmPRCAllBase& entity, QmSerialization& writer) {
  auto& cs = As<QmCoordinateSystem>(entity);
  writer.WriteUnsignedInteger(kCoordinateSystem, "PRC_TYPE_RI_CoordinateSystem");
  if (QmPRCRepresentationItems::WriteItemContent(cs, writer) == 0) return 0;
  QmTransformation3d* t = cs.GetTransformation().Get();
  // A coordinate system without a transformation cannot be read back: the
  // stream is marked as holding corrupt data.
  if (t == nullptr || t->SerializePRC(writer) != 1) {
    QmKGeomTraceError(0xFFFFFFFFu, u"serialization/serialize3", __LINE__, 0);
    writer.SetError(kQmgStreamCorrupt);
    return 0;
  }
  return EndWithoutKernelFields(cs, writer);
}

uint32_t ReadCoordinateSystem(QmPRCAllBase& entity, QmDeserialization& reader) {
  auto& cs = As<QmCoordinateSystem>(entity);
  if (!QmPRCRepresentationItems::ReadItemContent(cs, reader)) return 0;
  uint32_t code = 0;
  if (!reader.ReadUnsignedInteger(&code)) return Fail(reader, __LINE__);
  QmTransformation3d* t = nullptr;
  if (!QmPRCTransformations::ReadByCode(reader, code, t)) return 0;
  if (t != nullptr) cs.SetTransformation(t);
  if (!reader.SkipSchemaContent(kCoordinateSystem)) return Fail(reader, __LINE__);
  return ReadRawUserData(cs, reader) != 0 ? 1u : 0u;
}

// ---- sets ---------------------------------------------------------------------------------------

// An item list: a count, then per entry a present flag and, for a present
// entry, a bit telling a drawing block (its native record) from an item
// (with its PRC code). The context collects the items and blocks in list
// order.
using ItemList = std::vector<QmCstPtr<QmRepresentationItem>>;

uint32_t WriteItemList(const ItemList& list, QmFeatureSerializationContext& context, QmSerialization& writer) {
  writer.WriteUnsignedInteger(static_cast<uint32_t>(list.size()));
  for (const QmCstPtr<QmRepresentationItem>& entry : list) {
    QmRepresentationItem* item = entry.Get();
    writer.WriteBoolean(item != nullptr);
    if (item == nullptr) continue;
    const bool block = item->IsKindOf(kDrawingBlockTypeId);
    writer.WriteBit(block);
    if (block) {
      if (!QmNativeEntityFactory::Write(*item, writer)) return WriteFailed(writer, __LINE__);
      context.m_aDrawingBlocks.emplace_back(item);
    } else {
      QmPRCRepresentationItems::WriteItem(item, writer);
      context.m_aWrittenItems.emplace_back(item);
    }
  }
  return 1;
}

int ReadItemList(ItemList& list, QmFeatureSerializationContext& context, QmDeserialization& reader) {
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  list.clear();
  for (uint32_t i = 0; i < count; ++i) {
    bool present = false;
    if (!reader.ReadBoolean(&present)) return Fail(reader, __LINE__);
    if (!present) {
      list.emplace_back();
      continue;
    }
    bool block = false;
    if (!reader.ReadBit(&block)) return Fail(reader, __LINE__);
    if (!block) {
      QmCstPtr<QmRepresentationItem> item;
      if (!QmPRCRepresentationItems::ReadItem(reader, item)) return Fail(reader, __LINE__);
      context.m_aWrittenItems.emplace_back(item.Get());
      list.push_back(item);
      continue;
    }
    QmCstPtr<QmStep> entity;
    if (!reader.ReadNewEntity(entity)) return Fail(reader, __LINE__);
    const bool isBlock = entity.Get() != nullptr && entity->IsKindOf(kDrawingBlockTypeId);
    context.m_aDrawingBlocks.emplace_back(isBlock ? entity.Get() : nullptr);
    if (entity.Get() != nullptr && entity->IsKindOf(qm::ident::TypeOf<qm::ident::QmRepresentationItem>()))
      list.emplace_back(static_cast<QmRepresentationItem*>(entity.Get()));
    if (reader.IsCancelled()) return Fail(reader, __LINE__);
  }
  return 1;
}

// The short form of older kernels: a count, then each entry with its code
// (0 for an absent one, dropped on reading).
void WriteShortItemList(const ItemList& list, QmSerialization& writer) {
  writer.WriteUnsignedInteger(static_cast<uint32_t>(list.size()));
  for (const QmCstPtr<QmRepresentationItem>& entry : list) QmPRCRepresentationItems::WriteItem(entry.Get(), writer);
}

int ReadShortItemList(ItemList& list, QmDeserialization& reader) {
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  list.clear();
  for (uint32_t i = 0; i < count; ++i) {
    QmCstPtr<QmRepresentationItem> item;
    if (!QmPRCRepresentationItems::ReadItem(reader, item)) return Fail(reader, __LINE__);
    if (item.Get() != nullptr) list.push_back(item);
  }
  return 1;
}

// The feature parameters in their native records.
uint32_t WriteParameters(const std::vector<QmCstPtr<QmFeatureParameter>>& parameters, QmSerialization& writer) {
  uint32_t count = 0;
  for (const auto& p : parameters)
    if (p.Get() != nullptr) ++count;
  writer.WriteUnsignedInteger(count);
  for (const auto& p : parameters)
    if (p.Get() != nullptr && !QmFeatureRecords::WriteParameter(*p, writer)) return WriteFailed(writer, __LINE__);
  return 1;
}

int ReadParameters(std::vector<QmCstPtr<QmFeatureParameter>>& parameters, QmDeserialization& reader) {
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  parameters.clear();
  for (uint32_t i = 0; i < count; ++i) {
    QmCstPtr<QmFeatureParameter> parameter;
    if (!QmFeatureRecords::ReadFeatureParameter(reader, parameter)) return Fail(reader, __LINE__);
    if (parameter.Get() != nullptr) parameters.push_back(parameter);
  }
  return 1;
}

// The extension fields: the legacy type id, whether the set has extra
// data and then its item lists (full or short) and feature parameters.
uint32_t WriteSetExtension(const QmSet& set, QmFeatureSerializationContext& context, bool fullLists,
                           QmSerialization& writer) {
  writer.WriteUnsignedInteger(set.m_uiElementType);
  const QmSetExtraData* extra = set.m_pExtraData.Get();
  writer.WriteBoolean(extra != nullptr);
  if (extra == nullptr) return 1;
  if (fullLists) {
    if (!WriteItemList(extra->m_apItems, context, writer) || !WriteItemList(extra->m_apSecondItems, context, writer))
      return 0;
  } else {
    WriteShortItemList(extra->m_apItems, writer);
  }
  return WriteParameters(extra->m_apParameters, writer);
}

int ReadSetExtension(QmSet& set, QmFeatureSerializationContext& context, bool fullLists, QmDeserialization& reader) {
  uint32_t legacy = 0;
  bool extra = false;
  if (!reader.ReadUnsignedInteger(&legacy) || !reader.ReadBoolean(&extra)) return Fail(reader, __LINE__);
  set.m_uiElementType = legacy;
  if (!extra) return 1;
  if (set.m_pExtraData.Get() == nullptr) set.m_pExtraData = new QmSetExtraData;
  QmSetExtraData& data = *set.m_pExtraData;
  if (fullLists) {
    if (!ReadItemList(data.m_apItems, context, reader) || !ReadItemList(data.m_apSecondItems, context, reader))
      return 0;
  } else if (!ReadShortItemList(data.m_apItems, reader)) {
    return 0;
  }
  return ReadParameters(data.m_apParameters, reader);
}

uint32_t WriteSet(QmPRCAllBase& entity, QmSerialization& writer) {
  auto& set = As<QmSet>(entity);
  writer.WriteUnsignedInteger(kSet, "PRC_TYPE_RI_Set");
  if (QmPRCRepresentationItems::WriteItemContent(set, writer) == 0) return 0;
  writer.WriteUnsignedInteger(set.m_aItems.GetCount());
  for (uint32_t i = 0; i < set.m_aItems.GetCount(); ++i) {
    if (const QmRepresentationItem* child = set.m_aItems.GetAt(i)) writer.CountWrittenItem(*child);
    QmPRCRepresentationItems::WriteItem(set.m_aItems.GetAt(i), writer);
  }
  if (writer.GetVersion() < kUserDataVersion) {
    // Older streams carry the extension inline.
    QmFeatureSerializationContext context;
    context.m_pEnclosingSet = &set;
    QmFeatureSerializationWriteScope scope(writer, &context);
    return WriteSetExtension(set, context, false, writer);
  }
  if (writer.WriteUserData(kQmPRCUserDataKind, &set)) return 1;
  QmSerializationNestedBlock block(writer);
  QmFeatureSerializationContext context;
  context.m_pEnclosingSet = &set;
  QmFeatureSerializationWriteScope scope(writer, &context);
  if (!WriteSetExtension(set, context, writer.GetKernelVersion() >= kFullItemListKernelVersion, writer)) return 0;
  block.End();
  return 1;
}

// An item read for a set is new: it can neither be in the set already
// nor hold it, so the walk by which AddItem refuses rings (which would
// cost every item the whole depth below it) is not needed.
void AddReadItem(QmSet& set, QmRepresentationItem* item) {
  if (set.m_uiIndexInUse == 1 && set.m_oLookupIndex.size() == set.m_aItems.GetCount())
    set.m_oLookupIndex.insert(item);
  set.m_aItems.Append(item);
}

uint32_t ReadSet(QmPRCAllBase& entity, QmDeserialization& reader) {
  auto& set = As<QmSet>(entity);
  if (!QmPRCRepresentationItems::ReadItemContent(set, reader)) return 0;
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  for (uint32_t i = 0; i < count; ++i) {
    QmCstPtr<QmRepresentationItem> child;
    if (!QmPRCRepresentationItems::ReadItem(reader, child)) return 0;
    if (child.Get() == nullptr) continue;
    // B-rep models count themselves.
    if (child->GetPRCType() != kBrepModel) QmReadLogManager::CountReadItem(reader, child.Get());
    AddReadItem(set, child.Get());
  }
  if (!reader.SkipSchemaContent(kSet)) return Fail(reader, __LINE__);
  if (reader.GetVersion() < kUserDataVersion) {
    QmFeatureSerializationContext context;
    context.m_pEnclosingSet = &set;
    QmFeatureSerializationContextScope scope(reader, &context);
    return ReadSetExtension(set, context, false, reader) != 0 ? 1u : 0u;
  }
  bool parse = false;
  uint32_t bits = 0;
  if (!QmPRCBaseContent::BeginUserData(set, reader, true, parse, bits)) return 0;
  if (!parse) return 1;
  QmDeserializationNestedRead nested(reader);
  QmFeatureSerializationContext context;
  context.m_pEnclosingSet = &set;
  QmFeatureSerializationContextScope scope(reader, &context);
  if (bits == 0) return 1;
  return ReadSetExtension(set, context, reader.GetKernelVersion() >= kFullItemListKernelVersion, reader) != 0 ? 1u
                                                                                                             : 0u;
}

// ---- legacy items ----------------------------------------------------------------------------

// Whether the item is of the class that the writer of its code expects;
// the legacy classes that answer the same codes are written converted.
bool FitsItsWriter(const QmPRCAllBase& item) {
  switch (item.GetPRCType()) {
    case kBrepModel:
    case kPlane:
      return item.IsKindOf(qm::ident::TypeOf<qm::ident::QmBrepModel>());
    case kCurve:
      return item.IsKindOf(qm::ident::TypeOf<qm::ident::QmCurve>());
    case kDirection:
      return item.IsKindOf(qm::ident::TypeOf<qm::ident::QmDirection>());
    case kPointSet:
      return item.IsKindOf(qm::ident::TypeOf<qm::ident::QmPointSet>()) ||
             item.IsKindOf(qm::ident::TypeOf<qm::ident::QmPoint>());
    case kPolyBrepModel:
      return item.IsKindOf(qm::ident::TypeOf<qm::ident::QmPolyBrepModel>());
    case kPolyWire:
      return item.IsKindOf(qm::ident::TypeOf<qm::ident::QmPolyWire>());
    case kSet:
      return item.IsKindOf(qm::ident::TypeOf<qm::ident::QmSet>());
    case kCoordinateSystem:
      return item.IsKindOf(qm::ident::TypeOf<qm::ident::QmCoordinateSystem>());
    default:
      return true;
  }
}

constexpr uint32_t kNotConverted = 20;

// The form a legacy item is written in: legacy solids and surfaces become
// a B-rep model (with the graphics of their legacy part), faceted items a
// poly B-rep model, a geometric set a set. 0 with out set; 20 when the
// item is not one of these; any other status when the conversion failed
// or is not available.
uint32_t ConvertForWriting(QmRepresentationItem& item, QmSerialization& writer, QmCstPtr<QmRepresentationItem>& out,
                           const QmGraphics*& graphics) {
  out = nullptr;
  graphics = nullptr;
  QmBrepModel* model = nullptr;
  QmGraphics* partGraphics = nullptr;
  uint32_t status = ConvertOldItemToBrepModel(&item, model, partGraphics);
  if (status == 0 && model != nullptr) {
    out = model;
    graphics = partGraphics;
    return 0;
  }
  if (status != kNotConverted) return status != 0 ? status : 0xFFFFFFFFu;
  const uint32_t type = item.GetType();
  if (type == QmPolyBrepModel::kFacetedSolid || type == QmPolyBrepModel::kFacetedSurface ||
      type == QmPolyBrepModel::kFacetedCsgSolid) {
    auto convert = RepresentationItemServices().convertOldItemToPolyBrepModel;
    if (convert == nullptr) return 0xFFFFFFFFu;
    QmPolyBrepModel* poly = nullptr;
    status = convert(item, poly);
    if (status != 0 || poly == nullptr) return status != 0 ? status : 0xFFFFFFFFu;
    out = poly;
    return 0;
  }
  if (type == qm::ident::TypeOf<qm::ident::QmGeometricSet>()) {
    auto convert = RepresentationItemServices().convertGeometricSet;
    if (convert == nullptr) return 0xFFFFFFFFu;
    QmSet* set = nullptr;
    status = convert(static_cast<QmGeometricSet&>(item), writer.GetVersion() < kUserDataVersion, set);
    if (status != 0 || set == nullptr) return status != 0 ? status : 0xFFFFFFFFu;
    out = set;
    return 0;
  }
  return kNotConverted;
}

// The pre-pass of the entity that a legacy item holds (its B-rep or poly
// B-rep part, the solid of a CSG solid): under the scale of the part's
// placement.
void PrepareHeldPart(QmRepresentationItem* part, QmSerialization& writer) {
  if (part == nullptr) return;
  QmSerializationScaleGuard scale(writer, part);
  QmPRCEntityFactory::Prepare(part, writer);
}

// The pre-pass of a legacy item, whose written form (converted) shares
// its parts: the item pre-pass, then what its class holds.
void PrepareLegacyItem(QmRepresentationItem& item, QmSerialization& writer) {
  QmPRCRepresentationItems::PrepareItem(item, writer);
  QmSerializationHelper* data = writer.GetFileWriteData();
  if (data == nullptr) return;
  if (item.IsKindOf(qm::ident::TypeOf<qm::ident::QmGeometricSet>())) {
    auto& set = static_cast<QmGeometricSet&>(item);
    for (const QmCountedPtrArray<QmRepresentationItem>* list :
         {&set.m_aPoints, &set.m_aCurves, &set.m_aSurfaces, &set.m_aOtherItems})
      for (uint32_t i = 0; i < list->GetCount(); ++i) PrepareHeldPart(list->GetAt(i), writer);
    return;
  }
  if (item.IsKindOf(qm::ident::TypeOf<qm::ident::QmOldPureCsgSolid>())) {
    // The CSG tree travels as a native record in the converted model's
    // user data.
    if (QmBooleanOperand* root = static_cast<QmOldPureCsgSolid&>(item).GetCsgRoot()) {
      QmSerializationHelper* nested = data->GetNestedWriteData();
      writer.SetFileWriteData(nested != nullptr ? nested : data);
      QmNativeEntityFactory::Prepare(*root, writer);
      writer.SetFileWriteData(data);
    }
  }
  if (item.IsKindOf(qm::ident::TypeOf<qm::ident::QmOldSolidModel>())) {
    const auto& solid = static_cast<const QmOldSolidModel&>(item);
    PrepareHeldPart(solid.GetOldBrep(), writer);
    PrepareHeldPart(solid.GetOldPolyBrep(), writer);
  } else if (item.IsKindOf(qm::ident::TypeOf<qm::ident::QmOldSurfaceModel>())) {
    const auto& surface = static_cast<const QmOldSurfaceModel&>(item);
    PrepareHeldPart(surface.GetOldBrep(), writer);
    PrepareHeldPart(surface.GetOldPolyBrep(), writer);
  }
}

uint32_t PrepareItemRow(QmPRCAllBase& entity, QmSerialization& writer) {
  auto& item = static_cast<QmRepresentationItem&>(entity);
  if (!FitsItsWriter(item)) {
    PrepareLegacyItem(item, writer);
    return 0;
  }
  return QmPRCRepresentationItems::PrepareItem(item, writer);
}

uint32_t PrepareSetRow(QmPRCAllBase& entity, QmSerialization& writer) {
  if (!FitsItsWriter(entity)) {
    PrepareLegacyItem(static_cast<QmRepresentationItem&>(entity), writer);
    return 0;
  }
  auto& set = As<QmSet>(entity);
  QmPRCRepresentationItems::PrepareItem(set, writer);
  for (uint32_t i = 0; i < set.m_aItems.GetCount(); ++i) QmPRCEntityFactory::Prepare(set.m_aItems.GetAt(i), writer);
  return 0;
}

uint32_t PrepareCoordinateSystemRow(QmPRCAllBase& entity, QmSerialization& writer) {
  auto& cs = As<QmCoordinateSystem>(entity);
  QmPRCRepresentationItems::PrepareItem(cs, writer);
  if (QmTransformation3d* t = cs.GetTransformation().Get()) t->PrepareSerializationPRC(writer);
  return 0;
}

template <class T>
QmPRCAllBase* Create() {
  return new T;
}

const bool g_bItemsRegistered = [] {
  QmPRCEntityFactory::Register(kBrepModel, {kFamily, &Create<QmBrepModel>, &ReadBrepModel, &WriteBrepModel,
                                            &PrepareItemRow});
  QmPRCEntityFactory::Register(kCurve, {kFamily, &Create<QmCurve>, &ReadCurve, &WriteCurve, &PrepareItemRow});
  QmPRCEntityFactory::Register(kDirection,
                               {kFamily, &Create<QmDirection>, &ReadDirection, &WriteDirection, &PrepareItemRow});
  QmPRCEntityFactory::Register(kPlane, {kFamily, &Create<QmPlane>, &ReadPlane, &WriteBrepModel, &PrepareItemRow});
  // Points travel as point sets; a point set read stays a point set.
  QmPRCEntityFactory::Register(kPointSet,
                               {kFamily, &Create<QmPointSet>, &ReadPointSet, &WritePointSet, &PrepareItemRow});
  QmPRCEntityFactory::Register(kPolyBrepModel, {kFamily, &Create<QmPolyBrepModel>, &ReadPolyBrepModel,
                                                &WritePolyBrepModel, &PrepareItemRow});
  QmPRCEntityFactory::Register(kPolyWire,
                               {kFamily, &Create<QmPolyWire>, &ReadPolyWire, &WritePolyWire, &PrepareItemRow});
  QmPRCEntityFactory::Register(kSet, {kFamily, &Create<QmSet>, &ReadSet, &WriteSet, &PrepareSetRow});
  QmPRCEntityFactory::Register(kCoordinateSystem, {kFamily, &Create<QmCoordinateSystem>, &ReadCoordinateSystem,
                                                   &WriteCoordinateSystem, &PrepareCoordinateSystemRow});
  return true;
}();

}  // namespace

namespace {

// The conversion of a legacy CSG solid moves its tree into the converted
// model; the solid gets it back when the write of that model ends, so that
// writing leaves the model as it was.
class CsgTreeKeeper {
 public:
  explicit CsgTreeKeeper(QmRepresentationItem& item) {
    if (!item.IsKindOf(qm::ident::TypeOf<qm::ident::QmOldPureCsgSolid>())) return;
    m_pSolid = static_cast<QmOldPureCsgSolid*>(&item);
    m_pRoot = m_pSolid->GetCsgRoot();
  }
  ~CsgTreeKeeper() {
    if (m_pSolid != nullptr && m_pSolid->GetCsgRoot() == nullptr) m_pSolid->SetCsgRoot(m_pRoot.Get());
  }
  CsgTreeKeeper(const CsgTreeKeeper&) = delete;
  CsgTreeKeeper& operator=(const CsgTreeKeeper&) = delete;

 private:
  QmOldPureCsgSolid* m_pSolid = nullptr;
  QmCstPtr<QmBooleanOperand> m_pRoot;
};

}  // namespace

uint32_t QmPRCRepresentationItems::WriteItem(QmRepresentationItem* item, QmSerialization& writer) {
  if (item == nullptr) {
    writer.WriteUnsignedInteger(0, "PRC_TYPE_ROOT");
    return 0;
  }
  // Drawing items and blocks have no PRC item form.
  if (item->IsKindOf(qm::ident::TypeOf<qm::ident::QmDrawingRepresentationItem>())) {
    writer.WriteUnsignedInteger(0, "PRC_TYPE_ROOT");
    return 0;
  }
  // A legacy item is written in its converted form, which carries the
  // item's graphics and identifiers (and, for a B-rep model, the graphics
  // of the item's legacy part); one that cannot be converted is left out.
  QmCstPtr<QmRepresentationItem> converted;
  const QmGraphics* graphics = nullptr;
  CsgTreeKeeper tree(*item);
  if (!FitsItsWriter(*item)) {
    if (ConvertForWriting(*item, writer, converted, graphics) != 0 || !FitsItsWriter(*converted)) {
      QmKGeomTraceError(0xFFFFFFFFu, u"serialization/serialize3", __LINE__, 0);
      writer.WriteUnsignedInteger(0, "PRC_TYPE_ROOT");
      return 0;
    }
    item = converted.Get();
  }
  PendingGraphicsScope pending(writer, graphics);
  // A point writes itself as a point set (the code 236 names both).
  if (item->IsKindOf(qm::ident::TypeOf<qm::ident::QmPoint>())) {
    // Read back through the factory, the point counts as one entity deeper.
    const QmEntityNestingScope nesting(QmEntityNestingScope::Side::Write);
    if (nesting.FailsWrite(writer, u"serialization/serialize3", __LINE__)) {
      writer.WriteUnsignedInteger(0, "PRC_TYPE_ROOT");
      return 0;
    }
    return WritePoint(*item, writer);
  }
  return QmPRCEntityFactory::Write(item, writer);
}

int QmPRCRepresentationItems::ReadItem(QmDeserialization& reader, QmCstPtr<QmRepresentationItem>& out) {
  out = nullptr;
  QmCstPtr<QmPRCAllBase> entity;
  if (!QmPRCEntityFactory::ReadWithCode(reader, kFamily, entity)) return 0;
  out = static_cast<QmRepresentationItem*>(entity.Get());
  // The kernel writes a point as a set of one point without user data:
  // read with the kernel's user data, such a set becomes a point again, and
  // references to the set reach the point. A set of one point written as a
  // set carries user data and stays a set.
  if (out.Get() != nullptr && out->GetType() == qm::ident::TypeOf<qm::ident::QmPointSet>() &&
      !reader.IsUserDataForeign() && static_cast<QmPointSet*>(out.Get())->GetPoints().GetCount() == 1 &&
      out->FindAdditionalData(kQmPRCUserDataKind).Get() == nullptr) {
    QmCstPtr<QmPoint> point;
    if (QmPointSet::ConvertToPoint(*static_cast<QmPointSet*>(out.Get()), point) == 0 && point.Get() != nullptr) {
      if (QmDeserializationHelper* data = reader.GetFileReadData()) data->RegisterReadEntity(point.Get(), out.Get());
      out = point.Get();
    }
  }
  return 1;
}

uint32_t QmPRCRepresentationItems::WriteItemContent(QmRepresentationItem& item, QmSerialization& writer) {
  if (QmPRCBaseContent::WriteStep(item, writer) == 0) return 0;
  QmSerializationHelper* data = writer.GetFileWriteData();
  const int32_t cs = data != nullptr ? data->GetCoordinateSystemIndex(item.GetCoordinateSystem()) : -1;
  writer.WriteUnsignedInteger(static_cast<uint32_t>(cs + 1));
  uint32_t tessellation = 0;
  if (const QmMemoryManageableObject* held = WrittenTessellation(item, writer); held != nullptr && data != nullptr)
    tessellation = data->GetTessellationTable().GetReference(held);
  writer.WriteUnsignedInteger(tessellation);
  return 1;
}

int QmPRCRepresentationItems::ReadItemContent(QmRepresentationItem& item, QmDeserialization& reader) {
  if (!QmPRCBaseContent::ReadStep(item, reader)) return 0;
  QmDeserializationHelper* data = reader.GetFileReadData();
  if (data != nullptr) data->EnterReadEntity(&item);
  uint32_t cs = 0;
  uint32_t tessellation = 0;
  if (!reader.ReadUnsignedInteger(&cs) || !reader.ReadUnsignedInteger(&tessellation)) return Fail(reader, __LINE__);
  if (data != nullptr && cs != 0 && cs <= data->GetCoordinateSystems().size())
    item.SetCoordinateSystemPointer(data->GetCoordinateSystems()[cs - 1].Get());
  if (data != nullptr && tessellation != 0 &&
      !data->GetTessellationTable().LinkOrRecord(tessellation, &item, data->m_bKeepPRCTessellationForm))
    return Fail(reader, __LINE__);
  return reader.SkipSchemaContent(kItemLevel) != 0 ? 1 : Fail(reader, __LINE__);
}

uint32_t QmPRCRepresentationItems::PrepareItem(QmRepresentationItem& item, QmSerialization& writer) {
  QmPRCBaseContent::PrepareStep(item, writer);
  QmSerializationHelper* data = writer.GetFileWriteData();
  if (data == nullptr) return 0;
  // Planes, and the legacy parts that are written inside the item that
  // holds them, take no identifier of their own.
  if (!item.IsKindOf(qm::ident::TypeOf<qm::ident::QmPlane>()) &&
      !item.IsKindOf(qm::ident::TypeOf<qm::ident::QmOldBrep>()) &&
      !item.IsKindOf(qm::ident::TypeOf<qm::ident::QmOldPolyBrep>()))
    data->RegisterEntity(&item);
  if (QmCoordinateSystem* cs = item.GetCoordinateSystem(); cs != nullptr && data->RegisterCoordinateSystem(cs))
    PrepareCoordinateSystemRow(*cs, writer);
  if (const QmMemoryManageableObject* held = WrittenTessellation(item, writer)) {
    auto* tessellation = const_cast<QmMemoryManageableObject*>(held);
    data->GetTessellationTable().AddTessellation(tessellation, writer);
    // The styles its face records name join the file's graphics, whichever
    // form the tessellation is kept in (a stored one is written in its PRC
    // form, whose face records name the same styles).
    if (tessellation->IsKindOf(qm::ident::TypeOf<qm::ident::QmBaseTessData>()))
      QmTessDataPRCWriter::PrepareSerializationPRC(*static_cast<QmBaseTessData*>(tessellation), *data);
    else if (tessellation->IsKindOf(qm::ident::TypeOf<qm::ident::QmAnyTessData>()))
      QmStoredTessDataRecord::PrepareSerialization(*static_cast<QmAnyTessData*>(tessellation), *data);
  }
  // The item's body joins the file structure's topology, so that its body
  // link names it.
  QmBody* body = nullptr;
  if (item.IsKindOf(qm::ident::TypeOf<qm::ident::QmBrepModel>()))
    body = static_cast<QmBrepModel&>(item).GetBrepData();
  else if (item.IsKindOf(qm::ident::TypeOf<qm::ident::QmCurve>()))
    body = static_cast<QmCurve&>(item).GetBody();
  else if (item.IsKindOf(qm::ident::TypeOf<qm::ident::QmOldPureBrep>()))
    body = static_cast<QmOldPureBrep&>(item).GetBrepData();
  if (body != nullptr) body->PrepareSerializationPRC(writer);
  // The held object and the features of a B-rep model travel as native
  // records in its user data: their pre-pass runs in the user-data
  // sub-context.
  if (item.IsKindOf(qm::ident::TypeOf<qm::ident::QmBrepModel>()) &&
      !item.IsKindOf(qm::ident::TypeOf<qm::ident::QmPlane>())) {
    auto& model = static_cast<QmBrepModel&>(item);
    QmSerializationHelper* nested = data->GetNestedWriteData();
    writer.SetFileWriteData(nested != nullptr ? nested : data);
    if (QmStep* held = HeldObject(model)) QmNativeEntityFactory::Prepare(*held, writer);
    for (uint32_t i = 0; i < model.m_aConstructionEntities.m_uiCount; ++i)
      if (QmStep* feature = model.m_aConstructionEntities.m_pData[i].Get())
        QmNativeEntityFactory::Prepare(*feature, writer);
    writer.SetFileWriteData(data);
  }
  return 0;
}

uint32_t QmPRCRepresentationItems::WriteFeatureBasedEntity(QmFeatureBasedEntity& entity, QmSerialization& writer) {
  QmFeatureSerializationContext context;
  context.m_pOwner = &entity;
  QmFeatureSerializationWriteScope scope(writer, &context);
  if (QmPRCBaseContent::WriteStep(entity, writer) == 0) return 0;
  if (!WriteItemList(entity.m_apItems, context, writer) || !WriteItemList(entity.m_apSecondItems, context, writer))
    return 0;
  return WriteParameters(entity.m_apParameters, writer);
}

int QmPRCRepresentationItems::ReadFeatureBasedEntity(QmFeatureBasedEntity& entity, QmDeserialization& reader) {
  QmFeatureSerializationContext context;
  context.m_pOwner = &entity;
  QmFeatureSerializationContextScope scope(reader, &context);
  if (!QmPRCBaseContent::ReadStep(entity, reader)) return Fail(reader, __LINE__);
  if (!ReadItemList(entity.m_apItems, context, reader) || !ReadItemList(entity.m_apSecondItems, context, reader))
    return 0;
  return ReadParameters(entity.m_apParameters, reader);
}

uint32_t QmPRCRepresentationItems::PrepareFeatureBasedEntity(QmFeatureBasedEntity& entity, QmSerialization& writer) {
  QmPRCBaseContent::PrepareStep(entity, writer);
  QmSerializationHelper* data = writer.GetFileWriteData();
  if (data == nullptr) return 0;
  QmSerializationHelper* nested = data->GetNestedWriteData();
  writer.SetFileWriteData(nested != nullptr ? nested : data);
  for (const QmCstPtr<QmRepresentationItem>& item : entity.m_apItems)
    if (item.Get() != nullptr) QmPRCEntityFactory::Prepare(item.Get(), writer);
  for (const QmCstPtr<QmFeatureParameter>& parameter : entity.m_apParameters)
    if (parameter.Get() != nullptr) QmFeatureRecords::PrepareParameter(*parameter, writer);
  writer.SetFileWriteData(data);
  return 0;
}
