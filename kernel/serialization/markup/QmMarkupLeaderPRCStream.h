#pragma once
// QmMarkupLeaderPRCStream: markup leaders as PRC entities (type 503) and
// the lists of a markups block that name what markups refer to.
//
// Leader record:
//   UnsignedInteger 503, the entity base content with graphics
//   Boolean linked item written, and its reference (205)
//   Boolean next leader written, and its reference
//   UnsignedInteger tessellation index + 1 (0: the kernel keeps no markup
//     tessellation object)
//   user data: the leader's kept user data, else a nested block with the
//     positions (count, then each record; a null entry is type id 0, which
//     streams below kernel version 7318 cannot say: refused there), the
//     leader symbol as a shared part, UnsignedInteger leader value, the
//     leader doubles (count, Doubles), Integer leader integer and the stub
//     as a shared part
// Reading resolves the references against the entities read so far (a
// linked item or leader named before it is read fails the read); a target
// of another kind is ignored.
//
// A markups block starts with the linked items of its markups, views and
// reference frames (each a PRC entity 204, in that order) and their leaders (each chain written from
// its last leader, so that a next leader is read before the leader naming
// it); the markups then name both by reference. A linked item that a
// reference position of a markup or of its leaders names joins the list
// after its markup's own, so that the position can name it.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"

class QmMarkup;
class QmMarkupLeader;
class QmMarkupLinkedItem;
class QmView;
class QmAnnotationEntity;
class QmPRCAllBase;
class QmSerialization;
class QmDeserialization;

class QM_KERNEL_API QmMarkupLeaderPRCStream {
 public:
  static constexpr uint32_t kPRCType = 503;

  // 1, or 0 with stream error 1.
  static uint32_t SerializePRC(QmMarkupLeader& leader, QmSerialization& writer);
  // The content after the code.
  static int ReadContent(QmMarkupLeader& leader, QmDeserialization& reader);
  // Registers the leader (and its chain of next leaders) for references.
  static void PrepareSerializationPRC(QmMarkupLeader& leader, QmSerialization& writer);

  // The linked items the reference positions of the markup and of its
  // leaders (each chain of next leaders walked once) name, in order, each
  // once and none that its markup's own list holds.
  static std::vector<QmMarkupLinkedItem*> PositionLinks(const QmMarkup& markup);

  // The two lists of a markups block (the linked items of the views and of
  // the reference frames among the annotations join the markups'; sets are
  // walked at most QmEntityNestingScope::kMaxNesting deep). Writing:
  // counts, then the entities.
  static void WriteBlockLists(const std::vector<QmMarkup*>& markups, const std::vector<QmView*>& views,
                              const QmCountedPtrArray<QmAnnotationEntity>& annotations, QmSerialization& writer);
  // Reading: the entities read are held in kept until the block's markups
  // have taken them. 1, or 0 with the stream error set.
  static int ReadBlockLists(QmDeserialization& reader, std::vector<QmCstPtr<QmPRCAllBase>>& kept);
};
