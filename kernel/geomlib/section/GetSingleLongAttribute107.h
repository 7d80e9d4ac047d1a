#pragma once
// The id of the kernel entity a library entity was made from, as the
// bridge writes it: attribute 107 holding exactly one 32-bit integer.
#include <cstdint>

#include "geomlib/base/GxExport.h"

class GxAObject;

inline constexpr uint32_t kGxSourceIdAttribute = 107;

// True and the value when the entity carries attribute 107 with exactly one
// integer; false (the value untouched) otherwise.
QM_GEOMLIB_API bool GetSingleLongAttribute107(const GxAObject* entity, int32_t* value);
