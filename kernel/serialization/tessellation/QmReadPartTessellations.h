#pragma once
// The product tessellations of the part definitions a read made: with the
// reader's status record, as its read parameters ask; without one, a part
// that already holds a product tessellation computes it again.
#include <vector>

#include "core/QmCstPtr.h"

class QmDeserialization;
class QmPartDefinition;

void TessellateReadParts(const std::vector<QmCstPtr<QmPartDefinition>>& parts, QmDeserialization& reader);
