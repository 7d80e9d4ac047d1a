/*
 * Gives the construction elements, and the fillet, chamfer, thickness and hollow primitives that
 * list them, their native records: one write, read and prepare function per class, registered with
 * QmNativeEntityFactory under the class's type id during static initialization. A writer puts the
 * type id first and then the content; the matching reader starts after the id, because its caller
 * has already consumed it to choose the class. ReadCsgElement is that caller for the elements: it
 * reads the id, makes the object and passes it to the factory for its content. Lists of elements
 * inside the content lead back to ReadCsgElement, so reading is recursive. The layout has no field
 * tags, so each writer and its reader must change together, field by field.
 */
#include "serialization/topology/QmCsgElementRecords.h"

#include <cstdio>
#include <cstring>

#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "core/QmStep.h"
#include "representation/QmChamfer.h"
#include "representation/QmChamferElement.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCtxElementEdge.h"
#include "representation/QmCtxElementFace.h"
#include "representation/QmCtxElementVariable.h"
#include "representation/QmDraftElement.h"
#include "representation/QmDraftSurface.h"
#include "representation/QmFillet.h"
#include "representation/QmFilletElement.h"
#include "representation/QmHollow.h"
#include "representation/QmHollowElement.h"
#include "representation/QmSgenDefinition.h"
#include "representation/QmThickness.h"
#include "representation/QmThicknessElement.h"
#include "serialization/topology/QmCsgEntityFields.h"
#include "serialization/topology/QmCsgNativeRecords.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/native/QmNativeBaseContent.h"
#include "serialization/native/QmNativeEntityFactory.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmStreamFailure.h"

namespace {

// Passed to QmStreamFailure with the line, so that a failed read can be traced to the check that
// raised it.
constexpr const char16_t* kSource = u"serialization/serialcsg";

using Fields = QmCsgEntityFields;
using Reader = QmCsgEntityFields::Reader;

// A list of three entries whose second is null goes out as 3, true and a record, false, true and a
// record. An entry with no native record at the written version also becomes a false flag, so the
// count still matches.
template <class T>
uint32_t WriteList(const QmCountedPtrArray<T>& list, QmSerialization& writer) {
  return Fields::WriteList(list, writer);
}

// Answers 1 whatever the children answer, so a caller never loses a later sibling through it.
template <class T>
uint32_t PrepareList(const QmCountedPtrArray<T>& list, QmSerialization& writer) {
  return Fields::PrepareList(list, writer);
}

// Each present entry goes through ReadCsgElement and must then be of the given kind. That test is
// what justifies the unchecked cast to T when the entry is appended, so kind and T have to match.
template <class T>
int ReadElementList(QmCountedPtrArray<T>& list, uint32_t kind, QmDeserialization& reader) {
  return Fields::ReadList(list, reader, Reader::kElement, kind);
}

// ---- elements

constexpr uint32_t kCtxElementKind = 1000148;

// Common start of the four element records that keep context elements. The caller writes the type
// id beforehand and its own numbers afterwards.
uint32_t WriteElementContent(QmElement& element, QmSerialization& writer) {
  if (!QmNativeBaseContent::WriteStep(element, writer)) return 0;
  return WriteList(element.m_apEntities, writer);
}

// The kind is that of the context elements in general, while the records carry the id of a
// concrete class such as 1000131. An entry of another kind is read to its end before the test
// refuses it.
int ReadElementContent(QmElement& element, QmDeserialization& reader) {
  if (!QmNativeBaseContent::ReadStep(element, reader)) return 0;
  return ReadElementList(element.m_apEntities, kCtxElementKind, reader);
}

// The answer of the base pre-pass is not looked at, so the context elements are visited in either
// case.
uint32_t PrepareElement(QmStep& entity, QmSerialization& writer) {
  auto& element = static_cast<QmElement&>(entity);
  QmNativeBaseContent::PrepareStep(element, writer);
  return PrepareList(element.m_apEntities, writer);
}

uint32_t WriteFilletElement(QmStep& entity, QmSerialization& writer) {
  auto& e = static_cast<QmFilletElement&>(entity);
  writer.WriteTypeId(e.GetType());
  if (!WriteElementContent(e, writer)) return 0;
  // The radius lies between the two integers in the record, which is why the array is not written
  // in one loop.
  writer.WriteUnsignedInteger(e.m_auiValues[0]);
  writer.WriteDouble(e.m_dRadius);
  writer.WriteUnsignedInteger(e.m_auiValues[1]);
  return 1;
}

int ReadFilletElement(QmStep& entity, QmDeserialization& reader) {
  auto& e = static_cast<QmFilletElement&>(entity);
  if (!ReadElementContent(e, reader)) return 0;
  // The operands run from left to right and stop at the first failure, so their order is the
  // record layout. Fields read before the failure keep their new values.
  if (!reader.ReadUnsignedInteger(&e.m_auiValues[0]) || !reader.ReadDouble(&e.m_dRadius) ||
      !reader.ReadUnsignedInteger(&e.m_auiValues[1]))
    return QmStreamFailure(reader, kSource, __LINE__);
  return 1;
}

uint32_t WriteChamferElement(QmStep& entity, QmSerialization& writer) {
  auto& e = static_cast<QmChamferElement&>(entity);
  writer.WriteTypeId(e.GetType());
  if (!WriteElementContent(e, writer)) return 0;
  writer.WriteUnsignedInteger(e.m_uiChamferType);
  writer.WriteUnsignedInteger(e.m_uiValue);
  writer.WriteDouble(e.m_adOffsets[0]);
  writer.WriteDouble(e.m_adOffsets[1]);
  return 1;
}

int ReadChamferElement(QmStep& entity, QmDeserialization& reader) {
  auto& e = static_cast<QmChamferElement&>(entity);
  if (!ReadElementContent(e, reader)) return 0;
  // Both integers precede both offsets, as in WriteChamferElement.
  if (!reader.ReadUnsignedInteger(&e.m_uiChamferType) || !reader.ReadUnsignedInteger(&e.m_uiValue) ||
      !reader.ReadDouble(&e.m_adOffsets[0]) || !reader.ReadDouble(&e.m_adOffsets[1]))
    return QmStreamFailure(reader, kSource, __LINE__);
  return 1;
}

uint32_t WriteThicknessElement(QmStep& entity, QmSerialization& writer) {
  auto& e = static_cast<QmThicknessElement&>(entity);
  writer.WriteTypeId(e.GetType());
  if (!WriteElementContent(e, writer)) return 0;
  writer.WriteDouble(e.m_dThickness);
  return 1;
}

int ReadThicknessElement(QmStep& entity, QmDeserialization& reader) {
  auto& e = static_cast<QmThicknessElement&>(entity);
  if (!ReadElementContent(e, reader)) return 0;
  if (!reader.ReadDouble(&e.m_dThickness)) return QmStreamFailure(reader, kSource, __LINE__);
  return 1;
}

uint32_t WriteHollowElement(QmStep& entity, QmSerialization& writer) {
  auto& e = static_cast<QmHollowElement&>(entity);
  writer.WriteTypeId(e.GetType());
  if (!WriteElementContent(e, writer)) return 0;
  writer.WriteDouble(e.m_adOffsets[0]);
  writer.WriteDouble(e.m_adOffsets[1]);
  return 1;
}

int ReadHollowElement(QmStep& entity, QmDeserialization& reader) {
  auto& e = static_cast<QmHollowElement&>(entity);
  if (!ReadElementContent(e, reader)) return 0;
  if (!reader.ReadDouble(&e.m_adOffsets[0]) || !reader.ReadDouble(&e.m_adOffsets[1]))
    return QmStreamFailure(reader, kSource, __LINE__);
  return 1;
}

// The variable's three values are held as the bits of the Doubles.
uint32_t WriteCtxVariable(QmStep& entity, QmSerialization& writer) {
  auto& e = static_cast<QmCtxElementVariable&>(entity);
  writer.WriteTypeId(e.GetType());
  if (!QmNativeBaseContent::WriteStep(e, writer)) return 0;
  for (uint64_t bits : e.m_auiValues) {
    double value = 0.0;
    // Copies the bit pattern instead of converting the number: 1.0 is held as 4607182418800017408,
    // and a numeric cast would write about 4.6e18.
    std::memcpy(&value, &bits, sizeof value);
    writer.WriteDouble(value);
  }
  return 1;
}

int ReadCtxVariable(QmStep& entity, QmDeserialization& reader) {
  auto& e = static_cast<QmCtxElementVariable&>(entity);
  if (!QmNativeBaseContent::ReadStep(e, reader)) return 0;
  for (uint64_t& bits : e.m_auiValues) {
    double value = 0.0;
    if (!reader.ReadDouble(&value)) return QmStreamFailure(reader, kSource, __LINE__);
    // Stored one by one, so a failure at the second value leaves the first replaced and the others
    // untouched.
    std::memcpy(&bits, &value, sizeof value);
  }
  return 1;
}

// For a class whose record refers to no entity beyond its base content.
uint32_t PrepareStepOnly(QmStep& entity, QmSerialization& writer) {
  QmNativeBaseContent::PrepareStep(entity, writer);
  return 1;
}

// ---- context elements on edges and faces, sgen definitions, drafts

constexpr uint32_t kDraftSurfaceKind = 1000146;

uint32_t WriteCtxEdge(QmStep& entity, QmSerialization& writer) {
  auto& e = static_cast<QmCtxElementEdge&>(entity);
  writer.WriteTypeId(e.GetType());
  if (!QmNativeBaseContent::WriteStep(e, writer)) return 0;
  // A null curve, or one without a native record at the writer's version, becomes a false flag and
  // still counts as success. From 6300 on that holds for every curve outside the kinds that keep
  // native records.
  return Fields::WriteField(e.m_pEntity.Get(), writer);
}

int ReadCtxEdge(QmStep& entity, QmDeserialization& reader) {
  auto& e = static_cast<QmCtxElementEdge&>(entity);
  if (!QmNativeBaseContent::ReadStep(e, reader)) return 0;
  // ReadField clears its output before reading, so the local keeps m_pEntity unchanged when the
  // read fails. An absent curve is a success and stores null.
  QmCstPtr<QmStep> curve;
  if (!Fields::ReadField(reader, Reader::kNewEntity, Fields::kCurveKind, curve)) return 0;
  e.m_pEntity = curve;
  return 1;
}

uint32_t WriteCtxFace(QmStep& entity, QmSerialization& writer) {
  auto& e = static_cast<QmCtxElementFace&>(entity);
  writer.WriteTypeId(e.GetType());
  if (!QmNativeBaseContent::WriteStep(e, writer)) return 0;
  // Any non-zero flag is written as a set bit, so a flag of 2 comes back as 1.
  writer.WriteBit(e.m_ucFlag != 0);
  return Fields::WriteField(e.m_pEntity.Get(), writer);
}

int ReadCtxFace(QmStep& entity, QmDeserialization& reader) {
  auto& e = static_cast<QmCtxElementFace&>(entity);
  if (!QmNativeBaseContent::ReadStep(e, reader)) return 0;
  bool flag = false;
  if (!reader.ReadBit(&flag)) return QmStreamFailure(reader, kSource, __LINE__);
  e.m_ucFlag = flag ? 1 : 0;
  QmCstPtr<QmStep> face;
  if (!Fields::ReadField(reader, Reader::kNewEntity, Fields::kBrepModelKind, face)) return 0;
  e.m_pEntity = face;
  return 1;
}

// Serves edges and faces alike, since both keep their entity in the QmCtxElement base. The entity
// is visited even when the writer will later mark it absent, because PrepareField does not ask for
// a native record.
uint32_t PrepareCtxElement(QmStep& entity, QmSerialization& writer) {
  auto& e = static_cast<QmCtxElement&>(entity);
  QmNativeBaseContent::PrepareStep(e, writer);
  return Fields::PrepareField(e.m_pEntity.Get(), writer);
}

uint32_t WriteSgenDefinition(QmStep& entity, QmSerialization& writer) {
  auto& d = static_cast<QmSgenDefinition&>(entity);
  writer.WriteTypeId(d.GetType());
  if (!QmNativeBaseContent::WriteStep(d, writer)) return 0;
  return WriteList(d.m_apContours, writer);
}

int ReadSgenDefinition(QmStep& entity, QmDeserialization& reader) {
  auto& d = static_cast<QmSgenDefinition&>(entity);
  if (!QmNativeBaseContent::ReadStep(d, reader)) return 0;
  // Contours are curves, not construction elements, so they take the general entity reader instead
  // of ReadElementList.
  return Fields::ReadList(d.m_apContours, reader, Reader::kNewEntity, Fields::kCurveKind);
}

uint32_t PrepareSgenDefinition(QmStep& entity, QmSerialization& writer) {
  auto& d = static_cast<QmSgenDefinition&>(entity);
  QmNativeBaseContent::PrepareStep(d, writer);
  return PrepareList(d.m_apContours, writer);
}

uint32_t WriteDraftSurface(QmStep& entity, QmSerialization& writer) {
  auto& d = static_cast<QmDraftSurface&>(entity);
  writer.WriteTypeId(d.GetType());
  if (!QmNativeBaseContent::WriteStep(d, writer)) return 0;
  if (!WriteList(d.m_apItems, writer)) return 0;
  return Fields::WriteField(d.m_pItem.Get(), writer);
}

// The drafted faces are surface records, each a B-rep model of a face
// kind.
int ReadDraftSurface(QmStep& entity, QmDeserialization& reader) {
  auto& d = static_cast<QmDraftSurface&>(entity);
  if (!QmNativeBaseContent::ReadStep(d, reader)) return 0;
  if (!Fields::ReadList(d.m_apItems, reader, Reader::kSurface, Fields::kBrepModelKind)) return 0;
  // The kind test accepts any B-rep model, so the face condition needs this second pass, made once
  // the whole list is read. Null entries are allowed: in a list of a face, a null and a solid,
  // only the third fails.
  for (uint32_t i = 0; i < d.m_apItems.GetCount(); ++i) {
    // The cast relies on ReadList having checked the kind of each non-null entry.
    const auto* face = static_cast<const QmBrepModel*>(d.m_apItems.GetAt(i));
    if (face != nullptr && !face->IsSurface()) return QmStreamFailure(reader, kSource, __LINE__);
  }
  return Fields::ReadMember(reader, Reader::kOperand, Fields::kCsgSelectKind, d.m_pItem);
}

uint32_t PrepareDraftSurface(QmStep& entity, QmSerialization& writer) {
  auto& d = static_cast<QmDraftSurface&>(entity);
  QmNativeBaseContent::PrepareStep(d, writer);
  if (!PrepareList(d.m_apItems, writer)) return 0;
  return Fields::PrepareField(d.m_pItem.Get(), writer);
}

// The angle and the direction are held as the bits of the Doubles.
uint32_t WriteDraftElement(QmStep& entity, QmSerialization& writer) {
  auto& e = static_cast<QmDraftElement&>(entity);
  writer.WriteTypeId(e.GetType());
  if (!QmNativeBaseContent::WriteStep(e, writer)) return 0;
  writer.WriteBit(e.m_ucPlaceItems != 0);
  writer.WriteBit(e.m_ucPlaceItem != 0);
  for (uint64_t bits : e.m_auiValues) {
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof value);
    writer.WriteDouble(value);
  }
  if (!WriteList(e.m_apItems, writer) || !Fields::WriteField(e.m_pItem.Get(), writer)) return 0;
  // Only a trace: the record still receives the count 0 below, which the reader expects.
  if (e.m_apSecondItems.GetCount() == 0) std::fprintf(stderr, "DRAFT_SURF ARRAY SIZE = %d\n", 0);
  return WriteList(e.m_apSecondItems, writer);
}

int ReadDraftElement(QmStep& entity, QmDeserialization& reader) {
  auto& e = static_cast<QmDraftElement&>(entity);
  if (!QmNativeBaseContent::ReadStep(e, reader)) return 0;
  bool placeItems = false;
  bool placeItem = false;
  // Both bits are read before either flag is stored, so a failure here changes neither.
  if (!reader.ReadBit(&placeItems) || !reader.ReadBit(&placeItem)) return QmStreamFailure(reader, kSource, __LINE__);
  e.m_ucPlaceItems = placeItems ? 1 : 0;
  e.m_ucPlaceItem = placeItem ? 1 : 0;
  for (uint64_t& bits : e.m_auiValues) {
    double value = 0.0;
    if (!reader.ReadDouble(&value)) return QmStreamFailure(reader, kSource, __LINE__);
    std::memcpy(&bits, &value, sizeof value);
  }
  if (!Fields::ReadList(e.m_apItems, reader, Reader::kNewEntity, Fields::kRepresentationItemKind)) return 0;
  if (!Fields::ReadMember(reader, Reader::kNewEntity, Fields::kRepresentationItemKind, e.m_pItem)) return 0;
  // Draft surfaces are made by ReadCsgElement, so each adds a nesting level while it is read. The
  // neutral items and the parting item above go through the general entity reader.
  return ReadElementList(e.m_apSecondItems, kDraftSurfaceKind, reader);
}

uint32_t PrepareDraftElement(QmStep& entity, QmSerialization& writer) {
  auto& e = static_cast<QmDraftElement&>(entity);
  QmNativeBaseContent::PrepareStep(e, writer);
  if (!PrepareList(e.m_apItems, writer) || !Fields::PrepareField(e.m_pItem.Get(), writer)) return 0;
  return PrepareList(e.m_apSecondItems, writer);
}

// ---- primitives holding elements

template <class P>
uint32_t WriteElementPrimitive(QmStep& entity, QmSerialization& writer) {
  auto& p = static_cast<P&>(entity);
  writer.WriteTypeId(p.GetType());
  if (!QmCsgNativeRecords::WritePrimitiveContent(p, writer)) return 0;
  return WriteList(p.m_apElements, writer);
}

// kElementKind must be the type id of the class held in P's element list, because ReadList casts
// to that class on the strength of the kind test.
template <class P, uint32_t kElementKind>
int ReadElementPrimitive(QmStep& entity, QmDeserialization& reader) {
  auto& p = static_cast<P&>(entity);
  if (!QmCsgNativeRecords::ReadPrimitiveContent(p, reader)) return 0;
  return ReadElementList(p.m_apElements, kElementKind, reader);
}

template <class P>
uint32_t PrepareElementPrimitive(QmStep& entity, QmSerialization& writer) {
  auto& p = static_cast<P&>(entity);
  // An answer of 0 ends the pass before the elements are visited.
  if (!QmCsgNativeRecords::PreparePrimitive(p, writer)) return 0;
  return PrepareList(p.m_apElements, writer);
}

// Pairs a type id with the function that makes its class. The result is a raw pointer that the
// caller must take into a counted pointer.
struct ElementRow {
  uint32_t typeId;
  QmStep* (*make)();
};

// A template gives each class a plain function whose address fits the constant table; T must
// derive from QmStep.
template <class T>
QmStep* Make() {
  return new T;
}

// The classes ReadCsgElement makes.
constexpr ElementRow kElements[] = {
    {1000131, &Make<QmCtxElementEdge>},   {1000132, &Make<QmCtxElementFace>},  {1000133, &Make<QmCtxElementVariable>},
    {1000145, &Make<QmSgenDefinition>},   {1000146, &Make<QmDraftSurface>},    {1000147, &Make<QmDraftElement>},
    {1000150, &Make<QmFilletElement>},    {1000151, &Make<QmChamferElement>},  {1000152, &Make<QmThicknessElement>},
    {1000153, &Make<QmHollowElement>},
};

// The variable exists for its initializer, which does the registering. A new element class needs a
// row in kElements as well as an entry here: without the row, ReadCsgElement refuses its id.
const bool g_bCsgElementsRegistered = [] {
  QmNativeEntityFactory::Register(1000131, {&WriteCtxEdge, &ReadCtxEdge, &PrepareCtxElement});
  QmNativeEntityFactory::Register(1000132, {&WriteCtxFace, &ReadCtxFace, &PrepareCtxElement});
  QmNativeEntityFactory::Register(1000133, {&WriteCtxVariable, &ReadCtxVariable, &PrepareStepOnly});
  QmNativeEntityFactory::Register(1000145, {&WriteSgenDefinition, &ReadSgenDefinition, &PrepareSgenDefinition});
  QmNativeEntityFactory::Register(1000146, {&WriteDraftSurface, &ReadDraftSurface, &PrepareDraftSurface});
  QmNativeEntityFactory::Register(1000147, {&WriteDraftElement, &ReadDraftElement, &PrepareDraftElement});
  // These four share PrepareElement because their own fields are plain numbers, with nothing to
  // visit beyond the context elements.
  QmNativeEntityFactory::Register(1000150, {&WriteFilletElement, &ReadFilletElement, &PrepareElement});
  QmNativeEntityFactory::Register(1000151, {&WriteChamferElement, &ReadChamferElement, &PrepareElement});
  QmNativeEntityFactory::Register(1000152, {&WriteThicknessElement, &ReadThicknessElement, &PrepareElement});
  QmNativeEntityFactory::Register(1000153, {&WriteHollowElement, &ReadHollowElement, &PrepareElement});
  // The primitives have no row in kElements, so ReadCsgElement does not make them. The number in
  // each reader is the kind its elements must have.
  QmNativeEntityFactory::Register(1000129, {&WriteElementPrimitive<QmFillet>, &ReadElementPrimitive<QmFillet, 1000150>,
                                            &PrepareElementPrimitive<QmFillet>});
  QmNativeEntityFactory::Register(1000130, {&WriteElementPrimitive<QmChamfer>,
                                            &ReadElementPrimitive<QmChamfer, 1000151>,
                                            &PrepareElementPrimitive<QmChamfer>});
  QmNativeEntityFactory::Register(1000134, {&WriteElementPrimitive<QmThickness>,
                                            &ReadElementPrimitive<QmThickness, 1000152>,
                                            &PrepareElementPrimitive<QmThickness>});
  QmNativeEntityFactory::Register(1000135, {&WriteElementPrimitive<QmHollow>, &ReadElementPrimitive<QmHollow, 1000153>,
                                            &PrepareElementPrimitive<QmHollow>});
  return true;
}();

}  // namespace

int QmCsgElementRecords::ReadCsgElement(QmDeserialization& reader, QmCstPtr<QmStep>& out) {
  out = nullptr;
  // Must live until the content is read, since nested elements re-enter this function and the
  // depth is counted per thread. The scope counts itself: depth 1000 is accepted, 1001 refused.
  const QmCsgEntityFields::NestingScope nesting;
  uint32_t id = 0;
  if (!reader.ReadTypeId(&id)) return QmStreamFailure(reader, kSource, __LINE__);
  // Tested before the depth, as an empty record nests no further. ReadField, however, rejects this
  // null result when its presence flag was true.
  if (id == 0) return 1;
  if (nesting.IsTooDeep()) return QmStreamFailure(reader, kSource, __LINE__);
  const ElementRow* row = nullptr;
  for (const ElementRow& r : kElements)
    if (r.typeId == id) row = &r;
  if (row == nullptr) return QmStreamFailure(reader, kSource, __LINE__);
  QmStep* element = row->make();
  if (element == nullptr) return QmStreamFailure(reader, kSource, __LINE__, kQmgStreamNoMemory);
  // Taken before the content is read, so the counted pointer owns the element if that read fails.
  // ReadField then drops it with its local pointer and leaves its own output null.
  out = element;
  return QmNativeEntityFactory::ReadContent(*element, reader);
}
