/*
 * Ties a hidden-line curve to the one or two faces it borders. The faces decide its tag, the
 * numbers on its pieces and which faces are left out when HLRCurve asks what hides it. For a
 * smooth outline the probe point is moved onto the mesh before that question is put.
 */
#include "tools/hlr/HLREdge.h"

#include <cmath>
#include <new>

#include "qmkgeom/QmKGeomTrace.h"
#include "tools/hlr/HLRFace.h"

namespace QmKernelTools::HLR {

namespace {
constexpr const char16_t* kUnit = u"tools/hlr/hlr_edge";
}

HLREdge::~HLREdge() = default;

int32_t HLREdge::Create(const std::vector<uint32_t>& indices, HLREdge*& out) {
  out = nullptr;
  // No indices give a null edge with status 0, so the caller has to test the pointer as well as
  // the status.
  if (indices.empty()) return 0;
  out = new (std::nothrow) HLREdge;
  if (out == nullptr) {
    QmKGeomTraceError(200, kUnit, __LINE__, 0);
    return 200;
  }
  out->m_aPointIndices = indices;
  return 0;
}

int32_t HLREdge::GetTag() const {
  if (m_pFace1 != nullptr && m_pFace2 != nullptr) {
    const bool firstNearer = m_pFace1->m_sBox.m_max.m_dZ > m_pFace2->m_sBox.m_max.m_dZ;
    return firstNearer ? m_pFace1->GetTag() : m_pFace2->GetTag();
  }
  if (m_pFace1 != nullptr) return m_pFace1->GetTag();
  if (m_pFace2 != nullptr) return m_pFace2->GetTag();
  return 0;
}

bool HLREdge::SkipsFace(const HLRFace* face) const {
  // IsOnFace is false for null, so the face is not read in that case.
  return IsOnFace(face) && (m_uWireId == kHLRNone || face->m_bFlat);
}

void HLREdge::GetProbePoint(double t, double out[3]) const {
  EvaluateAt(t, out);
  if (!m_pMeshOutline || m_pMeshOutline->size() < 6) return;
  const std::vector<double>& s = *m_pMeshOutline;
  double best = HUGE_VAL, nearest[3] = {out[0], out[1], out[2]};
  for (size_t k = 0; k + 5 < s.size(); k += 6) {
    const double* a = &s[k];
    // The distance is measured in the picture only, and depth follows with the same fraction. For
    // a = (0, 0, 2), b = (4, 0, 6) and the point (1, 3), f = 4 / 16 = 0.25, which gives (1, 0, 3)
    // at a squared distance of 9.
    const double* b = a + 3;
    // A segment whose box lies farther than the nearest point found is
    // passed over.
    const double gx = std::fmax(0.0, std::fmax(std::fmin(a[0], b[0]) - out[0], out[0] - std::fmax(a[0], b[0])));
    const double gy = std::fmax(0.0, std::fmax(std::fmin(a[1], b[1]) - out[1], out[1] - std::fmax(a[1], b[1])));
    if (gx * gx + gy * gy >= best) continue;
    const double dx = b[0] - a[0], dy = b[1] - a[1], l = dx * dx + dy * dy;
    // A segment without length in the picture is represented by its start, which avoids dividing
    // by zero.
    double f = l > 0.0 ? ((out[0] - a[0]) * dx + (out[1] - a[1]) * dy) / l : 0.0;
    f = f < 0.0 ? 0.0 : f > 1.0 ? 1.0 : f;
    const double q[3] = {a[0] + f * dx, a[1] + f * dy, a[2] + f * (b[2] - a[2])};
    const double d = (q[0] - out[0]) * (q[0] - out[0]) + (q[1] - out[1]) * (q[1] - out[1]);
    if (d < best) {
      best = d;
      for (int c = 0; c < 3; ++c) nearest[c] = q[c];
    }
  }
  // Written back only now, because out is the point that the loop measures from.
  for (int c = 0; c < 3; ++c) out[c] = nearest[c];
}

void HLREdge::FillPieceTemplate(HLRCurvePiece& piece) const {
  piece.m_iTag = GetTag();
  piece.m_uFace1Number = m_pFace1 != nullptr ? m_pFace1->m_uFaceIndex : kHLRNone;
  piece.m_uFace2Number = m_pFace2 != nullptr ? m_pFace2->m_uFaceIndex : kHLRNone;
  // A single face is reported as the first one: with only face 2, numbered 7, the piece carries 7
  // and kHLRNone.
  if (m_pFace1 == nullptr && m_pFace2 != nullptr) {
    piece.m_uFace1Number = piece.m_uFace2Number;
    piece.m_uFace2Number = kHLRNone;
  }
  piece.m_uWireId = m_uWireId;
  piece.m_bSilhouette = m_bSilhouette;
  piece.m_bOfFlaggedFace = m_bOfFlaggedFace;
}

}  // namespace QmKernelTools::HLR
