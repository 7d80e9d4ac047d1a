/*
 * Readies a model's body for sampling and derives the frame its points are normalised into. The
 * constructor runs the preparation first and computes the frame only when that gives 0, so the box
 * is measured on the split and shrunk body. NormalizePoint later applies the stored offset and
 * scale.
 */
#include "tools/sampling/ExtractParameters.h"

#include <cmath>

#include "qmkgeom/QmKGeomTrace.h"
#include "representation/QmBrepModel.h"
#include "topology/QmBrepData.h"
#include "topology/tools/QmCheckUVCurves.h"
#include "topology/tools/QmCorrectUVCurves.h"
#include "topology/tools/QmToolGuard.h"
#include "topology/tools/QmToolStatus.h"
#include "zrlibwrapper/QmSplitFaces.h"

namespace zrvq::tools::sampling {

namespace {

constexpr const char16_t* kPrepareUnit = u"tools/sampling/extract_brep_information";
constexpr const char16_t* kFrameUnit = u"tools/sampling/extract_parameters";

uint32_t Traced(uint32_t status, const char16_t* unit, int32_t line) {
  QmKGeomTraceError(status, unit, line, 0);
  return status;
}

}  // namespace

ExtractParameters::ExtractParameters(QmBrepModel* model) {
  // A constructor returns nothing, so m_iStatus carries the result. If the preparation fails, the
  // scale keeps its 0.0 and NormalizePoint declines every point.
  m_iStatus = static_cast<int32_t>(QmToolGuarded(kPrepareUnit, __LINE__, [&] {
    const uint32_t status = PrepareBrepForSampling(model);
    return status != 0 ? status : ComputeFrame(model);
  }));
}

double* ExtractParameters::GetOffset(double out[3]) const {
  for (int k = 0; k < 3; ++k) out[k] = m_sOffset[k];
  return out;
}

bool ExtractParameters::NormalizePoint(double point[3]) const {
  if (std::fabs(m_dScale) < 1e-12) return false;
  // With a longest side from 2 to 6 the offset is -4 and the scale 4, so 2 becomes -0.5 and 6
  // becomes 0.5.
  for (int k = 0; k < 3; ++k) point[k] = (point[k] + m_sOffset[k]) / m_dScale;
  return true;
}

uint32_t ExtractParameters::ComputeFrame(QmBrepModel* model) {
  QmBrepData* body = model != nullptr ? model->GetBrepData() : nullptr;
  if (body == nullptr) return Traced(kQmToolBadArgument, kFrameUnit, __LINE__);
  double box[6] = {1.0, 0.0, 0.0, -1.0, 0.0, 0.0};
  if (const uint32_t status = body->ComputeBoundingBox(box, false, nullptr); status != 0)
    return Traced(status, kFrameUnit, __LINE__);
  // One scale serves all three axes, which keeps the model's proportions: extents 2, 5 and 3 give
  // 5.
  double scale = 0.0;
  for (int k = 0; k < 3; ++k) {
    m_sOffset[k] = (box[k] + box[k + 3]) * -0.5;
    const double extent = box[k + 3] - box[k];
    if (k == 0 || extent > scale) scale = extent;
  }
  m_dScale = scale;
  return 0;
}

uint32_t PrepareBrepForSampling(QmBrepModel* model) {
  QmBrepData* body = model != nullptr ? model->GetBrepData() : nullptr;
  if (body == nullptr) return Traced(kQmToolBadArgument, kPrepareUnit, __LINE__);
  QmKernelTools::SplitFacesOptions options;
  options.m_bIgnoreSurfaceClosure = false;
  options.m_bSplitLoops = true;
  // The split runs first, so the curve check and the shrinking below work on the split faces.
  if (const uint32_t status = QmKernelTools::SplitFaces(*body, options, nullptr); status != 0)
    return Traced(status, kPrepareUnit, __LINE__);
  // The correction answers 7 when it moved curves: a success.
  if (!QmToolSucceeded(QmBrepDataTools::CheckUVCurves(body)))
    if (const uint32_t status = QmBrepDataTools::CorrectUVCurves(body); !QmToolSucceeded(status))
      return Traced(status, kPrepareUnit, __LINE__);
  // Here any nonzero status is a failure, and nothing undoes the steps already applied to the
  // body.
  if (const uint32_t status = body->ShrinkGeometry(0, 1); status != 0) return Traced(status, kPrepareUnit, __LINE__);
  return 0;
}

}  // namespace zrvq::tools::sampling
