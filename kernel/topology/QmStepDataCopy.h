#pragma once
// Pieces of an entity's data copied one by one onto a new topology item, as
// the copy and the conversion of topology do.
#include "core/QmGraphics.h"
#include "core/QmStep.h"
#include "qmkgeom/QmgArrayOfAdditionalData.h"

// A copy of the source's graphics block replaces the target's (nothing
// when the source has none).
inline void QmCopyGraphicsOnly(const QmStep& source, QmStep& target) {
  if (source.GetGraphics() != nullptr) target.SetGraphics(new QmGraphics(*source.GetGraphics()));
}

// A clone of the source's additional data replaces the target's (nothing
// when the source has none).
inline void QmCloneAdditionalData(const QmStep& source, QmStep& target) {
  if (const QmgArrayOfAdditionalData* data = source.GetAdditionalDataConst())
    target.SetAdditionalData(data->Clone(), 0);
}
