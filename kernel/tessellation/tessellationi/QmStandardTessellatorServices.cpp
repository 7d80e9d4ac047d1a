// Fills the entries that the standard tessellator provides, when the
// library loads: the body's face tessellation, the tessellation hook and the
// job's geometry-release level of the B-rep tessellators' table; the
// compressed-topology flag and the one-face tessellation of the compression
// preparation; the curve item's box, computed tessellation
// and PRC wire tessellation; the part's
// tessellation and a job's tessellation form; the product definition's
// tessellation.
#include "representation/QmCompressionPreparationServices.h"
#include "representation/QmCurveBodyServices.h"
#include "representation/QmRepresentationItemServices.h"
#include "product/QmProductTessellationServices.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmBrepTessellators.h"
#include "tessellation/tessellationi/QmCurveTessellation.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmNormalizedPoolOfPoints.h"
#include "tessellation/QmProductTessellation.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/delaunay2/DelaunayFaceRun.h"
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
void RegisterStandardTessellatorServices() {
  QmBrepTessellators& t = BrepTessellators();
  t.tessellateFaces = &ComputeBrepTessellation;
  t.takeCappedCurves = &qmtessi::TakeCappedCurveCount;
  t.takeSplitLoopFaces = &qmdelaunay::TakeSplitLoopFaceCount;
  t.tessellationHook = [](QmRepresentationItem& item, QmGraphicParameters& parameters) {
    return static_cast<uint32_t>(CallTessellationHook(&item, &parameters));
  };
  QmCompressionPreparationServices& c = CompressionPreparationServices();
  c.setTessContextFlag = &SetTessContextFlag;
  c.tessellateFace = &TessellateSingleFace;
  QmCurveBodyServices& curves = CurveBodyServices();
  curves.computeBoundingBox = [](QmCurve& item, QmgBox& box, int32_t) { return ComputeCurveItemBoundingBox(item, box); };
  curves.computeTessellation = &ComputeCurveItemTessellation;
  curves.convertTessellation = &ConvertCurveItemTessellation;
  curves.tessellate = &TessellateCurveItem;
  ProductTessellationServices().compute = &ComputePartTessellation;
  ProductTessellationServices().computeForDefinition = &ComputeDefinitionTessellation;
}

const bool g_bStandardTessellatorRegistered = (RegisterStandardTessellatorServices(), true);
}  // namespace
