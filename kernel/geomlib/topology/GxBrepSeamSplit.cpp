#include "geomlib/topology/GxBrepSeamSplit.h"


#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxFaceCopyMaps.h"
#include "geomlib/topology/GxOwningTopology.h"

namespace {

uint32_t ChildCount(const GxOwningTopology* list) { return list != nullptr ? list->GetChildCount() : 0; }

// The working copy of one face and its maps, deleted with it, and the
// B-rep's compound counts when it was made.
struct WorkingCopy {
  GxFaceCopyMaps maps;
  GxFace* copy = nullptr;
  uint32_t cedges = 0;
  uint32_t cfaces = 0;

  bool Make(const GxFace& face) {
    const GxBrep* brep = face.GetBrep();
    cedges = brep != nullptr ? ChildCount(brep->GetCEdgeList()) : 0;
    cfaces = brep != nullptr ? ChildCount(brep->GetCFaceList()) : 0;
    copy = face.CopyDetached(maps);
    return copy != nullptr;
  }
  // Whether the B-rep has gained compound faces or edges since: a split
  // that failed after cutting the face.
  bool Cut(const GxBrep& brep) const {
    return ChildCount(brep.GetCEdgeList()) != cedges || ChildCount(brep.GetCFaceList()) != cfaces;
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
                                 uint32_t option, GxSeamSplitSource* source) {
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
    double bound = 0.0;
    const bool bounded = source != nullptr && brep->IsCompressed() != 0 &&
                         source->GetToleranceOverride(i, list[i], bound);
    // A face whose split fails before cutting it stays as it was, or goes
    // to the source's retry. One the split had cut when it failed is half
    // split and cannot be put back from its copy (the cut replaced
    // parameter curves the copy shares): the call fails, and the caller
    // abandons the B-rep.
    GxStatus split = GxFace::SplitAtSeams(context, tolerance, list[i], &made, option, bounded ? &bound : nullptr);
    const bool halfSplit = split != kGxSuccess && working.Cut(*brep);
    if (working.Delete() != kGxSuccess || halfSplit) return kGxBadArgument;
    if (split != kGxSuccess && source != nullptr) {
      made.RemoveAt(0, made.GetCount());
      split = source->RetrySplit(context, tolerance, i, list[i], made, option);
      if (split != kGxSuccess) return kGxBadArgument;
    }
    if (split != kGxSuccess) continue;
    if (faces != nullptr)
      for (uint32_t f = 0; f < made.GetCount(); ++f) faces->Add(made[f]);
  }
  // Splits that each answered done may still leave a B-rep that is not
  // valid (one that was not valid before, or pieces that overlap): the
  // call has failed then.
  return brep->Validate() == kGxSuccess ? kGxSuccess : kGxBadArgument;
}
