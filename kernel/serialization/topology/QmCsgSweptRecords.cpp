// The native records of the swept CSG primitives, each the type id, the
// primitive content (QmCsgNativeRecords), then its own fields (entity and
// list fields as in QmCsgEntityFields):
//   1000114 swept area solid: contours (list of curves)
//   1000115 linear extrusion: swept content, Double length, direction
//   1000120 truncated prism: extrusion content, Bit first and second flag,
//           vector, first and second plane (surface records)
//   1000116 revolution: swept content, Double first and second value,
//           axis point, axis direction
//   1000141 sgen: swept content, Bit first and second flag, additional
//           contours (list of sgen definitions, element records)
//   1000117 sweep: placement, pulling direction, spine and profile
//           (curves), body (any item, kept as a B-rep model)
//   1000140 vvol: sweep content, Integer value
//   1000113 pipe: Double first and second value, guide curve
#include "core/QmCstPtr.h"
#include "core/QmStep.h"
#include "representation/ConvertOldItemToBrepModel.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCurve.h"
#include "representation/QmPipe.h"
#include "representation/QmPlane.h"
#include "representation/QmSgen.h"
#include "representation/QmSgenDefinition.h"
#include "representation/QmSolidOfLinearExtrusion.h"
#include "representation/QmSolidOfRevolution.h"
#include "representation/QmSweep.h"
#include "representation/QmSweptAreaSolid.h"
#include "representation/QmTruncatedPrism.h"
#include "representation/QmVvol.h"
#include "serialization/topology/QmCsgEntityFields.h"
#include "serialization/topology/QmCsgNativeRecords.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/native/QmNativeEntityFactory.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmStreamFailure.h"

namespace {

constexpr const char16_t* kSource = u"serialization/serialcsg";
// Kind asked of each entry in an sgen's definition list; ReadSgen passes it together with
// Reader::kElement, where the contour lists are read as new entities of the curve kind.
constexpr uint32_t kSgenDefinitionKind = 1000145;

using Fields = QmCsgEntityFields;
using Reader = QmCsgEntityFields::Reader;

// Callers pass __LINE__, so the failure carries the place of the read that broke, and they return
// the answer as their own. In these readers only direct stream reads go through here; a 0 from a
// nested content or field reader is passed on as it is.
int Corrupt(QmDeserialization& reader, int line) { return QmStreamFailure(reader, kSource, line); }

// The flag members are bytes but the stream holds one bit, so the value comes back as exactly 0 or
// 1: a member holding 2 is written as a set bit and read as 1. On a failed read the member keeps
// its old value.
bool ReadFlag(QmDeserialization& reader, uint8_t& flag) {
  bool bit = false;
  if (!reader.ReadBit(&bit)) return false;
  flag = bit ? 1 : 0;
  return true;
}

// A curve field stored in a counted curve member.
int ReadCurveField(QmDeserialization& reader, QmCstPtr<QmCurve>& member) {
  return Fields::ReadMember(reader, Reader::kNewEntity, Fields::kCurveKind, member);
}

// Planes are read through the surface reader but must be of the plane kind, as the member is a
// QmPlane pointer.
int ReadPlaneField(QmDeserialization& reader, QmCstPtr<QmPlane>& member) {
  return Fields::ReadMember(reader, Reader::kSurface, Fields::kPlaneKind, member);
}

// ---- swept area solids

uint32_t WriteSweptContent(QmSweptAreaSolid& s, QmSerialization& writer) {
  // Writes no type id, so that derived records can put their own id first and then reuse this
  // content. The contours follow the primitive content directly, and ReadSweptContent relies on
  // that order.
  if (!QmCsgNativeRecords::WritePrimitiveContent(s, writer)) return 0;
  return Fields::WriteList(s.m_apContours, writer);
}

int ReadSweptContent(QmSweptAreaSolid& s, QmDeserialization& reader) {
  if (!QmCsgNativeRecords::ReadPrimitiveContent(s, reader)) return 0;
  return Fields::ReadList(s.m_apContours, reader, Reader::kNewEntity, Fields::kCurveKind);
}

// The pre-pass must visit the entities that the record will write, in step with WriteSweptContent:
// the primitive's item first, then the contours. It also serves the extrusion and the revolution,
// whose own fields are numbers, points and directions with no entity to prepare.
uint32_t PrepareSwept(QmStep& entity, QmSerialization& writer) {
  auto& s = static_cast<QmSweptAreaSolid&>(entity);
  if (!QmCsgNativeRecords::PreparePrimitive(s, writer)) return 0;
  return Fields::PrepareList(s.m_apContours, writer);
}

uint32_t WriteSwept(QmStep& entity, QmSerialization& writer) {
  auto& s = static_cast<QmSweptAreaSolid&>(entity);
  writer.WriteTypeId(s.GetType());
  return WriteSweptContent(s, writer);
}

// Reads content only: the type id that WriteSwept puts first has already been consumed to choose
// the class of the object passed in. The same holds for the other Read functions registered below.
int ReadSwept(QmStep& entity, QmDeserialization& reader) {
  return ReadSweptContent(static_cast<QmSweptAreaSolid&>(entity), reader);
}

// Kept apart from WriteExtrusion because a truncated prism starts with the same content under its
// own type id; calling WriteExtrusion there would put a second id into the stream.
uint32_t WriteExtrusionContent(QmSolidOfLinearExtrusion& e, QmSerialization& writer) {
  if (!WriteSweptContent(e, writer)) return 0;
  writer.WriteDouble(e.m_dValue);
  e.m_oExtrusion.Serialize(writer);
  return 1;
}

int ReadExtrusionContent(QmSolidOfLinearExtrusion& e, QmDeserialization& reader) {
  if (!ReadSweptContent(e, reader)) return 0;
  // The || chain stops at the first failing read, so the direction is not read after a failed
  // length. The order must stay that of WriteExtrusionContent, as the fields carry no names or
  // tags.
  if (!reader.ReadDouble(&e.m_dValue) || !e.m_oExtrusion.Deserialize(reader)) return Corrupt(reader, __LINE__);
  return 1;
}

uint32_t WriteExtrusion(QmStep& entity, QmSerialization& writer) {
  auto& e = static_cast<QmSolidOfLinearExtrusion&>(entity);
  writer.WriteTypeId(e.GetType());
  return WriteExtrusionContent(e, writer);
}

int ReadExtrusion(QmStep& entity, QmDeserialization& reader) {
  return ReadExtrusionContent(static_cast<QmSolidOfLinearExtrusion&>(entity), reader);
}

uint32_t WriteTruncatedPrism(QmStep& entity, QmSerialization& writer) {
  auto& p = static_cast<QmTruncatedPrism&>(entity);
  writer.WriteTypeId(p.GetType());
  if (!WriteExtrusionContent(p, writer)) return 0;
  // Any non-zero byte becomes a set bit, matching what ReadFlag gives back.
  writer.WriteBit(p.m_ucFirstFlag != 0);
  writer.WriteBit(p.m_ucSecondFlag != 0);
  p.m_oVector.Serialize(writer);
  if (!Fields::WriteField(p.m_pFirstPlane.Get(), writer)) return 0;
  return Fields::WriteField(p.m_pSecondPlane.Get(), writer);
}

int ReadTruncatedPrism(QmStep& entity, QmDeserialization& reader) {
  auto& p = static_cast<QmTruncatedPrism&>(entity);
  if (!ReadExtrusionContent(p, reader)) return 0;
  // Both flags and the vector share one failure point; fields read before the failure keep their
  // new values in the object.
  if (!ReadFlag(reader, p.m_ucFirstFlag) || !ReadFlag(reader, p.m_ucSecondFlag) || !p.m_oVector.Deserialize(reader))
    return Corrupt(reader, __LINE__);
  if (!ReadPlaneField(reader, p.m_pFirstPlane)) return 0;
  return ReadPlaneField(reader, p.m_pSecondPlane);
}

// Starts from PrepareSwept, since the extrusion level adds no entities, then takes the planes in
// the order in which they are written.
uint32_t PrepareTruncatedPrism(QmStep& entity, QmSerialization& writer) {
  auto& p = static_cast<QmTruncatedPrism&>(entity);
  if (!PrepareSwept(p, writer)) return 0;
  if (!Fields::PrepareField(p.m_pFirstPlane.Get(), writer)) return 0;
  return Fields::PrepareField(p.m_pSecondPlane.Get(), writer);
}

uint32_t WriteRevolution(QmStep& entity, QmSerialization& writer) {
  auto& r = static_cast<QmSolidOfRevolution&>(entity);
  writer.WriteTypeId(r.GetType());
  if (!WriteSweptContent(r, writer)) return 0;
  // The two values are stored separately with no count, so the reader must take exactly two, index
  // 0 first.
  writer.WriteDouble(r.m_adValues[0]);
  writer.WriteDouble(r.m_adValues[1]);
  r.m_oAxisOrigin.Serialize(writer);
  r.m_oAxisDirection.Serialize(writer);
  return 1;
}

int ReadRevolution(QmStep& entity, QmDeserialization& reader) {
  auto& r = static_cast<QmSolidOfRevolution&>(entity);
  // The swept content has to be consumed first even though the revolution's own fields do not
  // depend on it: the stream is sequential and the values start where the contour list ends.
  if (!ReadSweptContent(r, reader)) return 0;
  if (!reader.ReadDouble(&r.m_adValues[0]) || !reader.ReadDouble(&r.m_adValues[1]) ||
      !r.m_oAxisOrigin.Deserialize(reader) || !r.m_oAxisDirection.Deserialize(reader))
    return Corrupt(reader, __LINE__);
  return 1;
}

uint32_t WriteSgen(QmStep& entity, QmSerialization& writer) {
  auto& s = static_cast<QmSgen&>(entity);
  writer.WriteTypeId(s.GetType());
  if (!WriteSweptContent(s, writer)) return 0;
  writer.WriteBit(s.m_ucFirstFlag != 0);
  writer.WriteBit(s.m_ucSecondFlag != 0);
  // The definitions form a second list, apart from the contours that the swept content has already
  // written.
  return Fields::WriteList(s.m_apDefinitions, writer);
}

int ReadSgen(QmStep& entity, QmDeserialization& reader) {
  auto& s = static_cast<QmSgen&>(entity);
  if (!ReadSweptContent(s, reader)) return 0;
  if (!ReadFlag(reader, s.m_ucFirstFlag) || !ReadFlag(reader, s.m_ucSecondFlag)) return Corrupt(reader, __LINE__);
  return Fields::ReadList(s.m_apDefinitions, reader, Reader::kElement, kSgenDefinitionKind);
}

// The contours are prepared through the swept part, then the definitions, the same order as in
// WriteSgen.
uint32_t PrepareSgen(QmStep& entity, QmSerialization& writer) {
  auto& s = static_cast<QmSgen&>(entity);
  if (!PrepareSwept(s, writer)) return 0;
  return Fields::PrepareList(s.m_apDefinitions, writer);
}

// ---- sweeps and pipes

uint32_t WriteSweepContent(QmSweep& s, QmSerialization& writer) {
  // Shared by the sweep and the vvol, each of which writes its own type id before calling it.
  if (!QmCsgNativeRecords::WritePrimitiveContent(s, writer)) return 0;
  s.m_oPlacement.Serialize(writer);
  s.m_oPullingDirection.Serialize(writer);
  if (!Fields::WriteField(s.m_pSpine.Get(), writer) || !Fields::WriteField(s.m_pProfile.Get(), writer)) return 0;
  return Fields::WriteField(s.m_pItem.Get(), writer);
}

// The body is kept as a B-rep model: a legacy item is converted (and the
// model takes its place for references to it); a body that cannot be
// converted is dropped and the record still reads.
void KeepSweepBody(QmSweep& s, QmStep* body, QmDeserialization& reader) {
  // Cleared first, so each early return below leaves the sweep without a body instead of with an
  // old one.
  s.m_pItem = nullptr;
  if (body == nullptr) return;
  if (body->IsKindOf(Fields::kBrepModelKind)) {
    // The caller has read the field with the representation item kind, which is what makes this
    // cast and the one below valid.
    s.m_pItem = static_cast<QmRepresentationItem*>(body);
    return;
  }
  QmBrepModel* model = nullptr;
  QmGraphics* graphics = nullptr;
  // A non-zero answer or a null model counts as not converted; the sweep then stays without a body
  // and ReadSweepContent still succeeds.
  if (ConvertOldItemToBrepModel(static_cast<QmRepresentationItem*>(body), model, graphics) != 0 || model == nullptr)
    return;
  // The counted pointer takes the new model before it is registered, so it has a holder until the
  // member takes it over.
  QmCstPtr<QmRepresentationItem> hold(model);
  // Registers the model in place of the item read. Without this, a later reference in the stream
  // to the legacy item would not lead to the model that the sweep holds.
  if (QmDeserializationHelper* data = reader.GetFileReadData()) data->RegisterReadEntity(model, body);
  s.m_pItem = hold;
}

int ReadSweepContent(QmSweep& s, QmDeserialization& reader) {
  if (!QmCsgNativeRecords::ReadPrimitiveContent(s, reader)) return 0;
  if (!s.m_oPlacement.Deserialize(reader) || !s.m_oPullingDirection.Deserialize(reader))
    return Corrupt(reader, __LINE__);
  if (!ReadCurveField(reader, s.m_pSpine) || !ReadCurveField(reader, s.m_pProfile)) return 0;
  // Read into a local of the base class and not straight into the member, because the item may
  // still have to be replaced by a converted model.
  QmCstPtr<QmStep> body;
  if (!Fields::ReadField(reader, Reader::kNewEntity, Fields::kRepresentationItemKind, body)) return 0;
  KeepSweepBody(s, body.Get(), reader);
  return 1;
}

// Also the pre-pass of the vvol, which adds only an integer to the sweep content.
uint32_t PrepareSweep(QmStep& entity, QmSerialization& writer) {
  auto& s = static_cast<QmSweep&>(entity);
  if (!QmCsgNativeRecords::PreparePrimitive(s, writer)) return 0;
  if (!Fields::PrepareField(s.m_pSpine.Get(), writer) || !Fields::PrepareField(s.m_pProfile.Get(), writer)) return 0;
  return Fields::PrepareField(s.m_pItem.Get(), writer);
}

uint32_t WriteSweep(QmStep& entity, QmSerialization& writer) {
  auto& s = static_cast<QmSweep&>(entity);
  writer.WriteTypeId(s.GetType());
  return WriteSweepContent(s, writer);
}

int ReadSweep(QmStep& entity, QmDeserialization& reader) { return ReadSweepContent(static_cast<QmSweep&>(entity), reader); }

uint32_t WriteVvol(QmStep& entity, QmSerialization& writer) {
  auto& v = static_cast<QmVvol&>(entity);
  writer.WriteTypeId(v.GetType());
  if (!WriteSweepContent(v, writer)) return 0;
  // The value follows the whole sweep content, so ReadVvol can reuse ReadSweepContent unchanged.
  writer.WriteInteger(v.m_iValue);
  return 1;
}

int ReadVvol(QmStep& entity, QmDeserialization& reader) {
  auto& v = static_cast<QmVvol&>(entity);
  if (!ReadSweepContent(v, reader)) return 0;
  if (!reader.ReadInteger(&v.m_iValue)) return Corrupt(reader, __LINE__);
  return 1;
}

uint32_t WritePipe(QmStep& entity, QmSerialization& writer) {
  auto& p = static_cast<QmPipe&>(entity);
  writer.WriteTypeId(p.GetType());
  // A pipe builds on the plain primitive content, not on the sweep content: it has no placement,
  // spine or body fields.
  if (!QmCsgNativeRecords::WritePrimitiveContent(p, writer)) return 0;
  writer.WriteDouble(p.m_adValues[0]);
  writer.WriteDouble(p.m_adValues[1]);
  return Fields::WriteField(p.m_pCurve.Get(), writer);
}

int ReadPipe(QmStep& entity, QmDeserialization& reader) {
  auto& p = static_cast<QmPipe&>(entity);
  if (!QmCsgNativeRecords::ReadPrimitiveContent(p, reader)) return 0;
  if (!reader.ReadDouble(&p.m_adValues[0]) || !reader.ReadDouble(&p.m_adValues[1])) return Corrupt(reader, __LINE__);
  // The curve comes last, and its answer is the answer of the whole record.
  return ReadCurveField(reader, p.m_pCurve);
}

uint32_t PreparePipe(QmStep& entity, QmSerialization& writer) {
  auto& p = static_cast<QmPipe&>(entity);
  if (!QmCsgNativeRecords::PreparePrimitive(p, writer)) return 0;
  return Fields::PrepareField(p.m_pCurve.Get(), writer);
}

// The lambda runs when the file's static objects are initialised; the bool exists only to trigger
// it. Each row gives writer, reader and pre-pass in that order. A type that gains an entity field
// needs a pre-pass of its own: the rows that share PrepareSwept or PrepareSweep can do so only
// because their extra fields hold no entities.
const bool g_bCsgSweptRecordsRegistered = [] {
  QmNativeEntityFactory::Register(1000114, {&WriteSwept, &ReadSwept, &PrepareSwept});
  QmNativeEntityFactory::Register(1000115, {&WriteExtrusion, &ReadExtrusion, &PrepareSwept});
  QmNativeEntityFactory::Register(1000120, {&WriteTruncatedPrism, &ReadTruncatedPrism, &PrepareTruncatedPrism});
  QmNativeEntityFactory::Register(1000116, {&WriteRevolution, &ReadRevolution, &PrepareSwept});
  QmNativeEntityFactory::Register(1000141, {&WriteSgen, &ReadSgen, &PrepareSgen});
  QmNativeEntityFactory::Register(1000117, {&WriteSweep, &ReadSweep, &PrepareSweep});
  QmNativeEntityFactory::Register(1000140, {&WriteVvol, &ReadVvol, &PrepareSweep});
  QmNativeEntityFactory::Register(1000113, {&WritePipe, &ReadPipe, &PreparePipe});
  return true;
}();

}  // namespace
