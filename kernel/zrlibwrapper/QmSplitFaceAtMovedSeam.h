#pragma once
// The second chance of a converted face whose seam split failed: its
// tolerances tightened and refitted, and, on a closed surface that allows
// it, its seam moved away from where it was, before the face is cut
// again. The kernel body the B-rep was made from gives the face's own
// surface and, for a compressed context, the first split's tolerance
// override.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxTA.h"
#include "geomlib/topology/GxBrepSeamSplit.h"

class GxContext;
class GxFace;
class QmBody;
class QmBrepData;
class QmFace;

// Cuts the face at its seams again (GxFace::SplitAtSeams at the tolerance,
// with the option as its mode, no override) after:
// - the B-rep's tolerance T is lowered to T / 1000 for the call (and put
//   back on every way out) and the face's set to T / 1000;
// - where the seam may move (a cylinder or a cone), the uses of the face
//   lose their parameter curves (an edge without 3D curve first gets one
//   made from its parameter curve), since they no longer fit a moved
//   surface;
// - every edge of the face gets the tolerance its curve's 11 samples keep
//   from the surface (1.1 times the largest distance, at least T / 1000),
//   and each end vertex the same from the curve;
// - where the seam may move, the kernel face's surface is converted again
//   and its domain turned by 5/36 of the period about its axis (u, or v
//   for a swapped surface), the face's parameter box with it; the other
//   kinds keep their seams.
// The faces the cut makes are appended. kGxSuccess; kGxBadArgument for a
// face without B-rep or surface, a kernel face without surface or a new
// surface of another kind that cannot replace the face's; 301 when an
// exception escaped; else the first failing step's status.
QM_KERNEL_API GxStatus SplitFaceAtMovedSeam(GxContext* context, double tolerance, GxFace* face, QmFace& kernelFace,
                                            GxTA<GxFace*>& faces, uint32_t option);

// The tolerance a seam cut of a face of a compressed context may take at
// most: the kernel face's longest mesh edge (the body's context behaviour).
// False, value unusable, when the face cannot be meshed.
QM_KERNEL_API bool ComputeSeamSplitToleranceBound(QmBody& body, QmFace& face, double& value);

// The kernel body of a converted B-rep as the source of its seam split:
// face i of the B-rep is face i of the body.
class QM_KERNEL_API QmBodySeamSplitSource : public GxSeamSplitSource {
 public:
  explicit QmBodySeamSplitSource(QmBrepData& body);
  // The kernel face's longest mesh edge (-1 when it cannot be meshed: no
  // override).
  bool GetToleranceOverride(uint32_t faceIndex, GxFace* face, double& value) override;
  // SplitFaceAtMovedSeam with the kernel face; kGxBadArgument for an index
  // past the body's faces.
  GxStatus RetrySplit(GxContext* context, double tolerance, uint32_t faceIndex, GxFace* face,
                      GxTA<GxFace*>& faces, uint32_t option) override;

 private:
  QmFace* KernelFace(uint32_t index) const;

  QmBrepData& m_rBody;
  QmTArray<QmFace*> m_aFaces;
};
