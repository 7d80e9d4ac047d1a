#pragma once
// QmPRCReferencesAndFilters: entity references (203) and filters (320) in
// PRC form (QmPRCReferencesAndFilters.cpp registers their rows of the
// entity factory). The targets of references read before their target
// are resolved here once the file structure is read.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmDeserializationHelper;

class QM_KERNEL_API QmPRCReferencesAndFilters {
 public:
  // Gives each pending reference its target; returns how many targets were
  // not found (those references keep no target).
  static uint32_t ResolvePendingTargets(QmDeserializationHelper& data);
};
