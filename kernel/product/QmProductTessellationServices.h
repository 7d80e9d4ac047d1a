#pragma once
// QmProductTessellationServices: the standard tessellator's work on a
// whole part, which the readers call once a part definition is read (the
// tessellator registers the entries). Until an entry is registered a part
// keeps the tessellation it was read with and the call answers 0xFFFFFFFF
// (not available).
#include <cstdint>

#include "base/QmKernelExport.h"

class QmPartDefinition;
class QmProductDefinition;
class QmProductTessellation;
class QmReadParameters;

struct QmProductTessellationServices {
  // Rebuilds the part's product tessellation: its tessellations are
  // emptied and each representation item is tessellated again with the
  // record's graphic parameters. A status, 0 on success.
  uint32_t (*compute)(QmProductTessellation& tessellation, QmPartDefinition& part) = nullptr;
  // The part's product tessellation as the read parameters ask for it
  // (nothing, 0, when they ask for none): made when the part has none
  // (kept when it succeeds), rebuilt otherwise. A status.
  uint32_t (*createForPart)(QmPartDefinition& part, const QmReadParameters& parameters) = nullptr;
  // The same for a product definition, over its representation items.
  uint32_t (*createForDefinition)(QmProductDefinition& definition, const QmReadParameters& parameters) = nullptr;
};
QM_KERNEL_API QmProductTessellationServices& ProductTessellationServices();

// The entries, or 0xFFFFFFFF when they are not registered.
QM_KERNEL_API uint32_t ComputeProductTessellation(QmProductTessellation& tessellation, QmPartDefinition& part);
QM_KERNEL_API uint32_t CreatePartProductTessellation(QmPartDefinition& part, const QmReadParameters& parameters);
QM_KERNEL_API uint32_t CreateDefinitionProductTessellation(QmProductDefinition& definition,
                                                          const QmReadParameters& parameters);
