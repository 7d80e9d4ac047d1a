/*
 * Assembles definition nodes by creating a node, filing a type atom or value nodes under it, and
 * attaching linked items for referenced entities. Small templates choose between the plain and the
 * From class and deal with absent values, so the public creators mostly supply a type number and a
 * payload. Children are filed in a fixed order. Apart from Tolerance, which comes back in a smart
 * pointer, creators return raw pointers to new nodes.
 */
#include "feature/QmFeatureDefinitions.h"

#include "feature/QmFeatureDataAtoms.h"
#include "feature/QmFeatureValues.h"

namespace zrvq::feature {

void AddTrueFlag(QmFeature* node) { AddChild(node, data::BValue::Create(true)); }

// Null entries are skipped, so a list of nulls leaves the node without linked items and reports
// nothing.
void AddLinkedEntities(QmFeature* node, const std::vector<QmPRCAllBase*>& entities, uint32_t flags) {
  for (QmPRCAllBase* entity : entities)
    if (entity != nullptr) node->AddLinkedItemFor(entity, &flags, nullptr);
}

}  // namespace zrvq::feature

namespace zrvq::feature::definition {

namespace {

bool HasText(const QmString& text) { return text.GetText() != nullptr && text.GetText()[0] != 0; }

// Returns the common base because the two classes differ. Callers cast the result back to Plain,
// which is valid only while From derives from Plain, as DepthFrom does from Depth.
template <class Plain, class From>
Basic* Make(bool from) {
  if (from) return new From();
  return new Plain();
}

// The type atom is filed first, so any value a creator adds comes after it.
Depth* MakeDepth(int32_t type, bool from) {
  auto* depth = static_cast<Depth*>(Make<Depth, DepthFrom>(from));
  AddChild(depth, data::DepthType::Create(type));
  return depth;
}

RevolveAngle* MakeAngle(int32_t type, bool from) {
  auto* angle = static_cast<RevolveAngle*>(Make<RevolveAngle, RevolveAngleFrom>(from));
  AddChild(angle, data::RevAngleType::Create(type));
  return angle;
}

// Without a value the angle gets index 5 and no type atom at all, so the requested type is lost.
// Depth::CreateBlind differs: it keeps its type and files a placeholder value.
RevolveAngle* MakeAngleWithValue(int32_t type, QmFeature* value, bool from) {
  if (value == nullptr) {
    auto* angle = static_cast<RevolveAngle*>(Make<RevolveAngle, RevolveAngleFrom>(from));
    SetIndex(angle, kIndexIncomplete);
    return angle;
  }
  RevolveAngle* angle = MakeAngle(type, from);
  AddChild(angle, value);
  return angle;
}

// With a value the node keeps its default index and takes the value as its child.
template <class D>
D* WithValue(QmFeature* value) {
  auto* node = new D();
  if (value == nullptr)
    SetIndex(node, kIndexPlaceholder);
  else
    AddChild(node, value);
  return node;
}

// The pointer makes three cases: null files nothing, which leaves the direction unstated, while
// true files 1 and false files 0, both of kind 6.
void AddClockwise(QmFeature* node, const bool* clockwise) {
  if (clockwise != nullptr) AddChild(node, data::IValue::Create(*clockwise ? 1 : 0, 6));
}

}  // namespace

Direction* Direction::Create(const double* xyz) { return Create(value::Vector::Create(xyz)); }
Direction* Direction::Create(double x, double y, double z) { return Create(value::Vector::Create(x, y, z)); }
Direction* Direction::Create(QmFeature* value) { return WithValue<Direction>(value); }

Position* Position::Create(const QmMatrix& matrix, double unit) { return Create(value::Matrix::Create(matrix, unit)); }
Position* Position::Create(const double* xyz, double unit) { return Create(value::Coord3d::Create(xyz, unit)); }
Position* Position::Create(double x, double y, double z, double unit) {
  return Create(value::Coord3d::Create(x, y, z, unit));
}
Position* Position::Create(QmFeature* value) { return WithValue<Position>(value); }

Axis* Axis::Create(Position* position, Direction* direction, QmFeatureLinkedItem* item) {
  auto* axis = new Axis();
  // The axis is marked incomplete, yet still gets a placeholder child below, so position stays the
  // first child and direction the second.
  if (position == nullptr) SetIndex(axis, kIndexIncomplete);
  AddChild(axis, position != nullptr ? position : Position::Create(static_cast<QmFeature*>(nullptr)));
  if (direction == nullptr) SetIndex(axis, kIndexIncomplete);
  // The cast selects the QmFeature overload; a bare nullptr would match const double* equally well
  // and not compile.
  AddChild(axis, direction != nullptr ? direction : Direction::Create(static_cast<QmFeature*>(nullptr)));
  if (item != nullptr) {
    item->SetControlFlags(4);
    // The item was handed over, so when the axis does not take it and nobody else holds a
    // reference, it is deleted here to avoid a leak. With a count above 0 it is left to its other
    // holders.
    if (axis->AddLinkedItem(item) == 0xFFFFFFFFu && item->m_uiCount == 0) delete item;
  }
  return axis;
}

Axis* Axis::Create(const double* point, const double* vector, double unit, QmFeatureLinkedItem* item) {
  return Create(Position::Create(point, unit), Direction::Create(vector), item);
}

Depth* Depth::CreateNone(bool from) { return MakeDepth(0, from); }
// A null value leaves the depth's own index alone; only the value child is marked as a
// placeholder.
Depth* Depth::CreateBlind(QmFeature* value, bool from) {
  Depth* depth = MakeDepth(1, from);
  AddChild(depth, value != nullptr ? value : value::Depth::Create(kIndexPlaceholder));
  return depth;
}
Depth* Depth::CreateThruAll(bool from) { return MakeDepth(2, from); }
Depth* Depth::CreateWithReference(bool from) { return MakeDepth(3, from); }
Depth* Depth::CreateNext(bool from) { return MakeDepth(4, from); }
Depth* Depth::CreateUntil(bool from) { return MakeDepth(5, from); }
Depth* Depth::CreateAsReference(bool from) { return MakeDepth(6, from); }
Depth* Depth::CreateThreadPitchCount(double count, bool from) {
  Depth* depth = MakeDepth(7, from);
  // The count is filed as a double of kind 0, a plain number.
  AddChild(depth, data::DValue::Create(count, 0));
  return depth;
}
Depth* Depth::Create(uint32_t index, bool from) {
  auto* depth = static_cast<Depth*>(Make<Depth, DepthFrom>(from));
  SetIndex(depth, index);
  return depth;
}

RevolveAngle* RevolveAngle::Create(bool from) {
  auto* angle = static_cast<RevolveAngle*>(Make<RevolveAngle, RevolveAngleFrom>(from));
  SetIndex(angle, kIndexPlaceholder);
  return angle;
}
RevolveAngle* RevolveAngle::CreateVariable(QmFeature* value, bool from) { return MakeAngleWithValue(1, value, from); }
RevolveAngle* RevolveAngle::CreateVariableSymmetric(QmFeature* value, bool from) {
  return MakeAngleWithValue(3, value, from);
}
// A null entity is skipped by AddLinkedEntities, which leaves an angle of type 2 without a linked
// item.
RevolveAngle* RevolveAngle::CreateReference(QmPRCAllBase* entity, bool from) {
  RevolveAngle* angle = MakeAngle(2, from);
  AddLinkedEntities(angle, {entity}, 4);
  return angle;
}
RevolveAngle* RevolveAngle::CreateNext(bool from) { return MakeAngle(4, from); }
RevolveAngle* RevolveAngle::CreateLast(bool from) { return MakeAngle(5, from); }

Thread* Thread::Create() { return new Thread(); }
Thread* Thread::Create(uint32_t index) { return new Thread(index); }
// Children are filed as diameter (kind 5), the caller's child, pitch (kind 7), then the optional
// turning sense.
Thread* Thread::Create(double diameter, double pitch, QmFeature* child, const bool* clockwise) {
  auto* thread = new Thread();
  AddChild(thread, data::DValue::Create(diameter, 5));
  AddChild(thread, child);
  AddChild(thread, data::DValue::Create(pitch, 7));
  AddClockwise(thread, clockwise);
  return thread;
}
Thread* Thread::Create(double diameter1, double diameter2, double pitch, QmFeature* child, const bool* clockwise) {
  auto* thread = new Thread();
  // Both diameters share one atom as a list, so the child count matches that of the
  // single-diameter form.
  AddChild(thread, data::DValue::Create(std::vector<double>{diameter1, diameter2}, 5));
  AddChild(thread, child);
  AddChild(thread, data::DValue::Create(pitch, 7));
  AddClockwise(thread, clockwise);
  return thread;
}
Thread* Thread::Create(double diameter1, double diameter2, double pitch, bool flag, int32_t unitChoice,
                       const bool* clockwise) {
  auto* thread = new Thread();
  AddChild(thread, data::DValue::Create(std::vector<double>{diameter1, diameter2}, 5));
  AddChild(thread, data::DValue::Create(pitch, 7));
  AddChild(thread, data::BValue::Create(flag));
  // The factor is filed as a double of kind 2, the code of a Unit atom. A choice such as 3 adds no
  // child, so the number of children varies.
  if (unitChoice == 1 || unitChoice == 0) AddChild(thread, data::DValue::Create(unitChoice == 1 ? 1.0 : 25.4, 2));
  AddClockwise(thread, clockwise);
  return thread;
}

Reference* Reference::Create(const QmString& name) {
  auto* reference = new Reference();
  // A name without text gives a Reference with no children, not null.
  if (HasText(name)) AddChild(reference, data::SValue::Create(name, 1));
  return reference;
}

ReferenceMaster* ReferenceMaster::CreateCurrentBody() {
  auto* master = new ReferenceMaster();
  AddChild(master, data::ReferenceMasterType::Create(2));
  return master;
}
ReferenceMaster* ReferenceMaster::CreateFeatures(const std::vector<QmPRCAllBase*>& entities) {
  auto* master = new ReferenceMaster();
  // The linked items are attached before the type atom; type 1 here and 3 in CreateGeometries is
  // all that tells the two results apart.
  AddLinkedEntities(master, entities, 8);
  AddChild(master, data::ReferenceMasterType::Create(1));
  return master;
}
ReferenceMaster* ReferenceMaster::CreateGeometries(const std::vector<QmPRCAllBase*>& entities) {
  auto* master = new ReferenceMaster();
  AddLinkedEntities(master, entities, 8);
  AddChild(master, data::ReferenceMasterType::Create(3));
  return master;
}

QmCstPtr<Tolerance> Tolerance::Create(const QmString& hole, const QmString& shaft) {
  // Callers must expect null here. One text is enough for a node: a hole of "H7" with an empty
  // shaft gives a single hole_tolerance child.
  if (!HasText(hole) && !HasText(shaft)) return nullptr;
  // The smart pointer holds the node while children are added, and the returned pointer carries
  // that hold on to the caller.
  QmCstPtr<Tolerance> tolerance(new Tolerance());
  if (HasText(hole)) AddChild(tolerance.Get(), data::SValue::CreateAttribute(QmString("hole_tolerance"), hole));
  if (HasText(shaft)) AddChild(tolerance.Get(), data::SValue::CreateAttribute(QmString("shaft_tolerance"), shaft));
  return tolerance;
}

}  // namespace zrvq::feature::definition
