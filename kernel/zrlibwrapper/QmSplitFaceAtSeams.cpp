/*
 * Converts one face into the geometry library's form, has the library cut it, and tries again with
 * a displaced seam while the cut fails. Both entry points work through the caller's
 * QmFaceSplitContext: BuildGxFace fills it, and CutAtSeams or CutAlongLoops then acts on what it
 * holds, so a build has to come first. A failing kernel step ends the work at once with its own
 * status, whereas a library failure in the seam cut only leads to the next attempt.
 */
#include "zrlibwrapper/QmSplitFaceAtSeams.h"

#include "geomlib/base/GxErrorReport.h"
#include "qmkgeom/QmgSurface.h"
#include "topology/QmFace.h"
#include "topology/tools/QmFaceSeamShift.h"
#include "topology/tools/QmFaceSplitUnit.h"
#include "topology/tools/QmMakeMissingEdgeCurves.h"
#include "topology/tools/QmToolDebugEvent.h"
#include "topology/tools/QmToolStatus.h"
#include "zrlibwrapper/QmFaceSplitContext.h"

namespace {

constexpr const wchar_t* kLibraryUnit = L"topology/tools/kerneltools_topology_split";
constexpr int kTries = 5;

uint32_t Fail(uint32_t status, int32_t line) { return QmToolTrace(status, kQmFaceSplitUnit, line); }

// A library status as the kernel's: 300 when stopped, else -1.
uint32_t LibraryFailure(GxStatus status, int32_t line) {
  GxReportError(status, kLibraryUnit, line, L"the geometry library could not split the face");
  return status == kGxInterrupted ? kQmToolStopped : kQmToolRefused;
}

}  // namespace

namespace QmKernelTools {

uint32_t SplitFaceAtSeams(QmFaceSplitContext& context, QmFace& face, uint8_t orientation, bool /*rebuild*/) {
  if (face.GetSurface() == nullptr) return Fail(kQmToolMissing, __LINE__);
  // Read before ComputeOuterLoop gives the face a loop, because the later attempts must still know
  // that the loop was made here and not supplied with the face.
  const bool hadNoLoop = face.GetNumberOfLoops() == 0;
  // A face without loops is bounded by its surface's domain; on a surface
  // closed in neither direction it has no seam to be cut at and stays as it
  // is, without a loop made for it.
  if (hadNoLoop && !face.GetSurface()->IsClosed()) return 0;
  if (hadNoLoop)
    if (const uint32_t status = face.ComputeOuterLoop(false, nullptr); status != 0) return Fail(status, __LINE__);

  bool closedU = false, closedV = false;
  // The substitute surface of the later tries, with its domain.
  QmgCountedPtr<QmgSurface> substitute;
  QmgDomain substituteDomain;
  bool fromEdgeCurves = false;
  GxStatus last = kGxBadArgument;
  for (int attempt = 0; attempt < kTries && last != kGxSuccess; ++attempt) {
    if (attempt == 1) {
      QmToolDebugEvent("ZRLIB_SPLIT_ROTATE");
      if (hadNoLoop) {
        Fail(kQmToolMissing, __LINE__);
        return kQmToolRefused;
      }
      // Attempts 2 to 4 pass these two flags to MakeShiftedSurfaceCopy without computing them
      // again, so they depend on attempt 1 having run first.
      closedU = face.GetSurface()->IsClosedInDirection(true);
      closedV = face.GetSurface()->IsClosedInDirection(false);
      bool centred = false;
      if (const uint32_t status = CentreSurfaceOnUVCurves(face, closedU, closedV, centred); status != 0)
        return Fail(status, __LINE__);
      // With the surface left where it was, a new build would only repeat the first attempt. This
      // attempt is therefore given up, and last keeps the earlier failure, which lets the loop go
      // on.
      if (!centred) continue;
    } else if (attempt >= 2) {
      QmToolDebugEvent("ZRLIB_SPLIT_ROTATE2");
      if (hadNoLoop) {
        Fail(kQmToolMissing, __LINE__);
        return kQmToolRefused;
      }
      if (attempt == 2) {
        fromEdgeCurves = true;
        // Done once, since the conversions of attempts 2, 3 and 4 all start from the edge curves.
        if (const uint32_t status = MakeMissingEdgeCurves(face); status != 0) return Fail(status, __LINE__);
      }
      const QmgDomain domain = face.GetSurface()->GetDomain();
      // Attempts 2, 3 and 4 give 0.2, 0.4 and 0.6. On a domain whose u runs from 0 to 10, the u
      // shifts are 2, 4 and 6.
      const double fraction = (attempt - 1) / 5.0;
      const double shift[2] = {fraction * (domain.m_max.m_dX - domain.m_min.m_dX),
                               fraction * (domain.m_max.m_dY - domain.m_min.m_dY)};
      if (const uint32_t status =
              MakeShiftedSurfaceCopy(face, closedU, closedV, shift, substitute, substituteDomain);
          status != 0)
        return Fail(status, __LINE__);
    }
    if (const uint32_t status = context.BuildGxFace(face, orientation, substitute.Get(),
                                                    substitute ? &substituteDomain : nullptr, fromEdgeCurves);
        status != 0)
      return Fail(status, __LINE__);
    last = context.CutAtSeams();
  }
  if (last == kGxSuccess) return 0;
  return LibraryFailure(last, __LINE__);
}

uint32_t SplitFaceLoops(QmFaceSplitContext& context, QmFace& face, uint8_t orientation) {
  try {
    // Nothing to split along: the face stays as it is.
    if (!context.HoldsGxBrep() && face.GetNumberOfLoops() == 0) return 0;
    // A B-rep left by an earlier seam split is used as it stands, so its pieces are cut further;
    // building again would start over from the uncut face.
    if (!context.HoldsGxBrep())
      if (const uint32_t status = context.BuildGxFace(face, orientation, nullptr, nullptr, false); status != 0)
        return Fail(status, __LINE__);
    if (!context.HoldsGxBrep()) return Fail(kQmToolMissing, __LINE__);
    if (const GxStatus status = context.CutAlongLoops(); status != kGxSuccess)
      return LibraryFailure(status, __LINE__);
    return 0;
  } catch (...) {
    return Fail(kQmToolException, __LINE__);
  }
}

}  // namespace QmKernelTools
