#pragma once
// QmFeatureTypeServices: the typed feature API that the feature records
// call to make a feature from its 32-bit feature type code (the typed
// classes of the feature tree model, which registers the entry). Until it
// is registered no code gives an object: an atom read with a code is made
// as the class of its record, a typed feature (1000359) as a plain typed
// feature (feature/QmFeatureBasic.h) keeping its code.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmFeature;

struct QmFeatureTypeServices {
  // A new feature (count 0) of the typed class of the code; null when the
  // code names none.
  QmFeature* (*createFeatureFromTypeCode)(uint32_t code) = nullptr;
};
QM_KERNEL_API QmFeatureTypeServices& FeatureTypeServices();

// The entry, or null when it is not registered.
QM_KERNEL_API QmFeature* CreateFeatureFromTypeCode(uint32_t code);
