#pragma once
// Pattern definitions of the typed feature API: a pattern holds its
// PatternType atom, then one or two spacings (each with its geometry, an
// instance count, the caller's step child and a unit) or one instance
// information per point. A count is an IValue of kind 10, a flag a BValue;
// a null step is not filed.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "feature/QmFeatureBasic.h"
#include "feature/QmFeatureDataAtoms.h"

class QmMatrix;

namespace zrvq::feature::definition {

#define QM_EMPTY_CREATOR(Name) \
  static Name* Create() { return new Name(kIndexPlaceholder); }

class QM_KERNEL_API PatternMaster : public Basic {
  QM_TYPED_FEATURE(PatternMaster, 0x900020)
  // One linked item (control flags 8) per entity.
  static PatternMaster* Create(QmPRCAllBase* const* entities, uint32_t count);
};
class QM_KERNEL_API DirectionSpacing : public Basic {
  QM_TYPED_FEATURE(DirectionSpacing, 0x900050)
  QM_EMPTY_CREATOR(DirectionSpacing)
  static DirectionSpacing* Create(const double* vector, uint32_t count, QmFeature* step, double unit);
};
class QM_KERNEL_API AxialSpacing : public Basic {
  QM_TYPED_FEATURE(AxialSpacing, 0x900060)
  QM_EMPTY_CREATOR(AxialSpacing)
  static AxialSpacing* Create(const double* point, const double* vector, uint32_t count, QmFeature* step, double unit);
};
class QM_KERNEL_API RadialSpacing : public Basic {
  QM_TYPED_FEATURE(RadialSpacing, 0x900070)
  QM_EMPTY_CREATOR(RadialSpacing)
  static RadialSpacing* Create(uint32_t count, QmFeature* step, double unit);
};
class QM_KERNEL_API PolygonalShape : public Basic {
  QM_TYPED_FEATURE(PolygonalShape, 0x900030)
  QM_EMPTY_CREATOR(PolygonalShape)
  static PolygonalShape* Create(const double* point, const double* vector, uint32_t sides, double angle,
                                double angleUnit);
};
class QM_KERNEL_API PolygonalSpacing : public Basic {
  QM_TYPED_FEATURE(PolygonalSpacing, 0x900080)
  QM_EMPTY_CREATOR(PolygonalSpacing)
  static PolygonalSpacing* Create(const double* point, const double* vector, uint32_t sides, double angle,
                                  uint32_t count, QmFeature* step, double unit, double angleUnit);
};
class QM_KERNEL_API SpiralShape : public Basic {
  QM_TYPED_FEATURE(SpiralShape, 0x900040)
  QM_EMPTY_CREATOR(SpiralShape)
  static SpiralShape* Create(uint32_t value, bool flag, QmFeature* first, QmFeature* second, const double* vector);
};
class QM_KERNEL_API SpiralSpacing : public Basic {
  QM_TYPED_FEATURE(SpiralSpacing, 0x900090)
  QM_EMPTY_CREATOR(SpiralSpacing)
  static SpiralSpacing* Create(uint32_t value, bool flag, QmFeature* first, QmFeature* second, const double* vector,
                               uint32_t count, QmFeature* step, double unit);
};
class QM_KERNEL_API InstanceStatus : public Basic {
  QM_TYPED_FEATURE(InstanceStatus, 0x9000A0)
  QM_EMPTY_CREATOR(InstanceStatus)
  static InstanceStatus* Create(bool status);
  // One integer per byte, in order.
  static InstanceStatus* Create(const QmTArray<uint8_t>& statuses);
};
class QM_KERNEL_API InstanceInformation : public Basic {
  QM_TYPED_FEATURE(InstanceInformation, 0x9000B0)
  QM_EMPTY_CREATOR(InstanceInformation)
  static InstanceInformation* Create(const QmMatrix& placement, bool status);
  static InstanceInformation* Create(const double* point, bool status);
};
#undef QM_EMPTY_CREATOR

}  // namespace zrvq::feature::definition

namespace zrvq::feature::feature_definition {

class QM_KERNEL_API Pattern : public Basic {
  QM_TYPED_FEATURE(Pattern, 0x500020)
  // The PatternType atom only for a type other than 0.
  static Pattern* Create(uint32_t patternType, uint32_t index);
  static Pattern* CreateGeneral();
  static Pattern* CreateLinear(const double* direction, uint32_t count, QmFeature* step, double unit);
  static Pattern* CreateMatrix(const double* direction1, uint32_t count1, QmFeature* step1, double unit1,
                               const double* direction2, uint32_t count2, QmFeature* step2, double unit2);
  static Pattern* CreateMultipleLinear(const double* direction1, uint32_t count1, QmFeature* step1, double unit1,
                                       const double* direction2, uint32_t count2, QmFeature* step2, double unit2);
  static Pattern* CreateCyclic(const double* centre, const double* axis, uint32_t count, QmFeature* step, double unit);
  static Pattern* CreateMultipleCyclic(const double* centre, const double* axis, uint32_t count, QmFeature* step,
                                       double unit, uint32_t radialCount, QmFeature* radialStep, double radialUnit);
  static Pattern* CreatePolygonal(const double* centre, const double* axis, uint32_t sides, double angle,
                                  uint32_t count, QmFeature* step, double unit, double angleUnit);
  static Pattern* CreateMultiplePolygonal(const double* centre, const double* axis, uint32_t sides, double angle,
                                          uint32_t count, QmFeature* step, double unit, double angleUnit,
                                          uint32_t radialCount, QmFeature* radialStep, double radialUnit);
  static Pattern* CreateSpiral(uint32_t value, bool flag, QmFeature* first, QmFeature* second, const double* vector,
                               uint32_t count, QmFeature* step, double unit);
  // points: count records of three doubles; statuses (may be null): one
  // per instance, the walk stops at the shorter list.
  static Pattern* CreatePoint(const double* points, uint32_t count, const QmTArray<uint8_t>* statuses);
  // The node (kind 30) holding the child as it is (a null one ignored).
  static QmFeature* CreateNode(QmFeature* child, uint32_t index);
  static QmFeature* CreateContainer(QmFeature* child, uint32_t index);
};

}  // namespace zrvq::feature::feature_definition

namespace zrvq::feature {
QM_KERNEL_API int AddIndex(QmFeature* feature, int32_t value);
QM_KERNEL_API int AddIndexArray(QmFeature* feature, std::vector<int32_t> values);
// One element as a single value, otherwise a copy of the list.
QM_KERNEL_API int AddIndices(QmFeature* feature, const QmTArray<int32_t>& values);
QM_KERNEL_API int AddPosition(QmFeature* feature, const double* point);
// A Position of the placement, then (status true) an InstanceStatus of 1.
QM_KERNEL_API int AddInstancePlacement(QmFeature* feature, const QmMatrix& placement, bool status);
}  // namespace zrvq::feature
