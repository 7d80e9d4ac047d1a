/*
 * Assembles sketch, sweep and transformation features from parts and wraps them in root nodes. A
 * creator files its parts in call order. Where a required part is missing, an empty one with the
 * placeholder index usually takes its place, and in many cases the owner's index is changed to
 * show the gap. The CreateNode methods then pass the feature to CreateDefinitionNode with its CAD
 * kind, mode and primitive type, where 0 leaves out the mode or the primitive type. The same class
 * name can occur in both namespaces: the one in definition is the part, the one in
 * feature_definition the feature that holds it.
 */
#include "feature/QmFeatureSketchTransform.h"

#include <cmath>

#include "feature/QmFeatureDataAtoms.h"
#include "feature/QmFeatureRootNodes.h"
#include "feature/QmFeatureValues.h"

namespace zrvq::feature {

namespace {

// The part, or (for a missing one) an empty definition of code with
// index 2 that marks the owner incomplete.
void AddPart(QmFeature* owner, QmFeature* part, uint32_t emptyCode) {
  if (part == nullptr) {
    part = CreateFromTypeCode(emptyCode);
    SetIndex(part, kIndexPlaceholder);
    // Replaces whatever index the owner was created with, including one the caller asked for.
    SetIndex(owner, kIndexIncomplete);
  }
  AddChild(owner, part);
}

// A missing master is taken to be the current body. Only the master gets the placeholder index;
// the owner keeps its own, unlike in AddPart.
void AddMaster(QmFeature* owner, definition::ReferenceMaster* master) {
  if (master == nullptr) {
    master = definition::ReferenceMaster::CreateCurrentBody();
    SetIndex(master, kIndexPlaceholder);
  }
  AddChild(owner, master);
}

definition::Reference* PlaneReference(QmFeatureLinkedItem* plane) {
  definition::Reference* reference = definition::Reference::Create(QmString());
  // When the item is refused (0xFFFFFFFF) and nobody counts a reference on it, it is deleted here
  // to avoid a leak. Callers must therefore not touch the item after handing it in.
  if (plane != nullptr && reference->AddLinkedItem(plane) == 0xFFFFFFFFu && plane->m_uiCount == 0) delete plane;
  return reference;
}

}  // namespace

namespace definition {

Sketch* Sketch::Create(uint32_t index) { return new Sketch(index); }
Sketch* Sketch::Create(Position* plane, QmPRCAllBase* drawing) {
  auto* sketch = new Sketch();
  AddPart(sketch, plane, Position::kCode);
  // Flag 1 is what GetDrawingBlocks filters on; with another value BuildSketchSet would not find
  // the drawing.
  AddLinkedEntities(sketch, {drawing}, 1);
  return sketch;
}

Undercut* Undercut::Create() { return new Undercut(kIndexPlaceholder); }
Undercut* Undercut::Create(double diameter, double depth, double radius) {
  auto* undercut = new Undercut();
  // The second argument tells the numbers apart: 5 for the diameter, 4 for the depth and 12 for
  // the radius. Shaft uses the same 5 and 4.
  AddChild(undercut, data::DValue::Create(diameter, 5));
  AddChild(undercut, data::DValue::Create(depth, 4));
  AddChild(undercut, data::DValue::Create(radius, 12));
  return undercut;
}

Shaft* Shaft::Create() { return new Shaft(kIndexPlaceholder); }
// The direction comes before the origin in the parameters, but the origin is filed first. Both are
// plain double pointers, so the compiler does not notice a swap.
Shaft* Shaft::Create(double diameter, double depth, const double* direction, const double* origin) {
  auto* shaft = new Shaft();
  AddChild(shaft, data::DValue::Create(diameter, 5));
  AddChild(shaft, data::DValue::Create(depth, 4));
  AddChild(shaft, Position::Create(origin, 1.0));
  AddChild(shaft, Direction::Create(direction));
  return shaft;
}

}  // namespace definition

namespace feature_definition {

Sketch* Sketch::Create(uint32_t index) { return new Sketch(index); }
Sketch* Sketch::Create(definition::Sketch* sketch) {
  auto* feature = new Sketch();
  AddPart(feature, sketch, definition::Sketch::kCode);
  return feature;
}
QmFeature* Sketch::CreateNode(Sketch* sketch, uint32_t index) {
  // A null sketch still gives a complete node: kCode makes CreateDefinitionNode add an empty
  // feature of this class.
  return CreateDefinitionNode(new root::Node(index), 1, 0, 1000330, sketch, kCode);
}

Cosmetic* Cosmetic::Create(definition::Sketch* sketch) {
  auto* feature = new Cosmetic();
  AddPart(feature, sketch, definition::Sketch::kCode);
  return feature;
}
QmFeature* Cosmetic::CreateNode(Cosmetic* cosmetic, uint32_t index) {
  return CreateDefinitionNode(new root::Node(index), 53, 0, 1000331, cosmetic, kCode);
}

Extrude* Extrude::Create(uint32_t index) { return new Extrude(index); }
Extrude* Extrude::Create(definition::Sketch* sketch, definition::Depth* depth, QmFeature* further) {
  auto* extrude = new Extrude();
  AddPart(extrude, sketch, definition::Sketch::kCode);
  AddPart(extrude, depth, definition::Depth::kCode);
  // An optional part goes straight to AddChild: when it is missing, no placeholder is made and the
  // extrude is not marked incomplete.
  AddChild(extrude, further);
  return extrude;
}
Extrude* Extrude::Create(definition::Sketch* sketch, const double* direction, definition::Depth* depth,
                         QmFeature* further, QmFeature* last) {
  Extrude* extrude = Create(sketch, depth, further);
  // Only an exact zero vector counts as missing; (0,0,1e-20) still becomes a Direction. A null or
  // zero one gives an empty Direction and marks the extrude incomplete. The direction is filed
  // after further, since the shorter Create has run already.
  const bool zero = direction == nullptr || (direction[0] == 0.0 && direction[1] == 0.0 && direction[2] == 0.0);
  AddPart(extrude, zero ? nullptr : definition::Direction::Create(direction), definition::Direction::kCode);
  AddChild(extrude, last);
  return extrude;
}
QmFeature* Extrude::CreateNode(Extrude* extrude, uint32_t index) {
  return CreateDefinitionNode(new root::Node(index), 9, 0, 1000372, extrude, kCode);
}
// Shares CAD kind 9 with CreateNode; the mode 1 and the primitive type 1000304 set a pocket apart.
QmFeature* Extrude::CreatePocketNode(Extrude* extrude, uint32_t index) {
  return CreateDefinitionNode(new root::Node(index), 9, 1, 1000304, extrude, kCode);
}

Revolve* Revolve::Create(definition::Sketch* sketch, definition::Axis* axis, definition::RevolveAngle* angle,
                         QmFeature* further) {
  // Each of the three required parts is checked on its own, so a revolve lacking both axis and
  // angle gets two placeholders.
  auto* revolve = new Revolve();
  AddPart(revolve, sketch, definition::Sketch::kCode);
  AddPart(revolve, axis, definition::Axis::kCode);
  AddPart(revolve, angle, definition::RevolveAngle::kCode);
  AddChild(revolve, further);
  return revolve;
}
QmFeature* Revolve::CreateNode(Revolve* revolve, uint32_t index) {
  return CreateDefinitionNode(new root::Node(index), 10, 0, 1000437, revolve, kCode);
}

Thread* Thread::Create() { return new Thread(); }
// Neither part is required, so nothing is substituted and the index stays as constructed.
Thread* Thread::Create(QmFeature* first, QmFeature* second) {
  auto* thread = new Thread();
  AddChild(thread, first);
  AddChild(thread, second);
  return thread;
}
QmFeature* Thread::CreateNode(Thread* thread, uint32_t index) {
  return CreateDefinitionNode(new root::Node(index), 52, 0, 1000332, thread, kCode);
}

Mirror* Mirror::Create(uint32_t index) { return new Mirror(index); }
// The three overloads differ only in the type of plane, so a bare nullptr is ambiguous and needs a
// cast. Here a null plane replaces the requested index by the incomplete mark.
Mirror* Mirror::Create(definition::ReferenceMaster* master, definition::Position* plane, uint32_t index) {
  auto* mirror = new Mirror(index);
  AddMaster(mirror, master);
  AddPart(mirror, plane, definition::Position::kCode);
  return mirror;
}
Mirror* Mirror::Create(definition::ReferenceMaster* master, definition::Reference* plane, uint32_t index) {
  auto* mirror = new Mirror(index);
  AddMaster(mirror, master);
  // The empty reference carries the placeholder index, while the mirror keeps the index the caller
  // gave.
  if (plane == nullptr) {
    plane = definition::Reference::Create(QmString());
    SetIndex(plane, kIndexPlaceholder);
  }
  AddChild(mirror, plane);
  return mirror;
}
Mirror* Mirror::Create(definition::ReferenceMaster* master, QmFeatureLinkedItem* plane, uint32_t index) {
  auto* mirror = new Mirror(index);
  AddMaster(mirror, master);
  // A null item gives a reference without a link; neither it nor the mirror is given a placeholder
  // index.
  AddChild(mirror, PlaneReference(plane));
  return mirror;
}
QmFeature* Mirror::CreateNode(Mirror* mirror, uint32_t index) {
  return CreateDefinitionNode(new root::Node(index), 29, 0, 0, mirror, kCode);
}
QmFeature* Mirror::CreateContainer(Mirror* mirror, uint32_t index) {
  // Same values as CreateNode, but a Container reports sub-features even when it has no content.
  return CreateDefinitionNode(new root::Container(index), 29, 0, 0, mirror, kCode);
}

Symmetry* Symmetry::Create(uint32_t index) { return new Symmetry(index); }
Symmetry* Symmetry::Create(definition::ReferenceMaster* master, definition::Reference* plane, uint32_t index) {
  auto* symmetry = new Symmetry(index);
  AddMaster(symmetry, master);
  // Handled as in Mirror: the gap shows on the reference, not on the symmetry.
  if (plane == nullptr) {
    plane = definition::Reference::Create(QmString());
    SetIndex(plane, kIndexPlaceholder);
  }
  AddChild(symmetry, plane);
  return symmetry;
}
Symmetry* Symmetry::Create(definition::ReferenceMaster* master, QmFeatureLinkedItem* plane, uint32_t index) {
  auto* symmetry = new Symmetry(index);
  AddMaster(symmetry, master);
  AddChild(symmetry, PlaneReference(plane));
  return symmetry;
}
QmFeature* Symmetry::CreateNode(Symmetry* symmetry, uint32_t index) {
  return CreateDefinitionNode(new root::Node(index), 59, 0, 0, symmetry, kCode);
}

Rotate* Rotate::Create(uint32_t index) { return new Rotate(index); }
Rotate* Rotate::Create(definition::ReferenceMaster* master, const double* centre, const double* axis, double angle,
                       uint32_t index) {
  auto* rotate = new Rotate(index);
  AddMaster(rotate, master);
  AddChild(rotate, definition::Position::Create(centre, -1.0));
  AddChild(rotate, definition::Direction::Create(axis));
  // axis is read here, so it must not be null. An axis shorter than 1e-12, such as (0,0,1e-13),
  // gives no rotation axis, so the placeholder index replaces the caller's; the children are filed
  // all the same.
  if (std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]) < 1e-12) SetIndex(rotate, kIndexPlaceholder);
  AddChild(rotate, value::Angle::Create(angle, -1.0));
  return rotate;
}
QmFeature* Rotate::CreateNode(Rotate* rotate, uint32_t index) {
  return CreateDefinitionNode(new root::Node(index), 48, 0, 0, rotate, kCode);
}

Translate* Translate::Create(uint32_t index) { return new Translate(index); }
Translate* Translate::Create(definition::ReferenceMaster* master, definition::Direction* direction, uint32_t index) {
  auto* translate = new Translate(index);
  AddMaster(translate, master);
  // The cast picks the QmFeature overload over the one taking doubles. The translate keeps its
  // index although the direction is missing.
  if (direction == nullptr) direction = definition::Direction::Create(static_cast<QmFeature*>(nullptr));
  AddChild(translate, direction);
  return translate;
}
QmFeature* Translate::CreateNode(Translate* translate, uint32_t index) {
  return CreateDefinitionNode(new root::Node(index), 47, 0, 0, translate, kCode);
}

Group* Group::Create() { return new Group(); }
Group* Group::Create(QmFeature* const* features, uint32_t count) {
  auto* group = new Group();
  // A null array gives an empty group whatever count says.
  for (uint32_t i = 0; features != nullptr && i < count; ++i) AddChild(group, features[i]);
  return group;
}

Package* Package::Create() { return new Package(); }

}  // namespace feature_definition

}  // namespace zrvq::feature
