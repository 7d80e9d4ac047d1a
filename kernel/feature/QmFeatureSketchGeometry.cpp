// The sketch geometry of typed feature trees: the curves of a sketch's
// drawing block become curve items in a set, placed by the sketch's
// placement matrix and named after the sketch or its owner.
#include "core/QmGraphics.h"
#include "feature/QmFeatureDataAtoms.h"
#include "feature/QmFeatureHole.h"
#include "feature/QmFeatureRootNodes.h"
#include "feature/QmFeatureSketchTransform.h"
#include "feature/QmFeatureValues.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgCurve.h"
#include "representation/QmCurve.h"
#include "representation/QmSet.h"
#include "transformation/QmCartesianTransformation3d.h"
#include "view/QmDrawingBlock.h"
#include "view/QmDrwCurve.h"
#include "view/QmDrwCurve3D.h"
#include "view/QmDrwVertices.h"

namespace zrvq::feature {

namespace {

// The unit vector, or zero for a vector not longer than 1e-12.
QmgVector3d Unit(const QmgVector3d& v) {
  // The bound is on the square: a length of 1e-12 gives 1e-24. Shorter vectors never reach
  // Normalize.
  if (v.SquaredLength() <= 1e-24) return QmgVector3d{0.0, 0.0, 0.0};
  QmgVector3d out = v;
  out.Normalize();
  return out;
}

// Reads the origin from elements 12 to 14, z from 8 to 10 and x from 0 to 2; the y elements 4 to 6
// are ignored and y is rebuilt. The double cross product removes from x0 its part along z: z0
// (0,0,2) and x0 (1,0,1) give x (1,0,0) and y (0,1,0). Scale is lost, and the frame comes out
// right-handed. The caller must pass at least 15 values.
QmgAxis2Placement PlacementOf(const std::vector<double>& m) {
  QmgAxis2Placement placement;
  placement.m_origin = QmgVector3d{m[12], m[13], m[14]};
  const QmgVector3d z0{m[8], m[9], m[10]};
  const QmgVector3d x0{m[0], m[1], m[2]};
  const QmgVector3d z = Unit(z0);
  const QmgVector3d x = Unit(z0.Cross(x0.Cross(z)));
  const QmgVector3d y = Unit(z0.Cross(x));
  placement.m_xAxis = x;
  placement.m_yAxis = y;
  placement.m_zAxis = z;
  return placement;
}

}  // namespace

namespace definition {

std::vector<QmPRCAllBase*> Sketch::GetDrawingBlocks() const {
  std::vector<QmPRCAllBase*> out;
  for (const QmCstPtr<QmFeatureLinkedItem>& item : m_apLinkedItems) {
    if (item.Get() == nullptr || item->GetEntity() == nullptr) continue;
    // Starts at 0 so that an item without flags fails the test below. Sketch::Create links its
    // drawing with flag 1, which is what is looked for here.
    uint32_t flags = 0;
    item->GetControlFlags(flags);
    if (flags == 1 && item->GetEntity()->IsKindOf(qm::ident::TypeOf<qm::ident::QmDrawingBlock>()))
      out.push_back(item->GetEntity());
  }
  return out;
}

// Follows the first Position, its first Matrix and that one's first DValue; later siblings are not
// tried. Anything but exactly 16 numbers counts as no matrix. The pointer leads into the atom and
// lasts only as long as its list does.
const std::vector<double>* Sketch::GetPlacementMatrix() const {
  QmFeature* position = FindFirstChild(this, kKindDefinition, TypeCode(Position::kCode));
  QmFeature* matrix = FindFirstChild(position, kKindValue, TypeCode(value::Matrix::kCode));
  QmFeature* numbers = FindFirstChild(matrix, kKindValue, TypeCode(data::DValue::kCode));
  if (numbers == nullptr || !numbers->IsKindOf(qm::ident::TypeOf<qm::ident::QmFeatureAtomDouble>())) return nullptr;
  const auto& values = static_cast<const QmFeatureAtomDouble*>(numbers)->m_adValues;
  return values.has_value() && values->size() == 16 ? &*values : nullptr;
}

// Needs exactly one drawing block; none or several give null. The caller takes over the returned
// set. The cast to QmDrawingBlock relies on GetDrawingBlocks having checked the identity.
QmRepresentationItem* Sketch::BuildSketchSet() const {
  const std::vector<QmPRCAllBase*> blocks = GetDrawingBlocks();
  if (blocks.size() != 1 || blocks[0] == nullptr) return nullptr;
  const auto& block = static_cast<const QmDrawingBlock&>(*blocks[0]);
  const std::vector<double>* matrix = GetPlacementMatrix();
  QmCstPtr<QmSet> set(new QmSet);
  for (uint32_t i = 0; i < block.GetEntityCount(); ++i) {
    QmDrwEntity* entity = block.GetEntity(i);
    if (entity == nullptr || dynamic_cast<QmDrwVertices*>(entity) != nullptr) continue;
    auto* curve = dynamic_cast<QmDrwCurve*>(entity);
    if (curve == nullptr) continue;
    // A curve that is not 3D can only be placed through the matrix, so without one it is left out
    // while 3D curves still go in.
    if (dynamic_cast<QmDrwCurve3D*>(entity) == nullptr && matrix == nullptr) continue;
    const QmgCurve* geometry = curve->GetCurve();
    if (geometry == nullptr) continue;
    const QmgInterval interval = curve->GetInterval();
    QmCurve* item = nullptr;
    // The item is built on a clone, so the set does not share the curve object of the drawing
    // block.
    QmgCountedPtr<QmgCurve> copy(geometry->Clone());
    if (QmCurve::Create(copy.Get(), &interval, nullptr, item) == 0 && item != nullptr)
      set->AddItem(QmCstPtr<QmRepresentationItem>(item));
    else
      delete item;
  }
  if (set->GetNumberOfItems() == 0) return nullptr;
  // The placement applies to the whole set, 3D curves included.
  if (matrix != nullptr) {
    const QmCartesianTransformation3d placement(PlacementOf(*matrix), false, 1.0);
    set->ApplyTransformation(placement);
  }
  return QmHandOver(set);
}

// A sketch with graphics uses its own name, otherwise the owner's: owner "Bore" gives
// "Bore-Sketch". A sketch with graphics but an empty name gives "-Sketch", not the owner's name.
// With neither graphics nor owner name the set is appended unnamed.
void Sketch::AppendSketchSet(const QmString& ownerName, std::vector<QmRepresentationItem*>& out) const {
  QmRepresentationItem* set = BuildSketchSet();
  if (set == nullptr) return;
  const bool ownerEmpty = ownerName.GetText() == nullptr || ownerName.GetText()[0] == 0;
  if (GetGraphics() != nullptr || !ownerEmpty) {
    QmString name;
    if (GetGraphics() != nullptr)
      GetNameString(name);
    else
      name = ownerName;
    const char16_t* text = name.GetText() != nullptr ? name.GetText() : u"";
    set->SetNameW((std::u16string(text) + u"-Sketch").c_str());
  }
  out.push_back(set);
}

}  // namespace definition

namespace feature_definition {

// Insists on a single HoleShape holding a single Sketch; any other number gives an empty list.
std::vector<QmRepresentationItem*> Hole::BuildSketchSets(const QmString& ownerName) const {
  std::vector<QmRepresentationItem*> out;
  const std::vector<QmFeature*> shapes = FindChildren(this, kKindDefinition, TypeCode(definition::HoleShape::kCode));
  if (shapes.size() != 1) return out;
  const std::vector<QmFeature*> sketches = FindChildren(shapes[0], kKindDefinition, TypeCode(definition::Sketch::kCode));
  if (sketches.size() != 1) return out;
  if (const auto* sketch = dynamic_cast<const definition::Sketch*>(sketches[0])) sketch->AppendSketchSet(ownerName, out);
  return out;
}

std::vector<QmRepresentationItem*> Extrude::BuildSketchSets(const QmString& ownerName) const {
  std::vector<QmRepresentationItem*> out;
  // Unlike a hole, an extrude may have several sketches; each that yields a set adds one, in child
  // order.
  for (QmFeature* child : FindChildren(this, kKindDefinition, TypeCode(definition::Sketch::kCode)))
    if (const auto* sketch = dynamic_cast<const definition::Sketch*>(child)) sketch->AppendSketchSet(ownerName, out);
  return out;
}

}  // namespace feature_definition

namespace root {

// The owner name stays empty when the node has no graphics. GetFeatureDefinitions is virtual, so a
// package delivers the sketches of its nodes here, under the package's own name.
std::vector<QmRepresentationItem*> Node::BuildNodeSketchSets() const {
  std::vector<QmRepresentationItem*> out;
  QmString owner;
  if (GetGraphics() != nullptr) GetNameString(owner);
  for (Basic* definition : GetFeatureDefinitions()) {
    if (definition == nullptr) continue;
    std::vector<QmRepresentationItem*> some = definition->BuildSketchSets(owner);
    out.insert(out.end(), some.begin(), some.end());
  }
  return out;
}

}  // namespace root

}  // namespace zrvq::feature
