#pragma once
// QmDrawingEntityStream: the native records of drawing entities and
// drawing blocks, which travel only in the kernel's native form (also
// inside PRC streams). Each record is the class's type id, then (v the
// stream version):
//   every entity   the entity base content (QmNativeBaseContent::WriteStep)
//   curve 1000165  the curve: from 6300 its PRC form or UnsignedInteger 0
//                  for none, below 6300 Boolean present and its older
//                  record; from 5342 the trim interval (two Doubles)
//   curve on plane 1000170  the curve's content, then the plane in the
//                  same form (a stored surface that is not a plane, or an
//                  older stream announcing a plane it does not hold, fails
//                  the read)
//   filled area 1000168  UnsignedInteger boundary count and each curve,
//                  Integer area mode, Integer pattern index in the file's
//                  fill patterns (-1 outside them), Double angle, Double
//                  scale, Bit flag
//   picture 1000167  from 6300 Integer picture index in the file's
//                  pictures (-1 outside them), position and size (two
//                  Doubles each); below 6300 the picture inline: Integer
//                  format, UnsignedInteger width and height, position,
//                  size, UnsignedInteger byte count and the bytes as
//                  Characters (read, it joins the session's pictures)
//   vertices 1000166  UnsignedInteger count and each point (two Doubles)
//   block 1000163  the representation-item content; UnsignedInteger
//                  entity count, per entity Boolean present and its
//                  record; the same for markups (native markup records)
//                  and for sub-blocks (the markups, count included,
//                  are left out under linked-item suppression: from
//                  5340 on: older streams carry them); from 5341 UnsignedInteger count of
//                  the graphics kept for released entities, per slot
//                  Boolean present and the graphics block (a block keeping
//                  graphics is refused below 5341)
//   operator 1000169  the block's record; Boolean operand present and its
//                  native record (an operand that is not an entity is
//                  refused); Integer operator type
// Counts append as they read; blocks nest at most
// QmEntityNestingScope::kMaxNesting deep. Writers answer 1, or 0 with
// stream error 1; readers 1, or 0 with the stream error set.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgCountedPtr.h"

class QmDrwEntity;
class QmgCurve;
class QmDrawingBlock;
class QmSerialization;
class QmDeserialization;

class QM_KERNEL_API QmDrawingEntityStream {
 public:
  static constexpr uint32_t kTrimVersion = 5342;
  static constexpr uint32_t kGraphicsVersion = 5341;
  static constexpr uint32_t kSuppressionVersion = 5340;

  // Whether the lists of linked content are left out: the option set and
  // the stream from kSuppressionVersion on.
  template <class Stream>
  static bool IsSuppressed(const Stream& stream) {
    return stream.IsLinkedItemSuppressed() && stream.GetVersion() >= kSuppressionVersion;
  }

  static uint32_t WriteEntity(QmDrwEntity& entity, QmSerialization& writer);
  // A type id, then the entity's content; type id 0 is no entity (out
  // null); an id of another class fails.
  static int ReadDrawingEntity(QmDeserialization& reader, QmCstPtr<QmDrwEntity>& out);
  static void PrepareEntity(QmDrwEntity& entity, QmSerialization& writer);

  static uint32_t WriteBlock(QmDrawingBlock& block, QmSerialization& writer);
  // The content after the type id.
  static int ReadBlock(QmDrawingBlock& block, QmDeserialization& reader);
  static void PrepareBlock(QmDrawingBlock& block, QmSerialization& writer);

  // A curve of the drawing records: from 6300 its PRC form or
  // UnsignedInteger 0 for none; below 6300 Boolean present and the older
  // record.
  static uint32_t WriteCurve(const QmgCurve* curve, QmSerialization& writer);
  static int ReadCurve(QmDeserialization& reader, QmgCountedPtr<QmgCurve>& out);

  // A 2D vector of the drawing records: two Doubles.
  static void WriteVector(const double (&v)[2], QmSerialization& writer);
  static int ReadVector(QmDeserialization& reader, double (&out)[2]);
};
