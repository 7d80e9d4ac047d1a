/*
 * Builds the trees of typed features that describe holes. The Create functions allocate a node and
 * add its children in a fixed order, from atoms up through sections and shapes to the hole itself.
 * Where a part is optional, a null pointer mostly becomes an empty node whose index marks it as a
 * placeholder or as incomplete, so the parent still has a child for it. The Add functions at the
 * end build or take the same nodes and attach them to a parent the caller already has.
 */
#include "feature/QmFeatureHole.h"

#include "feature/QmFeatureDataAtoms.h"
#include "feature/QmFeatureRootNodes.h"

namespace zrvq::feature {

namespace {

// Wraps a measurement with its kind number, which is what tells a depth (4) from a diameter (5) or
// an angle (6) among the children.
QmFeature* Kind(double value, uint32_t kind) { return data::DValue::Create(value, kind); }

// The level atom when the level is one of the set, else an empty one of
// index 2.
QmFeature* Level(uint32_t level, std::initializer_list<uint32_t> set) {
  // With the set {1, 2, 4}, level 2 gives an atom of 2, while level 3 gives the empty atom.
  for (uint32_t allowed : set)
    if (allowed == level) return data::DepthLevelType::Create(static_cast<int32_t>(level));
  return data::DepthLevelType::CreateEmpty(kIndexPlaceholder);
}

// Allocates only when the given pointer is null; otherwise the caller's own node is passed on, not
// a copy.
template <class D>
QmFeature* OrEmpty(QmFeature* given, uint32_t index) {
  return given != nullptr ? given : new D(index);
}

// Makes the three children that every hole here starts with: type, position, direction. The depth,
// shape or elements are added after them by the callers. The position gets -1.0 as its unit, the
// value used here for no unit.
feature_definition::Hole* MakeHole(uint32_t holeType, const double* point, const double* vector) {
  auto* hole = new feature_definition::Hole();
  AddChild(hole, data::HoleType::Create(static_cast<int32_t>(holeType)));
  AddChild(hole, definition::Position::Create(point, -1.0));
  AddChild(hole, definition::Direction::Create(vector));
  return hole;
}

// The bore comes first, then the sections in the order of the list.
definition::HoleShape* Shape(const RectangularParameters& rect, double unit, std::initializer_list<QmFeature*> more) {
  auto* shape = new definition::HoleShape();
  AddChild(shape, definition::RectangularDefinition::Create(rect, unit));
  for (QmFeature* f : more) AddChild(shape, f);
  return shape;
}

}  // namespace

namespace definition {

RectangularDefinition* RectangularDefinition::Create(const RectangularParameters& rect, double unit) {
  auto* d = new RectangularDefinition();
  AddChild(d, Kind(rect.m_dDiameter, 5));
  QmCstPtr<Tolerance> tolerance = Tolerance::Create(rect.m_sHoleFit, rect.m_sShaftFit);
  AddChild(d, tolerance.Get());
  // A unit of 0 or below means none is given, and no atom is added: the definition then has no
  // unit child, not a unit of 0.
  if (unit > 0.0) AddChild(d, data::Unit::Create(unit));
  return d;
}

ChamferDefinition* ChamferDefinition::Create(uint32_t level, double angle, double length, bool useDiameter,
                                             double unit) {
  auto* d = new ChamferDefinition();
  AddChild(d, Level(level, {1, 2, 4}));
  AddChild(d, value::Angle::Create(angle, -1.0));
  // The same length becomes a diameter or an offset. The cast gives both branches the common type
  // QmFeature*, which the conditional operator needs.
  AddChild(d, useDiameter ? static_cast<QmFeature*>(value::Diameter::Create(length, unit)) : value::Offset::Create(length, unit));
  return d;
}

CBoreDefinition* CBoreDefinition::Create(double depth, double diameter, bool flag, double unit) {
  auto* d = new CBoreDefinition();
  AddChild(d, Kind(depth, 4));
  AddChild(d, Kind(diameter, 5));
  // The unit sits before the flag, so the flag is added third without a unit and fourth with one.
  // Identify children by kind, not by position.
  if (unit > 0.0) AddChild(d, Kind(unit, 2));
  AddChild(d, data::BValue::Create(flag));
  return d;
}

SunkDefinition* SunkDefinition::Create(double diameter, double angle, double lengthUnit, double angleUnit) {
  auto* d = new SunkDefinition();
  AddChild(d, Kind(diameter, 5));
  AddChild(d, Kind(angle, 6));
  // Both units share one atom, length first. If either is positive both are stored, so 25.4 and
  // -1.0 give {25.4, -1.0}, and a reader has to test each value.
  if (lengthUnit > 0.0 || angleUnit > 0.0) AddChild(d, data::DValue::Create(std::vector<double>{lengthUnit, angleUnit}, 2));
  return d;
}

TaperedDefinition* TaperedDefinition::Create(double angle, uint32_t level, double unit) {
  auto* d = new TaperedDefinition();
  AddChild(d, value::Angle::Create(angle, unit));
  // A taper accepts levels 1, 3 and 5, not the chamfer's 1, 2 and 4; another level gives the empty
  // atom.
  AddChild(d, Level(level, {1, 3, 5}));
  return d;
}

// Takes several angles in one Angle node, without a unit; the vector is moved, not copied again.
TaperedDefinition* TaperedDefinition::Create(std::vector<double> angles, uint32_t level) {
  auto* d = new TaperedDefinition();
  AddChild(d, value::Angle::Create(std::move(angles), -1.0));
  AddChild(d, Level(level, {1, 3, 5}));
  return d;
}

HoleShape* HoleShape::CreateSimple(const RectangularParameters& rect, double unit) { return Shape(rect, unit, {}); }
HoleShape* HoleShape::CreateCBore(const RectangularParameters& rect, double depth, double diameter, bool flag,
                                  double unit) {
  return Shape(rect, unit, {CBoreDefinition::Create(depth, diameter, flag, unit)});
}
// The one diameter goes to both the counterbore and the countersink. The length unit serves all
// three sections, the angle unit only the countersink.
HoleShape* HoleShape::CreateCBoreSunk(const RectangularParameters& rect, double depth, double diameter, double angle,
                                      bool flag, double lengthUnit, double angleUnit) {
  return Shape(rect, lengthUnit,
               {CBoreDefinition::Create(depth, diameter, flag, lengthUnit),
                SunkDefinition::Create(diameter, angle, lengthUnit, angleUnit)});
}
HoleShape* HoleShape::CreateSunk(const RectangularParameters& rect, double diameter, double angle, double lengthUnit,
                                 double angleUnit) {
  return Shape(rect, lengthUnit, {SunkDefinition::Create(diameter, angle, lengthUnit, angleUnit)});
}
// The angle unit goes to the taper and the length unit to the bore.
HoleShape* HoleShape::CreateTapered(const RectangularParameters& rect, double angle, uint32_t level, double lengthUnit,
                                    double angleUnit) {
  return Shape(rect, lengthUnit, {TaperedDefinition::Create(angle, level, angleUnit)});
}
// The sketch takes the place of the bore, so such a shape has no RectangularDefinition. A null
// sketch leaves an empty one marked incomplete.
HoleShape* HoleShape::CreateFromSketch(Sketch* sketch) {
  auto* shape = new HoleShape();
  AddChild(shape, OrEmpty<Sketch>(sketch, kIndexIncomplete));
  return shape;
}
HoleShape* HoleShape::CreateFromDiameter(value::Diameter* diameter) {
  auto* shape = new HoleShape();
  AddChild(shape, OrEmpty<value::Diameter>(diameter, kIndexIncomplete));
  return shape;
}

// Only a null shape is replaced by an empty node; first and last are handed to AddChild as they
// come.
ElementDefinition* ElementDefinition::Create(QmFeature* first, HoleShape* shape, QmFeature* last) {
  auto* d = new ElementDefinition();
  AddChild(d, first);
  AddChild(d, OrEmpty<HoleShape>(shape, kIndexPlaceholder));
  AddChild(d, last);
  return d;
}

}  // namespace definition

namespace feature_definition {

// Depth becomes the fourth child, and the overload below adds the shape as the fifth.
Hole* Hole::Create(uint32_t holeType, const double* point, const double* vector, definition::Depth* depth) {
  Hole* hole = MakeHole(holeType, point, vector);
  AddChild(hole, OrEmpty<definition::Depth>(depth, kIndexPlaceholder));
  return hole;
}
Hole* Hole::Create(uint32_t holeType, const double* point, const double* vector, definition::Depth* depth,
                   definition::HoleShape* shape) {
  Hole* hole = Create(holeType, point, vector, depth);
  AddChild(hole, OrEmpty<definition::HoleShape>(shape, kIndexPlaceholder));
  return hole;
}
Hole* Hole::CreateByElement(const double* point, const double* vector,
                            const std::vector<definition::ElementDefinition*>& elements) {
  // Hole type 9 is fixed for this form, which has no depth or shape child of its own: the element
  // definitions follow the direction directly.
  Hole* hole = MakeHole(9, point, vector);
  AddElementDefinitions(hole, elements);
  return hole;
}
// Returns type, position and direction only; the sketch is not a parameter, so the caller has to
// attach a shape, for example with AddHoleShape.
Hole* Hole::CreateSketchHole(const double* point, const double* vector) { return MakeHole(5, point, vector); }
// Puts the hole under a new root node that carries the given index, passing the code of Hole along
// to name the definition's type.
QmFeature* Hole::CreateNode(Hole* hole, uint32_t index) {
  return CreateDefinitionNode(new root::Node(index), 20, 0, 1000298, hole, kCode);
}

}  // namespace feature_definition

int AddRectangularDefinition(QmFeature* parent, const RectangularParameters& rect, double unit) {
  return AddChild(parent, definition::RectangularDefinition::Create(rect, unit));
}
int AddCBoreDefinition(QmFeature* parent, double depth, double diameter, bool flag, double unit) {
  return AddChild(parent, definition::CBoreDefinition::Create(depth, diameter, flag, unit));
}
int AddSunkDefinition(QmFeature* parent, double diameter, double angle, double lengthUnit, double angleUnit) {
  return AddChild(parent, definition::SunkDefinition::Create(diameter, angle, lengthUnit, angleUnit));
}
int AddCBoreAndSunk(QmFeature* parent, double depth, double diameter, double angle, bool flag, double lengthUnit,
                    double angleUnit) {
  // The bitwise or makes both calls even when the first one fails, which a logical or would not
  // do. The result is 0 only when both statuses are 0.
  return AddCBoreDefinition(parent, depth, diameter, flag, lengthUnit) |
         AddSunkDefinition(parent, diameter, angle, lengthUnit, angleUnit);
}
int AddTaperedDefinition(QmFeature* parent, double angle, uint32_t level, double unit) {
  return AddChild(parent, definition::TaperedDefinition::Create(angle, level, unit));
}
int AddChamferDefinition(QmFeature* parent, uint32_t level, double angle, double length, bool useDiameter,
                         double unit) {
  return AddChild(parent, definition::ChamferDefinition::Create(level, angle, length, useDiameter, unit));
}
int AddOffset(QmFeature* parent, double value, double unit) { return AddChild(parent, value::Offset::Create(value, unit)); }
int AddDepth(QmFeature* parent, definition::Depth* depth) {
  return AddChild(parent, OrEmpty<definition::Depth>(depth, kIndexPlaceholder));
}
int AddHoleShape(QmFeature* parent, definition::HoleShape* shape) {
  // A missing shape is marked incomplete here, whereas Hole::Create marks it as a placeholder.
  return AddChild(parent, OrEmpty<definition::HoleShape>(shape, kIndexIncomplete));
}
int AddThreadDefinition(QmFeature* parent, definition::Thread* thread) {
  return AddChild(parent, OrEmpty<definition::Thread>(thread, kIndexPlaceholder));
}
int AddElementDefinition(QmFeature* parent, definition::ElementDefinition* element) {
  return AddChild(parent, OrEmpty<definition::ElementDefinition>(element, kIndexPlaceholder));
}
// A null element still adds an empty definition, so the number of elements is kept; an empty
// vector adds nothing. The single statuses are not reported.
void AddElementDefinitions(QmFeature* parent, const std::vector<definition::ElementDefinition*>& elements) {
  for (definition::ElementDefinition* element : elements) AddElementDefinition(parent, element);
}

int AddEndAngle(QmFeature* parent, double angle) {
  value::Angle* end = value::Angle::Create(angle, -1.0);
  // The level atom hangs under the angle, not beside it, which is what sets an end angle apart
  // from a plain one.
  AddChild(end, data::DepthLevelType::Create(4));
  AddChild(parent, end);
  return 0;
}

int AddHoleEndAngle(QmFeature* parent, double angle) {
  // The loop returns in its first pass, so only the first rectangular definition gets the angle;
  // with none found, control falls through to the new one.
  for (QmFeature* child : FindChildren(parent, kKindDefinition, TypeCode(definition::RectangularDefinition::kCode)))
    return AddEndAngle(child, angle);
  auto* rect = new definition::RectangularDefinition();
  // The empty diameter records that this definition was made without a known bore size.
  AddChild(rect, value::Diameter::Create(kIndexIncomplete));
  AddEndAngle(rect, angle);
  return AddChild(parent, rect);
}

// Passes the definition on unchanged; unlike AddDepth or AddHoleShape it puts no empty node in
// place of null.
int AddDefinition(QmFeature* parent, QmFeature* definition) { return AddChild(parent, definition); }

}  // namespace zrvq::feature
