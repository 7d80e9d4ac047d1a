#pragma once
// The read-only diagnosis of the UV curves of a body: per face, flags for
// missing curves, point loops, seam-only loops, chains of co-edges outside
// the surface domain, gaps between chains and failed evaluations. Nothing
// is changed.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"

class QmBrepData;
class QmFace;

namespace QmBrepDataTools {

// Tolerances of the diagnosis; a relative value is multiplied by the
// larger domain size of the face's surface.
struct UVCheckSettings {
  double gapTolerance = 0.0;
  bool gapRelative = false;
  double domainMargin = 0.0;
  bool marginRelative = false;
};

// Face flags.
inline constexpr uint32_t kUVChainOutsideDomain = 0x001;    // a chain covers or lies beyond the widened domain
inline constexpr uint32_t kUVChainMovableByPeriods = 0x002; // it sticks out in a closed direction
inline constexpr uint32_t kUVGapBetweenChains = 0x004;      // a gap above the tolerance, no end singular
inline constexpr uint32_t kUVSeamPartnersClose = 0x008;     // seam-only loop, partners within 1.1 periods
inline constexpr uint32_t kUVMissingCurve = 0x010;          // a co-edge of a non-point loop has no UV curve
inline constexpr uint32_t kUVPointLoop = 0x020;
inline constexpr uint32_t kUVSeamOnlyLoopClosedBoth = 0x040;
inline constexpr uint32_t kUVNoLoop = 0x080;
inline constexpr uint32_t kUVEvaluationFailed = 0x100;

// One face with findings: its flags and its index among the body's faces.
struct UVFaceDiagnosis {
  uint32_t flags = 0;
  uint32_t faceIndex = 0;
};

// Appends an entry per face whose flags are not 0. 0, or the first
// failure of a face (the walk stops there; entries found so far stay);
// 20 for a null body.
QM_KERNEL_API uint32_t DiagnoseUVCurves(QmBrepData* body, QmTArray<UVFaceDiagnosis>& result,
                                        const UVCheckSettings& settings);

// Or-s the face's findings into flags. 0; 20 for a null face; 200 for a
// face with loops but no surface; the failure of a UV point evaluation.
QM_KERNEL_API uint32_t DiagnoseFaceUVCurves(QmFace* face, uint32_t& flags, const UVCheckSettings& settings,
                                            double tolerance);

}  // namespace QmBrepDataTools
