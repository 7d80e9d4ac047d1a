/*
 * Builds the feature trees that describe patterns: how often something is repeated, along what and
 * how far apart. The Create functions of the spacings and shapes make one node and append its
 * children in a fixed order, and the Pattern functions put those nodes under a pattern whose first
 * child is its type. Since children are told apart largely by position, the order of the AddChild
 * calls is part of the result and must be kept. The functions at the end add indices, positions
 * and placements to a feature the caller already has.
 */
#include "feature/QmFeaturePattern.h"

#include "feature/QmFeatureDefinitions.h"
#include "feature/QmFeatureRootNodes.h"
#include "feature/QmFeatureValues.h"

namespace zrvq::feature {

namespace {

// The kind marks what an integer child is for: repeat counts and indices get their own, while the
// sides of a polygon and the spiral's value are stored with kind 0.
constexpr uint32_t kCountKind = 10;
constexpr uint32_t kIndexKind = 3;

// Common tail of every spacing, appended after its geometry. Count 4 with unit 0.5 adds three
// children; with unit 0 or a negative one the unit is left out and two are added.
void AddCountStepUnit(QmFeature* spacing, uint32_t count, QmFeature* step, double unit) {
  AddChild(spacing, data::IValue::Create(static_cast<int32_t>(count), kCountKind));
  AddChild(spacing, step);
  if (unit > 0.0) AddChild(spacing, data::Unit::Create(unit));
}

// The pattern's type child is added by Pattern::Create, so it precedes the children given here.
// Braced lists are evaluated left to right, so the callers' spacings are also created in the order
// they are listed.
feature_definition::Pattern* Make(uint32_t type, std::initializer_list<QmFeature*> children) {
  feature_definition::Pattern* pattern = feature_definition::Pattern::Create(type, 0);
  for (QmFeature* c : children) AddChild(pattern, c);
  return pattern;
}

}  // namespace

namespace definition {

PatternMaster* PatternMaster::Create(QmPRCAllBase* const* entities, uint32_t count) {
  auto* master = new PatternMaster();
  // Without an entities pointer the range is empty whatever count says, so the pointer is not
  // read.
  AddLinkedEntities(master, std::vector<QmPRCAllBase*>(entities, entities + (entities != nullptr ? count : 0)), 8);
  return master;
}

DirectionSpacing* DirectionSpacing::Create(const double* vector, uint32_t count, QmFeature* step, double unit) {
  auto* s = new DirectionSpacing();
  AddChild(s, Direction::Create(vector));
  AddCountStepUnit(s, count, step, unit);
  return s;
}

AxialSpacing* AxialSpacing::Create(const double* point, const double* vector, uint32_t count, QmFeature* step,
                                   double unit) {
  auto* s = new AxialSpacing();
  AddChild(s, Position::Create(point, -1.0));
  AddChild(s, Direction::Create(vector));
  AddCountStepUnit(s, count, step, unit);
  return s;
}

// Has no position or direction of its own; the patterns that use it here put it after an axial or
// polygonal spacing, which has both.
RadialSpacing* RadialSpacing::Create(uint32_t count, QmFeature* step, double unit) {
  auto* s = new RadialSpacing();
  AddCountStepUnit(s, count, step, unit);
  return s;
}

PolygonalShape* PolygonalShape::Create(const double* point, const double* vector, uint32_t sides, double angle,
                                       double angleUnit) {
  auto* s = new PolygonalShape();
  AddChild(s, Position::Create(point, -1.0));
  AddChild(s, Direction::Create(vector));
  AddChild(s, data::IValue::Create(static_cast<int32_t>(sides), 0));
  AddChild(s, value::Angle::Create(angle, angleUnit));
  return s;
}

// Here unit comes before angleUnit, while PolygonalShape takes angleUnit directly after angle.
// Both are doubles, so swapping them would compile without complaint. The shape is a nested child,
// which keeps its number of sides apart from the count beside it.
PolygonalSpacing* PolygonalSpacing::Create(const double* point, const double* vector, uint32_t sides, double angle,
                                           uint32_t count, QmFeature* step, double unit, double angleUnit) {
  auto* s = new PolygonalSpacing();
  AddChild(s, PolygonalShape::Create(point, vector, sides, angle, angleUnit));
  AddCountStepUnit(s, count, step, unit);
  return s;
}

// The features first and second are appended bare, with nothing but their order to tell one from
// the other.
SpiralShape* SpiralShape::Create(uint32_t value, bool flag, QmFeature* first, QmFeature* second, const double* vector) {
  auto* s = new SpiralShape();
  AddChild(s, data::IValue::Create(static_cast<int32_t>(value), 0));
  AddChild(s, data::BValue::Create(flag));
  AddChild(s, first);
  AddChild(s, second);
  AddChild(s, Direction::Create(vector));
  return s;
}

SpiralSpacing* SpiralSpacing::Create(uint32_t value, bool flag, QmFeature* first, QmFeature* second,
                                     const double* vector, uint32_t count, QmFeature* step, double unit) {
  auto* s = new SpiralSpacing();
  AddChild(s, SpiralShape::Create(value, flag, first, second, vector));
  AddCountStepUnit(s, count, step, unit);
  return s;
}

InstanceStatus* InstanceStatus::Create(bool status) {
  auto* s = new InstanceStatus();
  AddChild(s, data::BValue::Create(status));
  return s;
}

// All statuses go into one value child, not one child per instance. The bytes are widened
// unchanged, so 2 stays 2, whereas CreatePoint reduces a status to true or false.
InstanceStatus* InstanceStatus::Create(const QmTArray<uint8_t>& statuses) {
  std::vector<int32_t> values;
  for (uint32_t i = 0; i < statuses.GetCount(); ++i) values.push_back(statuses[i]);
  auto* s = new InstanceStatus();
  AddChild(s, data::BValue::Create(std::move(values)));
  return s;
}

// The status child is written for false as well, so the node has its placement and its status in
// either case.
InstanceInformation* InstanceInformation::Create(const QmMatrix& placement, bool status) {
  auto* s = new InstanceInformation();
  AddChild(s, Position::Create(placement, -1.0));
  AddChild(s, InstanceStatus::Create(status));
  return s;
}

InstanceInformation* InstanceInformation::Create(const double* point, bool status) {
  auto* s = new InstanceInformation();
  AddChild(s, Position::Create(point, -1.0));
  AddChild(s, InstanceStatus::Create(status));
  return s;
}

}  // namespace definition

namespace feature_definition {

using namespace definition;

Pattern* Pattern::Create(uint32_t patternType, uint32_t index) {
  auto* pattern = new Pattern(index);
  // Type 0 makes a pattern without a type child, whose first child is then whatever the caller
  // adds.
  if (patternType != 0) AddChild(pattern, data::PatternType::Create(static_cast<int32_t>(patternType)));
  return pattern;
}
Pattern* Pattern::CreateGeneral() { return Create(1, 0); }
Pattern* Pattern::CreateLinear(const double* direction, uint32_t count, QmFeature* step, double unit) {
  return Make(2, {DirectionSpacing::Create(direction, count, step, unit)});
}
// Builds the same tree as CreateMultipleLinear, two direction spacings with the first direction
// leading; the type, 4 here and 15 there, is the one difference.
Pattern* Pattern::CreateMatrix(const double* d1, uint32_t c1, QmFeature* s1, double u1, const double* d2, uint32_t c2,
                               QmFeature* s2, double u2) {
  return Make(4, {DirectionSpacing::Create(d1, c1, s1, u1), DirectionSpacing::Create(d2, c2, s2, u2)});
}
Pattern* Pattern::CreateMultipleLinear(const double* d1, uint32_t c1, QmFeature* s1, double u1, const double* d2,
                                       uint32_t c2, QmFeature* s2, double u2) {
  return Make(15, {DirectionSpacing::Create(d1, c1, s1, u1), DirectionSpacing::Create(d2, c2, s2, u2)});
}
Pattern* Pattern::CreateCyclic(const double* centre, const double* axis, uint32_t count, QmFeature* step, double unit) {
  return Make(3, {AxialSpacing::Create(centre, axis, count, step, unit)});
}
// The axial spacing comes first and the radial one second, the same layout as in
// CreateMultiplePolygonal.
Pattern* Pattern::CreateMultipleCyclic(const double* centre, const double* axis, uint32_t count, QmFeature* step,
                                       double unit, uint32_t radialCount, QmFeature* radialStep, double radialUnit) {
  return Make(5, {AxialSpacing::Create(centre, axis, count, step, unit),
                  RadialSpacing::Create(radialCount, radialStep, radialUnit)});
}
Pattern* Pattern::CreatePolygonal(const double* centre, const double* axis, uint32_t sides, double angle,
                                  uint32_t count, QmFeature* step, double unit, double angleUnit) {
  return Make(6, {PolygonalSpacing::Create(centre, axis, sides, angle, count, step, unit, angleUnit)});
}
Pattern* Pattern::CreateMultiplePolygonal(const double* centre, const double* axis, uint32_t sides, double angle,
                                          uint32_t count, QmFeature* step, double unit, double angleUnit,
                                          uint32_t radialCount, QmFeature* radialStep, double radialUnit) {
  return Make(7, {PolygonalSpacing::Create(centre, axis, sides, angle, count, step, unit, angleUnit),
                  RadialSpacing::Create(radialCount, radialStep, radialUnit)});
}
Pattern* Pattern::CreateSpiral(uint32_t value, bool flag, QmFeature* first, QmFeature* second, const double* vector,
                               uint32_t count, QmFeature* step, double unit) {
  return Make(8, {SpiralSpacing::Create(value, flag, first, second, vector, count, step, unit)});
}
// Points holds three doubles for each instance. Without points the pattern has its type child
// alone, and without statuses every instance is on.
Pattern* Pattern::CreatePoint(const double* points, uint32_t count, const QmTArray<uint8_t>* statuses) {
  Pattern* pattern = Create(10, 0);
  for (uint32_t i = 0; points != nullptr && i < count; ++i) {
    // The shorter input decides: 5 points with 3 statuses give 3 instances.
    if (statuses != nullptr && i >= statuses->GetCount()) break;
    const bool status = statuses == nullptr || (*statuses)[i] != 0;
    // Instance 2 reads doubles 6 to 8. The offset is computed in size_t because 3 * i in 32 bits
    // would wrap: for i = 1431655766 it would come out as 2.
    AddChild(pattern, InstanceInformation::Create(points + 3 * std::size_t{i}, status));
  }
  return pattern;
}
// Differs from CreateContainer in the root class alone; the index goes to that root and not to the
// child.
QmFeature* Pattern::CreateNode(QmFeature* child, uint32_t index) {
  return CreateDefinitionNode(new root::Node(index), 30, 0, 0, child, 0);
}
QmFeature* Pattern::CreateContainer(QmFeature* child, uint32_t index) {
  return CreateDefinitionNode(new root::Container(index), 30, 0, 0, child, 0);
}

}  // namespace feature_definition

int AddIndex(QmFeature* feature, int32_t value) { return AddChild(feature, data::IValue::Create(value, kIndexKind)); }
int AddIndexArray(QmFeature* feature, std::vector<int32_t> values) {
  return AddChild(feature, data::IValue::Create(std::move(values), kIndexKind));
}
int AddIndices(QmFeature* feature, const QmTArray<int32_t>& values) {
  // One value is stored as a plain integer, any other number as an array, so 7 alone becomes a
  // scalar child, 7 and 9 an array, and no values an empty array.
  if (values.GetCount() == 1) return AddIndex(feature, values[0]);
  return AddIndexArray(feature, std::vector<int32_t>(values.GetData(), values.GetData() + values.GetCount()));
}
int AddPosition(QmFeature* feature, const double* point) {
  return AddChild(feature, definition::Position::Create(point, -1.0));
}
int AddInstancePlacement(QmFeature* feature, const QmMatrix& placement, bool status) {
  const int answer = AddChild(feature, definition::Position::Create(placement, -1.0));
  // A false status is expressed by leaving the child out, unlike in InstanceInformation. The
  // returned answer is that of the placement; the one for the status is dropped.
  if (status) AddChild(feature, definition::InstanceStatus::Create(true));
  return answer;
}

}  // namespace zrvq::feature
