#include "zrlibwrapper/QmGxBrepSeamSplit.h"

#include "geomlib/base/GxTA.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxBrepSeamSplit.h"
#include "qmkgeom/QmKGeomTrace.h"

namespace {
constexpr uint32_t kQmSplitFailed = 14;
}  // namespace

uint32_t SplitConvertedGxBrepAtSeams(GxBrep* brep, double tolerance, int64_t, uint8_t splitOption, QmBrepData*) {
  GxTA<GxFace*> faces;
  const GxStatus status =
      SplitGxBrepFacesAtSeams(brep != nullptr ? brep->GetContext() : nullptr, tolerance, brep, &faces, splitOption);
  if (status == kGxSuccess) return 0;
  QmKGeomTraceError(kQmSplitFailed, u"zrlibwrapper/creategxbrep", __LINE__, 0);
  return kQmSplitFailed;
}
