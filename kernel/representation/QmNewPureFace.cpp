#include "representation/QmNewPureFace.h"

// The destructors only release the counted-object base.
QmNewPureFace::~QmNewPureFace() = default;
QmNewPureVoidFace::~QmNewPureVoidFace() = default;
QmNewPureTrimmedPlanarFace::~QmNewPureTrimmedPlanarFace() = default;
QmNewPureUntrimmedPlanarFace::~QmNewPureUntrimmedPlanarFace() = default;
