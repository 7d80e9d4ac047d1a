#pragma once
// The options of the face splitting (QmKernelTools::SplitFaces) and the
// record of a face whose split failed.
#include <cstdint>

class TProgress;

namespace QmKernelTools {

struct SplitFacesOptions {
  // Every face is offered to the seam split, whatever its surface; with
  // m_bForce it also clears the context's no-split bit at the end.
  bool m_bIgnoreSurfaceClosure = false;
  // Every face is offered, faces with complete UV curves included, and the
  // seam split rebuilds them.
  bool m_bForce = false;
  // A face whose co-edges all have UV curves is offered only when marked;
  // also keeps the context's no-split bit.
  bool m_bSkipFacesWithUVCurves = false;
  // A face whose co-edges all have UV curves is offered only when their box
  // lies inside the surface's domain (or when marked).
  bool m_bCheckUVCurvesInDomain = false;
  // The preparation clamps the UV curves when the context says they are
  // not clamped.
  bool m_bClampUVCurves = true;
  // After the seam split the face is also split along its loops.
  bool m_bSplitLoops = false;
  // A failing face is recorded and the other faces are still split.
  bool m_bContinueOnFailure = false;
  // Point loops are ignored when testing for complete UV curves.
  bool m_bSkipVertexLoops = false;
  // A face carrying additional data of kind kQmSplitFaceMarkerKind is
  // always offered.
  bool m_bSplitMarkedFaces = false;
  // One tick per face; null: no progress.
  TProgress* m_pProgress = nullptr;
};

}  // namespace QmKernelTools

// The additional-data kind that marks a face for the seam split (its
// content is not read).
inline constexpr uint32_t kQmSplitFaceMarkerKind = 10303;
// A face whose split failed: its place in the body (connex index, shell
// index in the connex, face index in the shell), two reserved words (0),
// the failing item's type id (a face's, qm::ident::QmFace::id) and the
// status.
struct QmTopoItemFailure {
  uint32_t m_uiConnex = 0;
  uint32_t m_uiShell = 0;
  uint32_t m_uiFace = 0;
  uint32_t m_uiReserved1 = 0;
  uint32_t m_uiReserved2 = 0;
  uint32_t m_uiTypeId = 0;
  int32_t m_iStatus = 0;
};
