// Fills the entries that the standard tessellator provides, when the
// library loads: the body's face tessellation, the tessellation hook and the
// job's geometry-release level of the B-rep tessellators' table; the
// compressed-topology flag and the one-face tessellation of the compression
// preparation; the curve item's box and computed tessellation; the part's
// tessellation and a job's tessellation form.
#include "representation/QmCompressionPreparationServices.h"
#include "representation/QmCurveBodyServices.h"
#include "representation/QmRepresentationItemServices.h"
#include "product/QmProductTessellationServices.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmBrepTessellators.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmNormalizedPoolOfPoints.h"
#include "tessellation/QmProductTessellation.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/tessellationi/QmEdgeTessellationMap.h"
#include "tessellation/tessellationi/QmPartTessellation.h"
#include "tessellation/tessellationi/QmStandardTessellationDriver.h"
#include "tessellation/tessellationi/QmTessellationHook.h"
#include "tessellation/tessellationi/QmTessellationState.h"
#include "tessellation/tessellationuv/QmCurveItemTessellation.h"
#include "topology/QmBrepData.h"
#include "topology/QmFace.h"
#include "topology/QmShell.h"

namespace {
// One face with the parameters into a fresh pool, edge map and one-slot
// array; an unknown outer loop of the face is then taken from its loops.
uint32_t TessellateSingleFace(QmFace& face, uint32_t /*faceIndex*/, QmShell& shell, QmBrepData& body,
                              QmGraphicParameters& parameters) {
  QmTopoContext* context = body.GetTopoContext();
  if (context == nullptr) return 0xFFFFFFFFu;
  uint32_t indexInShell = 0;
  while (indexInShell < shell.GetNumberOfFaces() && shell.GetFace(indexInShell) != &face) ++indexInShell;
  if (indexInShell == shell.GetNumberOfFaces()) return 200;
  QmGraphicParameters request(parameters);
  request.m_pEdgeMap = new QmEdgeTessellationMap;
  request.m_pEdgeMap->Init();
  QmCstPtr<QmArrayOfTessData> faces(new QmArrayOfTessData);
  QmCstPtr<QmPoolOfPoints> pool(new QmNormalizedPoolOfPoints);
  faces->SetPoolOfPoints(pool.Get());
  ResetCountedPtrArray(faces->m_aTessData, 1);
  faces->m_aTessData.m_uiCount = 1;
  ResetTessFaceBox();
  const uint32_t r = ComputeFaceTessellation(face, *context, shell, indexInShell, 0, pool.Get(), request, *faces, &body);
  if (r != 0) return r;
  auto* faceTess = static_cast<QmSolidFaceTessData*>(faces->GetAt(0));
  if (faceTess != nullptr && face.GetOuterLoopIndexSigned() < 0 && faceTess->ComputeOuterLoopIndex() == 0)
    face.SetOuterLoopIndex(static_cast<int16_t>(faceTess->m_usOuterLoopIndex));
  return 0;
}

void RegisterStandardTessellatorServices() {
  QmBrepTessellators& t = BrepTessellators();
  t.tessellateFaces = &ComputeBrepTessellation;
  t.tessellationHook = [](QmRepresentationItem& item, QmGraphicParameters& parameters) {
    return static_cast<uint32_t>(CallTessellationHook(&item, &parameters));
  };
  t.jobMode = [](const QmProductTessellation& job) { return static_cast<int32_t>(job.m_oSettings.m_uiOptions); };
  QmCompressionPreparationServices& c = CompressionPreparationServices();
  c.setTessContextFlag = &SetTessContextFlag;
  c.tessellateFace = &TessellateSingleFace;
  QmCurveBodyServices& curves = CurveBodyServices();
  curves.computeBoundingBox = [](QmCurve& item, QmgBox& box, int32_t) { return ComputeCurveItemBoundingBox(item, box); };
  curves.computeTessellation = &ComputeCurveItemTessellation;
  ProductTessellationServices().compute = &ComputePartTessellation;
  RepresentationItemServices().tessellationForm = [](const QmProductTessellation& job) {
    return job.m_uiTessellationForm;
  };
}

const bool g_bStandardTessellatorRegistered = (RegisterStandardTessellatorServices(), true);
}  // namespace
