#pragma once
// QmNativeReferences: the native records of the entities that point at
// other entities:
//   1000077 reference on a topological item (from version 3336): the
//           QmStep base content; Boolean has-body and the body's context
//           and body positions in the file (1-based, as the file's
//           topology contexts number them); Integer the kind of item;
//           Integer the single index (-1 unless the list holds one); below
//           4195 UnsignedInteger 4 and four characters 0, from 4195 the
//           identifier fields of an empty pair (UnsignedInteger 0). Read
//           back, a single vertex, edge or co-edge index names a face.
//   1000903 entity reference (below 6300): the base content; Boolean
//           has-target, Boolean the target is a topology reference, then
//           its record, else Integer the target's written index (-1
//           none). The reader takes that entry of the file's target list.
//   1000604 / 1000603 extended entity reference / markup linked item
//           (below 6300): the entity-reference content, Boolean
//           has-occurrence and Integer its written index.
//   1000078 linked-item data: the base content.
// The rows are registered with QmNativeEntityFactory.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmReferenceOnTopoItem;
class QmSerialization;
class QmDeserialization;

class QM_KERNEL_API QmNativeReferences {
 public:
  static constexpr uint32_t kTopologyReferenceVersion = 3336;

  static uint32_t WriteTopologyReference(QmReferenceOnTopoItem& reference, QmSerialization& writer);
  static int ReadTopologyReference(QmReferenceOnTopoItem& reference, QmDeserialization& reader);
};
