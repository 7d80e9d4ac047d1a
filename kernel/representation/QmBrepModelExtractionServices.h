#pragma once
// The operation B-rep models call in the parameter extraction, which sits
// above them. That area registers its function here; an entry that is not
// registered gives the answer noted beside it.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmBrepModel;
class QmBrepExtractParameters;
class QmExtractParameters;

struct QmBrepModelExtractionServices {
  // QmBrepModel::ExtractParameters: per face of a surface model its basis
  // surface, the construction geometry of its surface and its edge curves.
  // Unregistered: 22.
  uint32_t (*extractParameters)(QmBrepModel& model, QmExtractParameters& parameters) = nullptr;
  // QmBrepModel::ExtractParameters with a selection: one co-edge's curve or
  // the items of one face. Unregistered: 22.
  uint32_t (*extractSelection)(QmBrepModel& model, QmBrepExtractParameters& selection) = nullptr;
};

// The process-wide table (all entries null until their owners register).
QM_KERNEL_API QmBrepModelExtractionServices& BrepModelExtractionServices();
