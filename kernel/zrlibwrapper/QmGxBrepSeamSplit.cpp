#include "zrlibwrapper/QmGxBrepSeamSplit.h"

#include "qmkgeom/QmKGeomTrace.h"

namespace {
constexpr uint32_t kQmSplitNotAvailable = 22;
}  // namespace

uint32_t SplitConvertedGxBrepAtSeams(GxBrep*, double, int64_t, uint8_t, QmBrepData*) {
  // The seam split of converted faces is not part of this build yet.
  QmKGeomTraceError(kQmSplitNotAvailable, u"zrlibwrapper/creategxbrep", __LINE__, 0);
  return kQmSplitNotAvailable;
}
