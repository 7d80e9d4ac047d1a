/*
 * Answers GetKindFlags with constants through one shared helper, so the class of the handle alone
 * decides both flags; owner and face index are not consulted.
 */
#include "representation/QmPureFace.h"

namespace {
// The byte is written just for a non-null pointer; the result is returned either way.
bool Flags(uint8_t* isPlanar, uint8_t planar, bool result) {
  if (isPlanar != nullptr) *isPlanar = planar;
  return result;
}
}  // namespace

// The destructors only release the counted-object base.
QmPureFace::~QmPureFace() = default;
QmPureVoidFace::~QmPureVoidFace() = default;
QmPureTrimmedPlanarFace::~QmPureTrimmedPlanarFace() = default;
QmPureUntrimmedPlanarFace::~QmPureUntrimmedPlanarFace() = default;

bool QmPureFace::GetKindFlags(uint8_t* isPlanar) const { return Flags(isPlanar, 0, false); }
bool QmPureVoidFace::GetKindFlags(uint8_t* isPlanar) const { return Flags(isPlanar, 0, true); }
bool QmPureTrimmedPlanarFace::GetKindFlags(uint8_t* isPlanar) const { return Flags(isPlanar, 1, false); }
bool QmPureUntrimmedPlanarFace::GetKindFlags(uint8_t* isPlanar) const { return Flags(isPlanar, 1, true); }
