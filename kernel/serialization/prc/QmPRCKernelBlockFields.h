#pragma once
// QmPRCKernelBlockFields: whether an occurrence holds fields
// that only the kernel's own user data block carries: a reader that keeps
// that block as another writer's data does not give them back.
//
// Of an occurrence: its drafting standard, its layers, its cameras,
// mechanisms and feature-based entities where the writer's kernel version
// has them, a product information other than the generic record holding
// only the unit that the reader makes of the standard part, and a load level
// that the product data of its standard part does not give back. An
// occurrence that carries back another writer's block writes no block of
// the kernel's and holds none.
//
// Of a part: its native entities and drawings, and a product tessellation
// whose settings or form a default read would not give it (the job such a
// read makes has the default read parameters' settings and form 0).
#include "base/QmKernelExport.h"

class QmPartDefinition;
class QmProductOccurrence;
class QmSerialization;

class QM_KERNEL_API QmPRCKernelBlockFields {
 public:
  static bool Holds(const QmProductOccurrence& occurrence, const QmSerialization& writer);
  static bool Holds(const QmPartDefinition& part, const QmSerialization& writer);
};
