/*
 * Remembers finished polylines under their curve's address and replays one when its whole key
 * compares equal. TessellateCurve asks Take first and, on a miss, cuts the curve and hands the
 * result to Keep.
 */
#include "tessellation/tessellationi/QmCurveCutTable.h"

#include <utility>

// The reference lets a caller install or clear the calling thread's table by assignment; each
// thread starts with null.
QmCurveCutTable*& QmCurveCutTable::ThreadSlot() {
  static thread_local QmCurveCutTable* installed = nullptr;
  return installed;
}

bool QmCurveCutTable::Take(const QmgCurve* curve, const std::vector<uint64_t>& key, QmEdgeTessPointArray& out,
                           QmTArray<QmgVector2d>* uvList, uint32_t& status, uint32_t& capped) const {
  const auto found = m_oCuts.find(curve);
  if (found == m_oCuts.end()) return false;
  for (const Cut& cut : found->second) {
    // A cut holding second UVs is passed over when the caller has no list to receive them.
    if (cut.m_aKey != key || (uvList == nullptr && !cut.m_aSecondUVs.empty())) continue;
    out.m_uiCount = 0;
    ReserveEdgeTessPoints(out, static_cast<uint32_t>(cut.m_aPoints.size()));
    for (const QmEdgeTessPoint& p : cut.m_aPoints) AppendEdgeTessPoint(out, p);
    if (uvList != nullptr)
      for (const QmgVector2d& uv : cut.m_aSecondUVs) uvList->Append(uv);
    status = cut.m_uiStatus;
    capped = cut.m_uiCapped;
    CountTaken();
    return true;
  }
  return false;
}

void QmCurveCutTable::Keep(const QmgCurve* curve, std::vector<uint64_t>&& key, const QmEdgeTessPointArray& out,
                           const QmTArray<QmgVector2d>* uvList, uint32_t uvFrom, uint32_t status, uint32_t capped) {
  std::vector<Cut>& cuts = m_oCuts[curve];
  for (const Cut& cut : cuts)
    if (cut.m_aKey == key) return;
  Cut cut;
  cut.m_aKey = std::move(key);
  cut.m_aPoints.assign(out.m_pData, out.m_pData + out.m_uiCount);
  // With uvFrom 10 and 14 entries now in the list, entries 10 to 13 are kept.
  if (uvList != nullptr && uvFrom < uvList->GetCount())
    cut.m_aSecondUVs.assign(uvList->GetData() + uvFrom, uvList->GetData() + uvList->GetCount());
  // Failed cuts are kept too, so a repeat returns the same nonzero status without cutting again.
  cut.m_uiStatus = status;
  cut.m_uiCapped = capped;
  cuts.push_back(std::move(cut));
}
