/*
 * Writes and reads a reference to a topology item as a kind code, an optional body address and an
 * index path. Writing searches the file structures for the one holding the body; reading either
 * queues a link to be completed later or takes the body from another structure at once. The
 * registration object connects both directions to the PRC entity factory under code 206. Write and
 * ReadContent must keep the same field order, since nothing in the record marks where a field
 * begins.
 */
#include "serialization/markup/QmReferenceOnTopoItemStream.h"

#include "representation/QmReferenceOnTopoItem.h"
#include "serialization/prc/QmPRCEntityFactory.h"
#include "serialization/prc/QmPRCFileLayout.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/stream/QmStreamFailure.h"
#include "serialization/stream/QmStreamWriteFailure.h"
#include "serialization/topology/QmContextSerializationHelper.h"

namespace {

constexpr const char16_t* kSource = u"serialization/uniqueidforpdf";
constexpr uint32_t kFaceTypeId = 1000009;

int Fail(QmDeserialization& reader, int line) { return QmStreamFailure(reader, kSource, line); }

// One pairing of a kernel type id with its PRC code. Type ids are unique in the table but codes
// are not: 1000003 and 1000005 both write 143, and 143 reads back as 1000003. Moving rows that
// share a code would therefore change what is read.
struct TopologyCode {
  uint32_t typeId;
  uint32_t code;
};

// Left to right for writing; the first row of a code is its reading.
constexpr TopologyCode kCodes[] = {
    {1000014, 141}, {1000003, 143}, {1000005, 143}, {1000002, 144}, {1000004, 144}, {1000017, 145},
    {1000006, 146}, {1000007, 147}, {1000008, 148}, {1000015, 148}, {1000016, 148}, {1000009, 149},
    {1000010, 150}, {1000011, 151}, {1000012, 154}, {1000018, 153}, {1000019, 157}};

bool IsVertexKind(uint32_t typeId) { return typeId >= 1000002 && typeId <= 1000005; }

// The file structure of the write holding the body, and the body's
// numbers there: the current one first, then the others.
QmSerializationHelper* FindBody(QmSerialization& writer, const QmBody* body, uint32_t& context, uint32_t& index) {
  // Inside a user-data sub-context the bodies are looked up in the structure owning it. Write
  // makes the same step before comparing, otherwise a body of the current structure would be taken
  // for one of another.
  QmSerializationHelper* data = writer.GetFileWriteData();
  if (data != nullptr && data->GetSubContextOwner() != nullptr) data = data->GetSubContextOwner();
  if (data == nullptr || body == nullptr) return nullptr;
  auto found = [&](QmSerializationHelper* d) {
    // Both numbers are 1-based, so a zero counts as not found even when the lookup itself reports
    // success.
    return d->GetContextHelper().FindBody(body, context, index) == 0 && context != 0 && index != 0;
  };
  if (found(data)) return data;
  QmSerializationHelper* root = data->GetRoot();
  const uint32_t count = root->GetFileStructureCount();
  for (uint32_t i = 0; i < count; ++i) {
    // The current structure was tried already and is passed over here; empty slots are skipped
    // too.
    QmSerializationHelper* other = root->GetFileStructureWriteData(i);
    if (other != nullptr && other != data && found(other)) return other;
  }
  return nullptr;
}

// The initializer runs the registration during static initialization; the constant only gives it a
// value to store.
const bool g_bTopologyReferenceRegistered = [] {
  QmPRCEntityFactory::Register(
      QmReferenceOnTopoItemStream::kPRCType,
      {0, []() -> QmPRCAllBase* { return new QmReferenceOnTopoItem; },
       [](QmPRCAllBase& e, QmDeserialization& r) -> uint32_t {
         return QmReferenceOnTopoItemStream::ReadContent(static_cast<QmReferenceOnTopoItem&>(e), r) != 0 ? 1u : 0u;
       },
       [](QmPRCAllBase& e, QmSerialization& w) {
         return QmReferenceOnTopoItemStream::Write(static_cast<QmReferenceOnTopoItem&>(e), w);
       },
       // The body is written where the model holds it: nothing to prepare.
       [](QmPRCAllBase&, QmSerialization&) -> uint32_t { return 0; }});
  return true;
}();

}  // namespace

// An unlisted kind gives 0. No row has the code 0, so on reading it becomes -1 and then
// kNothingReferenced.
uint32_t QmReferenceOnTopoItemStream::TopologyTypeIdToPRCType(uint32_t typeId) {
  for (const TopologyCode& c : kCodes)
    if (c.typeId == typeId) return c.code;
  return 0;
}

int32_t QmReferenceOnTopoItemStream::PRCTopologyTypeToTypeId(uint32_t code) {
  for (const TopologyCode& c : kCodes)
    if (c.code == code) return static_cast<int32_t>(c.typeId);
  return -1;
}

bool QmReferenceOnTopoItemStream::IsReferencableTopologyType(uint32_t code) {
  // Within the range only 147 is left out; 141, 153, 154 and 157 have rows in the table but lie
  // outside it. So 149 passes, while 147 and 154 do not.
  return (code >= 143 && code <= 151 && code != 147);
}

uint32_t QmReferenceOnTopoItemStream::Write(QmReferenceOnTopoItem& reference, QmSerialization& writer) {
  const uint32_t v = writer.GetVersion();
  if (v >= kCodeVersion) writer.WriteUnsignedInteger(kPRCType, "PRC_TYPE_MISC_ReferenceOnTopology");
  // The kind and the whole index path, compressed B-rep or not: the
  // compressed coder keeps the order of faces, loops and co-edges, so the
  // path names the same face, edge or co-edge of the body read. It may
  // turn an edge round, though, and a vertex named as an end of its edge
  // would then become the other one: such a reference is refused.
  const uint32_t kind = reference.m_uiKind;
  if (writer.IsBrepCompressed() && IsVertexKind(kind)) {
    QmStreamWriteFailure(writer, kSource, __LINE__);
    return 0;
  }
  writer.WriteUnsignedInteger(TopologyTypeIdToPRCType(kind));
  uint32_t context = 0, index = 0;
  QmSerializationHelper* holder = FindBody(writer, reference.m_pBody.Get(), context, index);
  writer.WriteBoolean(holder != nullptr);
  if (holder != nullptr) {
    QmSerializationHelper* data = writer.GetFileWriteData();
    if (data->GetSubContextOwner() != nullptr) data = data->GetSubContextOwner();
    const bool same = holder == data;
    writer.WriteBit(same);
    // The identifier is written only for a foreign structure. The bit before it tells the reader
    // whether to expect it.
    if (!same) WriteIdentifier(holder->GetFileStructureInfo().GetIdentifier(), writer);
    writer.WriteUnsignedInteger(context);
    writer.WriteUnsignedInteger(index);
  }
  const uint32_t count = reference.m_aIndexes.GetCount();
  // The empty path is handled first because the face branch takes element 0 without a further
  // test. A face with the path 4, 7 writes 1, 4, while another kind with that path writes 2, 4, 7.
  if (count == 0) {
    writer.WriteUnsignedInteger(0);
  } else if (kind == kFaceTypeId) {
    writer.WriteUnsignedInteger(1);
    writer.WriteUnsignedInteger(reference.m_aIndexes[0]);
  } else {
    writer.WriteUnsignedInteger(count);
    for (uint32_t i = 0; i < count; ++i) writer.WriteUnsignedInteger(reference.m_aIndexes[i]);
  }
  return 1;
}

int QmReferenceOnTopoItemStream::ReadContent(QmReferenceOnTopoItem& reference, QmDeserialization& reader,
                                             uint32_t kindCode) {
  // From 7046 the stream's code replaces the argument. Below that the caller has already consumed
  // it, and reading again here would swallow the body flag.
  if (reader.GetVersion() >= kCodeVersion && !reader.ReadUnsignedInteger(&kindCode)) return Fail(reader, __LINE__);
  const int32_t kind = PRCTopologyTypeToTypeId(kindCode);
  reference.m_uiKind = kind < 0 ? QmReferenceOnTopoItem::kNothingReferenced : static_cast<uint32_t>(kind);
  bool hasBody = false;
  if (!reader.ReadBoolean(&hasBody)) return Fail(reader, __LINE__);
  if (hasBody) {
    bool same = true;
    if (!reader.ReadBit(&same)) return Fail(reader, __LINE__);
    QmDeserializationHelper* data = reader.GetFileReadData();
    if (data == nullptr) return Fail(reader, __LINE__);
    QmDeserializationHelper* holder = data;
    if (!same) {
      QmPRCIdentifier id;
      if (!ReadIdentifier(id, reader)) return Fail(reader, __LINE__);
      // A negative index means that the identifier names no known structure, so it is tested
      // before the conversion to unsigned.
      const int32_t index = data->FindFileStructureIndex(id);
      holder = index < 0 ? nullptr : data->GetRoot()->GetFileStructureReadData(static_cast<uint32_t>(index));
      if (holder == nullptr) return Fail(reader, __LINE__);
    }
    uint32_t context = 0, body = 0;
    if (!reader.ReadUnsignedInteger(&context) || !reader.ReadUnsignedInteger(&body)) return Fail(reader, __LINE__);
    if (same) {
      // The topology of this structure is read after its tree.
      data->GetContextHelper().AddHeldPendingLink(context, body, &reference);
    } else {
      QmBody* target = holder->GetContextHelper().GetBody(context, body);
      if (target == nullptr) return Fail(reader, __LINE__);
      reference.m_pBody = target;
    }
  }
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  reference.m_aIndexes.SetCapacity(0);
  // No room is reserved from the count read, so a count that is too large ends at the first failed
  // read instead of asking for its memory up front.
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t index = 0;
    if (!reader.ReadUnsignedInteger(&index)) return Fail(reader, __LINE__);
    reference.m_aIndexes.Append(index);
  }
  return reader.SkipSchemaContent(kPRCType) ? 1 : Fail(reader, __LINE__);
}
