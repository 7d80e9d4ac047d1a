// Temporary definitions until the process-wide tessellation state lands:
// per-thread values with the same caps.
#include <algorithm>

#include "tessellation/QmTessellationState.h"

namespace {
thread_local uint8_t t_ucContextFlag = 0;
// Grows point by point: ResetTessFaceBox starts it afresh, and without that call the points of two
// faces on one thread would share a box.
thread_local QmgBox t_oFaceBox;
}  // namespace

const double& GetTessGranularityRef() { return TessellatorSettings().m_dGranularity; }
const double& GetTessSmallestFaceThicknessRef() { return TessellatorSettings().m_dSmallestFaceThickness; }
void SetTessContextFlag(uint8_t flag) { t_ucContextFlag = flag; }
uint8_t GetTessContextFlag() { return t_ucContextFlag; }
void ResetTessFaceBox() { t_oFaceBox = QmgBox(); }
void ExtendTessFaceBox(const QmgVector3d& p) {
  QmgBox& b = t_oFaceBox;
  // The first point becomes both corners, since a box that is not valid has no corners to compare
  // with.
  if (!b.IsValid()) {
    b.m_min = p;
    b.m_max = p;
    return;
  }
  b.m_min = QmgVector3d(std::min(b.m_min.m_dX, p.m_dX), std::min(b.m_min.m_dY, p.m_dY), std::min(b.m_min.m_dZ, p.m_dZ));
  b.m_max = QmgVector3d(std::max(b.m_max.m_dX, p.m_dX), std::max(b.m_max.m_dY, p.m_dY), std::max(b.m_max.m_dZ, p.m_dZ));
}
// Points to the calling thread's own box, so later resets and extensions show through it.
QmgBox* GetTessFaceBox() { return &t_oFaceBox; }
