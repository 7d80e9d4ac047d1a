/*
 * Keeps the flag and the face box in one record per thread, and passes the tolerances and the loop
 * maximum through to the tessellator settings and QmSolidFaceTessData.
 */
#include "tessellation/tessellationi/QmTessellationState.h"

#include "tessellation/QmBrepTessellators.h"
#include "tessellation/QmSolidFaceTessData.h"

namespace {
struct FaceState {
  uint8_t m_ucContextFlag = 0;
  QmgBox m_oFaceBox;
};
FaceState& State() {
  static thread_local FaceState state;
  return state;
}
}  // namespace

const double* GetTessGranularityRef() { return &TessellatorSettings().m_dGranularity; }
const double* GetTessSmallestFaceThicknessRef() { return &TessellatorSettings().m_dSmallestFaceThickness; }

void SetTessContextFlag(uint8_t flag) { State().m_ucContextFlag = flag; }
uint8_t GetTessContextFlag() { return State().m_ucContextFlag; }

void ResetTessFaceBox() { State().m_oFaceBox.SetEmpty(); }
void ExtendTessFaceBox(const QmgVector3d& point) { State().m_oFaceBox.Extend(point); }
// The address stays the same while the thread lives, so a pointer kept across faces sees each
// later reset and point.
QmgBox* GetTessFaceBox() { return &State().m_oFaceBox; }

uint16_t GetTessMaximumLoopCount() { return QmSolidFaceTessData::GetProcessMaximum(); }
void RaiseTessMaximumLoopCount(uint32_t loopCount) {
  // Only the low 16 bits are compared: 65537 counts as 1.
  const uint16_t count = static_cast<uint16_t>(loopCount & 0xFFFFu);
  if (count > QmSolidFaceTessData::GetProcessMaximum()) QmSolidFaceTessData::SetProcessMaximum(count);
}
