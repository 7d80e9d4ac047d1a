#pragma once
// QmProductTessellationServices: the standard tessellator's work on a
// whole part, which the readers call once a part definition is read (the
// tessellator registers the compute entries, the product structure the
// create entries). Until an entry is registered a part keeps the
// tessellation it was read with and the call answers 0xFFFFFFFF (not
// available).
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
  // The same over a product definition's representation items and
  // drawings, then over the sub-products it tessellates with it (each given
  // a copy of the settings when it has no product tessellation). A
  // definition marked as tessellated apart is skipped unless forced. A
  // status, 0 on success.
  uint32_t (*computeForDefinition)(QmProductTessellation& tessellation, QmProductDefinition& definition,
                                   bool force) = nullptr;
  // The part's product tessellation as the read parameters ask for it
  // (QmPartDefinition::CreateProductTessellation). A status.
  uint32_t (*createForPart)(QmPartDefinition& part, const QmReadParameters& parameters) = nullptr;
  // The same for a product definition (QmProductDefinition::CreateProductTessellation).
  uint32_t (*createForDefinition)(QmProductDefinition& definition, const QmReadParameters& parameters) = nullptr;
};
QM_KERNEL_API QmProductTessellationServices& ProductTessellationServices();

// The entries, or 0xFFFFFFFF when they are not registered.
QM_KERNEL_API uint32_t ComputeProductTessellation(QmProductTessellation& tessellation, QmPartDefinition& part);
QM_KERNEL_API uint32_t ComputeDefinitionProductTessellation(QmProductTessellation& tessellation,
                                                           QmProductDefinition& definition, bool force);
QM_KERNEL_API uint32_t CreatePartProductTessellation(QmPartDefinition& part, const QmReadParameters& parameters);
QM_KERNEL_API uint32_t CreateDefinitionProductTessellation(QmProductDefinition& definition,
                                                          const QmReadParameters& parameters);
