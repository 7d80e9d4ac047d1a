/*
 * Resolves a segment address against the loops: one method measures how far a point lies from the
 * addressed place, the other steps on to the next segment. The loop is looked up by index on each
 * call, so an address holds only while loops and vertices keep their order.
 */
#include "tools/boolean/PointOnSegment.h"

#include "tools/boolean/BooleanTrace.h"
#include "tools/boolean/PolygonLoop.h"

namespace QmKernelTools::Boolean::Tessellated {

namespace {
constexpr const char16_t* kUnit = u"tools/boolean/boolean_facepolygon_pointonsegment";
}  // namespace

int32_t PointOnSegment::Check(const LoopPolygonContainer& loops, QmPoolOfPoints* pool, const QmgVector3d& point,
                              double tolerance) const {
  if (uiLoop >= loops.Size()) return TraceBooleanAnswering(200, -1, kUnit, __LINE__);
  const PolygonLoop& loop = loops.At(uiLoop);
  if (uiSeg >= loop.GetSegmentCount()) return TraceBooleanAnswering(200, -1, kUnit, __LINE__);
  if (pool == nullptr) return TraceBooleanAnswering(200, -1, kUnit, __LINE__);
  QmgVector3d a, b;
  if (!ReadPoolPoint(*pool, loop.m_aVertices[uiSeg].uiPool, a) ||
      !ReadPoolPoint(*pool, loop.m_aVertices[uiSeg + 1].uiPool, b))
    return TraceBooleanAnswering(200, -1, kUnit, __LINE__);
  // Negating the range test makes a NaN parameter fail too.
  if (!(dSegParam >= 0.0 && dSegParam < 1.0)) return TraceBooleanAnswering(200, -1, kUnit, __LINE__);
  const QmgVector3d on = a + (b - a) * dSegParam;
  // Squares are compared, sparing the root; with tolerance 0 even an exact hit gives -1.
  return tolerance * tolerance > (point - on).SquaredLength() ? 0 : -1;
}

PointOnSegment PointOnSegment::NextSegmentStart(const LoopPolygonContainer& loops) const {
  const uint64_t count = loops.At(uiLoop).GetSegmentCount();
  return PointOnSegment{uiLoop, count == 0 ? 0 : (uiSeg + 1) % count, 0.0};
}

}  // namespace QmKernelTools::Boolean::Tessellated
