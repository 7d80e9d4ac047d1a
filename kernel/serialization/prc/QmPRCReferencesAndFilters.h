#pragma once
// QmPRCReferencesAndFilters: entity references (203) and filters (320) in
// PRC form (QmPRCReferencesAndFilters.cpp registers their rows of the
// entity factory). The targets of references read before their target
// are resolved here once the file structure is read, and those in another
// file structure once all of them are read.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmDeserializationHelper;
class QmPRCAllBase;
class QmStepEntityReference;
class QmStepExtendedEntityReference;
class QmSerialization;
class QmDeserialization;

class QM_KERNEL_API QmPRCReferencesAndFilters {
 public:
  // Gives each pending reference its target; returns how many targets were
  // not found (those references keep no target). Unless last, a target
  // not found in another file structure stays pending (that structure may
  // be read later); the last pass resolves or drops every one.
  static uint32_t ResolvePendingTargets(QmDeserializationHelper& data, bool last = true);

  // The entity reference content without code and user data: step base
  // content, coordinate system (1 + its position, 0 none), has-target bit
  // and the target. The reader passes over the schema content of 203
  // after it. Readers: non-zero on success, stream error 1 on failure.
  static void WriteReferenceContent(QmStepEntityReference& reference, QmSerialization& writer);
  static int ReadReferenceContent(QmStepEntityReference& reference, QmDeserialization& reader);
  // The extended entity reference content (the linked items of
  // publications, constraints and features): the reference content, then
  // a has-occurrence bit and the occurrence as a reference target. An
  // occurrence field that names anything but a product occurrence reads
  // as no occurrence.
  static void WriteExtendedReferenceContent(QmStepExtendedEntityReference& reference, QmSerialization& writer);
  static int ReadExtendedReferenceContent(QmStepExtendedEntityReference& reference, QmDeserialization& reader);
  // After ReadExtendedReferenceContent of a linked item that the father
  // holds: the father becomes a cyclic-reference father of the item's
  // targets, at once for a target already there, when it is resolved for
  // a pending one.
  static void AttachReferenceFather(QmStepExtendedEntityReference& reference, QmPRCAllBase& father,
                                    QmDeserialization& reader);
  // After ReadExtendedReferenceContent of a reference whose target the
  // caller set from a table of its own: the pending resolution of the
  // target read in the content is dropped, so that it does not replace
  // the caller's later (the occurrence's stays).
  static void DropPendingTarget(QmStepExtendedEntityReference& reference, QmDeserialization& reader);
  // The entity-reference pre-pass (step pre-pass, the reference and its
  // coordinate system registered).
  static void PrepareReference(QmStepEntityReference& reference, QmSerialization& writer);
};
