#include "zrlibwrapper/QmFaceSplitContext.h"

#include "geomlib/adapters/GxQmgValueConversion.h"
#include "geomlib/base/GxTA.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxFace.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "topology/QmBrepData.h"
#include "topology/QmTopoContext.h"
#include "zrlibwrapper/QmFaceGxBridge.h"
#include "zrlibwrapper/SplitGxFaceForKernel.h"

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
  const GxStatus status = SplitGxFaceForKernel(GxBridgeContext(), m_rContext.GetTolerance(), m_pBridge->GetGxFace(),
                                                &m_rBody, m_pBridge->GetFace(), made, 0);
  if (status != kGxSuccess) return status;
  // A cut the library answers as done may still leave pieces that overlap
  // (a face lying off its surface's domain): such a cut counts as failed,
  // so that the face is tried again with its seam moved.
  return m_pBridge->GetGxBrep()->Validate();
}

GxStatus QmFaceSplitContext::CutAlongLoops() {
  if (m_pBridge->GetGxFace() == nullptr) return kGxBadArgument;
  const GxStatus status = m_pBridge->GetGxBrep()->SplitFaceLoops(GxBridgeContext(), m_rContext.GetTolerance(), nullptr);
  if (status != kGxSuccess) return status;
  // As after the seam split: pieces that overlap count as a failed cut.
  return m_pBridge->GetGxBrep()->Validate();
}

uint32_t QmFaceSplitContext::CollectResultFaces(QmCountedPtrArray<QmFace>& faces, QmTArray<uint8_t>& orientations) {
  return m_pBridge->CreateKernelFaces(faces, orientations);
}
