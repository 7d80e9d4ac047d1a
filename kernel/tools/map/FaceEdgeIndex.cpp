#include "tools/map/FaceEdgeIndex.h"

namespace QmKernelTools::Map {

FaceEdgeIndex::~FaceEdgeIndex() = default;

}  // namespace QmKernelTools::Map
