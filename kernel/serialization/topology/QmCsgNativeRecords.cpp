/*
 * Reads and writes the native stream records of CSG solids: boolean results, analytic primitives,
 * half-spaces and transformation primitives. A static initialiser registers a write, read and
 * prepare function per type id with QmNativeEntityFactory, through which records are later created
 * and read. A record is layered: type id, step content, operand content, the primitive's optional
 * item where the type has one, then the type's own fields. Writers emit the type id themselves,
 * while readers start after it, because ReadBooleanOperand has already consumed it to pick the
 * class. Boolean results recurse through ReadBooleanOperand for their operands. Nothing in the
 * stream labels these fields, so a writer and its reader must change together and keep the same
 * order.
 */
#include "serialization/topology/QmCsgNativeRecords.h"

#include <initializer_list>

#include "core/QmCstPtr.h"
#include "core/QmHandOut.h"
#include "core/QmStep.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "representation/QmBlock.h"
#include "representation/QmBooleanResult.h"
#include "representation/QmCsgBooleanOperand.h"
#include "representation/QmCsgPrimitive.h"
#include "representation/QmDirectTransformationPrimitive.h"
#include "representation/QmHalfSpaceSolidAgreed.h"
#include "representation/QmHalfSpaceSolidWithPoint.h"
#include "representation/QmHollowCylinder.h"
#include "representation/QmHollowSphere.h"
#include "representation/QmNotSupportedPrimitive.h"
#include "representation/QmPrimitiveWithFeatureType.h"
#include "representation/QmRepresentationItem.h"
#include "representation/QmRightCircularCone.h"
#include "representation/QmRightCircularCylinder.h"
#include "representation/QmSphere.h"
#include "representation/QmTorus.h"
#include "serialization/topology/QmCsgEntityFields.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/topology/QmFeatureRecords.h"
#include "serialization/native/QmNativeBaseContent.h"
#include "serialization/native/QmNativeEntityFactory.h"
#include "serialization/native/QmNativeTransformations.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmStreamFailure.h"
#include "transformation/QmCartesianTransformation3d.h"

namespace {

// Passed with __LINE__ to the failure reports, so a failed read can be traced to the check that
// stopped it.
constexpr const char16_t* kSource = u"serialization/serialcsg";
// The one type id ReadTransformationField accepts; another id in that place fails the read.
constexpr uint32_t kCartesianTypeId = 1000061;
// This kind id and the next are tested with IsKindOf before a static_cast down from QmStep;
// without the test, a stream holding another class would end in a cast to the wrong type.
constexpr uint32_t kRepresentationItemKind = 1000050;
constexpr uint32_t kCsgOperandKind = 1000204;

// The operand classes whose records this reader makes; the others (the
// abstract bases, replicas, plain transformation primitives) are refused.
bool IsReadableOperand(uint32_t id) {
  // Admits ids by range, so gaps matter: 1000112 passes, while 1000105 lies between 1000104 and
  // the first range and is refused. Passing is not enough to be read, since the factory must still
  // create an object for the id.
  return id == 1000104 || (id >= 1000106 && id <= 1000121) || id == 1000124 || (id >= 1000126 && id <= 1000130) ||
         (id >= 1000134 && id <= 1000137) || (id >= 1000140 && id <= 1000144) || id == 1000203;
}

// Entity field: Boolean presence, then the entity's own record (written
// absent when the entity has no native record at the stream's version).
uint32_t WriteEntityField(QmStep* entity, QmSerialization& writer) { return QmCsgEntityFields::WriteField(entity, writer); }

// Prepares a child that the record writes (null: nothing).
uint32_t PrepareChild(QmStep* entity, QmSerialization& writer) { return QmCsgEntityFields::PrepareField(entity, writer); }

}  // namespace

// Base layer shared by the primitive readers; it must run before a type's own fields are read,
// because it moves the stream up to them. When the presence flag is false the primitive's item is
// left as it was.
int QmCsgNativeRecords::ReadPrimitiveContent(QmCsgPrimitive& primitive, QmDeserialization& reader) {
  // A bare 0 is returned where the callee has already reported the failure; QmStreamFailure is
  // used where a direct stream read or check fails here. The other readers follow the same split.
  if (!QmCsgNativeRecords::ReadOperandContent(primitive, reader)) return 0;
  bool hasItem = false;
  if (!reader.ReadBoolean(&hasItem)) return QmStreamFailure(reader, kSource, __LINE__);
  if (!hasItem) return 1;
  QmCstPtr<QmStep> entity;
  if (!reader.ReadNewEntity(entity)) return QmStreamFailure(reader, kSource, __LINE__);
  // A present flag promises a real item, so a null entity is an error here, unlike in
  // ReadOperandField, where a null operand is accepted.
  if (entity.Get() == nullptr || !entity->IsKindOf(kRepresentationItemKind))
    return QmStreamFailure(reader, kSource, __LINE__);
  // The primitive owns its item alone: an item that only this reader holds
  // is handed over (count back to 0, adopted); one that somebody else holds
  // too is cloned by SetItem.
  auto* item = static_cast<QmRepresentationItem*>(entity.Get());
  // The raw pointer was taken beforehand because it is still needed once the smart pointer has
  // given the object up. A count of 1 means that entity is the sole holder.
  if (item->GetReferenceCount() == 1) QmHandOut(entity);
  primitive.SetItem(item);
  return 1;
}

// Writes no type id, so the calling writer must have written it first. The result is that of the
// item field, which comes last in this layer.
uint32_t QmCsgNativeRecords::WritePrimitiveContent(QmCsgPrimitive& primitive, QmSerialization& writer) {
  if (!QmCsgNativeRecords::WriteOperandContent(primitive, writer)) return 0;
  return WriteEntityField(primitive.GetItem(), writer);
}

// Has the signature the factory expects, so primitives with no child besides their item register
// it directly. It visits the same child that WritePrimitiveContent later writes; a type with a
// further child needs its own function, as PrepareHalfSpace shows.
uint32_t QmCsgNativeRecords::PreparePrimitive(QmStep& entity, QmSerialization& writer) {
  auto& primitive = static_cast<QmCsgPrimitive&>(entity);
  QmNativeBaseContent::PrepareStep(primitive, writer);
  PrepareChild(primitive.GetItem(), writer);
  return 1;
}

namespace {

// Fills the targets in list order, which is therefore the stream order, and stops at the first
// failure. Targets before that point already hold new values, so a failed read can leave an entity
// partly filled.
bool ReadDoubles(QmDeserialization& reader, std::initializer_list<double*> values) {
  for (double* v : values)
    if (!reader.ReadDouble(v)) return false;
  return true;
}

// The list order is the stream order and must match the list given to ReadDoubles in the matching
// reader.
void WriteDoubles(QmSerialization& writer, std::initializer_list<double> values) {
  for (double v : values) writer.WriteDouble(v);
}

// ---- boolean result

uint32_t WriteBooleanResult(QmStep& entity, QmSerialization& writer) {
  auto& result = static_cast<QmBooleanResult&>(entity);
  // The type id comes from the object and leads the record; ReadBooleanOperand reads it back to
  // choose the class before the matching reader runs.
  writer.WriteTypeId(result.GetType());
  // A boolean result is an operand but not a primitive, so it uses the operand layer directly and
  // its record has no item field.
  if (!QmCsgNativeRecords::WriteOperandContent(result, writer)) return 0;
  writer.WriteUnsignedInteger(result.m_uiOperation);
  if (!WriteEntityField(result.GetFirstOperand(), writer)) return 0;
  return WriteEntityField(result.GetSecondOperand(), writer);
}

// Reads one operand and stores it through the given setter, so both operands share the same
// checks. An absent operand and a null one both succeed without calling the setter, leaving that
// side of the result unchanged.
int ReadOperandField(QmBooleanResult& result, uint32_t (QmBooleanResult::*set)(QmCsgBooleanOperand*),
                     QmDeserialization& reader) {
  bool present = false;
  if (!reader.ReadBoolean(&present)) return QmStreamFailure(reader, kSource, __LINE__);
  if (!present) return 1;
  QmCstPtr<QmStep> operand;
  // May recurse: an operand can itself be a boolean result whose operands are read the same way.
  // The nesting scope in ReadBooleanOperand bounds the depth.
  if (!QmCsgNativeRecords::ReadBooleanOperand(reader, operand)) return QmStreamFailure(reader, kSource, __LINE__);
  // A present flag followed by type id 0 is a null operand.
  if (operand.Get() == nullptr) return 1;
  // Must come before the static_cast below, which does no checking of its own.
  if (!operand->IsKindOf(kCsgOperandKind)) return QmStreamFailure(reader, kSource, __LINE__);
  // An operand that would close a cycle is refused by the result.
  if ((result.*set)(static_cast<QmCsgBooleanOperand*>(operand.Get())) != 0)
    return QmStreamFailure(reader, kSource, __LINE__);
  return 1;
}

int ReadBooleanResult(QmStep& entity, QmDeserialization& reader) {
  auto& result = static_cast<QmBooleanResult&>(entity);
  if (!QmCsgNativeRecords::ReadOperandContent(result, reader)) return 0;
  if (!reader.ReadUnsignedInteger(&result.m_uiOperation)) return QmStreamFailure(reader, kSource, __LINE__);
  // First operand, then second, as WriteBooleanResult wrote them; swapping the calls would
  // exchange the two sides, which matters for an operation such as a difference.
  if (!ReadOperandField(result, &QmBooleanResult::SetFirstOperand, reader)) return 0;
  return ReadOperandField(result, &QmBooleanResult::SetSecondOperand, reader);
}

// Prepares the step layer and then both operands, in the order in which they are written. It does
// not go through PreparePrimitive, because that function casts to QmCsgPrimitive and asks for an
// item.
uint32_t PrepareBooleanResult(QmStep& entity, QmSerialization& writer) {
  auto& result = static_cast<QmBooleanResult&>(entity);
  QmNativeBaseContent::PrepareStep(result, writer);
  PrepareChild(result.GetFirstOperand(), writer);
  return PrepareChild(result.GetSecondOperand(), writer);
}

// ---- analytic primitives

void WriteSphereFields(QmSphere& s, QmSerialization& writer) {
  writer.WriteDouble(s.m_dRadius);
  s.m_oCentre.Serialize(writer);
}

uint32_t WriteSphere(QmStep& entity, QmSerialization& writer) {
  auto& s = static_cast<QmSphere&>(entity);
  writer.WriteTypeId(s.GetType());
  if (!QmCsgNativeRecords::WritePrimitiveContent(s, writer)) return 0;
  WriteSphereFields(s, writer);
  return 1;
}

// Kept apart from ReadSphere so that ReadHollowSphere can run it and then read its one extra
// value.
int ReadSphereContent(QmSphere& s, QmDeserialization& reader) {
  if (!QmCsgNativeRecords::ReadPrimitiveContent(s, reader)) return 0;
  // The short-circuit keeps the stream order: the centre is read only after the radius was read
  // successfully.
  if (!reader.ReadDouble(&s.m_dRadius) || !s.m_oCentre.Deserialize(reader))
    return QmStreamFailure(reader, kSource, __LINE__);
  return 1;
}

int ReadSphere(QmStep& entity, QmDeserialization& reader) { return ReadSphereContent(static_cast<QmSphere&>(entity), reader); }

uint32_t WriteHollowSphere(QmStep& entity, QmSerialization& writer) {
  auto& s = static_cast<QmHollowSphere&>(entity);
  writer.WriteTypeId(s.GetType());
  if (!QmCsgNativeRecords::WritePrimitiveContent(s, writer)) return 0;
  WriteSphereFields(s, writer);
  // The hollow value follows the complete sphere fields, which lets ReadHollowSphere call
  // ReadSphereContent unchanged and then read one more double.
  writer.WriteDouble(s.m_dHollowValue);
  return 1;
}

int ReadHollowSphere(QmStep& entity, QmDeserialization& reader) {
  auto& s = static_cast<QmHollowSphere&>(entity);
  if (!ReadSphereContent(s, reader)) return 0;
  if (!reader.ReadDouble(&s.m_dHollowValue)) return QmStreamFailure(reader, kSource, __LINE__);
  return 1;
}

uint32_t WriteCone(QmStep& entity, QmSerialization& writer) {
  auto& c = static_cast<QmRightCircularCone&>(entity);
  writer.WriteTypeId(c.GetType());
  if (!QmCsgNativeRecords::WritePrimitiveContent(c, writer)) return 0;
  // Height comes before radius here, while the cylinder record has radius before height; the two
  // lists are not interchangeable.
  WriteDoubles(writer, {c.m_dHeight, c.m_dRadius, c.m_dSemiAngle});
  c.m_oPosition.Serialize(writer);
  c.m_oAxis.Serialize(writer);
  return 1;
}

int ReadCone(QmStep& entity, QmDeserialization& reader) {
  auto& c = static_cast<QmRightCircularCone&>(entity);
  if (!QmCsgNativeRecords::ReadPrimitiveContent(c, reader)) return 0;
  if (!ReadDoubles(reader, {&c.m_dHeight, &c.m_dRadius, &c.m_dSemiAngle}) || !c.m_oPosition.Deserialize(reader) ||
      !c.m_oAxis.Deserialize(reader))
    return QmStreamFailure(reader, kSource, __LINE__);
  return 1;
}

// Shared by the solid and hollow cylinder writers; ReadCylinderContent is the matching reader for
// both.
void WriteCylinderFields(QmRightCircularCylinder& c, QmSerialization& writer) {
  WriteDoubles(writer, {c.m_dRadius, c.m_dHeight});
  c.m_oPosition.Serialize(writer);
  c.m_oAxis.Serialize(writer);
}

uint32_t WriteCylinder(QmStep& entity, QmSerialization& writer) {
  auto& c = static_cast<QmRightCircularCylinder&>(entity);
  writer.WriteTypeId(c.GetType());
  if (!QmCsgNativeRecords::WritePrimitiveContent(c, writer)) return 0;
  WriteCylinderFields(c, writer);
  return 1;
}

int ReadCylinderContent(QmRightCircularCylinder& c, QmDeserialization& reader) {
  if (!QmCsgNativeRecords::ReadPrimitiveContent(c, reader)) return 0;
  // Both doubles, then the position, then the axis: each step runs only if the one before it
  // succeeded, so the reads keep the writer's order.
  if (!ReadDoubles(reader, {&c.m_dRadius, &c.m_dHeight}) || !c.m_oPosition.Deserialize(reader) ||
      !c.m_oAxis.Deserialize(reader))
    return QmStreamFailure(reader, kSource, __LINE__);
  return 1;
}

int ReadCylinder(QmStep& entity, QmDeserialization& reader) {
  return ReadCylinderContent(static_cast<QmRightCircularCylinder&>(entity), reader);
}

uint32_t WriteHollowCylinder(QmStep& entity, QmSerialization& writer) {
  auto& c = static_cast<QmHollowCylinder&>(entity);
  writer.WriteTypeId(c.GetType());
  if (!QmCsgNativeRecords::WritePrimitiveContent(c, writer)) return 0;
  WriteCylinderFields(c, writer);
  writer.WriteDouble(c.m_dHollowValue);
  return 1;
}

int ReadHollowCylinder(QmStep& entity, QmDeserialization& reader) {
  auto& c = static_cast<QmHollowCylinder&>(entity);
  // Leaves the stream just past the axis, where WriteHollowCylinder put the hollow value.
  if (!ReadCylinderContent(c, reader)) return 0;
  if (!reader.ReadDouble(&c.m_dHollowValue)) return QmStreamFailure(reader, kSource, __LINE__);
  return 1;
}

uint32_t WriteTorus(QmStep& entity, QmSerialization& writer) {
  auto& t = static_cast<QmTorus&>(entity);
  writer.WriteTypeId(t.GetType());
  if (!QmCsgNativeRecords::WritePrimitiveContent(t, writer)) return 0;
  // Major radius first, then minor. Both are plain doubles, so a swap on one side only would still
  // read without an error and give a different torus.
  WriteDoubles(writer, {t.m_dMajorRadius, t.m_dMinorRadius});
  t.m_oPosition.Serialize(writer);
  t.m_oAxis.Serialize(writer);
  return 1;
}

int ReadTorus(QmStep& entity, QmDeserialization& reader) {
  auto& t = static_cast<QmTorus&>(entity);
  if (!QmCsgNativeRecords::ReadPrimitiveContent(t, reader)) return 0;
  if (!ReadDoubles(reader, {&t.m_dMajorRadius, &t.m_dMinorRadius}) || !t.m_oPosition.Deserialize(reader) ||
      !t.m_oAxis.Deserialize(reader))
    return QmStreamFailure(reader, kSource, __LINE__);
  return 1;
}

uint32_t WriteBlock(QmStep& entity, QmSerialization& writer) {
  auto& b = static_cast<QmBlock&>(entity);
  writer.WriteTypeId(b.GetType());
  if (!QmCsgNativeRecords::WritePrimitiveContent(b, writer)) return 0;
  // The placement precedes the numbers here, whereas the cone, cylinder and torus records start
  // with their doubles.
  b.m_oPlacement.Serialize(writer);
  WriteDoubles(writer, {b.m_adLengths[0], b.m_adLengths[1], b.m_adLengths[2]});
  return 1;
}

int ReadBlock(QmStep& entity, QmDeserialization& reader) {
  auto& b = static_cast<QmBlock&>(entity);
  if (!QmCsgNativeRecords::ReadPrimitiveContent(b, reader)) return 0;
  // The lengths are read only once the placement has been read, matching WriteBlock; they are
  // stored in index order 0, 1, 2.
  if (!b.m_oPlacement.Deserialize(reader) ||
      !ReadDoubles(reader, {&b.m_adLengths[0], &b.m_adLengths[1], &b.m_adLengths[2]}))
    return QmStreamFailure(reader, kSource, __LINE__);
  return 1;
}

uint32_t WriteNotSupported(QmStep& entity, QmSerialization& writer) {
  auto& p = static_cast<QmNotSupportedPrimitive&>(entity);
  writer.WriteTypeId(p.GetType());
  if (!QmCsgNativeRecords::WritePrimitiveContent(p, writer)) return 0;
  writer.WriteWideString(p.m_sText.GetText());
  return 1;
}

int ReadNotSupported(QmStep& entity, QmDeserialization& reader) {
  auto& p = static_cast<QmNotSupportedPrimitive&>(entity);
  if (!QmCsgNativeRecords::ReadPrimitiveContent(p, reader)) return 0;
  if (!reader.ReadWideString(p.m_sText)) return QmStreamFailure(reader, kSource, __LINE__);
  return 1;
}

uint32_t WriteWithFeatureType(QmStep& entity, QmSerialization& writer) {
  auto& p = static_cast<QmPrimitiveWithFeatureType&>(entity);
  writer.WriteTypeId(p.GetType());
  if (!QmCsgNativeRecords::WritePrimitiveContent(p, writer)) return 0;
  writer.WriteInteger(p.m_iFeatureType);
  return 1;
}

int ReadWithFeatureType(QmStep& entity, QmDeserialization& reader) {
  auto& p = static_cast<QmPrimitiveWithFeatureType&>(entity);
  if (!QmCsgNativeRecords::ReadPrimitiveContent(p, reader)) return 0;
  if (!reader.ReadInteger(&p.m_iFeatureType)) return QmStreamFailure(reader, kSource, __LINE__);
  return 1;
}

// ---- transformation and half-space primitives

uint32_t WriteDirectTransformation(QmStep& entity, QmSerialization& writer) {
  auto& p = static_cast<QmDirectTransformationPrimitive&>(entity);
  writer.WriteTypeId(p.GetType());
  if (!QmCsgNativeRecords::WritePrimitiveContent(p, writer)) return 0;
  // Only zero or nonzero survives the stream: a flag of 4 is written as a set bit and comes back
  // as 1.
  writer.WriteBit(p.m_ucFlag != 0);
  writer.WriteInteger(p.m_iValue);
  // The field's result is the writer's result, so a failure inside the transformation record fails
  // the whole primitive.
  return QmCsgNativeRecords::WriteTransformationField(p.m_pDirectTransformation.Get(), writer);
}

int ReadDirectTransformation(QmStep& entity, QmDeserialization& reader) {
  auto& p = static_cast<QmDirectTransformationPrimitive&>(entity);
  if (!QmCsgNativeRecords::ReadPrimitiveContent(p, reader)) return 0;
  bool flag = false;
  if (!reader.ReadBit(&flag) || !reader.ReadInteger(&p.m_iValue)) return QmStreamFailure(reader, kSource, __LINE__);
  // Stored only after both reads succeeded, so a failure above leaves the old flag in place.
  p.m_ucFlag = flag ? 1 : 0;
  QmCstPtr<QmCartesianTransformation3d> t;
  if (!QmCsgNativeRecords::ReadTransformationField(reader, t)) return 0;
  // With no transformation in the stream, t is null and Set receives null. The function passed
  // along tells Set how to copy a transformation.
  p.m_pDirectTransformation.Set(t.Get(),
                                [](const QmCartesianTransformation3d& c) { return CopyCartesianTransformation(c); });
  return 1;
}

uint32_t WriteHalfSpaceContent(QmHalfSpaceSolid& h, QmSerialization& writer) {
  // The base surface sits between the primitive layer and the fields of the concrete half-space,
  // so both half-space writers call this before writing their own field.
  if (!QmCsgNativeRecords::WritePrimitiveContent(h, writer)) return 0;
  return WriteEntityField(h.m_pBaseSurface.Get(), writer);
}

// The base surface is held as a representation item: a record of another
// kind cannot be kept and fails the read.
int ReadHalfSpaceContent(QmHalfSpaceSolid& h, QmDeserialization& reader) {
  if (!QmCsgNativeRecords::ReadPrimitiveContent(h, reader)) return 0;
  bool present = false;
  if (!reader.ReadBoolean(&present)) return QmStreamFailure(reader, kSource, __LINE__);
  if (!present) return 1;
  QmCstPtr<QmStep> surface;
  if (!reader.ReadNewEntity(surface)) return QmStreamFailure(reader, kSource, __LINE__);
  if (surface.Get() == nullptr || !surface->IsKindOf(kRepresentationItemKind))
    return QmStreamFailure(reader, kSource, __LINE__);
  // Assigned straight to the pointer member, without the reference count test and SetItem call
  // that ReadPrimitiveContent uses for the item. The kind test above is what makes the cast valid.
  h.m_pBaseSurface = static_cast<QmRepresentationItem*>(surface.Get());
  return 1;
}

// Adds the base surface to what PreparePrimitive covers, since WriteHalfSpaceContent writes it as
// a second child after the item.
uint32_t PrepareHalfSpace(QmStep& entity, QmSerialization& writer) {
  auto& h = static_cast<QmHalfSpaceSolid&>(entity);
  QmCsgNativeRecords::PreparePrimitive(h, writer);
  return PrepareChild(h.m_pBaseSurface.Get(), writer);
}

uint32_t WriteHalfSpaceAgreed(QmStep& entity, QmSerialization& writer) {
  auto& h = static_cast<QmHalfSpaceSolidAgreed&>(entity);
  writer.WriteTypeId(h.GetType());
  if (!WriteHalfSpaceContent(h, writer)) return 0;
  // Reduced to one bit, so any nonzero value reads back as 1.
  writer.WriteBit(h.m_ucAgreed != 0);
  return 1;
}

int ReadHalfSpaceAgreed(QmStep& entity, QmDeserialization& reader) {
  auto& h = static_cast<QmHalfSpaceSolidAgreed&>(entity);
  if (!ReadHalfSpaceContent(h, reader)) return 0;
  bool agreed = false;
  if (!reader.ReadBit(&agreed)) return QmStreamFailure(reader, kSource, __LINE__);
  h.m_ucAgreed = agreed ? 1 : 0;
  return 1;
}

uint32_t WriteHalfSpaceWithPoint(QmStep& entity, QmSerialization& writer) {
  auto& h = static_cast<QmHalfSpaceSolidWithPoint&>(entity);
  writer.WriteTypeId(h.GetType());
  if (!WriteHalfSpaceContent(h, writer)) return 0;
  h.m_oInsidePoint.Serialize(writer);
  return 1;
}

int ReadHalfSpaceWithPoint(QmStep& entity, QmDeserialization& reader) {
  auto& h = static_cast<QmHalfSpaceSolidWithPoint&>(entity);
  if (!ReadHalfSpaceContent(h, reader)) return 0;
  // The point is the last field of the record and is read after the optional base surface, also
  // when that surface was absent.
  if (!h.m_oInsidePoint.Deserialize(reader)) return QmStreamFailure(reader, kSource, __LINE__);
  return 1;
}

// The constant exists for its initialiser, which runs during static initialisation and fills the
// factory. C++ does not fix that order between source files, so code here must not rely on globals
// that another file sets up dynamically. In each entry the functions are write, read, prepare; the
// reader and writer cast without checking, so an id must be paired with functions for its own
// class.
const bool g_bCsgRecordsRegistered = [] {
  QmNativeEntityFactory::Register(1000104, {&WriteBooleanResult, &ReadBooleanResult, &PrepareBooleanResult});
  QmNativeEntityFactory::Register(1000106, {&WriteSphere, &ReadSphere, &QmCsgNativeRecords::PreparePrimitive});
  QmNativeEntityFactory::Register(1000107, {&WriteHollowSphere, &ReadHollowSphere, &QmCsgNativeRecords::PreparePrimitive});
  QmNativeEntityFactory::Register(1000108, {&WriteCone, &ReadCone, &QmCsgNativeRecords::PreparePrimitive});
  QmNativeEntityFactory::Register(1000109, {&WriteCylinder, &ReadCylinder, &QmCsgNativeRecords::PreparePrimitive});
  QmNativeEntityFactory::Register(1000110, {&WriteHollowCylinder, &ReadHollowCylinder, &QmCsgNativeRecords::PreparePrimitive});
  QmNativeEntityFactory::Register(1000111, {&WriteTorus, &ReadTorus, &QmCsgNativeRecords::PreparePrimitive});
  QmNativeEntityFactory::Register(1000112, {&WriteBlock, &ReadBlock, &QmCsgNativeRecords::PreparePrimitive});
  QmNativeEntityFactory::Register(1000121, {&WriteNotSupported, &ReadNotSupported, &QmCsgNativeRecords::PreparePrimitive});
  QmNativeEntityFactory::Register(1000203, {&WriteWithFeatureType, &ReadWithFeatureType, &QmCsgNativeRecords::PreparePrimitive});
  QmNativeEntityFactory::Register(1000142, {&WriteHalfSpaceAgreed, &ReadHalfSpaceAgreed, &PrepareHalfSpace});
  QmNativeEntityFactory::Register(1000143, {&WriteHalfSpaceWithPoint, &ReadHalfSpaceWithPoint, &PrepareHalfSpace});
  QmNativeEntityFactory::Register(1000144,
                                  {&WriteDirectTransformation, &ReadDirectTransformation, &QmCsgNativeRecords::PreparePrimitive});
  return true;
}();

}  // namespace

// Reads a type id, creates the matching object and fills it. Success with a null out means a null
// operand, so callers test both. If the content read fails, out may still hold a partly filled
// object, so the return value must be checked first.
int QmCsgNativeRecords::ReadBooleanOperand(QmDeserialization& reader, QmCstPtr<QmStep>& out) {
  out = nullptr;
  // Lives until the function returns and so spans the recursive reads made inside ReadContent;
  // that is how depth is measured along a chain of nested boolean results.
  const QmCsgEntityFields::NestingScope nesting;
  uint32_t id = 0;
  if (!reader.ReadTypeId(&id)) return QmStreamFailure(reader, kSource, __LINE__);
  // Tested before the depth limit, so a null operand is accepted even at the deepest level, where
  // nothing more would be read.
  if (id == 0) return 1;
  if (nesting.IsTooDeep()) return QmStreamFailure(reader, kSource, __LINE__);
  // Features are operands too; their records have a header of their own.
  if (QmFeatureRecords::IsFeatureRecordId(id)) return QmFeatureRecords::ReadFeatureRecord(id, reader, out);
  if (!IsReadableOperand(id)) return QmStreamFailure(reader, kSource, __LINE__);
  QmStep* entity = QmNativeEntityFactory::Create(id);
  if (entity == nullptr) return QmStreamFailure(reader, kSource, __LINE__, kQmgStreamNoMemory);
  // Stored before the content is read, so the new object has an owner if reading stops halfway.
  out = entity;
  return QmNativeEntityFactory::ReadContent(*entity, reader);
}

uint32_t QmCsgNativeRecords::WriteOperandContent(QmCsgBooleanOperand& operand, QmSerialization& writer) {
  if (!QmNativeBaseContent::WriteStep(operand, writer)) return 0;
  // The flags travel as one char and are cast back to uint8_t on reading, so all eight bits
  // survive: 200 becomes -56 where char is signed, and the cast back gives 200 again.
  writer.WriteCharacter(static_cast<char>(operand.m_ucOperandFlags));
  const uint32_t count = operand.m_auiValues.GetCount();
  // The count precedes the values because the reader has no other way to tell where the list ends;
  // an empty list is written as just a 0.
  writer.WriteUnsignedInteger(count);
  for (uint32_t i = 0; i < count; ++i) writer.WriteUnsignedInteger(operand.m_auiValues[i]);
  if (!WriteTransformationField(operand.GetTransformation(), writer)) return 0;
  // Streams below this version have a second transformation field. A false presence flag is what
  // WriteTransformationField writes for null, so the reader finds the field and takes it as
  // absent.
  if (writer.GetVersion() < kLegacyPlacementVersion) writer.WriteBoolean(0);
  return 1;
}

int QmCsgNativeRecords::ReadOperandContent(QmCsgBooleanOperand& operand, QmDeserialization& reader) {
  if (!QmNativeBaseContent::ReadStep(operand, reader)) return 0;
  char flags = 0;
  uint32_t count = 0;
  if (!reader.ReadCharacter(&flags) || !reader.ReadUnsignedInteger(&count))
    return QmStreamFailure(reader, kSource, __LINE__);
  operand.m_ucOperandFlags = static_cast<uint8_t>(flags);
  // Values are appended as they are read: a count larger than the stream
  // ends at the stream's end, not in one huge allocation.
  operand.m_auiValues = QmTArray<unsigned int>();
  // The array was emptied above, so the result holds the stream's values alone. With a count of 3
  // and a failure on the third read, two values stay in the array and the read fails.
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t value = 0;
    if (!reader.ReadUnsignedInteger(&value)) return QmStreamFailure(reader, kSource, __LINE__);
    operand.m_auiValues.Append(value);
  }
  QmCstPtr<QmCartesianTransformation3d> t;
  if (!ReadTransformationField(reader, t)) return 0;
  // Called even when the field was absent, with null, and before the placement step below, which
  // works on an operand that already has its own transformation.
  operand.SetTransformation(t.Get());
  if (reader.GetVersion() < kLegacyPlacementVersion) {
    QmCstPtr<QmCartesianTransformation3d> placement;
    if (!ReadTransformationField(reader, placement)) return 0;
    // A placement from an older stream is applied to the operand rather than stored as a separate
    // field, which is why the writer can always mark that field absent.
    if (placement.Get() != nullptr) operand.TransformByPlacement(*placement);
  }
  return 1;
}

// Writes a presence flag, then the record. Null is a valid input and costs just the flag.
uint32_t QmCsgNativeRecords::WriteTransformationField(QmCartesianTransformation3d* t, QmSerialization& writer) {
  writer.WriteBoolean(t != nullptr);
  if (t == nullptr) return 1;
  return QmNativeTransformations::WriteCartesian(*t, writer);
}

// Success with a null out means that the field was absent. On failure out is null as well, so only
// the return value tells the two apart.
int QmCsgNativeRecords::ReadTransformationField(QmDeserialization& reader,
                                                QmCstPtr<QmCartesianTransformation3d>& out) {
  out = nullptr;
  bool present = false;
  if (!reader.ReadBoolean(&present)) return QmStreamFailure(reader, kSource, __LINE__);
  if (!present) return 1;
  // The record's type id is the one its native writer wrote (a plain type
  // id at every version, never a PRC type code).
  uint32_t id = 0;
  // A failed read and a wrong id share one exit. The failure is traced here, so callers return 0
  // without reporting it again.
  if (!reader.ReadTypeId(&id) || id != kCartesianTypeId) {
    QmKGeomTraceError(0xFFFFFFFFu, kSource, __LINE__, 0);
    return 0;
  }
  auto* t = new QmCartesianTransformation3d;
  // Ownership passes to out before the content is read, so clearing out in the failure branch
  // drops the half-read transformation and the caller never sees it.
  out = t;
  if (!QmNativeTransformations::ReadCartesian(*t, reader)) {
    out = nullptr;
    QmKGeomTraceError(0xFFFFFFFFu, kSource, __LINE__, 0);
    return 0;
  }
  return 1;
}
