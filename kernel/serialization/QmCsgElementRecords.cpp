/*
 * Writes, reads and prepares the records of fillet, chamfer, thickness and hollow primitives, of
 * their elements and of the variables those refer to. A static initialiser registers three
 * functions per type id with QmNativeEntityFactory, and the list helpers go back through the
 * factory for each non-null entry, so nested entries are handled by recursion. A record is the
 * type id, the base content and then the class's own fields. Read functions start after the id,
 * which for elements ReadCsgElement has consumed to choose the class. Fields carry no tags, so
 * each reader must keep exactly the order of its writer.
 */
#include "serialization/QmCsgElementRecords.h"

#include <cstring>

#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "core/QmStep.h"
#include "representation/QmChamfer.h"
#include "representation/QmChamferElement.h"
#include "representation/QmCtxElementVariable.h"
#include "representation/QmFillet.h"
#include "representation/QmFilletElement.h"
#include "representation/QmHollow.h"
#include "representation/QmHollowElement.h"
#include "representation/QmThickness.h"
#include "representation/QmThicknessElement.h"
#include "serialization/QmCsgNativeRecords.h"
#include "serialization/QmDeserialization.h"
#include "serialization/QmNativeBaseContent.h"
#include "serialization/QmNativeEntityFactory.h"
#include "serialization/QmSerialization.h"
#include "serialization/QmStreamFailure.h"

namespace {

// Handed to QmStreamFailure with the line number, to tell where a read failed.
constexpr const char16_t* kSource = u"serialization/serialcsg";

// ---- lists of entity fields

template <class T>
uint32_t WriteList(const QmCountedPtrArray<T>& list, QmSerialization& writer) {
  const uint32_t count = list.GetCount();
  writer.WriteUnsignedInteger(count);
  for (uint32_t i = 0; i < count; ++i) {
    T* entry = list.GetAt(i);
    // A flag per slot keeps nulls and so the positions: the list a, null, b is written as 3, true,
    // a, false, true, b.
    writer.WriteBoolean(entry != nullptr);
    // A failure leaves the count and the earlier entries in the stream; nothing is taken back
    // here.
    if (entry != nullptr && !QmNativeEntityFactory::Write(*entry, writer)) return 0;
  }
  return 1;
}

// Visits the entries WriteList writes, in the same order; nulls have no record and are skipped.
template <class T>
uint32_t PrepareList(const QmCountedPtrArray<T>& list, QmSerialization& writer) {
  for (uint32_t i = 0; i < list.GetCount(); ++i)
    if (T* entry = list.GetAt(i); entry != nullptr && !QmNativeEntityFactory::Prepare(*entry, writer)) return 0;
  return 1;
}

// The entries are appended as they are read (a null for a false flag), so
// a count larger than the stream ends at the stream's end. Each element
// read must be of the list's kind.
template <class T>
int ReadElementList(QmCountedPtrArray<T>& list, uint32_t kind, QmDeserialization& reader) {
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return QmStreamFailure(reader, kSource, __LINE__);
  // The old entries are dropped only once the count has been read. A later failure leaves the
  // entries read so far in the list.
  ResetCountedPtrArray(list, 0);
  for (uint32_t i = 0; i < count; ++i) {
    bool present = false;
    if (!reader.ReadBoolean(&present)) return QmStreamFailure(reader, kSource, __LINE__);
    T* entry = nullptr;
    // Holds the new element until the list has its own reference, and releases it when a check
    // below rejects it.
    QmCstPtr<QmStep> read;
    if (present) {
      if (!QmCsgElementRecords::ReadCsgElement(reader, read)) return QmStreamFailure(reader, kSource, __LINE__);
      // ReadCsgElement succeeds with null for type id 0, so a true flag followed by id 0 must be
      // rejected here. The kind test also makes the static_cast valid: a thickness element
      // (1000152) in a list asking for 1000150 fails.
      if (read.Get() == nullptr || !read->IsKindOf(kind)) return QmStreamFailure(reader, kSource, __LINE__);
      entry = static_cast<T*>(read.Get());
    }
    AddToCountedPtrArray(list, entry);
  }
  return 1;
}

// ---- elements

constexpr uint32_t kCtxElementKind = 1000148;

// Common head of the four element records: the QmStep content, then the entity list.
uint32_t WriteElementContent(QmElement& element, QmSerialization& writer) {
  if (!QmNativeBaseContent::WriteStep(element, writer)) return 0;
  return WriteList(element.m_apEntities, writer);
}

int ReadElementContent(QmElement& element, QmDeserialization& reader) {
  if (!QmNativeBaseContent::ReadStep(element, reader)) return 0;
  // No row of kElements makes kind 1000148 itself, so an entry passes only when its class counts
  // as that kind.
  return ReadElementList(element.m_apEntities, kCtxElementKind, reader);
}

// Serves all four element classes, because their own fields are plain numbers and only the base
// content and the entities have anything to prepare.
uint32_t PrepareElement(QmStep& entity, QmSerialization& writer) {
  auto& element = static_cast<QmElement&>(entity);
  if (!QmNativeBaseContent::PrepareStep(element, writer)) return 0;
  return PrepareList(element.m_apEntities, writer);
}

uint32_t WriteFilletElement(QmStep& entity, QmSerialization& writer) {
  auto& e = static_cast<QmFilletElement&>(entity);
  // The id must come first: ReadCsgElement needs it before it can make the object.
  writer.WriteTypeId(e.GetType());
  if (!WriteElementContent(e, writer)) return 0;
  // The radius stands between the two integers, and ReadFilletElement relies on that.
  writer.WriteUnsignedInteger(e.m_auiValues[0]);
  writer.WriteDouble(e.m_dRadius);
  writer.WriteUnsignedInteger(e.m_auiValues[1]);
  return 1;
}

int ReadFilletElement(QmStep& entity, QmDeserialization& reader) {
  auto& e = static_cast<QmFilletElement&>(entity);
  if (!ReadElementContent(e, reader)) return 0;
  // The chain stops at the first failed read, so the fields after it keep the values they had.
  if (!reader.ReadUnsignedInteger(&e.m_auiValues[0]) || !reader.ReadDouble(&e.m_dRadius) ||
      !reader.ReadUnsignedInteger(&e.m_auiValues[1]))
    return QmStreamFailure(reader, kSource, __LINE__);
  return 1;
}

uint32_t WriteChamferElement(QmStep& entity, QmSerialization& writer) {
  auto& e = static_cast<QmChamferElement&>(entity);
  writer.WriteTypeId(e.GetType());
  if (!WriteElementContent(e, writer)) return 0;
  // Unlike in the fillet record, both integers come before the doubles.
  writer.WriteUnsignedInteger(e.m_uiChamferType);
  writer.WriteUnsignedInteger(e.m_uiValue);
  writer.WriteDouble(e.m_adOffsets[0]);
  writer.WriteDouble(e.m_adOffsets[1]);
  return 1;
}

int ReadChamferElement(QmStep& entity, QmDeserialization& reader) {
  auto& e = static_cast<QmChamferElement&>(entity);
  if (!ReadElementContent(e, reader)) return 0;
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
    // Copies the bit pattern without converting the number: 0x3FF0000000000000 goes out as 1.0,
    // not as a huge integer value.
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
    // The inverse copy: 1.0 is stored as 0x3FF0000000000000. The slot changes only after its read
    // has succeeded.
    std::memcpy(&bits, &value, sizeof value);
  }
  return 1;
}

// For the variable, whose own content is three numbers, so that only the QmStep part is prepared.
uint32_t PrepareStepOnly(QmStep& entity, QmSerialization& writer) { return QmNativeBaseContent::PrepareStep(entity, writer); }

// ---- primitives holding elements

template <class P>
uint32_t WriteElementPrimitive(QmStep& entity, QmSerialization& writer) {
  // The cast is unchecked: P has to be the class registered under the entity's type id.
  auto& p = static_cast<P&>(entity);
  writer.WriteTypeId(p.GetType());
  if (!QmCsgNativeRecords::WritePrimitiveContent(p, writer)) return 0;
  return WriteList(p.m_apElements, writer);
}

// kElementKind must be the type id of the class that P's m_apElements holds, since ReadElementList
// tests for this id and then casts to that class.
template <class P, uint32_t kElementKind>
int ReadElementPrimitive(QmStep& entity, QmDeserialization& reader) {
  auto& p = static_cast<P&>(entity);
  if (!QmCsgNativeRecords::ReadPrimitiveContent(p, reader)) return 0;
  return ReadElementList(p.m_apElements, kElementKind, reader);
}

// Prepares the same two parts that WriteElementPrimitive writes, the primitive content and then
// the elements.
template <class P>
uint32_t PrepareElementPrimitive(QmStep& entity, QmSerialization& writer) {
  auto& p = static_cast<P&>(entity);
  if (!QmCsgNativeRecords::PreparePrimitive(p, writer)) return 0;
  return PrepareList(p.m_apElements, writer);
}

// Pairs a type id with the function that makes an object with default values; its content is read
// afterwards.
struct ElementRow {
  uint32_t typeId;
  QmStep* (*make)();
};

// Gives each class the same function signature, so that it fits the table. The caller has to take
// hold of the object.
template <class T>
QmStep* Make() {
  return new T;
}

// The classes ReadCsgElement makes.
constexpr ElementRow kElements[] = {
    {1000133, &Make<QmCtxElementVariable>}, {1000150, &Make<QmFilletElement>},  {1000151, &Make<QmChamferElement>},
    {1000152, &Make<QmThicknessElement>},   {1000153, &Make<QmHollowElement>},
};

// The variable exists so that the lambda runs during static initialisation. A class added to
// kElements also needs a registration here, because ReadCsgElement passes the new object on to the
// factory to read its content.
const bool g_bCsgElementsRegistered = [] {
  QmNativeEntityFactory::Register(1000133, {&WriteCtxVariable, &ReadCtxVariable, &PrepareStepOnly});
  QmNativeEntityFactory::Register(1000150, {&WriteFilletElement, &ReadFilletElement, &PrepareElement});
  QmNativeEntityFactory::Register(1000151, {&WriteChamferElement, &ReadChamferElement, &PrepareElement});
  QmNativeEntityFactory::Register(1000152, {&WriteThicknessElement, &ReadThicknessElement, &PrepareElement});
  QmNativeEntityFactory::Register(1000153, {&WriteHollowElement, &ReadHollowElement, &PrepareElement});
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
  // Cleared first, so that a failure before an object is made leaves null and not the caller's
  // earlier element.
  out = nullptr;
  uint32_t id = 0;
  if (!reader.ReadTypeId(&id)) return QmStreamFailure(reader, kSource, __LINE__);
  // Id 0 stands for no element: the call succeeds and out stays null.
  if (id == 0) return 1;
  const ElementRow* row = nullptr;
  for (const ElementRow& r : kElements)
    if (r.typeId == id) row = &r;
  // An unknown id ends the read, as the record gives no length by which it could be skipped.
  if (row == nullptr) return QmStreamFailure(reader, kSource, __LINE__);
  QmStep* element = row->make();
  if (element == nullptr) return QmStreamFailure(reader, kSource, __LINE__, kQmgStreamNoMemory);
  // The counted pointer takes the element before its content is read, so a failure does not leak
  // it. Out then holds a partly read element, and callers must go by the result.
  out = element;
  return QmNativeEntityFactory::ReadContent(*element, reader);
}
