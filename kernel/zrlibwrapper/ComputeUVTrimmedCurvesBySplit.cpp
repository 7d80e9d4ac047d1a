#include "zrlibwrapper/ComputeUVTrimmedCurvesBySplit.h"

#include "base/QmTArray.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "topology/QmBrepData.h"
#include "topology/QmFaceGeometryTools.h"
#include "topology/tools/QmSplitFacesOptions.h"
#include "zrlibwrapper/QmSplitFaces.h"

namespace {

constexpr const char16_t* kSource = u"zrlibwrapper/ComputeUVTrimmedCurvesBySplit";
constexpr uint32_t kStatusMissing = 200;
constexpr uint32_t kStatusIncomplete = 0xFFFFFFFFu;

constexpr QmKGeomUnitTrace<uint32_t> Traced{kSource};

uint32_t ComputeBodyUVTrimmedCurves(QmBrepData& body, uint8_t option, uint32_t* failures, bool skipPointLoops,
                                    bool force) {
  return ComputeUVTrimmedCurvesBySplit(&body, option, failures, skipPointLoops, force);
}

const bool g_registered = (FaceGeometryServices().computeBodyUVTrimmedCurves = &ComputeBodyUVTrimmedCurves, true);

}  // namespace

uint32_t ComputeUVTrimmedCurvesBySplit(QmBrepData* body, uint8_t, uint32_t* failures, bool skipPointLoops,
                                       bool force) {
  if (failures != nullptr) *failures = 0;
  if (body == nullptr) return Traced(kStatusMissing, __LINE__);
  QmKernelTools::SplitFacesOptions options;
  options.m_bIgnoreSurfaceClosure = false;
  options.m_bCheckUVCurvesInDomain = true;
  options.m_bSplitLoops = true;
  options.m_bSkipVertexLoops = skipPointLoops;
  options.m_bSplitMarkedFaces = force;
  QmTArray<QmTopoItemFailure> records;
  const uint32_t status = QmKernelTools::SplitFaces(*body, options, failures != nullptr ? &records : nullptr);
  if (failures != nullptr) *failures = records.GetCount();
  // With the count, a failure is still the split's status: a failure of
  // the preparation records no face, and the count alone would read as
  // success.
  if (status != 0) return Traced(status, __LINE__);
  // The library leaves a co-edge without UV curve where it cannot project
  // the edge's curve onto the surface (as a seam through a sphere's poles).
  if (!body->HasAllUVCurves(skipPointLoops)) return Traced(kStatusIncomplete, __LINE__);
  return 0;
}
