// QmSolidFaceTessData::ComputeOuterLoopIndex: the outer loop of a face
// tessellation chosen from its tessellated loops.
#include <cmath>

#include "base/QmStrongAssertFailed.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmStripe.h"
#include "tessellation/tessinside/QmFaceUVContainment.h"

namespace {
// The diagonal of the UV box of the loop's points, both boundaries of each
// stripe included; -1 for a loop without points.
double LoopUVDiagonal(const QmArrayOfStripes& loop) {
  bool any = false;
  double uMin = 0.0;
  double uMax = 0.0;
  double vMin = 0.0;
  double vMax = 0.0;
  // The first u, v pair found in any array sets the box, so the zeros above never count as a
  // point.
  auto grow = [&](const QmTArray<double>& uv) {
    for (uint32_t k = 0; k + 1 < uv.GetCount(); k += 2) {
      if (!any) {
        uMin = uMax = uv[k];
        vMin = vMax = uv[k + 1];
        any = true;
        continue;
      }
      uMin = std::fmin(uMin, uv[k]);
      uMax = std::fmax(uMax, uv[k]);
      vMin = std::fmin(vMin, uv[k + 1]);
      vMax = std::fmax(vMax, uv[k + 1]);
    }
  };
  for (uint32_t s = 0; s < loop.GetCount(); ++s) {
    const QmStripe& stripe = loop.GetStripe(s);
    grow(stripe.m_aParameters);
    grow(stripe.m_aBoundaryStart);
    grow(stripe.m_aBoundaryEnd);
  }
  // A loop with a single point gives 0 and still ranks above an empty one.
  if (!any) return -1.0;
  return std::sqrt((uMax - uMin) * (uMax - uMin) + (vMax - vMin) * (vMax - vMin));
}
}  // namespace

// The return value is only a status: 0, or 0xFFFFFFFF without loops. The chosen index goes into
// m_usOuterLoop.
uint32_t QmSolidFaceTessData::ComputeOuterLoopIndex() {
  m_usOuterLoop = 0xFFFF;
  const uint32_t n = m_aLoops.m_uiCount;
  if (n == 0) return 0xFFFFFFFFu;
  if (n == 1) {
    m_usOuterLoop = 0;
    return 0;
  }
  // The first loop that contains a point of each other loop wins. With a hole as loop 0 and the
  // outline as loop 1, the outline's point fails against loop 0, then the hole's point lies inside
  // loop 1, which is chosen.
  for (uint32_t i = 0; i < n; ++i) {
    bool containsAll = true;
    QmgVector2d test(0.0, 0.0);
    for (uint32_t j = 0; j < n && containsAll; ++j) {
      if (j == i) continue;
      const QmArrayOfStripes* loop = m_aLoops.m_pData[j].Get();
      if (loop == nullptr || loop->GetCount() == 0) ThrowStrongAssertFailed();
      const QmTArray<double>& uv = loop->GetStripe(0).m_aParameters;
      if (uv.GetCount() >= 2) test = QmgVector2d(uv[0], uv[1]);
      containsAll = IsUVPointInsideLoop(*this, static_cast<int>(i), test);
    }
    if (containsAll) {
      m_usOuterLoop = static_cast<uint16_t>(i);
      return 0;
    }
  }
  // No loop holds all the others, so the largest UV diagonal decides. The start value lies below
  // the -1 of an empty or null loop, and the strict comparison keeps the earlier loop on a tie.
  double best = -2.0;
  uint32_t chosen = 0;
  for (uint32_t i = 0; i < n; ++i) {
    const QmArrayOfStripes* loop = m_aLoops.m_pData[i].Get();
    const double d = loop != nullptr ? LoopUVDiagonal(*loop) : -1.0;
    if (d > best) {
      best = d;
      chosen = i;
    }
  }
  m_usOuterLoop = static_cast<uint16_t>(chosen);
  return 0;
}
