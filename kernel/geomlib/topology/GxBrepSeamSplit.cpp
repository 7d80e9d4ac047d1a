#include "geomlib/topology/GxBrepSeamSplit.h"


#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxFaceCopyMaps.h"
#include "geomlib/topology/GxOwningTopology.h"

namespace {

// The working copy of one face and its maps, deleted with it.
struct WorkingCopy {
  GxFaceCopyMaps maps;
  GxFace* copy = nullptr;

  bool Make(const GxFace& face) {
    copy = face.CopyDetached(maps);
    return copy != nullptr;
  }
  GxStatus Delete() {
    const GxStatus status = GxFace::DeleteDetachedCopy(copy, maps, 0);
    if (status == kGxSuccess) delete copy;
    copy = nullptr;
    return status;
  }
};

}  // namespace

GxStatus SplitGxBrepFacesAtSeams(GxContext* context, double tolerance, GxBrep* brep, GxTA<GxFace*>* faces,
                                 uint32_t option) {
  if (brep == nullptr) return kGxBadArgument;
  GxTA<GxFace*> list;
  if (brep->GetFaceList() != nullptr) brep->GetFaceList()->GetChildrenAs(list);
  for (uint32_t i = 0; i < list.GetCount(); ++i) {
    GxSurface* surface = list[i]->GetSurface();
    if (surface == nullptr || GxGetGeometryOwner(surface) == nullptr) return kGxBadArgument;
  }
  for (uint32_t i = 0; i < list.GetCount(); ++i) {
    WorkingCopy working;
    if (!working.Make(*list[i])) {
      // What was copied before the failure goes with it.
      working.Delete();
      return kGxBadArgument;
    }
    GxTA<GxFace*> made;
    // A face that cannot be split stays as the split left it.
    (void)GxFace::SplitAtSeams(context, tolerance, list[i], &made, option);
    if (working.Delete() != kGxSuccess) return kGxBadArgument;
    if (faces != nullptr)
      for (uint32_t f = 0; f < made.GetCount(); ++f) faces->Add(made[f]);
  }
  return kGxSuccess;
}
