/*
 * Writes and reads the native records of standard sets, standards and typed attributes. The Read
 * factories consume the type id, create the matching object and pass it to the content readers,
 * which therefore start after the id and choose the fields from the object's class. Standards
 * recurse through their children with a depth counter that both directions test alike. A set
 * refers to standards by position, so PrepareSerialization has to register them before Serialize
 * looks up their written positions. A failed read returns 0 and may leave the object partly
 * filled.
 */
#include "serialization/graphics/QmStandardStream.h"

#include "base/QmString.h"
#include "normes/QmNorme.h"
#include "normes/QmStandard.h"
#include "normes/QmStandardAttrib.h"
#include "normes/QmStandardGeneral.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/stream/QmStreamFailure.h"

namespace {

constexpr const char16_t* kSource = u"serialization/serialnorme";
// These ids are stored in the stream and compared on reading, so changing or swapping values makes
// existing records fail or read as another class.
constexpr uint32_t kNormeId = 1001530;
constexpr uint32_t kStandardId = 1001531;
constexpr uint32_t kStandardGeneralId = 1001532;
constexpr uint32_t kAttribWithNameId = 1001581;
constexpr uint32_t kAttribDoubleId = 1001582;
constexpr uint32_t kAttribFloatId = 1001583;
constexpr uint32_t kAttribIntId = 1001584;
constexpr uint32_t kAttribUIntId = 1001585;
constexpr uint32_t kAttribStringId = 1001586;
constexpr uint32_t kAttribADoubleId = 1001587;
constexpr uint32_t kAttribAIntId = 1001588;

// The line comes from the caller because __LINE__ expanded here would name this helper in every
// report.
int Fail(QmDeserialization& reader, int line) { return QmStreamFailure(reader, kSource, line); }

// A record the reader would refuse: the writer's error is set so that the
// write as a whole fails.
uint32_t WriteFailure(QmSerialization& writer, int line) {
  // An error that is already set is kept, so the first cause survives later failures; the trace
  // below is made in either case.
  if (writer.GetError() == 0) writer.SetError(kQmgStreamCorrupt);
  QmKGeomTraceError(kQmgStreamCorrupt, kSource, line, 0);
  return 0;
}

int ReadName(QmDeserialization& reader, QmString& out) {
  // The name goes to a local first, so a failed read leaves out untouched.
  QmString name;
  if (!reader.ReadWideString(name)) return Fail(reader, __LINE__);
  out = name;
  return 1;
}

// The type id of the attribute's class, 0 when it has no record.
uint32_t AttributeTypeId(const QmStandardAttrib& a) {
  if (dynamic_cast<const QmStandardAttribDouble*>(&a) != nullptr) return kAttribDoubleId;
  if (dynamic_cast<const QmStandardAttribFloat*>(&a) != nullptr) return kAttribFloatId;
  if (dynamic_cast<const QmStandardAttribInt*>(&a) != nullptr) return kAttribIntId;
  if (dynamic_cast<const QmStandardAttribUInt*>(&a) != nullptr) return kAttribUIntId;
  if (dynamic_cast<const QmStandardAttribString*>(&a) != nullptr) return kAttribStringId;
  if (dynamic_cast<const QmStandardAttribADouble*>(&a) != nullptr) return kAttribADoubleId;
  if (dynamic_cast<const QmStandardAttribAInt*>(&a) != nullptr) return kAttribAIntId;
  // Tested last: the callers cast an object with a non-zero id to this class to reach its name, so
  // a typed attribute would match here too and lose its value if this test came earlier.
  if (dynamic_cast<const QmStandardAttribWithName*>(&a) != nullptr) return kAttribWithNameId;
  return 0;
}

}  // namespace

// ---- standard sets ------------------------------------------------------------------------

uint32_t QmStandardStream::Serialize(const QmNorme& set, QmSerialization& writer) {
  writer.WriteTypeId(kNormeId);
  writer.WriteWideString(set.m_sName.GetText());
  // The count and the loop use the same array, so the record holds exactly as many positions as it
  // announces; without write data they are written as -1.
  writer.WriteUnsignedInteger(set.m_aiStandards.GetCount());
  QmSerializationHelper* data = writer.GetFileWriteData();
  for (uint32_t i = 0; i < set.m_aiStandards.GetCount(); ++i)
    writer.WriteInteger(data != nullptr ? data->GetGraphicsTables().GetWrittenStandardIndex(set.m_aiStandards[i]) : -1);
  return 1;
}

// Counterpart of ReadNorme, which turns the absent id back into a null pointer. A missing set thus
// still takes its place in the stream.
uint32_t QmStandardStream::SerializeOptional(const QmNorme* set, QmSerialization& writer) {
  if (set == nullptr) {
    writer.WriteTypeId(kQmAbsentStandardRecord);
    return 1;
  }
  return Serialize(*set, writer);
}

// Expects the type id to be consumed already, as ReadNorme does. Stored positions are turned into
// session positions one by one; without read data they become -1 but are still read, so that the
// stream stays aligned.
int QmStandardStream::Deserialize(QmNorme& set, QmDeserialization& reader) {
  uint32_t count = 0;
  if (!ReadName(reader, set.m_sName) || !reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  QmDeserializationHelper* data = reader.GetFileReadData();
  set.m_aiStandards.SetCapacity(0);
  // One position at a time: a count past the stream ends at its end.
  for (uint32_t i = 0; i < count; ++i) {
    int32_t position = -1;
    if (!reader.ReadInteger(&position)) return Fail(reader, __LINE__);
    set.m_aiStandards.Append(data != nullptr ? data->GetIndexMaps().GetMapped(QmFileIndexMaps::kStandards, position) : -1);
  }
  return 1;
}

// Writes nothing. It must run before Serialize on the same writer, which looks positions up but
// does not register them. Without write data there is no table to fill and the call still
// succeeds.
uint32_t QmStandardStream::PrepareSerialization(const QmNorme& set, QmSerialization& writer) {
  QmSerializationHelper* data = writer.GetFileWriteData();
  if (data == nullptr) return 1;
  for (uint32_t i = 0; i < set.m_aiStandards.GetCount(); ++i)
    data->GetGraphicsTables().RegisterStandard(set.m_aiStandards[i]);
  return 1;
}

// ---- standards ------------------------------------------------------------------------------

uint32_t QmStandardStream::Serialize(const QmStandard* standard, QmSerialization& writer) {
  return WriteStandard(standard, 0, writer);
}

// depth: the number of standards that hold this one in the record.
uint32_t QmStandardStream::WriteStandard(const QmStandard* standard, uint32_t depth, QmSerialization& writer) {
  // Null is tested before the depth, in the same order as in ReadStandardAt: an absent child is
  // accepted at depth 257, while a real one there is refused.
  if (standard == nullptr) {
    writer.WriteTypeId(kQmAbsentStandardRecord);
    return 1;
  }
  // The outermost standard has depth 0, so depth 256 is still written, and 257 fails before its
  // type id goes out.
  if (depth > kQmMaxStandardNesting) return WriteFailure(writer, __LINE__);
  const auto* general = dynamic_cast<const QmStandardGeneral*>(standard);
  // A plain standard is written with its type id and children, so that
  // the record stays readable.
  writer.WriteTypeId(general != nullptr ? kStandardGeneralId : kStandardId);
  writer.WriteUnsignedInteger(static_cast<uint32_t>(standard->m_apChildren.size()));
  // Null children are written as absent records and so still match the count. A failure deeper
  // down returns at once through the levels above, with the beginning of the record already in the
  // stream; the error set on the writer tells the caller so.
  for (const auto& child : standard->m_apChildren)
    if (!WriteStandard(child.Get(), depth + 1, writer)) return 0;
  // A plain standard ends with its children; the name and the attributes follow for the general
  // class alone.
  if (general == nullptr) return 1;
  writer.WriteWideString(general->m_sName.GetText());
  writer.WriteUnsignedInteger(static_cast<uint32_t>(general->m_apAttributes.size()));
  // The attribute overload returns 1 on each path, a null attribute included, so its result holds
  // nothing to test.
  for (const auto& attribute : general->m_apAttributes) Serialize(attribute.Get(), writer);
  return 1;
}

// For an object whose type id the caller has read; it counts as the outermost standard. Its class
// has to match that id, since the class decides whether a name and attributes are read.
int QmStandardStream::Deserialize(QmStandard& standard, QmDeserialization& reader) {
  return ReadStandardContent(standard, 0, reader);
}

int QmStandardStream::ReadStandardContent(QmStandard& standard, uint32_t depth, QmDeserialization& reader) {
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  standard.m_apChildren.clear();
  // Children are read one level deeper, and an absent one is kept as a null entry, so the length
  // of the list and the positions in it survive a round trip.
  for (uint32_t i = 0; i < count; ++i) {
    QmCstPtr<QmStandard> child;
    if (!ReadStandardAt(reader, child, depth + 1)) return Fail(reader, __LINE__);
    standard.m_apChildren.push_back(child);
  }
  auto* general = dynamic_cast<QmStandardGeneral*>(&standard);
  if (general == nullptr) return 1;
  if (!ReadName(reader, general->m_sName) || !reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  general->m_apAttributes.clear();
  for (uint32_t i = 0; i < count; ++i) {
    QmCstPtr<QmStandardAttrib> attribute;
    if (!ReadStandardAttrib(reader, attribute)) return Fail(reader, __LINE__);
    general->m_apAttributes.push_back(attribute);
  }
  return 1;
}

// ---- attributes -----------------------------------------------------------------------------

uint32_t QmStandardStream::Serialize(const QmStandardAttrib* attribute, QmSerialization& writer) {
  const uint32_t id = attribute != nullptr ? AttributeTypeId(*attribute) : 0;
  if (id == 0) {
    // Null, or the root without a record: absent.
    writer.WriteTypeId(kQmAbsentStandardRecord);
    return 1;
  }
  writer.WriteTypeId(id);
  // The cast relies on the classes that have an id deriving from QmStandardAttribWithName. A new
  // class has to keep to that and needs an entry in AttributeTypeId, in the switches of both
  // directions and in ReadStandardAttrib.
  writer.WriteWideString(static_cast<const QmStandardAttribWithName*>(attribute)->m_sName.GetText());
  switch (id) {
    case kAttribDoubleId: writer.WriteDouble(static_cast<const QmStandardAttribDouble*>(attribute)->m_dValue); break;
    // A float is stored as a Double. Widening is exact, so the narrowing cast in Deserialize gives
    // the same value back.
    case kAttribFloatId: writer.WriteDouble(static_cast<const QmStandardAttribFloat*>(attribute)->m_fValue); break;
    case kAttribIntId: writer.WriteInteger(static_cast<const QmStandardAttribInt*>(attribute)->m_iValue); break;
    case kAttribUIntId: writer.WriteUnsignedInteger(static_cast<const QmStandardAttribUInt*>(attribute)->m_uiValue); break;
    case kAttribStringId:
      writer.WriteWideString(static_cast<const QmStandardAttribString*>(attribute)->m_sValue.GetText());
      break;
    case kAttribADoubleId: {
      const QmTArray<double>& values = static_cast<const QmStandardAttribADouble*>(attribute)->m_adValues;
      writer.WriteUnsignedInteger(values.GetCount());
      for (uint32_t i = 0; i < values.GetCount(); ++i) writer.WriteDouble(values[i]);
      break;
    }
    case kAttribAIntId: {
      const QmTArray<int>& values = static_cast<const QmStandardAttribAInt*>(attribute)->m_aiValues;
      writer.WriteUnsignedInteger(values.GetCount());
      for (uint32_t i = 0; i < values.GetCount(); ++i) writer.WriteInteger(values[i]);
      break;
    }
    // Reached by QmStandardAttribWithName itself, id 1001581, whose record ends with the name.
    default: break;
  }
  return 1;
}

int QmStandardStream::Deserialize(QmStandardAttrib& attribute, QmDeserialization& reader) {
  // The id comes from the object's class, not from the stream, so the object must be of the class
  // named by the id just read; ReadStandardAttrib sees to this by creating it.
  const uint32_t id = AttributeTypeId(attribute);
  if (id == 0) return 1;  // the root reads nothing
  // ReadName has already reported the failure, so 0 is returned without a second report.
  if (!ReadName(reader, static_cast<QmStandardAttribWithName&>(attribute).m_sName)) return 0;
  switch (id) {
    case kAttribDoubleId:
      if (!reader.ReadDouble(&static_cast<QmStandardAttribDouble&>(attribute).m_dValue)) return Fail(reader, __LINE__);
      break;
    case kAttribFloatId: {
      double value = 0.0;
      if (!reader.ReadDouble(&value)) return Fail(reader, __LINE__);
      static_cast<QmStandardAttribFloat&>(attribute).m_fValue = static_cast<float>(value);
      break;
    }
    case kAttribIntId:
      if (!reader.ReadInteger(&static_cast<QmStandardAttribInt&>(attribute).m_iValue)) return Fail(reader, __LINE__);
      break;
    case kAttribUIntId:
      if (!reader.ReadUnsignedInteger(&static_cast<QmStandardAttribUInt&>(attribute).m_uiValue))
        return Fail(reader, __LINE__);
      break;
    case kAttribStringId:
      if (!ReadName(reader, static_cast<QmStandardAttribString&>(attribute).m_sValue)) return 0;
      break;
    case kAttribADoubleId: {
      QmTArray<double>& values = static_cast<QmStandardAttribADouble&>(attribute).m_adValues;
      uint32_t count = 0;
      if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
      values.SetCapacity(0);
      for (uint32_t i = 0; i < count; ++i) {
        double value = 0.0;
        if (!reader.ReadDouble(&value)) return Fail(reader, __LINE__);
        values.Append(value);
      }
      break;
    }
    case kAttribAIntId: {
      QmTArray<int>& values = static_cast<QmStandardAttribAInt&>(attribute).m_aiValues;
      uint32_t count = 0;
      if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
      values.SetCapacity(0);
      for (uint32_t i = 0; i < count; ++i) {
        int32_t value = 0;
        if (!reader.ReadInteger(&value)) return Fail(reader, __LINE__);
        values.Append(value);
      }
      break;
    }
    default: break;
  }
  return 1;
}

// ---- factories ------------------------------------------------------------------------------

int QmStandardStream::ReadNorme(QmDeserialization& reader, QmCstPtr<QmNorme>& out) {
  // Cleared first, so that an absent record or an unknown id leaves no object from an earlier
  // call.
  out = nullptr;
  uint32_t id = 0;
  if (!reader.ReadTypeId(&id)) return Fail(reader, __LINE__);
  if (id == kQmAbsentStandardRecord) return 1;
  if (id != kNormeId) return Fail(reader, __LINE__);
  // out holds the object before its content is read. After a failed read the caller gets 0
  // together with a partly filled object, so it has to test the result and not the pointer.
  out = new QmNorme();
  return Deserialize(*out, reader);
}

int QmStandardStream::ReadStandard(QmDeserialization& reader, QmCstPtr<QmStandard>& out) {
  return ReadStandardAt(reader, out, 0);
}

int QmStandardStream::ReadStandardAt(QmDeserialization& reader, QmCstPtr<QmStandard>& out, uint32_t depth) {
  out = nullptr;
  uint32_t id = 0;
  if (!reader.ReadTypeId(&id)) return Fail(reader, __LINE__);
  if (id == kQmAbsentStandardRecord) return 1;
  // Standards nested past the bound are refused before the stack runs out.
  if (depth > kQmMaxStandardNesting) return Fail(reader, __LINE__);
  if (id == kStandardId)
    out = new QmStandard();
  else if (id == kStandardGeneralId)
    out = new QmStandardGeneral();
  else
    return Fail(reader, __LINE__);
  // Closes the recursion: ReadStandardContent comes back to this method with depth + 1 for the
  // children.
  return ReadStandardContent(*out, depth, reader);
}

int QmStandardStream::ReadStandardAttrib(QmDeserialization& reader, QmCstPtr<QmStandardAttrib>& out) {
  out = nullptr;
  uint32_t id = 0;
  if (!reader.ReadTypeId(&id)) return Fail(reader, __LINE__);
  if (id == kQmAbsentStandardRecord) return 1;
  // The created class steers Deserialize below, so an id must pair with the same class here and in
  // AttributeTypeId; otherwise another class's fields would be read and the records that follow
  // would be misaligned.
  switch (id) {
    case kAttribWithNameId: out = new QmStandardAttribWithName(); break;
    case kAttribDoubleId: out = new QmStandardAttribDouble(); break;
    case kAttribFloatId: out = new QmStandardAttribFloat(); break;
    case kAttribIntId: out = new QmStandardAttribInt(); break;
    case kAttribUIntId: out = new QmStandardAttribUInt(); break;
    case kAttribStringId: out = new QmStandardAttribString(); break;
    case kAttribADoubleId: out = new QmStandardAttribADouble(); break;
    case kAttribAIntId: out = new QmStandardAttribAInt(); break;
    default: return Fail(reader, __LINE__);
  }
  return Deserialize(*out, reader);
}
