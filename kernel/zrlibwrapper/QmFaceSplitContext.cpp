#include "zrlibwrapper/QmFaceSplitContext.h"

#include "geomlib/adapters/GxQmgValueConversion.h"
#include "geomlib/base/GxTA.h"
#include "geomlib/topology/GxFace.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "topology/QmTopoContext.h"
#include "zrlibwrapper/QmFaceGxBridge.h"

QmFaceSplitContext::QmFaceSplitContext(QmTopoContext& context, QmBrepData& body)
    : m_rContext(context), m_rBody(body), m_pBridge(std::make_unique<QmFaceGxBridge>(&context, &body)) {}

QmFaceSplitContext::~QmFaceSplitContext() = default;

void QmFaceSplitContext::Reset() { m_pBridge->Reset(); }

bool QmFaceSplitContext::HoldsGxBrep() const { return m_pBridge->GetGxBrep() != nullptr; }

uint32_t QmFaceSplitContext::BuildGxFace(QmFace& face, uint8_t orientation, QmgSurface* surface,
                                         const QmgDomain* domain, bool ignoreUVCurves) {
  return m_pBridge->Build(&face, orientation, surface, domain, ignoreUVCurves ? 1 : 0);
}

GxStatus QmFaceSplitContext::CutAtSeams() {
  if (m_pBridge->GetGxFace() == nullptr) return kGxBadArgument;
  // The new faces stay in the B-rep; the list of them is not needed.
  GxTA<GxFace*> made;
  return GxFace::SplitAtSeams(GxBridgeContext(), m_rContext.GetTolerance(), m_pBridge->GetGxFace(), &made, 0);
}

uint32_t QmFaceSplitContext::CollectResultFaces(QmCountedPtrArray<QmFace>& faces, QmTArray<uint8_t>& orientations) {
  return m_pBridge->CreateKernelFaces(faces, orientations);
}
