/*
 * Writes and reads markup leaders as PRC entities, together with the two lists, linked items then
 * leaders, that open a block of markups. A constant initialized at load time adds the leader's
 * create, read, write and prepare callbacks to the entity factory. Saving needs the prepare pass
 * first: it registers the leaders of a chain and their drawings, and the write pass then finds
 * their numbers. Loading starts in ReadBlockLists, which takes each type code and lets the factory
 * reach ReadContent for the rest. Since references resolve only against entities already read, the
 * write order of items and leaders is part of the format.
 */
#include "serialization/markup/QmMarkupLeaderPRCStream.h"

#include <new>
#include <unordered_set>
#include <vector>

#include "markup/QmMarkup.h"
#include "markup/QmMarkupLeader.h"
#include "markup/QmMarkupLeaderChain.h"
#include "markup/QmMarkupLinkedItem.h"
#include "serialization/drawing/QmDrawingEntityStream.h"
#include "markup/QmMarkupPosition.h"
#include "markup/QmMarkupPositionReference.h"
#include "view/QmAnnotationSet.h"
#include "view/QmAnnotationTreeElement.h"
#include "view/QmView.h"
#include "serialization/markup/QmMarkupPartStreams.h"
#include "serialization/markup/QmPRCBaseReference.h"
#include "serialization/prc/QmPRCBaseContent.h"
#include "serialization/prc/QmPRCEntityFactory.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/stream/QmDeserializationNestedRead.h"
#include "serialization/stream/QmEntityNestingScope.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/stream/QmSerializationNestedBlock.h"
#include "serialization/stream/QmStreamFailure.h"
#include "serialization/stream/QmStreamWriteFailure.h"
#include "serialization/tessellation/QmTessDataPRCWriter.h"
#include "serialization/tessellation/QmTessellationSerializationHelper.h"

namespace {

constexpr const char16_t* kSource = u"serialization/serialmkup2";
constexpr uint32_t kFamily = 500;
// The code that ReadBlockLists accepts in the first list; the second list accepts kPRCType.
constexpr uint32_t kLinkedItemCode = 204;

int Fail(QmDeserialization& reader, int line) { return QmStreamFailure(reader, kSource, line); }
uint32_t FailWrite(QmSerialization& writer, int line) { return QmStreamWriteFailure(writer, kSource, line); }

// Boolean, then the reference when the target has a written place.
uint32_t WriteOptionalReference(QmPRCAllBase* target, QmSerialization& writer) {
  // The Boolean must agree with what follows it. A target without a written place gives false and
  // no reference, and that counts as success, so the link is absent after reading.
  const bool written = QmPRCBaseReference::IsWritten(target, writer);
  writer.WriteBoolean(written);
  return written ? QmPRCBaseReference::Write(target, writer) : 1;
}

int ReadOptionalReference(QmDeserialization& reader, QmPRCAllBase*& target) {
  // Cleared first because ReadContent uses one variable for two references in a row; without this
  // an absent next leader would show the linked item read before it.
  target = nullptr;
  bool present = false;
  if (!reader.ReadBoolean(&present)) return Fail(reader, __LINE__);
  return present ? QmPRCBaseReference::Read(reader, target) : 1;
}

// Gives null for an entity of another class, so a reference to the wrong kind leaves the link
// empty instead of failing the read.
template <class T>
T* As(QmPRCAllBase* entity) {
  return dynamic_cast<T*>(entity);
}

// The constant exists so that its initializer runs during static initialization and adds the
// factory row for type 503.
const bool g_bLeaderEntityRegistered = [] {
  QmPRCEntityFactory::Register(
      QmMarkupLeaderPRCStream::kPRCType,
      {kFamily,
       []() -> QmPRCAllBase* {
         // The creator reports a lack of memory with a null pointer, so no exception leaves the
         // callback.
         try {
           return new QmMarkupLeader;
         } catch (const std::bad_alloc&) {
           return nullptr;
         }
       },
       [](QmPRCAllBase& e, QmDeserialization& r) -> uint32_t {
         return QmMarkupLeaderPRCStream::ReadContent(static_cast<QmMarkupLeader&>(e), r) != 0 ? 1u : 0u;
       },
       [](QmPRCAllBase& e, QmSerialization& w) {
         return QmMarkupLeaderPRCStream::SerializePRC(static_cast<QmMarkupLeader&>(e), w);
       },
       [](QmPRCAllBase& e, QmSerialization& w) -> uint32_t {
         // The pre-pass returns nothing, so the row answers 1; a chain that loops shows only
         // through the failure recorded on the writer.
         QmMarkupLeaderPRCStream::PrepareSerializationPRC(static_cast<QmMarkupLeader&>(e), w);
         return 1;
       }});
  return true;
}();

}  // namespace

// The fields must go out in the order in which ReadContent takes them. The type code is the
// exception: it is written here, but on reading the caller has consumed it before ReadContent
// starts.
uint32_t QmMarkupLeaderPRCStream::SerializePRC(QmMarkupLeader& leader, QmSerialization& writer) {
  const QmEntityNestingScope nesting(QmEntityNestingScope::Side::Write);
  // Tested before the type code goes out, so a leader refused for its nesting depth puts nothing
  // in the stream.
  if (nesting.FailsWrite(writer, kSource, __LINE__)) return 0;
  writer.WriteUnsignedInteger(kPRCType, "PRC_TYPE_MKP_Leader");
  if (!QmPRCBaseContent::WriteStep(leader, writer)) return FailWrite(writer, __LINE__);
  // Linked item first, next leader second. Both have the same form, a Boolean and perhaps a
  // reference, so only their order tells the reader which is which.
  if (!WriteOptionalReference(leader.m_pLinkedItem, writer) ||
      !WriteOptionalReference(leader.m_pNextLeader.Get(), writer))
    return 0;
  // The drawing by its number + 1 in the file's tessellation table (0:
  // none, or not registered by the pre-pass).
  QmSerializationHelper* data = writer.GetFileWriteData();
  // Without file write data there is no table to ask; 0 is written all the same, because the
  // reader expects a number in this place.
  writer.WriteUnsignedInteger(data != nullptr ? data->GetTessellationTable().GetReference(leader.m_pTessellation.Get()) : 0);
  if (writer.WriteUserData(kQmPRCUserDataKind, &leader)) return 1;
  QmSerializationNestedBlock block(writer);
  uint32_t written = 1;
  writer.WriteUnsignedInteger(leader.m_aPositions.GetCount());
  for (uint32_t i = 0; i < leader.m_aPositions.GetCount() && written; ++i) {
    const QmMarkupPosition* p = leader.m_aPositions.GetAt(i);
    // A null entry still needs a record, since the count written above already includes it.
    if (p != nullptr) {
      written = QmMarkupPartStreams::WritePosition(*p, writer);
    } else if (writer.GetKernelVersion() >= QmMarkupPartStreams::kPositionTypeIdKernelVersion) {
      writer.WriteTypeId(0);
    } else {
      written = FailWrite(writer, __LINE__);
    }
  }
  if (written) written = QmMarkupPartStreams::WriteSharedLeaderSymbol(leader.m_pSymbol.Get(), writer);
  if (written) {
    writer.WriteUnsignedInteger(leader.m_uiLeaderValue);
    writer.WriteUnsignedInteger(leader.m_adPoints.GetCount());
    for (uint32_t i = 0; i < leader.m_adPoints.GetCount(); ++i) writer.WriteDouble(leader.m_adPoints[i]);
    writer.WriteInteger(leader.m_iSymbolKind);
    written = QmMarkupPartStreams::WriteSharedLeaderStub(leader.m_pStub.Get(), writer);
  }
  // Reached on failure too: the steps inside the block clear written rather than return, so the
  // block is closed in either case.
  block.End();
  return written;
}

// Fills a leader that the caller has created. The standard fields come first; positions, symbol,
// value, points and stub follow only when the user data holds a block to parse.
int QmMarkupLeaderPRCStream::ReadContent(QmMarkupLeader& leader, QmDeserialization& reader) {
  if (!QmPRCBaseContent::ReadStep(leader, reader)) return Fail(reader, __LINE__);
  if (QmDeserializationHelper* data = reader.GetFileReadData()) data->EnterReadEntity(&leader);
  QmPRCAllBase* target = nullptr;
  if (!ReadOptionalReference(reader, target)) return 0;
  leader.m_pLinkedItem = As<QmMarkupLinkedItem>(target);
  if (!ReadOptionalReference(reader, target)) return 0;
  // A leader cannot be its own next one (the chain would never end).
  if (QmMarkupLeader* next = As<QmMarkupLeader>(target); next != &leader) leader.m_pNextLeader = next;
  // The drawing, received when the tessellation section is read.
  uint32_t tessellation = 0;
  // The number is read even when no file data exists to resolve it, which keeps the stream in
  // step. Zero leaves the table alone, and a number that the table refuses fails the read.
  if (!reader.ReadUnsignedInteger(&tessellation)) return Fail(reader, __LINE__);
  if (QmDeserializationHelper* data = reader.GetFileReadData(); data != nullptr && tessellation != 0 &&
      !data->GetTessellationTable().LinkOrRecord(tessellation, &leader, data->m_bKeepPRCTessellationForm))
    return Fail(reader, __LINE__);
  // Content that the file's schema declares for this type is stepped over here, so that the user
  // data starts where the next call expects it.
  if (!reader.SkipSchemaContent(kPRCType)) return Fail(reader, __LINE__);
  bool parse = false;
  uint32_t bits = 0;
  if (!QmPRCBaseContent::BeginUserData(leader, reader, true, parse, bits)) return 0;
  // Without a block to parse, or with an empty one, the leader keeps just the standard fields read
  // above, and the read succeeds.
  if (!parse || bits == 0) return 1;
  QmDeserializationNestedRead nested(reader);
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  // Collected apart and swapped in once all are read, so a failure halfway leaves the leader's
  // positions as they were.
  QmCountedPtrArray<QmMarkupPosition> positions;
  for (uint32_t i = 0; i < count; ++i) {
    // A new pointer for each entry, so that an entry without a position is appended as null and
    // does not repeat the one before it.
    QmCstPtr<QmMarkupPosition> p;
    if (!QmMarkupPartStreams::ReadPosition(reader, p)) return 0;
    positions.Append(p.Get());
  }
  leader.m_aPositions.Swap(positions);
  if (!QmMarkupPartStreams::ReadSharedLeaderSymbol(reader, leader.m_pSymbol)) return 0;
  // The variable count is used again: from here it is the number of doubles, no longer that of
  // positions.
  if (!reader.ReadUnsignedInteger(&leader.m_uiLeaderValue) || !reader.ReadUnsignedInteger(&count))
    return Fail(reader, __LINE__);
  // Appended as read: a lying count reserves nothing.
  QmTArray<double> values;
  for (uint32_t i = 0; i < count; ++i) {
    double value = 0.0;
    if (!reader.ReadDouble(&value)) return Fail(reader, __LINE__);
    values.Append(value);
  }
  leader.m_adPoints = values;
  if (!reader.ReadInteger(&leader.m_iSymbolKind)) return Fail(reader, __LINE__);
  return QmMarkupPartStreams::ReadSharedLeaderStub(reader, leader.m_pStub);
}

void QmMarkupLeaderPRCStream::PrepareSerializationPRC(QmMarkupLeader& leader, QmSerialization& writer) {
  QmSerializationHelper* data = writer.GetFileWriteData();
  // The chain is walked, not recursed. One that comes back to a leader
  // has no record (a reader resolves a next leader among those read
  // before): it fails the writer, and what came before is prepared.
  std::vector<QmMarkupLeader*> chain;
  if (!QmMarkupLeaderChain::Collect(&leader, chain)) FailWrite(writer, __LINE__);
  for (QmMarkupLeader* l : chain) {
    QmPRCBaseContent::PrepareStep(*l, writer);
    // Without file write data there are no tables to fill, but the base step has still run for
    // this leader.
    if (data == nullptr) continue;
    data->RegisterEntity(l);
    if (QmMarkupTessData* tessellation = l->m_pTessellation.Get()) {
      // The drawing must be in the table before SerializePRC asks for its number; otherwise the
      // leader would be written with 0, that is, without a drawing.
      data->GetTessellationTable().AddTessellation(tessellation, writer);
      QmTessDataPRCWriter::PrepareSerializationPRC(*tessellation, *data);
    }
  }
}

std::vector<QmMarkupLinkedItem*> QmMarkupLeaderPRCStream::PositionLinks(const QmMarkup& markup) {
  std::vector<QmMarkupLinkedItem*> out;
  std::unordered_set<const QmMarkupLinkedItem*> seen;
  // Filling the set with the markup's own items makes the insert in take fail for them. With own
  // items {A} and positions naming A, B and B, the result is {B}.
  for (uint32_t i = 0; i < markup.m_aLinkedItems.GetCount(); ++i) seen.insert(markup.m_aLinkedItems.GetAt(i));
  auto take = [&](const QmMarkupPosition* position) {
    // The cast gives null both for a null position and for a position of another class, so take
    // accepts any entry of the lists.
    const auto* reference = dynamic_cast<const QmMarkupPositionReference*>(position);
    QmMarkupLinkedItem* item = reference != nullptr ? reference->m_pLinkedItem.Get() : nullptr;
    if (item != nullptr && seen.insert(item).second) out.push_back(item);
  };
  take(markup.GetPosition());
  for (uint32_t i = 0; i < markup.m_aLeaders.GetCount(); ++i) {
    std::vector<QmMarkupLeader*> chain;
    // A chain that loops is no failure here; the leaders collected from it still give their links.
    QmMarkupLeaderChain::Collect(markup.m_aLeaders.GetAt(i), chain);
    for (const QmMarkupLeader* leader : chain)
      for (uint32_t k = 0; k < leader->m_aPositions.GetCount(); ++k) take(leader->m_aPositions.GetAt(k));
  }
  return out;
}

// Gathers everything before writing, because each list starts with its count. The entries of
// markups and views are used without a null test, so callers must pass none that are null.
void QmMarkupLeaderPRCStream::WriteBlockLists(const std::vector<QmMarkup*>& markups, const std::vector<QmView*>& views,
                                              const QmCountedPtrArray<QmAnnotationEntity>& annotations,
                                              QmSerialization& writer) {
  std::vector<QmMarkupLinkedItem*> items;
  std::vector<QmMarkupLeader*> leaders;
  // One set covers both lists, so an item or a leader shared by several markups goes out once.
  std::unordered_set<const QmPRCAllBase*> seen;
  // A markup's suppressed linked items are neither prepared nor written.
  const bool suppressed = QmDrawingEntityStream::IsSuppressed(writer);
  for (QmMarkup* m : markups) {
    for (uint32_t i = 0; i < m->m_aLinkedItems.GetCount() && !suppressed; ++i)
      if (QmMarkupLinkedItem* item = m->m_aLinkedItems.GetAt(i); item != nullptr && seen.insert(item).second)
        items.push_back(item);
    if (!suppressed)
      for (QmMarkupLinkedItem* item : PositionLinks(*m))
        if (seen.insert(item).second) items.push_back(item);
    for (uint32_t i = 0; i < m->m_aLeaders.GetCount(); ++i) {
      // Each chain from its last leader: a next leader is read before the
      // leader that names it.
      std::vector<QmMarkupLeader*> chain;
      // The walk also ends at a leader already seen, which stops loops and keeps shared tails in
      // order. With chains A, B, C and then D, B, C, the first gives C, B, A and the second adds
      // D, still after B.
      for (QmMarkupLeader* l = m->m_aLeaders.GetAt(i); l != nullptr && seen.insert(l).second; l = l->m_pNextLeader.Get())
        chain.push_back(l);
      leaders.insert(leaders.end(), chain.rbegin(), chain.rend());
    }
  }
  // The items of views, and those of tree elements below, join the list whether or not the linked
  // items of markups are suppressed.
  for (QmView* view : views)
    for (uint32_t i = 0; i < view->m_aLinkedItems.GetCount(); ++i)
      if (QmMarkupLinkedItem* item = view->m_aLinkedItems.GetAt(i); item != nullptr && seen.insert(item).second)
        items.push_back(item);
  // The tree elements among the annotations, sets walked with a stack of
  // bounded depth.
  std::vector<std::pair<const QmAnnotationEntity*, uint32_t>> stack;
  // Pushed from last to first, so that popping gives the annotations in their own order.
  for (uint32_t i = annotations.GetCount(); i > 0; --i)
    if (const QmAnnotationEntity* e = annotations.GetAt(i - 1)) stack.emplace_back(e, 0);
  while (!stack.empty()) {
    // The pair is copied, because pop_back destroys the entry and later pushes may move the
    // storage.
    const auto [entity, depth] = stack.back();
    stack.pop_back();
    if (const auto* element = dynamic_cast<const QmAnnotationTreeElement*>(entity)) {
      for (uint32_t i = 0; i < element->m_aLinkedItems.GetCount(); ++i)
        if (QmMarkupLinkedItem* item = element->m_aLinkedItems.GetAt(i); item != nullptr && seen.insert(item).second)
          items.push_back(item);
    } else if (const auto* set = dynamic_cast<const QmAnnotationSet*>(entity);
               set != nullptr && depth < QmEntityNestingScope::kMaxNesting) {
      // Children are pushed backwards for the same order, one level deeper. A set at the depth
      // limit is not opened, which also ends the walk when sets contain each other.
      for (uint32_t i = set->m_apEntries.GetCount(); i > 0; --i)
        if (const QmAnnotationEntity* child = set->m_apEntries.GetAt(i - 1)) stack.emplace_back(child, depth + 1);
    }
  }
  writer.WriteUnsignedInteger(static_cast<uint32_t>(items.size()));
  // Items go out before leaders, because a leader's record names its linked item by reference.
  for (QmMarkupLinkedItem* item : items) QmPRCEntityFactory::Write(item, writer);
  writer.WriteUnsignedInteger(static_cast<uint32_t>(leaders.size()));
  for (QmMarkupLeader* leader : leaders) SerializePRC(*leader, writer);
}

int QmMarkupLeaderPRCStream::ReadBlockLists(QmDeserialization& reader, std::vector<QmCstPtr<QmPRCAllBase>>& kept) {
  // The two lists have the same form and differ only in the code wanted, so one loop reads the
  // items and then the leaders.
  for (const uint32_t wanted : {kLinkedItemCode, kPRCType}) {
    uint32_t count = 0;
    if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
    for (uint32_t i = 0; i < count; ++i) {
      uint32_t code = 0;
      if (!reader.ReadUnsignedInteger(&code)) return Fail(reader, __LINE__);
      // A zero code is an empty entry: it uses up one of the count and has no content after it.
      if (code == 0) continue;
      // Another kind has no place here: passed over through the schema.
      if (code != wanted) {
        if (!reader.SkipUnknownEntity(code)) return Fail(reader, __LINE__);
        continue;
      }
      QmCstPtr<QmPRCAllBase> entity;
      if (!QmPRCEntityFactory::Read(reader, code, 0, entity)) return 0;
      if (entity.Get() == nullptr) continue;
      // The counted pointer in kept keeps the entity alive once the local one goes out of scope,
      // until markups hold it themselves.
      kept.push_back(entity);
      // References later in the file may name it.
      if (QmDeserializationHelper* data = reader.GetFileReadData()) data->HoldReadEntity(entity.Get());
    }
  }
  return 1;
}
