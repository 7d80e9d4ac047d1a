#include "tools/hlr/HLREdge.h"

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

void HLREdge::FillPieceTemplate(HLRCurvePiece& piece) const {
  piece.m_iTag = GetTag();
  piece.m_uFace1Number = m_pFace1 != nullptr ? m_pFace1->m_uFaceIndex : kHLRNone;
  piece.m_uFace2Number = m_pFace2 != nullptr ? m_pFace2->m_uFaceIndex : kHLRNone;
  if (m_pFace1 == nullptr && m_pFace2 != nullptr) {
    piece.m_uFace1Number = piece.m_uFace2Number;
    piece.m_uFace2Number = kHLRNone;
  }
  piece.m_uWireId = m_uWireId;
  piece.m_bSilhouette = m_bSilhouette;
  piece.m_bOfFlaggedFace = m_bOfFlaggedFace;
}

}  // namespace QmKernelTools::HLR
