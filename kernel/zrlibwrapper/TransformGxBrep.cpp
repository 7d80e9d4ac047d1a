/*
 * Applies a kernel transformation to a geometry-library B-rep, either in place or on a new copy.
 * Both ways share MoveByPlacement, which passes null instead of scales when there is no scaling;
 * only the in-place way accepts a mirror.
 */
#include "zrlibwrapper/TransformGxBrep.h"

#include "geomlib/adapters/GxQmgValueConversion.h"
#include "geomlib/base/GxAxis2Placement.h"
#include "geomlib/topology/GxBrep.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "transformation/QmCartesianTransformation3d.h"

namespace {

constexpr const char16_t* kSource = u"zrlibwrapper/transformgxbrep";

int32_t Fail(uint32_t status, int line) {
  QmKGeomTraceError(status, kSource, line, 0);
  return -1;
}

// The placement and, when it scales, the scale of the transformation.
GxStatus MoveByPlacement(GxBrep& brep, const QmCartesianTransformation3d& transformation) {
  const QmgVector3d& s = transformation.GetScale();
  const double scales[3] = {s.m_dX, s.m_dY, s.m_dZ};
  return brep.Transform(ConvertKernelPlacement(transformation.GetPlacement()),
                        transformation.HasScale() ? scales : nullptr);
}

}  // namespace

int32_t TransformGxBrep(GxBrep* brep, const QmCartesianTransformation3d& transformation) {
  if (brep == nullptr) return Fail(200, __LINE__);
  if (transformation.IsMirror()) {
    // The mirror flips the third axis before the placement applies.
    const double flip[3] = {1.0, 1.0, -1.0};
    // The default placement leaves this step to the flip alone: a point (1, 2, 3) goes to (1, 2,
    // -3), and the scale and placement below then act on that.
    if (const GxStatus status = brep->Transform(GxAxis2Placement{}, flip); status != kGxSuccess)
      return Fail(status, __LINE__);
  }
  if (const GxStatus status = MoveByPlacement(*brep, transformation); status != kGxSuccess)
    return Fail(status, __LINE__);
  return 0;
}

int32_t TransformGxBrepCopy(const GxBrep* brep, const QmCartesianTransformation3d& transformation,
                            const void* /*unused*/, GxBrep*& out) {
  out = nullptr;
  if (brep == nullptr) return Fail(200, __LINE__);
  if (transformation.IsMirror()) return Fail(20, __LINE__);
  GxBrep* copy = new (GxBridgeContext()) GxBrep(*brep);
  if (copy == nullptr) return Fail(1006, __LINE__);
  // A constructor returns no status, so a copy that failed midway is recognised by asking the
  // object itself.
  if (const GxStatus status = copy->GetCopyStatus(); status != kGxSuccess) {
    delete copy;
    return Fail(status, __LINE__);
  }
  if (const GxStatus status = MoveByPlacement(*copy, transformation); status != kGxSuccess) {
    delete copy;
    return Fail(status, __LINE__);
  }
  // Handed over only after the move succeeded; the failure paths above delete the copy and leave
  // out null.
  out = copy;
  return 0;
}
