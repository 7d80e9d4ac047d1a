#pragma once
// The basic definitions of the typed feature API (family 7), from which
// feature definitions are assembled: where a feature sits (Position),
// which way it points (Direction), its axis, how deep it goes (Depth,
// DepthFrom), how far it turns (RevolveAngle, RevolveAngleFrom), its
// thread, what it refers to (Reference, ReferenceMaster) and its fit
// tolerances. A definition is its code with the children its creator
// files; a part the caller did not give becomes a placeholder of index 2
// and marks the definition incomplete (index 5) where it is mandatory.
// Linked items of a reference master carry the control flag 8, those of
// an angle or an axis reference 4.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "feature/QmFeatureBasic.h"

class QmMatrix;
class QmPRCAllBase;

namespace zrvq::feature::definition {

class QM_KERNEL_API Direction : public Basic {
  QM_TYPED_FEATURE(Direction, 0x700040)
  static Direction* Create(const double* xyz);
  static Direction* Create(double x, double y, double z);
  // The value node (null: a placeholder of index 2 without child).
  static Direction* Create(QmFeature* value);
};

class QM_KERNEL_API Position : public Basic {
  QM_TYPED_FEATURE(Position, 0x700030)
  static Position* Create(const QmMatrix& matrix, double unit);
  static Position* Create(const double* xyz, double unit);
  static Position* Create(double x, double y, double z, double unit);
  static Position* Create(QmFeature* value);
};

class QM_KERNEL_API Axis : public Basic {
  QM_TYPED_FEATURE(Axis, 0x7000B0)
  // Placeholders (and index 5) for a missing position or direction; the
  // item (taken) gets the control flag 4.
  static Axis* Create(Position* position, Direction* direction, QmFeatureLinkedItem* item);
  static Axis* Create(const double* point, const double* vector, double unit, QmFeatureLinkedItem* item);
};

class QM_KERNEL_API Depth : public Basic {
  QM_TYPED_FEATURE(Depth, 0x700010)
  static Depth* CreateNone(bool from);
  // The value (null: a value::Depth placeholder of index 2).
  static Depth* CreateBlind(QmFeature* value, bool from);
  static Depth* CreateThruAll(bool from);
  static Depth* CreateWithReference(bool from);
  static Depth* CreateNext(bool from);
  static Depth* CreateUntil(bool from);
  static Depth* CreateAsReference(bool from);
  static Depth* CreateThreadPitchCount(double count, bool from);
  static Depth* Create(uint32_t index, bool from);
};

class QM_KERNEL_API DepthFrom : public Depth {
  QM_TYPED_FEATURE(DepthFrom, 0x700020)
};

class QM_KERNEL_API RevolveAngle : public Basic {
  QM_TYPED_FEATURE(RevolveAngle, 0x700090)
  static RevolveAngle* Create(bool from);
  static RevolveAngle* CreateVariable(QmFeature* value, bool from);
  static RevolveAngle* CreateReference(QmPRCAllBase* entity, bool from);
  static RevolveAngle* CreateVariableSymmetric(QmFeature* value, bool from);
  static RevolveAngle* CreateNext(bool from);
  static RevolveAngle* CreateLast(bool from);
};

class QM_KERNEL_API RevolveAngleFrom : public RevolveAngle {
  QM_TYPED_FEATURE(RevolveAngleFrom, 0x7000A0)
};

class QM_KERNEL_API Thread : public Basic {
  QM_TYPED_FEATURE(Thread, 0x700050)
  static Thread* Create();
  static Thread* Create(uint32_t index);
  static Thread* Create(double diameter, double pitch, QmFeature* child, const bool* clockwise);
  static Thread* Create(double diameter1, double diameter2, double pitch, QmFeature* child, const bool* clockwise);
  // unitChoice 1 a unit of 1.0, 0 one of 25.4 (an inch), others none.
  static Thread* Create(double diameter1, double diameter2, double pitch, bool flag, int32_t unitChoice,
                        const bool* clockwise);
};

class QM_KERNEL_API Reference : public Basic {
  QM_TYPED_FEATURE(Reference, 0x700070)
  // With a NAME string when the name has text.
  static Reference* Create(const QmString& name);
};

class QM_KERNEL_API ReferenceMaster : public Basic {
  QM_TYPED_FEATURE(ReferenceMaster, 0x7000E0)
  static ReferenceMaster* CreateCurrentBody();
  static ReferenceMaster* CreateFeatures(const std::vector<QmPRCAllBase*>& entities);
  static ReferenceMaster* CreateGeometries(const std::vector<QmPRCAllBase*>& entities);
};

class QM_KERNEL_API Tolerance : public Basic {
  QM_TYPED_FEATURE(Tolerance, 0x7000F0)
  // The hole and shaft attributes of the texts that are not empty; null
  // when both are.
  static QmCstPtr<Tolerance> Create(const QmString& hole, const QmString& shaft);
};

}  // namespace zrvq::feature::definition

namespace zrvq::feature {
// Files a BValue holding 1 under the node.
QM_KERNEL_API void AddTrueFlag(QmFeature* node);
// The linked item for each entity with the control flags (no occurrence).
QM_KERNEL_API void AddLinkedEntities(QmFeature* node, const std::vector<QmPRCAllBase*>& entities, uint32_t flags);
}  // namespace zrvq::feature
