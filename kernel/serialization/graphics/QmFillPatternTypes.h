#pragma once
// The PRC type codes of the fill pattern kinds and the code of a pattern,
// used by the globals tables and by the pattern content alike. Internal to
// the library.
#include <cstdint>

#include "view/QmDottingPattern.h"
#include "view/QmHatchingPattern.h"
#include "view/QmSolidPattern.h"
#include "view/QmVPicturePattern.h"

namespace qm::fillpattern {

inline constexpr uint32_t kDottingType = 723;
inline constexpr uint32_t kHatchingType = 724;
inline constexpr uint32_t kSolidType = 725;
inline constexpr uint32_t kVPictureType = 726;

// The type code of the pattern's kind; 0 for none of the four.
inline uint32_t PRCType(const QmPattern& pattern) {
  if (dynamic_cast<const QmDottingPattern*>(&pattern) != nullptr) return kDottingType;
  if (dynamic_cast<const QmHatchingPattern*>(&pattern) != nullptr) return kHatchingType;
  if (dynamic_cast<const QmSolidPattern*>(&pattern) != nullptr) return kSolidType;
  if (dynamic_cast<const QmVPicturePattern*>(&pattern) != nullptr) return kVPictureType;
  return 0;
}

}  // namespace qm::fillpattern
