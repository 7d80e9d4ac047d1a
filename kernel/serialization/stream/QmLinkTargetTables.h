#pragma once
// The tables behind the targets of linked items, which a PRC file writes
// by index after the entities and resolves once they are read.
//
// Writing (QmLinkWriteTables, in the file write data): the entities that
// can be targets, in registration order, with the index each was written
// under (-1 until written) and the counter of written entities; the linked
// items, which take written indexes from the same counter (a later item
// names an earlier one as the next item of its chain); the owners whose
// linked items are written, each with its external-file position (-1 for
// the file being written).
//
// Reading (QmLinkReadTables, in the file read data): the entities and
// linked items that can be targets, in registration order (a target index
// read from the stream is a position here; a position holds an entity or
// a linked item), the owners whose links are resolved, and whether read
// entities enter the target list.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "product/QmLinkedItem.h"

class QmPRCAllBase;
class QmExternalFileTable;
class QmMultiFileContext;
class QmSerialization;
class QmDeserialization;

class QM_KERNEL_API QmLinkWriteTables {
 public:
  // The owner's new position; -1 when it is registered already.
  int32_t RegisterLinkOwner(QmPRCAllBase* owner, int32_t fileIndex);
  // Appends the entity once; its position.
  uint32_t AddLinkEntity(QmPRCAllBase* entity);
  // Appends the linked item once; its position among the items.
  uint32_t AddLinkItem(const QmLinkedItem* item);
  // Sizes the written indexes to the entity and item lists, all -1; the
  // flag tells whether there are any.
  void ResetWrittenIndexes();
  // The entity's written index; -1 when it is not listed or not written.
  int32_t GetWrittenEntityIndex(const QmPRCAllBase* entity) const;
  // Stores the current counter as the written index of the entity at the
  // position: -1 when the position is out of range, else 0.
  int32_t SetWrittenEntityIndex(uint32_t position);
  // The position of a listed entity, -1 otherwise.
  int32_t FindLinkEntity(const QmPRCAllBase* entity) const;
  // A linked item being written: when the tables hold written indexes, a
  // listed item takes the current counter as its written index and the
  // counter moves on (an unlisted item only moves it).
  void MarkItemWritten(const QmLinkedItem* item);
  // The item's written index; -1 when it is not listed or not written.
  int32_t GetWrittenItemIndex(const QmLinkedItem* item) const;
  // Writes the targets of every owner's linked items, owners in
  // registration order, items in order (v the writer's version, f the
  // owner's file index):
  //   below 6009: f -1 the UnsignedInteger written index of the target;
  //     otherwise UnsignedInteger 0xFFFFFFFE, Integer f + 1 and the target
  //     embedded (QmSerialization::SerializeEmbedded);
  //   from 6009: with W the write data of external file f (this one for
  //     f -1, without an external-file table or beyond its helpers), i the
  //     target's written index in W: Boolean false when i is -1, else
  //     Boolean true, UnsignedInteger i, Integer f + 1 and, for f other
  //     than -1, the target embedded.
  // Below 6008 a reader accepts neither a cross-file target nor an
  // unwritten one: such an item fails the write (0, the stream error set)
  // rather than leave a file that cannot be read. 1 otherwise.
  uint32_t WriteLinkTargets(QmSerialization& writer) const;

  // The external files whose write data give the written indexes of
  // cross-file targets (not owned; null when the file has none).
  const QmExternalFileTable* m_pExternalFiles = nullptr;
  // The file structures of a write spread over several (not owned; null
  // for a single one).
  QmMultiFileContext* m_pMultiFileContext = nullptr;

  int32_t m_iCounter = 0;
  bool m_bHasWrittenIndexes = false;
  std::vector<QmPRCAllBase*> m_aEntities;
  std::vector<int32_t> m_aWrittenIndexes;
  std::vector<QmPRCAllBase*> m_aOwners;
  std::vector<int32_t> m_aOwnerFileIndexes;
  std::vector<const QmLinkedItem*> m_aItems;
  std::vector<int32_t> m_aItemWrittenIndexes;
  void Clear();

 private:
  std::unordered_map<const QmPRCAllBase*, uint32_t> m_oEntityPositions;
  std::unordered_map<const QmLinkedItem*, uint32_t> m_oItemPositions;
  std::unordered_map<const QmPRCAllBase*, uint32_t> m_oOwnerPositions;
};

class QM_KERNEL_API QmLinkReadTables {
 public:
  // The entity's new position in the target list; -1 when it is there.
  int32_t RegisterLinkTarget(QmPRCAllBase* entity);
  // The new entity takes the old one's place when the old one is listed;
  // otherwise it is added unless listed. Its position, -1 when it was
  // listed already.
  int32_t ReplaceLinkTarget(QmPRCAllBase* newEntity, QmPRCAllBase* oldEntity);
  // The linked item's new position in the target list (it holds no
  // entity there); -1 when it is there.
  int32_t RegisterLinkItem(QmLinkedItem* item);
  // The new item takes the old one's place when the old one is listed;
  // otherwise nothing changes. The position, -1 when the old one is not
  // listed (or the new one is listed already).
  int32_t ReplaceLinkItem(QmLinkedItem* newItem, QmLinkedItem* oldItem);
  // The entity at a position read from a stream: null beyond the list or
  // at a linked item's position.
  QmPRCAllBase* GetTarget(uint32_t position) const;
  // The linked item at a position read from a stream: null beyond the list
  // or at an entity's position.
  QmLinkedItem* GetLinkItem(uint32_t position) const;
  uint32_t GetTargetCount() const { return static_cast<uint32_t>(m_aTargets.size()); }
  void AddLinkOwner(QmPRCAllBase* owner) { m_aOwners.push_back(owner); }
  // Reads the targets that WriteLinkTargets wrote and stores them in the
  // owners' linked items (v the stream's version):
  //   below 6009 an UnsignedInteger i: a position of the target list takes
  //     that entry when it is a QmStep (else none); 0xFFFFFFFF is none and
  //     fails below 6008; 0xFFFFFFFE is valid only at 6008 and is followed
  //     by f + 1 and the target's key (ReadEntityReferenceByKey); any other
  //     value is none;
  //   from 6009 a Boolean, when true UnsignedInteger i and Integer f + 1:
  //     f -1 takes entry i of the target list (a QmStep, else none), other
  //     files resolve the key. The items of an owner left without target
  //     are then removed from it.
  // 1; 0 with the stream error set on a failed read (owners resolved
  // before keep their targets).
  int ResolveLinkTargets(QmDeserialization& reader) const;
  const std::vector<QmPRCAllBase*>& GetOwners() const { return m_aOwners; }
  // The item last appended to the chain that starts at head while reading
  // (null when none was): the next continuation goes after it, so that a
  // stream of many continuations of one chain does not walk it again for
  // each. A read only appends to chains, so the item stays in the chain.
  QmLinkedItem* GetChainEnd(const QmLinkedItem* head) const;
  void SetChainEnd(QmLinkedItem* head, QmLinkedItem* end);
  // Empties the lists and clears the flag.
  void Clear();

  bool m_bEnterReadEntities = false;

 private:
  int32_t Find(const QmPRCAllBase* entity) const;
  int32_t FindItem(const QmLinkedItem* item) const;

  // Parallel: a position holds an entity or a linked item.
  std::vector<QmCstPtr<QmPRCAllBase>> m_aTargets;
  std::vector<QmCstPtr<QmLinkedItem>> m_aItems;
  std::unordered_map<const QmPRCAllBase*, uint32_t> m_oPositions;
  std::unordered_map<const QmLinkedItem*, uint32_t> m_oItemPositions;
  std::vector<QmPRCAllBase*> m_aOwners;
  // Both held, so that a key cannot name another item later.
  struct ChainEnd {
    QmCstPtr<QmLinkedItem> head;
    QmCstPtr<QmLinkedItem> end;
  };
  std::unordered_map<const QmLinkedItem*, ChainEnd> m_oChainEnds;
};

// Whether the file read data takes an entity read from a stream of the
// version as a possible link target: a representation item; from 6131 a
// reference on a topology item, product occurrence, markup or markup
// leader; below 6131 a product definition or relationship, from 3336 a
// linked item or reference on a topology item, from 4191 a markup or
// markup leader.
QM_KERNEL_API bool IsLinkTargetKind(const QmPRCAllBase* entity, uint32_t version);
