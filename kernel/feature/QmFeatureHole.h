#pragma once
// Hole definitions of the typed feature API: a hole holds its HoleType
// atom, a Position of its start, a Direction of its axis, then its depth,
// its shape (HoleShape: a bore and the counterbore, countersink or taper
// sections, or a sketch, or a diameter) or its element definitions. Every
// measurement is a double of a fixed kind (2 unit, 4 depth, 5 diameter, 6
// angle).
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "base/QmTArray.h"
#include "feature/QmFeatureBasic.h"
#include "feature/QmFeatureDefinitions.h"
#include "feature/QmFeatureSketchTransform.h"
#include "feature/QmFeatureValues.h"

namespace zrvq::feature {

// What the rectangular (bore) definitions read.
struct RectangularParameters {
  double m_dDiameter = 0.0;
  QmString m_sHoleFit;
  QmString m_sShaftFit;
};

}  // namespace zrvq::feature

namespace zrvq::feature::definition {

class QM_KERNEL_API RectangularDefinition : public Basic {
  QM_TYPED_FEATURE(RectangularDefinition, 0x800020)
  static RectangularDefinition* Create(const RectangularParameters& rect, double unit);
};
class QM_KERNEL_API ChamferDefinition : public Basic {
  QM_TYPED_FEATURE(ChamferDefinition, 0x800030)
  static ChamferDefinition* Create(uint32_t level, double angle, double length, bool useDiameter, double unit);
};
class QM_KERNEL_API CBoreDefinition : public Basic {
  QM_TYPED_FEATURE(CBoreDefinition, 0x800040)
  static CBoreDefinition* Create(double depth, double diameter, bool flag, double unit);
};
class QM_KERNEL_API SunkDefinition : public Basic {
  QM_TYPED_FEATURE(SunkDefinition, 0x800050)
  static SunkDefinition* Create(double diameter, double angle, double lengthUnit, double angleUnit);
};
class QM_KERNEL_API TaperedDefinition : public Basic {
  QM_TYPED_FEATURE(TaperedDefinition, 0x800060)
  static TaperedDefinition* Create(double angle, uint32_t level, double unit);
  static TaperedDefinition* Create(std::vector<double> angles, uint32_t level);
};
class QM_KERNEL_API StandardDefinition : public Basic {
  QM_TYPED_FEATURE(StandardDefinition, 0x800070)
};
class QM_KERNEL_API HoleShape : public Basic {
  QM_TYPED_FEATURE(HoleShape, 0x700060)
  static HoleShape* CreateSimple(const RectangularParameters& rect, double unit);
  static HoleShape* CreateCBore(const RectangularParameters& rect, double depth, double diameter, bool flag,
                                double unit);
  static HoleShape* CreateCBoreSunk(const RectangularParameters& rect, double depth, double diameter, double angle,
                                    bool flag, double lengthUnit, double angleUnit);
  static HoleShape* CreateSunk(const RectangularParameters& rect, double diameter, double angle, double lengthUnit,
                               double angleUnit);
  static HoleShape* CreateTapered(const RectangularParameters& rect, double angle, uint32_t level, double lengthUnit,
                                  double angleUnit);
  static HoleShape* CreateFromSketch(Sketch* sketch);
  static HoleShape* CreateFromDiameter(value::Diameter* diameter);
};
class QM_KERNEL_API ElementDefinition : public Basic {
  QM_TYPED_FEATURE(ElementDefinition, 0x800080)
  static ElementDefinition* Create(QmFeature* first, HoleShape* shape, QmFeature* last);
};

}  // namespace zrvq::feature::definition

namespace zrvq::feature::feature_definition {

class QM_KERNEL_API Hole : public Basic {
  QM_TYPED_FEATURE(Hole, 0x500010)
  // The set of the sketch of its one shape, when that shape has one.
  std::vector<QmRepresentationItem*> BuildSketchSets(const QmString& ownerName) const override;
  static Hole* Create(uint32_t holeType, const double* point, const double* vector, definition::Depth* depth);
  static Hole* Create(uint32_t holeType, const double* point, const double* vector, definition::Depth* depth,
                      definition::HoleShape* shape);
  static Hole* CreateByElement(const double* point, const double* vector,
                               const std::vector<definition::ElementDefinition*>& elements);
  static Hole* CreateSketchHole(const double* point, const double* vector);
  static QmFeature* CreateNode(Hole* hole, uint32_t index);
};

}  // namespace zrvq::feature::feature_definition

namespace zrvq::feature {
QM_KERNEL_API int AddRectangularDefinition(QmFeature* parent, const RectangularParameters& rect, double unit);
QM_KERNEL_API int AddCBoreDefinition(QmFeature* parent, double depth, double diameter, bool flag, double unit);
QM_KERNEL_API int AddSunkDefinition(QmFeature* parent, double diameter, double angle, double lengthUnit,
                                    double angleUnit);
QM_KERNEL_API int AddCBoreAndSunk(QmFeature* parent, double depth, double diameter, double angle, bool flag,
                                  double lengthUnit, double angleUnit);
QM_KERNEL_API int AddTaperedDefinition(QmFeature* parent, double angle, uint32_t level, double unit);
QM_KERNEL_API int AddChamferDefinition(QmFeature* parent, uint32_t level, double angle, double length,
                                       bool useDiameter, double unit);
QM_KERNEL_API int AddOffset(QmFeature* parent, double value, double unit);
QM_KERNEL_API int AddDepth(QmFeature* parent, definition::Depth* depth);
QM_KERNEL_API int AddHoleShape(QmFeature* parent, definition::HoleShape* shape);
QM_KERNEL_API int AddThreadDefinition(QmFeature* parent, definition::Thread* thread);
QM_KERNEL_API int AddElementDefinition(QmFeature* parent, definition::ElementDefinition* element);
QM_KERNEL_API void AddElementDefinitions(QmFeature* parent, const std::vector<definition::ElementDefinition*>& elements);
// An Angle (no unit) holding a DepthLevelType of 4 ("END"). 0.
QM_KERNEL_API int AddEndAngle(QmFeature* parent, double angle);
// The end angle under the parent's first rectangular definition (kind 5),
// or under a new one (with an empty diameter of index 5).
QM_KERNEL_API int AddHoleEndAngle(QmFeature* parent, double angle);
QM_KERNEL_API int AddDefinition(QmFeature* parent, QmFeature* definition);
}  // namespace zrvq::feature
