#pragma once
// The recomputation of the texture coordinates of one textured face record
// of a PRC tessellation, by the mapping of its texture application: a
// parametric mapping keeps the surface parameters (brought within one
// period around the application's centre when it wraps); operators 5 and 6
// scale the parameters by the surface's derivatives so that a texture unit
// is about a model unit (10: measured from the centre of the face's
// coordinates); the other operators project each vertex; operator 6 in the
// surfacic mode follows the surfacic texture rule.
#include <cstdint>
#include <string>

#include "accessor/visitor/QmSurfacicTextureRule.h"
#include "base/QmKernelExport.h"

class Qm3DTessData;
class QmBrepData;
class QmFace;
class QmTextureApplication;
struct QmFaceTessData;

namespace qmtexture {

// Whether ZRVQ_SURFACIC_TEXTURE is set to anything but "0" (an empty value
// counts as on); read once per process.
QM_KERNEL_API bool IsSurfacicTextureMode();

// Recomputes the texture pairs of the record's textured vertices in place
// (a texture pair shared by several vertices is changed once). face: the
// record's B-rep face, null for a tessellation without B-rep; orientation:
// its orientation in its shell (0, 1, 2 unknown). 0, or the status of the
// step that failed with nothing of the face changed: 200 for a scaling
// that needs the face's surface and has none, 0xFFFFFFFF for a wrapping
// parametric mapping on a face without surface. An index past the
// tessellation's arrays ends in ThrowStrongAssertFailed.
QM_KERNEL_API uint32_t UpdateFaceUVCoords(Qm3DTessData& tessellation, QmBrepData* brep,
                                          const QmFaceTessData& record, const QmFace* face, uint8_t orientation,
                                          QmUVCoordWorkData& work, uint32_t faceIndex,
                                          const QmTextureApplication& application);

// 1/|Su| and 1/|Sv| at the centre of the surface's domain; with operator 5
// u is mirrored on a face of orientation 0 and v takes the negated U scale
// on a cone. 200 without face or surface.
QM_KERNEL_API uint32_t ComputeUVRatioOperator5(const QmFace* face, uint8_t orientation, float& scaleU,
                                               float& scaleV);
QM_KERNEL_API uint32_t ComputeUVRatioOperator6(const QmFace* face, float& scaleU, float& scaleV);

// The text of the orientation dump of face record faceIndex: where the
// texture's up and right directions run on the face ("UpDir_face<n>_Zplus
// ___RightDir_face<n>_Xplus"); empty when the face's surface cannot be
// evaluated at the transformed corners.
QM_KERNEL_API std::string DescribeTextureOrientation(const QmFace& face, uint8_t orientation, uint32_t faceIndex,
                                                     const QmUVRatio& ratio, const double lo[2],
                                                     const double hi[2]);

}  // namespace qmtexture
