/*
 * Remembers, per loop, the UV values and flags a walk gave, so that a later walk with identical
 * input can be replaced by a copy. KeyOf flattens the input into 64-bit words and has to run
 * before the walk, which changes the UVs the key records. Take compares that key with the one
 * stored for the loop. Keep checks the walked polylines against the key, relying on the exact word
 * layout KeyOf writes, so the two must change together.
 */
#include "tessellation/tessnogaps/QmLoopUVTable.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include "tessellation/QmGraphicParameters.h"
#include "tessellation/tessnogaps/QmLoopStripeContext.h"
#include "topology/QmCoEdge.h"
#include "topology/QmLoop.h"

QmLoopUVTable*& QmLoopUVTable::ThreadSlot() {
  static thread_local QmLoopUVTable* installed = nullptr;
  return installed;
}

bool QmLoopUVTable::Admits(const LoopStripeContext& c) const { return IsAdmitted(c.m_pLoop) && IsAdmitted(c.m_pSurface); }

std::vector<uint64_t> QmLoopUVTable::KeyOf(const LoopStripeContext& c) {
  std::vector<uint64_t> key;
  size_t points = 0;
  for (const CoEdgePolyline& line : c.m_aPolylines) points += line.m_aPoints.m_uiCount;
  // An estimate only: 12 words are fixed, each polyline adds 5 and each point 6. Many other-face
  // UVs can outgrow it, and the vector then reallocates.
  key.reserve(16 + 8 * c.m_aPolylines.size() + 6 * points);
  key.push_back(Bits(c.m_pSurface));
  key.push_back(Bits(c.m_pLoop));
  for (const double v : {c.m_domain.m_min.m_dX, c.m_domain.m_min.m_dY, c.m_domain.m_max.m_dX, c.m_domain.m_max.m_dY,
                         c.m_dProjectionTolerance, c.m_dContextTolerance, c.m_dSurfaceSize,
                         c.m_pRequest != nullptr ? c.m_pRequest->m_dChordHeight : 0.0})
    key.push_back(Bits(v));
  // The flags sit in separate bits: closed in U and V, start found 1 and start co-edge 2 give
  // 0x200000103.
  key.push_back(uint64_t{c.m_bClosedU} | uint64_t{c.m_bClosedV} << 1 | uint64_t{c.m_ucStartFound} << 8 |
                uint64_t{static_cast<uint32_t>(c.m_iStartCoEdge)} << 32);
  // This is word 11, after 2 addresses, 8 doubles and the flags; Keep finds it by that position.
  key.push_back(c.m_aPolylines.size());
  const uint32_t coEdges = c.m_pLoop != nullptr ? c.m_pLoop->GetCoEdgeCount() : 0;
  for (size_t k = 0; k < c.m_aPolylines.size(); ++k) {
    const CoEdgePolyline& line = c.m_aPolylines[k];
    const QmCoEdge* coEdge = k < coEdges ? c.m_pLoop->GetCoEdge(static_cast<uint32_t>(k)) : nullptr;
    key.push_back(Bits(coEdge));
    key.push_back(Bits(coEdge != nullptr ? coEdge->GetUVCurve() : nullptr));
    key.push_back(uint64_t{line.m_ucStore} | uint64_t{line.m_ucAgainstEdge} << 8 | uint64_t{line.m_ucOwn} << 16 |
                  uint64_t{line.m_ucUVKnown} << 24 | uint64_t{line.m_bFrom3DCurve} << 32);
    key.push_back(line.m_aPoints.m_uiCount);
    for (uint32_t i = 0; i < line.m_aPoints.m_uiCount; ++i) {
      const QmEdgeTessPoint& p = line.m_aPoints.m_pData[i];
      for (const double v : {p.m_dParameter, p.m_oPoint.m_dX, p.m_oPoint.m_dY, p.m_oPoint.m_dZ, p.m_oUV.m_dX,
                             p.m_oUV.m_dY})
        key.push_back(Bits(v));
    }
    // Writing the count before the values lets Keep step over them and keeps the word boundaries
    // unambiguous.
    key.push_back(line.m_aOtherFaceUVs.size());
    for (const QmgVector2d& uv : line.m_aOtherFaceUVs) {
      key.push_back(Bits(uv.m_dX));
      key.push_back(Bits(uv.m_dY));
    }
  }
  return key;
}

bool QmLoopUVTable::Take(const std::vector<uint64_t>& key, LoopStripeContext& c) const {
  const auto found = m_oWalks.find(c.m_pLoop);
  // The whole key is compared, so a match also proves equal polyline and point counts; the copying
  // below therefore indexes the stored arrays without range checks.
  if (found == m_oWalks.end() || found->second.m_aKey != key) return false;
  const Walk& walk = found->second;
  size_t at = 0;
  for (size_t k = 0; k < c.m_aPolylines.size(); ++k) {
    CoEdgePolyline& line = c.m_aPolylines[k];
    for (uint32_t i = 0; i < line.m_aPoints.m_uiCount; ++i) line.m_aPoints.m_pData[i].m_oUV = walk.m_aUVs[at++];
    line.m_ucUVKnown = walk.m_aKnown[k];
  }
  CountTaken();
  return true;
}

void QmLoopUVTable::Keep(const LoopStripeContext& c, std::vector<uint64_t>&& key) {
  // The walk changed nothing but UV values and flags: the points, their
  // parameters and counts are those of the key (position 12 on: each
  // polyline's co-edge, curve, flags and count, then six values a point).
  Walk walk;
  size_t at = 12;
  if (key.size() < at || key[at - 1] != c.m_aPolylines.size()) return;
  size_t points = 0;
  for (const CoEdgePolyline& line : c.m_aPolylines) points += line.m_aPoints.m_uiCount;
  walk.m_aUVs.reserve(points);
  walk.m_aKnown.reserve(c.m_aPolylines.size());
  for (const CoEdgePolyline& line : c.m_aPolylines) {
    // Steps over the co-edge, curve and flags to the point count. A polyline with 2 points and no
    // other-face UVs takes 4 + 12 + 1 = 17 words, so the next one starts at 29.
    at += 3;
    if (at >= key.size() || key[at] != line.m_aPoints.m_uiCount) return;
    ++at;
    for (uint32_t i = 0; i < line.m_aPoints.m_uiCount; ++i, at += 6) {
      const QmEdgeTessPoint& p = line.m_aPoints.m_pData[i];
      // Only the parameter and position are compared; the two UV words after them may differ,
      // being what the walk sets.
      if (key[at] != Bits(p.m_dParameter) || key[at + 1] != Bits(p.m_oPoint.m_dX) ||
          key[at + 2] != Bits(p.m_oPoint.m_dY) || key[at + 3] != Bits(p.m_oPoint.m_dZ))
        return;
      walk.m_aUVs.push_back(p.m_oUV);
    }
    if (at >= key.size() || key[at] != line.m_aOtherFaceUVs.size()) return;
    at += 1 + 2 * line.m_aOtherFaceUVs.size();
    walk.m_aKnown.push_back(line.m_ucUVKnown);
  }
  walk.m_aKey = std::move(key);
  // One walk is held per loop, the newest replacing the last. The early returns above leave the
  // earlier entry as it was.
  m_oWalks[c.m_pLoop] = std::move(walk);
}
