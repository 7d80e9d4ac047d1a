/*
 * Cuts one face at its surface's seams for the kernel, optionally under a tolerance bound computed
 * from the matching kernel face.
 */
#include "zrlibwrapper/SplitGxFaceForKernel.h"

#include <cmath>

#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxTopology.h"
#include "topology/QmBody.h"
#include "topology/QmFace.h"
#include "zrlibwrapper/QmSplitFaceAtMovedSeam.h"

GxStatus SplitGxFaceForKernel(GxContext* context, double tolerance, GxFace* face, QmBody* body, QmFace* kernelFace,
                              GxTA<GxFace*>& faces, uint32_t option) {
  if (face == nullptr || face->GetSurface() == nullptr || GxGetGeometryOwner(face->GetSurface()) == nullptr)
    return kGxBadArgument;
  double bound = -1.0;
  // The tests run left to right, so the pointers are checked before they are dereferenced. If any
  // test fails, the split gets null rather than the -1 placeholder.
  const bool bounded = body != nullptr && kernelFace != nullptr && body->IsCompressed() &&
                       ComputeSeamSplitToleranceBound(*body, *kernelFace, bound);
  GxTA<GxFace*> made;
  const GxStatus status = GxFace::SplitAtSeams(context, tolerance, face, &made, option, bounded ? &bound : nullptr);
  if (status != kGxSuccess) return status;
  for (uint32_t i = 0; i < made.GetCount(); ++i) faces.Add(made[i]);
  return kGxSuccess;
}
