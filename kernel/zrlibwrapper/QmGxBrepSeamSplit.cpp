/*
 * Hands a converted B-rep to the library's seam split and folds every status but success into one
 * traced code.
 */
#include "zrlibwrapper/QmGxBrepSeamSplit.h"

#include <optional>

#include "geomlib/base/GxTA.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxBrepSeamSplit.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "zrlibwrapper/QmSplitFaceAtMovedSeam.h"

namespace {
constexpr uint32_t kQmSplitFailed = 14;
}  // namespace

uint32_t SplitConvertedGxBrepAtSeams(GxBrep* brep, double tolerance, int64_t splitArgument, uint8_t splitOption,
                                     QmBrepData* body) {
  // The split needs this list as an argument; nothing here reads it afterwards.
  GxTA<GxFace*> faces;
  // The argument only selects the body: no caller's integer is ever taken
  // for an address.
  std::optional<QmBodySeamSplitSource> source;
  // Held in this frame so that the pointer passed below stays valid for the whole split; left
  // empty, it becomes a null pointer.
  if (splitArgument != 0 && body != nullptr) source.emplace(*body);
  const GxStatus status = SplitGxBrepFacesAtSeams(brep != nullptr ? brep->GetContext() : nullptr, tolerance, brep,
                                                  &faces, splitOption, source ? &*source : nullptr);
  if (status == kGxSuccess) return 0;
  QmKGeomTraceError(kQmSplitFailed, u"zrlibwrapper/creategxbrep", __LINE__, 0);
  return kQmSplitFailed;
}
