#pragma once
// Kernel versions from which the kernel's user data block of an occurrence
// (and the globals' tables for cameras) carries a field. Shared by the
// block's writer and reader and by the check of what a block would lose.
#include <cstdint>

namespace qm::prc {

constexpr uint32_t kCamerasVersion = 18015;
constexpr uint32_t kMechanismsVersion = 18105;
constexpr uint32_t kFeatureEntitiesVersion = 18229;

}  // namespace qm::prc
