/*
 * Writes, reads and prepares the item records whose content is stored only below stream version
 * 6300, from single B-reps and planes to CSG solids and old curves. A static initializer hands a
 * write, a read and a prepare function for each type id to QmNativeEntityFactory, through which
 * nested records are written and prepared as well. The prepare functions run first: they register
 * bodies in the topology-context table of the write data, where the write functions look them up
 * to store an index pair in place of the body. Each read function takes the fields in the order
 * its write function put them, so the two must change together. Writers and readers return 1 on
 * success and 0 on failure.
 */
#include "serialization/native/QmNativeLegacyItems.h"

#include <new>
#include <unordered_set>

#include "core/QmCstPtr.h"
#include "core/QmFatherList.h"
#include "core/QmSourceForQmg.h"
#include "core/QmStep.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgStream.h"
#include "representation/ConvertOldItemToBrepModel.h"
#include "representation/QmBooleanOperand.h"
#include "representation/QmBrepModel.h"
#include "representation/QmOldBrep.h"
#include "representation/QmOldCompositeCurve.h"
#include "representation/QmOldCsgSolid.h"
#include "representation/QmOldFacetedCsgSolid.h"
#include "representation/QmOldFacetedModels.h"
#include "representation/QmOldFeatureBasedSolid.h"
#include "representation/QmOldPolyBrep.h"
#include "representation/QmOldPolyLine.h"
#include "representation/QmOldPureBrep.h"
#include "representation/QmOldPureCsgSolid.h"
#include "representation/QmOldShellBasedSurfaceModel.h"
#include "representation/QmOldSolidModel.h"
#include "representation/QmOldSurface.h"
#include "representation/QmPlane.h"
#include "serialization/topology/QmCsgNativeRecords.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/native/QmNativeBaseContent.h"
#include "serialization/native/QmNativeEntityFactory.h"
#include "serialization/native/QmNativeRepresentationItems.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/stream/QmSerializationScaleGuard.h"
#include "serialization/stream/QmStreamFailure.h"
#include "serialization/topology/QmTopoContextTable.h"
#include "serialization/topology/QmTopologyNative.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmTopoContext.h"

namespace {

constexpr const char16_t* kSource = u"serialization/serialize2";
constexpr uint32_t kPRCVersion = 6300;
// From this version on a body is announced by a context index and a body index. Older streams hold
// the body itself right after the has-body flag.
constexpr uint32_t kBodyPairVersion = 3279;
// Gates two different trailers: the face count of an old B-rep and the flag bit of a surface. The
// pre-pass also tests it when deciding whether to register geometry.
constexpr uint32_t kFaceCountVersion = 5272;
// Equals -1 cast to uint32_t, which is what WritePureBrepFields stores for an index it did not
// obtain.
constexpr uint32_t kNoIndex = 0xFFFFFFFFu;
constexpr uint32_t kBrepDataTypeId = 1000012;

constexpr uint32_t kOldBrepTypeId = 1000032;
constexpr uint32_t kPlaneTypeId = 1000055;
constexpr uint32_t kOldUntrimmedSurfaceTypeId = 1000057;
constexpr uint32_t kOldTrimmedSurfaceTypeId = 1000058;
constexpr uint32_t kOldCompositeCurveTypeId = 1000060;
constexpr uint32_t kOldPolyLineTypeId = 1000063;
constexpr uint32_t kOldPolyBrepTypeId = 1000087;
constexpr uint32_t kOldCsgSolidTypeId = 1000105;
constexpr uint32_t kOldFacetedCsgSolidTypeId = 1000139;
constexpr uint32_t kOldManifoldSolidBrepTypeId = 1000026;
constexpr uint32_t kOldShellBasedSurfaceModelTypeId = 1000028;
constexpr uint32_t kOldFacetedSolidBrepTypeId = 1000029;
constexpr uint32_t kOldFacetedSurfaceTypeId = 1000030;
constexpr uint32_t kOldFeatureBasedSolidTypeId = 1000200;
constexpr uint32_t kFeatureTypeId = 1000251;

// Lets a writer fail in one statement by returning its result. Without a stream the failure is
// only traced, and the caller still gets 0.
uint32_t WriteFailure(QmSerialization& writer, int line) {
  if (QmgOutputStream* stream = writer.GetStream()) stream->SetErrorOnce(kQmgStreamCorrupt);
  QmKGeomTraceError(kQmgStreamCorrupt, kSource, line, 0);
  return 0;
}

// ---- the pure B-rep content ---------------------------------------------------------------

// The fields every legacy pure B-rep writes after its item content; the
// plane record writes them for its B-rep model too.
uint32_t WritePureBrepFields(QmRepresentationItem& item, QmBrepData* body, double scale, QmSerialization& writer) {
  if (!QmNativeRepresentationItems::WriteItemContent(item, writer)) return 0;
  // ReadPureBrepFields reads this flag and ignores it, but it has to stay: without it every later
  // field would be read one position off.
  writer.WriteBoolean(false);
  // The flag and the optional double hang on the same exact comparison. A scale of 25.4 gives
  // false followed by 25.4; a scale of 1.0 gives true and no double, and the reader falls back on
  // its default of 1.0.
  writer.WriteBoolean(scale == 1.0);
  if (scale != 1.0) writer.WriteDouble(scale);
  writer.WriteBoolean(body != nullptr);
  if (body == nullptr) return 1;
  if (writer.GetVersion() >= kBodyPairVersion) {
    // Starting at -1 matters when there is no write data: the pair then goes out as 0xFFFFFFFF
    // twice, which tells the reader that the body follows in place.
    int32_t context = -1, index = -1;
    if (QmSerializationHelper* data = writer.GetFileWriteData()) data->GetTopoContextTable().FindBody(body, context, index);
    writer.WriteUnsignedInteger(static_cast<uint32_t>(context));
    writer.WriteUnsignedInteger(static_cast<uint32_t>(index));
    // A body the table does not hold is written here.
    if (context >= 0 && index >= 0) return 1;
  }
  // Reached in two cases: below 3279, where no pair precedes the body, and from 3279 on when
  // either index is negative.
  return body->Serialize(writer) != 0 ? 1 : 0;
}

// Carries the result of the field read, so that the body can be attached before the scale is
// applied. hasScale tells a stored scale from the default 1.0, and ApplyScale acts only on a
// stored one.
struct PureBrepFields {
  QmCstPtr<QmBrepData> body;
  bool hasScale = false;
  double scale = 1.0;
};

// On success the body is never null: an empty entity fails just like one of another type. The kind
// is tested before the cast because the topology reader hands back a general topology item.
int ReadInlineBody(QmDeserialization& reader, QmCstPtr<QmBrepData>& body) {
  QmCstPtr<QmTopoItem> entity;
  if (!QmTopologyNative::ReadNativeTopologyEntity(reader, entity)) return 0;
  if (!entity || !entity->IsKindOf(kBrepDataTypeId)) return QmStreamFailure(reader, kSource, __LINE__);
  body = static_cast<QmBrepData*>(entity.Get());
  return 1;
}

// Reads what WritePureBrepFields wrote. A record without a body is valid: it returns 1 and leaves
// out.body empty.
int ReadPureBrepFields(QmRepresentationItem& item, QmDeserialization& reader, PureBrepFields& out) {
  if (!QmNativeRepresentationItems::ReadItemContent(item, reader)) return QmStreamFailure(reader, kSource, __LINE__);
  bool unused = false, unitScale = true, hasBody = false;
  if (!reader.ReadBoolean(&unused) || !reader.ReadBoolean(&unitScale)) return QmStreamFailure(reader, kSource, __LINE__);
  // The double is in the stream only when the flag is false; reading it regardless would consume
  // the bytes of the has-body flag.
  if (!unitScale) {
    if (!reader.ReadDouble(&out.scale)) return QmStreamFailure(reader, kSource, __LINE__);
    out.hasScale = true;
  }
  if (!reader.ReadBoolean(&hasBody)) return QmStreamFailure(reader, kSource, __LINE__);
  if (!hasBody) return 1;
  if (reader.GetVersion() < kBodyPairVersion) return ReadInlineBody(reader, out.body);
  uint32_t context = 0, index = 0;
  if (!reader.ReadUnsignedInteger(&context) || !reader.ReadUnsignedInteger(&index))
    return QmStreamFailure(reader, kSource, __LINE__);
  // One absent index is enough to expect the body in place, the counterpart of the writer, which
  // leaves the body out only when both indices are 0 or more.
  if (context == kNoIndex || index == kNoIndex) return ReadInlineBody(reader, out.body);
  QmDeserializationHelper* data = reader.GetFileReadData();
  // The pair comes from the stream, so it may name no body, or one of another kind. Both cases
  // fail here, as does a pair read without file read data to resolve it.
  QmBody* body = data != nullptr ? data->GetTopoContextTable().GetBody(context, index) : nullptr;
  if (body == nullptr || !body->IsKindOf(kBrepDataTypeId)) return QmStreamFailure(reader, kSource, __LINE__);
  out.body = static_cast<QmBrepData*>(body);
  return 1;
}

// The scale read goes to the body's context when the body is the first of
// its context; a later body of a context of another scale keeps its own.
void ApplyScale(QmOldPureBrep& item, const PureBrepFields& fields) {
  if (!fields.hasScale || fields.body.Get() == nullptr) return;
  if (QmTopoContext* context = fields.body->GetTopoContext()) {
    // An equal scale needs no change. With a context scale of 1000, a stored 1000 returns here,
    // while a stored 1 goes on to SetScale.
    if (context->GetScale() == fields.scale) return;
  }
  item.SetScale(&fields.scale);
}

// The body is attached before the scale is applied, because the scale concerns the context of the
// body that the item holds.
int ReadPureBrep(QmOldPureBrep& item, QmDeserialization& reader) {
  PureBrepFields fields;
  if (!ReadPureBrepFields(item, reader, fields)) return 0;
  if (fields.body.Get() != nullptr) item.SetBrepData(fields.body.Get());
  ApplyScale(item, fields);
  return 1;
}

// ---- old B-reps and surfaces ----------------------------------------------------------------

uint32_t WriteOldBrepContent(QmOldBrep& item, QmSerialization& writer) {
  if (!QmNativeLegacyItems::WritePureBrepContent(item, writer)) return 0;
  // The count follows only when the item has a body. ReadOldBrep makes the same two tests, version
  // and body, so a change to one side must be made on the other.
  if (writer.GetVersion() >= kFaceCountVersion && item.GetBrepData() != nullptr)
    writer.WriteInteger(static_cast<int32_t>(item.GetBrepData()->GetNumberOfFaces()));
  return 1;
}

// The type id is written at every version, the content only below 6300.
uint32_t WriteOldBrep(QmStep& entity, QmSerialization& writer) {
  writer.WriteTypeId(kOldBrepTypeId);
  if (writer.GetVersion() >= kPRCVersion) return 1;
  return WriteOldBrepContent(static_cast<QmOldBrep&>(entity), writer);
}

int ReadOldBrep(QmStep& entity, QmDeserialization& reader) {
  auto& item = static_cast<QmOldBrep&>(entity);
  if (!ReadPureBrep(item, reader)) return 0;
  // Stays -1 when the stream holds no count, and is then passed on as 0xFFFFFFFF, the value that
  // the surface and plane readers pass when they have no count. A stored 6 arrives as 6.
  int32_t faces = -1;
  if (reader.GetVersion() >= kFaceCountVersion && item.GetBrepData() != nullptr && !reader.ReadInteger(&faces))
    return QmStreamFailure(reader, kSource, __LINE__);
  item.RebuildPureFaces(static_cast<uint32_t>(faces));
  return 1;
}

// The face-flag bit of a surface: the flags are stored only by writes at
// the library's current version from 6300 on, where the legacy records are
// not written; below 6300 the bit is 0.
uint32_t WriteSurfaceTail(QmSerialization& writer) {
  if (writer.GetVersion() >= kFaceCountVersion) writer.WriteBit(false);
  return 1;
}

uint32_t WriteOldSurface(QmStep& entity, QmSerialization& writer) {
  // Serves both the untrimmed and the trimmed surface. Their records differ only in this id, so it
  // is taken from the entity.
  writer.WriteTypeId(entity.GetType());
  if (writer.GetVersion() >= kPRCVersion) return 1;
  if (!QmNativeLegacyItems::WritePureBrepContent(static_cast<QmOldPureBrep&>(entity), writer)) return 0;
  return WriteSurfaceTail(writer);
}

// Accepts both forms of the trailer. An unset bit, or a version below 5272 that has no bit,
// rebuilds the faces without flags; a set bit is followed by a count and two bits per entry.
int ReadSurfaceTail(QmOldSurface& item, QmDeserialization& reader) {
  bool flagged = false;
  if (reader.GetVersion() >= kFaceCountVersion && !reader.ReadBit(&flagged))
    return QmStreamFailure(reader, kSource, __LINE__);
  if (!flagged) {
    item.RebuildPureFaces(0xFFFFFFFFu);
    return 1;
  }
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return QmStreamFailure(reader, kSource, __LINE__);
  QmTArray<uint8_t> planar, second;
  // The two flags of an entry lie side by side and are split into two arrays. A count of 2 with
  // the bits 1 0 0 1 gives planar {1, 0} and second {0, 1}. The arrays grow as bits arrive, so a
  // count larger than the stream fails on a bit read instead of reserving room for it.
  for (uint32_t i = 0; i < count; ++i) {
    bool a = false, b = false;
    if (!reader.ReadBit(&a) || !reader.ReadBit(&b)) return QmStreamFailure(reader, kSource, __LINE__);
    planar.Append(a ? 1 : 0);
    second.Append(b ? 1 : 0);
  }
  // Zero means success here, the reverse of the read functions around it.
  if (item.RebuildPureFacesFromFlags(planar, second) != 0) return QmStreamFailure(reader, kSource, __LINE__);
  return 1;
}

int ReadOldSurface(QmStep& entity, QmDeserialization& reader) {
  auto& item = static_cast<QmOldSurface&>(entity);
  if (!ReadPureBrep(item, reader)) return 0;
  return ReadSurfaceTail(item, reader);
}

// The graphics that a surface or curve carries (its link) are registered.
void PrepareGeometry(const QmgObjectWithAdditionalData* geometry, QmSerialization& writer) {
  // The cast yields null both for an absent attribute and for one of another class, and in either
  // case no graphics are registered.
  const auto* source = dynamic_cast<const QmSourceForQmg*>(GetPointerAttribute10000(geometry));
  if (source != nullptr) QmNativeBaseContent::PrepareGraphics(source->m_oGraphics, writer);
}

// The pre-pass of the body's faces and of its edges (each once); the face
// surfaces and the curves of the edges enter the geometry sets of the
// body's unit (the table's current record).
void PrepareBodyGeometry(QmBrepData& body, QmTopoContextTable& table, QmSerialization& writer) {
  // Stays alive until the function returns, so the reading access covers the whole walk over the
  // connexes below.
  QmBodyReadingAccess access(body);
  std::unordered_set<const QmEdge*> edges;
  const QmArrayBase<QmCstPtr<QmConnex>>& connexes = body.m_aConnexes;
  for (uint32_t c = 0; c < connexes.m_uiCount; ++c) {
    const QmConnex* connex = connexes.m_pData[c].Get();
    // The null test sits in the loop condition, so an empty connex entry simply contributes no
    // shells. Shells and loops are treated the same way further down.
    for (uint32_t s = 0; connex != nullptr && s < connex->GetNumberOfShells(); ++s) {
      const QmShell* shell = connex->GetShell(s);
      for (uint32_t f = 0; shell != nullptr && f < shell->GetNumberOfFaces(); ++f) {
        QmFace* face = shell->GetFace(f);
        if (face == nullptr) continue;
        QmNativeBaseContent::PrepareStep(*face, writer);
        PrepareGeometry(face->GetSurface(), writer);
        table.RegisterGeometry(face->GetSurface());
        const QmArrayBase<QmCstPtr<QmLoop>>& loops = face->GetLoops();
        for (uint32_t l = 0; l < loops.m_uiCount; ++l) {
          const QmLoop* loop = loops.m_pData[l].Get();
          for (uint32_t e = 0; loop != nullptr && e < loop->GetCoEdgeCount(); ++e) {
            const QmCoEdge* coEdge = loop->GetCoEdge(e);
            QmEdge* edge = coEdge != nullptr ? coEdge->GetEdge() : nullptr;
            if (edge == nullptr) continue;
            // Neighbouring faces reach the same edge through different co-edges. In a closed box,
            // 24 co-edges lead to 12 edges, so PrepareStep runs 12 times here, while the two curve
            // calls below run on each of the 24 visits.
            if (edges.insert(edge).second) QmNativeBaseContent::PrepareStep(*edge, writer);
            PrepareGeometry(edge->GetCurve(), writer);
            table.RegisterGeometry(edge->GetCurve());
          }
        }
      }
    }
  }
}

// The item's body joins the unit of its context with the current scale
// (shared) and the item's scale times the unit and the scale of the
// content being written (the write data's compression parameters); a body whose geometry is written inline
// (every native write: only uncompressed current-version writes from 5272
// keep a context on disk) also registers its face surfaces and edge curves.
uint32_t PreparePureBrep(QmStep& entity, QmSerialization& writer) {
  // One pre-pass for two class families: the old pure B-reps, and the B-rep models, to which the
  // plane belongs. It returns 0 on every path, so the result says nothing about whether a body was
  // registered.
  auto& item = static_cast<QmRepresentationItem&>(entity);
  QmNativeRepresentationItems::PrepareItem(item, writer);
  QmBrepData* body = nullptr;
  double scale = 1.0;
  if (auto* pure = dynamic_cast<QmOldPureBrep*>(&item)) {
    body = pure->GetBrepData();
    scale = pure->GetScale();
  }
  if (auto* model = dynamic_cast<QmBrepModel*>(&item)) body = model->GetBrepData();
  QmSerializationHelper* data = writer.GetFileWriteData();
  if (body == nullptr || data == nullptr) return 0;
  QmTopoContextTable& table = data->GetTopoContextTable();
  const QmCompressionParameters& parameters = data->GetCompressionParameters();
  // Has to come before PrepareBodyGeometry, whose geometry goes to the record that is current in
  // the table. With an item scale of 2, a unit of 10 and a content scale of 0.5, the last argument
  // is 10. A zero result ends the pre-pass of this body without registering geometry.
  if (!table.RegisterBody(body, parameters.m_dCurrentScale, scale * parameters.m_dUnit * parameters.m_dScale)) return 0;
  const QmTopoContext* context = body->GetTopoContext();
  // Geometry is left out only when all four tests are false: the version is 5272 or later, the
  // context is neither in memory nor compressed, and the write is an uncompressed one at the
  // current version.
  if (writer.GetVersion() < kFaceCountVersion || context->GetMemoryState() == kQmTopoContextInMemory ||
      context->IsCompressed() || !writer.IsUncompressedCurrentVersionWrite())
    PrepareBodyGeometry(*body, table, writer);
  return 0;
}

// ---- the plane ---------------------------------------------------------------------------------

// The plane record carries the fields of an old plane, which its reader
// reads: the pure B-rep fields of the plane's body and the surface's flag.
uint32_t WritePlane(QmStep& entity, QmSerialization& writer) {
  // Tested before the type id, so from 6300 on this function writes nothing at all, unlike the old
  // B-rep and surface writers, which still write their id.
  if (writer.GetVersion() >= kPRCVersion) return 1;
  auto& plane = static_cast<QmPlane&>(entity);
  writer.WriteTypeId(kPlaneTypeId);
  // The plane is not an old pure B-rep, so it cannot go through WritePureBrepContent. Its body and
  // scale are passed separately instead.
  if (!WritePureBrepFields(plane, plane.GetBrepData(), plane.GetScale(), writer)) return 0;
  return WriteSurfaceTail(writer);
}

int ReadOldPlane(QmOldPlane& old, QmDeserialization& reader) {
  if (!ReadPureBrep(old, reader)) return 0;
  return ReadSurfaceTail(old, reader);
}

// The record is read into a temporary old plane, since the shared readers fill old pure B-reps,
// and the result is then carried over to the plane that the caller supplied.
int ReadPlane(QmStep& entity, QmDeserialization& reader) {
  if (reader.GetVersion() >= kPRCVersion) return QmStreamFailure(reader, kSource, __LINE__);
  auto& plane = static_cast<QmPlane&>(entity);
  QmCstPtr<QmOldPlane> old(new QmOldPlane);
  if (old.Get() == nullptr) return QmStreamFailure(reader, kSource, __LINE__, kQmgStreamNoMemory);
  if (!ReadOldPlane(*old, reader)) return 0;
  // CopyOldPlaneIntoPlane returns 200 for an old plane without a body. Testing the body first
  // keeps such a record readable instead of failing it.
  if (old->GetBrepData() != nullptr && CopyOldPlaneIntoPlane(plane, *old) != 0)
    return QmStreamFailure(reader, kSource, __LINE__);
  plane.RebuildPureFaces(0xFFFFFFFFu);
  return 1;
}

// ---- solid and surface models ------------------------------------------------------------------

// The part's record, under the scale guard of the part.
uint32_t WritePart(QmRepresentationItem* part, QmSerialization& writer) {
  // An absent part takes up just this flag, and the matching readers return 1 with an empty part.
  writer.WriteBoolean(part != nullptr);
  if (part == nullptr) return 1;
  // Must be a named object that lives across the write below; a temporary would end at its own
  // statement and the part would be written outside the guard. The pre-pass sets up the same guard
  // around the same part.
  const QmSerializationScaleGuard scale(writer, part);
  return QmNativeEntityFactory::Write(*part, writer) != 0 ? 1 : 0;
}

// A part read with ReadOldSurfaceRecord (exact parts) or as a legacy
// faceted B-rep (type id 1000087).
int ReadExactPart(QmDeserialization& reader, QmCstPtr<QmStep>& part) {
  // Success does not imply a part: the flag may be false, or the record may hold type id 0, which
  // ReadOldSurfaceRecord accepts. Callers therefore have to allow for a null part.
  bool has = false;
  if (!reader.ReadBoolean(&has)) return QmStreamFailure(reader, kSource, __LINE__);
  if (!has) return 1;
  uint32_t typeId = 0;
  return reader.ReadOldSurfaceRecord(part, typeId);
}

int ReadFacetedPart(QmDeserialization& reader, QmCstPtr<QmStep>& part) {
  bool has = false;
  if (!reader.ReadBoolean(&has)) return QmStreamFailure(reader, kSource, __LINE__);
  if (!has) return 1;
  uint32_t typeId = 0;
  if (!reader.ReadTypeId(&typeId)) return QmStreamFailure(reader, kSource, __LINE__);
  // Only a poly B-rep is accepted. The id is checked before anything is created, so no other
  // registered type can be read into this place.
  if (typeId != kOldPolyBrepTypeId) return QmStreamFailure(reader, kSource, __LINE__);
  QmStep* made = QmNativeEntityFactory::Create(typeId);
  if (made == nullptr) return QmStreamFailure(reader, kSource, __LINE__, kQmgStreamNoMemory);
  part = made;
  // The faceted B-rep's own reader belongs to the poly B-rep records.
  return QmNativeEntityFactory::ReadContent(*made, reader);
}

// An empty pointer stays empty, so the callers can pass on a part that the record does not have
// without testing for it.
QmCstPtr<QmRepresentationItem> AsItem(const QmCstPtr<QmStep>& entity) {
  return QmCstPtr<QmRepresentationItem>(dynamic_cast<QmRepresentationItem*>(entity.Get()));
}

// Four types share one layout of type id, item content, presence flag and part. Only the member
// that holds the part differs.
uint32_t WriteOnePart(QmStep& entity, QmSerialization& writer) {
  writer.WriteTypeId(entity.GetType());
  if (writer.GetVersion() >= kPRCVersion) return 1;
  auto& item = static_cast<QmRepresentationItem&>(entity);
  if (!QmNativeRepresentationItems::WriteItemContent(item, writer)) return 0;
  QmRepresentationItem* part = nullptr;
  // A further type registered with this function needs a case here and in ReadOnePart; otherwise
  // the default branch fails the whole write.
  switch (entity.GetType()) {
    case kOldManifoldSolidBrepTypeId: part = static_cast<QmOldManifoldSolidBrep&>(entity).m_pBrep.Get(); break;
    case kOldShellBasedSurfaceModelTypeId:
      part = static_cast<QmOldShellBasedSurfaceModel&>(entity).m_pShell.Get();
      break;
    case kOldFacetedSolidBrepTypeId: part = static_cast<QmOldFacetedSolidBrep&>(entity).m_pPolyBrep.Get(); break;
    case kOldFacetedSurfaceTypeId: part = static_cast<QmOldFacetedSurface&>(entity).m_pPolyBrep.Get(); break;
    default: return WriteFailure(writer, __LINE__);
  }
  return WritePart(part, writer);
}

int ReadOnePart(QmStep& entity, QmDeserialization& reader) {
  // From 6300 on a record of this kind has no content, so the read is refused before any field is
  // consumed.
  if (reader.GetVersion() >= kPRCVersion) return QmStreamFailure(reader, kSource, __LINE__);
  auto& item = static_cast<QmRepresentationItem&>(entity);
  if (!QmNativeRepresentationItems::ReadItemContent(item, reader)) return QmStreamFailure(reader, kSource, __LINE__);
  QmCstPtr<QmStep> part;
  switch (entity.GetType()) {
    case kOldManifoldSolidBrepTypeId: {
      if (!ReadExactPart(reader, part)) return 0;
      auto* brep = dynamic_cast<QmOldBrep*>(part.Get());
      // An absent part is allowed and sets the member to null, but a part that was read and is not
      // an old B-rep fails. Without the test on part, both would look alike after the cast.
      if (part.Get() != nullptr && brep == nullptr) return QmStreamFailure(reader, kSource, __LINE__);
      static_cast<QmOldManifoldSolidBrep&>(entity).m_pBrep = brep;
      return 1;
    }
    case kOldShellBasedSurfaceModelTypeId: {
      if (!ReadExactPart(reader, part)) return 0;
      auto* brep = dynamic_cast<QmOldBrep*>(part.Get());
      if (part.Get() != nullptr && brep == nullptr) return QmStreamFailure(reader, kSource, __LINE__);
      static_cast<QmOldShellBasedSurfaceModel&>(entity).m_pShell = brep;
      return 1;
    }
    case kOldFacetedSolidBrepTypeId:
      if (!ReadFacetedPart(reader, part)) return 0;
      static_cast<QmOldFacetedSolidBrep&>(entity).SetOldPolyBrep(AsItem(part));
      return 1;
    case kOldFacetedSurfaceTypeId:
      if (!ReadFacetedPart(reader, part)) return 0;
      static_cast<QmOldFacetedSurface&>(entity).SetOldPolyBrep(AsItem(part));
      return 1;
    default: return QmStreamFailure(reader, kSource, __LINE__);
  }
}

// The exact B-rep takes precedence, and the poly B-rep is used only when there is none. Entities
// that are neither solid nor surface models give null, which callers treat as having no part.
QmRepresentationItem* PartOf(QmStep& entity) {
  if (auto* solid = dynamic_cast<QmOldSolidModel*>(&entity))
    return solid->GetOldBrep() != nullptr ? solid->GetOldBrep() : solid->GetOldPolyBrep();
  if (auto* model = dynamic_cast<QmOldSurfaceModel*>(&entity))
    return model->GetOldBrep() != nullptr ? model->GetOldBrep() : model->GetOldPolyBrep();
  return nullptr;
}

// Visits the same objects that WriteOnePart and WriteCsgSolid write later: the operand tree, if
// the entity is a CSG solid, and then the part. A body skipped here would not be in the table when
// its record is written.
uint32_t PrepareWithPart(QmStep& entity, QmSerialization& writer) {
  QmNativeRepresentationItems::PrepareItem(static_cast<QmRepresentationItem&>(entity), writer);
  if (auto* csg = dynamic_cast<QmOldPureCsgSolid*>(&entity))
    if (QmBooleanOperand* root = csg->GetCsgRoot()) QmNativeEntityFactory::Prepare(*root, writer);
  if (QmRepresentationItem* part = PartOf(entity)) {
    const QmSerializationScaleGuard scale(writer, part);
    QmNativeEntityFactory::Prepare(*part, writer);
  }
  return 0;
}

// ---- CSG solids --------------------------------------------------------------------------------

uint32_t WriteCsgSolid(QmStep& entity, QmSerialization& writer) {
  // A pure CSG solid writes the record of the CSG solid.
  writer.WriteTypeId(entity.GetType() == kOldFacetedCsgSolidTypeId ? kOldFacetedCsgSolidTypeId : kOldCsgSolidTypeId);
  if (writer.GetVersion() >= kPRCVersion) return 1;
  auto& solid = static_cast<QmOldPureCsgSolid&>(entity);
  if (!QmNativeRepresentationItems::WriteItemContent(solid, writer)) return 0;
  QmBooleanOperand* root = solid.GetCsgRoot();
  // The operand tree comes before the part, each behind its own flag, and ReadCsgSolid expects
  // that order.
  writer.WriteBoolean(root != nullptr);
  if (root != nullptr && !QmNativeEntityFactory::Write(*root, writer)) return 0;
  return WritePart(PartOf(entity), writer);
}

int ReadCsgSolid(QmStep& entity, QmDeserialization& reader) {
  if (reader.GetVersion() >= kPRCVersion) return QmStreamFailure(reader, kSource, __LINE__);
  auto& solid = static_cast<QmOldPureCsgSolid&>(entity);
  if (!QmNativeRepresentationItems::ReadItemContent(solid, reader)) return QmStreamFailure(reader, kSource, __LINE__);
  bool hasRoot = false;
  if (!reader.ReadBoolean(&hasRoot)) return QmStreamFailure(reader, kSource, __LINE__);
  if (hasRoot) {
    QmCstPtr<QmStep> root;
    if (!QmCsgNativeRecords::ReadBooleanOperand(reader, root)) return 0;
    auto* operand = dynamic_cast<QmBooleanOperand*>(root.Get());
    // A set flag can still yield an empty root, which is accepted and passed on as null. Only an
    // object that is not a boolean operand fails.
    if (root.Get() != nullptr && operand == nullptr) return QmStreamFailure(reader, kSource, __LINE__);
    solid.SetCsgRoot(operand);
  }
  QmCstPtr<QmStep> part;
  // The type decides how the part is read, as the stream has just a flag before it: 1000139 takes
  // a poly B-rep, and the other type an exact surface or B-rep record.
  if (entity.GetType() == kOldFacetedCsgSolidTypeId) {
    if (!ReadFacetedPart(reader, part)) return 0;
    static_cast<QmOldFacetedCsgSolid&>(entity).SetOldPolyBrep(AsItem(part));
  } else {
    if (!ReadExactPart(reader, part)) return 0;
    static_cast<QmOldCsgSolid&>(entity).SetOldBrep(AsItem(part));
  }
  return 1;
}

// ---- feature-based solids -------------------------------------------------------------------

uint32_t WriteFeatureBasedSolid(QmStep& entity, QmSerialization& writer) {
  writer.WriteTypeId(kOldFeatureBasedSolidTypeId);
  if (writer.GetVersion() >= kPRCVersion) return 1;
  auto& solid = static_cast<QmOldFeatureBasedSolid&>(entity);
  if (!QmNativeRepresentationItems::WriteItemContent(solid, writer)) return 0;
  // The base and the features, under the scale guard of the base.
  const QmSerializationScaleGuard scale(writer, solid.m_pBase.Get());
  // Written out here instead of through WritePart, whose guard would end with the base, while the
  // features below must still be written under it. The layout is the same, so ReadExactPart can
  // read it.
  writer.WriteBoolean(solid.m_pBase.Get() != nullptr);
  if (solid.m_pBase.Get() != nullptr && QmNativeEntityFactory::Write(*solid.m_pBase, writer) == 0) return 0;
  writer.WriteUnsignedInteger(solid.m_aFeatures.GetCount());
  for (uint32_t i = 0; i < solid.m_aFeatures.GetCount(); ++i) {
    QmStep* feature = solid.m_aFeatures.GetAt(i);
    // The reader takes the list as it stands: no entry may be absent.
    if (feature == nullptr) return WriteFailure(writer, __LINE__);
    if (!QmNativeEntityFactory::Write(*feature, writer)) return 0;
  }
  return 1;
}

int ReadFeatureBasedSolid(QmStep& entity, QmDeserialization& reader) {
  if (reader.GetVersion() >= kPRCVersion) return QmStreamFailure(reader, kSource, __LINE__);
  auto& solid = static_cast<QmOldFeatureBasedSolid&>(entity);
  if (!QmNativeRepresentationItems::ReadItemContent(solid, reader)) return QmStreamFailure(reader, kSource, __LINE__);
  QmCstPtr<QmStep> base;
  if (!ReadExactPart(reader, base)) return 0;
  solid.SetOldBrep(AsItem(base));
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return QmStreamFailure(reader, kSource, __LINE__);
  // One at a time: a count beyond the stream ends with the stream.
  for (uint32_t i = 0; i < count; ++i) {
    QmCstPtr<QmStep> feature;
    if (!QmCsgNativeRecords::ReadBooleanOperand(reader, feature)) return 0;
    // Null entries fail, which matches the writer's refusal to store them. IsKindOf also admits
    // types derived from the feature.
    if (feature.Get() == nullptr || !feature->IsKindOf(kFeatureTypeId)) return QmStreamFailure(reader, kSource, __LINE__);
    solid.m_aFeatures.Append(feature.Get());
  }
  return 1;
}

uint32_t PrepareFeatureBasedSolid(QmStep& entity, QmSerialization& writer) {
  auto& solid = static_cast<QmOldFeatureBasedSolid&>(entity);
  QmNativeRepresentationItems::PrepareItem(solid, writer);
  // Covers the base and all the features, as in WriteFeatureBasedSolid, so both passes handle them
  // under the same guard.
  const QmSerializationScaleGuard scale(writer, solid.m_pBase.Get());
  if (QmRepresentationItem* base = solid.m_pBase.Get()) QmNativeEntityFactory::Prepare(*base, writer);
  for (uint32_t i = 0; i < solid.m_aFeatures.GetCount(); ++i)
    if (QmStep* feature = solid.m_aFeatures.GetAt(i)) QmNativeEntityFactory::Prepare(*feature, writer);
  return 0;
}

// ---- old curves --------------------------------------------------------------------------------

uint32_t WriteOldCurve(QmStep& entity, QmSerialization& writer) {
  // Nothing is written from 6300 on, not even the type id, because the version is tested first.
  if (writer.GetVersion() >= kPRCVersion) return 1;
  writer.WriteTypeId(entity.GetType());
  return QmNativeRepresentationItems::WriteCurveContent(static_cast<QmCurve&>(entity), writer);
}

int ReadOldCurve(QmStep& entity, QmDeserialization& reader) {
  if (reader.GetVersion() >= kPRCVersion) return QmStreamFailure(reader, kSource, __LINE__);
  return QmNativeRepresentationItems::ReadCurveContent(static_cast<QmCurve&>(entity), reader);
}

uint32_t PrepareOldCurve(QmStep& entity, QmSerialization& writer) {
  return QmNativeRepresentationItems::PrepareItem(static_cast<QmRepresentationItem&>(entity), writer);
}

// The variable exists for its initializer, which makes the registrations during static
// initialization. Each entry lists its functions in the order write, read, prepare. The functions
// above are local to this unit, so the factory can reach them only through these entries.
const bool g_bLegacyItemsRegistered = [] {
  QmNativeEntityFactory::Register(kOldBrepTypeId, {&WriteOldBrep, &ReadOldBrep, &PreparePureBrep});
  QmNativeEntityFactory::Register(kOldUntrimmedSurfaceTypeId, {&WriteOldSurface, &ReadOldSurface, &PreparePureBrep});
  QmNativeEntityFactory::Register(kOldTrimmedSurfaceTypeId, {&WriteOldSurface, &ReadOldSurface, &PreparePureBrep});
  QmNativeEntityFactory::Register(kPlaneTypeId, {&WritePlane, &ReadPlane, &PreparePureBrep});
  for (uint32_t typeId : {kOldManifoldSolidBrepTypeId, kOldShellBasedSurfaceModelTypeId, kOldFacetedSolidBrepTypeId,
                          kOldFacetedSurfaceTypeId})
    QmNativeEntityFactory::Register(typeId, {&WriteOnePart, &ReadOnePart, &PrepareWithPart});
  QmNativeEntityFactory::Register(kOldFeatureBasedSolidTypeId,
                                  {&WriteFeatureBasedSolid, &ReadFeatureBasedSolid, &PrepareFeatureBasedSolid});
  for (uint32_t typeId : {kOldCsgSolidTypeId, kOldFacetedCsgSolidTypeId})
    QmNativeEntityFactory::Register(typeId, {&WriteCsgSolid, &ReadCsgSolid, &PrepareWithPart});
  // The old curves read as curves; the factory turns them into plain curves.
  for (uint32_t typeId : {kOldCompositeCurveTypeId, kOldPolyLineTypeId})
    QmNativeEntityFactory::Register(typeId, {&WriteOldCurve, &ReadOldCurve, &PrepareOldCurve});
  return true;
}();

}  // namespace

// Shared by the old B-rep and surface writers, which add the type id before it and the face count
// or flag bit after it. From 6300 on it succeeds without writing.
uint32_t QmNativeLegacyItems::WritePureBrepContent(QmOldPureBrep& item, QmSerialization& writer) {
  if (writer.GetVersion() >= kPRCVersion) return 1;
  return WritePureBrepFields(item, item.GetBrepData(), item.GetScale(), writer);
}

// Stops after the body and its scale. The face count or flag bit that ends a full record is left
// in the stream for the caller to read.
int QmNativeLegacyItems::ReadPureBrepContent(QmOldPureBrep& item, QmDeserialization& reader) {
  return ReadPureBrep(item, reader);
}

// Returns 0 on success and 200 when the old plane has no body, in which case the target plane is
// left untouched.
uint32_t CopyOldPlaneIntoPlane(QmPlane& plane, QmOldPlane& oldPlane) {
  if (oldPlane.GetBrepData() == nullptr) {
    QmKGeomTraceError(200, kSource, __LINE__, 0);
    return 200;
  }
  plane.SetBrepData(oldPlane.GetBrepData());
  // Records that the plane came from a legacy plane record, under that record's type id.
  plane.m_uiLegacyTypeId = kPlaneTypeId;
  QmRepresentationItem::CopyGraphicsAttributesAndPlacement(plane, oldPlane);
  plane.TakeTessellationsOf(oldPlane);
  return 0;
}

// Reads a type id and the record that belongs to it. Type id 0 stands for no item and returns 1
// with out empty. After a failure out may still hold a partly read item, so callers must go by the
// return value and not by the pointer.
int QmDeserialization::ReadOldSurfaceRecord(QmCstPtr<QmStep>& out, uint32_t& typeId) {
  out = nullptr;
  typeId = 0;
  if (!ReadTypeId(&typeId)) return QmStreamFailure(*this, kSource, __LINE__);
  QmOldPureBrep* made = nullptr;
  switch (typeId) {
    case 0: return 1;
    case kOldBrepTypeId: made = new QmOldBrep; break;
    // Creates an old plane here, whereas the factory's reader for the same id, ReadPlane, fills a
    // QmPlane. Callers that want the newer class convert the result themselves.
    case kPlaneTypeId: made = new QmOldPlane; break;
    case kOldUntrimmedSurfaceTypeId: made = new QmOldUntrimmedSurface; break;
    case kOldTrimmedSurfaceTypeId: made = new QmOldTrimmedSurface; break;
    default: return QmStreamFailure(*this, kSource, __LINE__);
  }
  if (made == nullptr) return QmStreamFailure(*this, kSource, __LINE__, kQmgStreamNoMemory);
  out = made;
  if (GetVersion() >= kPRCVersion) return QmStreamFailure(*this, kSource, __LINE__);
  // The old B-rep ends with a face count and the other three types with a flag bit, so sending one
  // through the other's reader would misread the trailer.
  if (typeId == kOldBrepTypeId) return ReadOldBrep(*made, *this);
  return ReadOldSurface(*made, *this);
}

// Reads an old record and builds a B-rep model from it in one of three ways, chosen by type id. A
// record with type id 0 gives an empty out and still counts as success.
int QmDeserialization::ReadOldSurfaceAsBrepModel(QmCstPtr<QmStep>& out) {
  out = nullptr;
  QmCstPtr<QmStep> read;
  uint32_t typeId = 0;
  if (!ReadOldSurfaceRecord(read, typeId)) return 0;
  if (read.Get() == nullptr) return 1;
  auto* item = static_cast<QmOldPureBrep*>(read.Get());
  QmBrepModel* model = nullptr;
  if (typeId == kPlaneTypeId) {
    auto* plane = new QmPlane;
    if (plane == nullptr) return QmStreamFailure(*this, kSource, __LINE__, kQmgStreamNoMemory);
    // Holds the new plane while the copy can still fail. out is assigned only afterwards, so a
    // failed copy leaves it empty.
    QmCstPtr<QmStep> hold(plane);
    if (item->GetBrepData() != nullptr && CopyOldPlaneIntoPlane(*plane, static_cast<QmOldPlane&>(*item)) != 0)
      return QmStreamFailure(*this, kSource, __LINE__);
    plane->RebuildPureFaces(0xFFFFFFFFu);
    model = plane;
    out = hold;
  } else if (typeId == kOldBrepTypeId) {
    // An old B-rep is a B-rep model of its body as it stands.
    model = new QmBrepModel;
    if (model == nullptr) return QmStreamFailure(*this, kSource, __LINE__, kQmgStreamNoMemory);
    out = model;
    if (item->GetBrepData() != nullptr) model->SetBrepData(item->GetBrepData());
    // Falls back to the old B-rep's id in two cases: when the computation reports an error, and
    // when it succeeds but leaves the id at 0. The model therefore ends up with a non-zero legacy
    // id either way.
    if (model->ComputeLegacyTypeId() != 0 || model->GetLegacyTypeId() == 0) model->m_uiLegacyTypeId = kOldBrepTypeId;
    QmRepresentationItem::CopyGraphicsAttributesAndPlacement(*model, *item);
    model->TakeTessellationsOf(*item);
    model->RebuildPureFaces(0xFFFFFFFFu);
  } else {
    QmGraphics* graphics = nullptr;
    // Handles the trimmed and untrimmed surfaces, which need a real conversion instead of a
    // transfer of the body. A zero result with a null model also counts as failure, since the
    // model is used below.
    if (ConvertOldItemToBrepModel(item, model, graphics) != 0 || model == nullptr)
      return QmStreamFailure(*this, kSource, __LINE__);
    out = model;
  }
  // Done while the local pointer still holds the old item, so both objects exist when the pair is
  // registered.
  if (QmDeserializationHelper* data = GetFileReadData()) data->RegisterReadEntity(model, item);
  return 1;
}
