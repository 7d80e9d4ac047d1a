#pragma once
// QmReferenceOnTopoItemStream: references on topology items (faces, edges,
// vertices ... of a body) in PRC form, and the PRC codes of the topology
// kinds.
//
// Record (v the stream version):
//   from 7046 UnsignedInteger 206 (below, the record starts with the next
//     field, which the readers of references tell from the types of PRC
//     entities)
//   UnsignedInteger the PRC code of the referenced kind (compressed B-rep
//     or not; a vertex of a compressed body is refused with stream error
//     1, as the compressed coder may turn its edge round)
//   Boolean target body; when set Bit same file structure (else the four
//     identifier words of the body's file structure), UnsignedInteger the
//     body's context (1-based) and its place in the context (1-based)
//   UnsignedInteger index count and the indexes (a face reference carries
//     its first index only)
// A body that no file structure of the write holds writes Boolean false.
// Reading, a body of the structure being read is linked once its
// topology is read (the link holds the reference until then); a body of
// another structure is taken from that structure at once (one not read
// yet fails the read). The indexes are appended as they are read.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmReferenceOnTopoItem;
class QmSerialization;
class QmDeserialization;

class QM_KERNEL_API QmReferenceOnTopoItemStream {
 public:
  static constexpr uint32_t kPRCType = 206;
  static constexpr uint32_t kCodeVersion = 7046;

  // The PRC code of a kernel topology type id, 0 for another id.
  static uint32_t TopologyTypeIdToPRCType(uint32_t typeId);
  // The kernel type id of a PRC topology code, -1 for another code.
  static int32_t PRCTopologyTypeToTypeId(uint32_t code);
  // Whether references may name items of the code's kind.
  static bool IsReferencableTopologyType(uint32_t code);

  // The record (its code from 7046). 1, or 0 with the writer failed for a
  // vertex of a compressed body.
  static uint32_t Write(QmReferenceOnTopoItem& reference, QmSerialization& writer);
  // The content after the code 206 (from 7046) or after the kind's code
  // (below 7046, kindCode then that code; 0 from 7046). 1, or 0 with
  // stream error 1.
  static int ReadContent(QmReferenceOnTopoItem& reference, QmDeserialization& reader, uint32_t kindCode = 0);
};
