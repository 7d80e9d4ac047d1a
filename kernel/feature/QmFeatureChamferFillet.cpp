/*
 * Builds the feature trees that describe chamfers and fillets. A chamfer definition gets a type
 * atom, then definition children carrying the edges and dimension values; a fillet definition gets
 * a type atom and a length feature, which the FilletLength factories build. The node factories
 * then put a finished definition under a root node. Children are added in a set order, and the
 * type number has to match the values that follow it.
 */
#include "feature/QmFeatureChamferFillet.h"

#include "feature/QmFeatureDataAtoms.h"
#include "feature/QmFeatureRootNodes.h"

namespace zrvq::feature {

namespace {

template <class V>
V* Plain(double number) {
  return value::MakeValue<V>(number, 0, -1.0);
}

// A null edge array is allowed and leaves the definition without linked edges.
void AddEdges(QmFeature* definition, QmTArray<QmFeatureLinkedItem*>* edges) {
  if (edges != nullptr) definition->AddLinkedItems(*edges);
}

void AddItem(QmFeature* node, QmFeatureLinkedItem* item) {
  // A refused item with count 0 has no holder, so it is deleted here; one with a count is still
  // held elsewhere and is left alone.
  if (item != nullptr && node->AddLinkedItem(item) == 0xFFFFFFFFu && item->m_uiCount == 0) delete item;
}

// A placeholder keeps the position of a missing value: a null first distance with a given second
// one yields {placeholder, second}, so the second is not taken for the first.
template <class V>
QmFeature* OrPlaceholder(V* value) {
  return value != nullptr ? static_cast<QmFeature*>(value) : V::Create(kIndexPlaceholder);
}

// The values keep the order of the list, which tells them apart: two distances go first then
// second, an angle goes before its length.
feature_definition::Chamfer* MakeChamfer(int32_t type, QmTArray<QmFeatureLinkedItem*>* edges,
                                         std::initializer_list<QmFeature*> values) {
  auto* chamfer = new feature_definition::Chamfer();
  AddChild(chamfer, data::ChamferType::Create(type));
  auto* definition = new definition::Chamfer();
  AddEdges(definition, edges);
  for (QmFeature* v : values) AddChild(definition, v);
  AddChild(chamfer, definition);
  return chamfer;
}

definition::FilletLength* MakeLength(int32_t lengthType, int32_t conicType, std::initializer_list<QmFeature*> children) {
  auto* length = new definition::FilletLength();
  AddChild(length, data::FilletLengthType::Create(lengthType));
  // Conic type 0 means no conic child at all, so the values then follow the length type directly.
  if (conicType != 0) AddChild(length, data::FilletConicType::Create(conicType));
  for (QmFeature* c : children) AddChild(length, c);
  return length;
}

QmFeature* Bare(double number) { return data::DValue::Create(number, 0); }

}  // namespace

namespace definition {

Chamfer* Chamfer::Create(uint32_t index) { return new Chamfer(index); }

FilletLength* FilletLength::CreateCircular(double size, bool asLength) {
  // The cast gives both branches of the conditional one pointer type.
  return MakeLength(1, 0, {asLength ? static_cast<QmFeature*>(Plain<value::Length>(size)) : Plain<value::Radius>(size)});
}
FilletLength* FilletLength::CreateAsymmetric(double first, double second, double parameter, bool continuous) {
  return MakeLength(continuous ? 5 : 3, 0, {Plain<value::Length>(first), Plain<value::Length>(second), Bare(parameter)});
}
FilletLength* FilletLength::CreateConicBoundaryCenter(double first, double second) {
  // Both numbers go into a single radius value as a list, unlike the asymmetric forms, which add
  // two separate length children.
  return MakeLength(2, 3, {value::MakeValue<value::Radius>(std::vector<double>{first, second}, 0, -1.0)});
}
FilletLength* FilletLength::CreateConicRho(double size, double rho, bool chordal, bool continuous) {
  // chordal picks the value class and the conic type together, and the two must agree. For size 5,
  // rho 0.4, chordal and not continuous, the children are length type 2, conic type 4, a Length of
  // 5 and a bare 0.4.
  QmFeature* value = chordal ? static_cast<QmFeature*>(Plain<value::Length>(size)) : Plain<value::Radius>(size);
  return MakeLength(continuous ? 4 : 2, chordal ? 4 : 1, {value, Bare(rho)});
}
FilletLength* FilletLength::CreateConicCenterRho(double radius, double rho) {
  return MakeLength(2, 2, {value::Radius::Create(radius, -1.0), Bare(rho)});
}
FilletLength* FilletLength::CreateCurvature(double length, double parameter) {
  return MakeLength(6, 0, {Plain<value::Length>(length), Bare(parameter)});
}
FilletLength* FilletLength::CreateCurvatureAsymmetric(double first, double second, double a, double b) {
  // The two lengths are separate children, while a and b share one DValue in that order.
  return MakeLength(7, 0,
                    {Plain<value::Length>(first), Plain<value::Length>(second), data::DValue::Create(std::vector<double>{a, b}, 0)});
}

}  // namespace definition

namespace feature_definition {

Chamfer* Chamfer::Create() { return new Chamfer(); }
Chamfer* Chamfer::Create(QmFeature* child) {
  auto* chamfer = new Chamfer();
  AddChild(chamfer, child);
  return chamfer;
}
Chamfer* Chamfer::CreateDistance(double length, QmTArray<QmFeatureLinkedItem*>* edges, bool offset) {
  // The offset variants use the plain type number plus 2: 1 becomes 3 here, and 2 becomes 4 for
  // two distances.
  return MakeChamfer(offset ? 3 : 1, edges, {Plain<value::Length>(length)});
}
Chamfer* Chamfer::CreateDistance(QmFeatureLinkedItem* length, QmTArray<QmFeatureLinkedItem*>* edges, bool offset) {
  value::Length* value = nullptr;
  if (length != nullptr) {
    // The length gets no number of its own; the linked item stands for it. Without an item a
    // placeholder takes the value's place.
    value = new value::Length();
    AddItem(value, length);
  } else {
    value = value::Length::Create(kIndexPlaceholder);
  }
  return MakeChamfer(offset ? 3 : 1, edges, {value});
}
Chamfer* Chamfer::CreateTwoDistances(double first, double second, QmTArray<QmFeatureLinkedItem*>* edges, bool offset) {
  return MakeChamfer(offset ? 4 : 2, edges, {Plain<value::Length>(first), Plain<value::Length>(second)});
}
Chamfer* Chamfer::CreateTwoDistances(value::Length* first, value::Length* second, QmTArray<QmFeatureLinkedItem*>* edges,
                                     bool offset) {
  return MakeChamfer(offset ? 4 : 2, edges, {OrPlaceholder(first), OrPlaceholder(second)});
}
Chamfer* Chamfer::CreateLengthAngle(double angle, double length, QmTArray<QmFeatureLinkedItem*>* edges) {
  return MakeChamfer(5, edges, {Plain<value::Angle>(angle), Plain<value::Length>(length)});
}
Chamfer* Chamfer::CreateLengthAngle(value::Angle* angle, value::Length* length, QmTArray<QmFeatureLinkedItem*>* edges) {
  QmFeature* a = angle != nullptr ? static_cast<QmFeature*>(angle) : value::Angle::Create(kIndexPlaceholder);
  return MakeChamfer(5, edges, {a, OrPlaceholder(length)});
}
Chamfer* Chamfer::CreateCorner(value::Length* first, QmFeatureLinkedItem* firstEdge, value::Length* second,
                               QmFeatureLinkedItem* secondEdge, value::Length* third, QmFeatureLinkedItem* thirdEdge) {
  auto* chamfer = new Chamfer();
  AddChild(chamfer, data::ChamferType::Create(8));
  const std::pair<value::Length*, QmFeatureLinkedItem*> parts[] = {{first, firstEdge}, {second, secondEdge}, {third, thirdEdge}};
  for (const auto& [length, edge] : parts) {
    // Each edge gets its own definition, which pairs it with its length; MakeChamfer would put all
    // edges and values into one.
    auto* definition = new definition::Chamfer();
    AddItem(definition, edge);
    AddChild(definition, length);
    AddChild(chamfer, definition);
  }
  return chamfer;
}

QmFeature* Chamfer::CreateNode(Chamfer* chamfer, bool package, uint32_t index) {
  QmFeature* node = package ? static_cast<QmFeature*>(new root::NodePackage(index)) : new root::Node(index);
  return CreateDefinitionNode(node, 21, 0, 1000396, chamfer, 0x500080);
}

QmFeature* Chamfer::CreatePackageNode(QmTArray<Chamfer*>& chamfers, uint32_t index) {
  // The node is made without a definition, since the loop adds the chamfers itself, in array
  // order.
  QmFeature* node = CreateDefinitionNode(new root::NodePackage(index), 21, 0, 1000396, nullptr, 0);
  for (uint32_t i = 0; i < chamfers.GetCount(); ++i) AddChild(node, chamfers[i]);
  // The chamfers are children of the node now, so the caller's array gives them up.
  chamfers.SetCapacity(0);
  return node;
}

Fillet* Fillet::Create() { return new Fillet(); }
Fillet* Fillet::CreateEdge(QmFeature* length) {
  auto* fillet = new Fillet();
  // Type 1 here and type 2 in CreateFaceToFace are the sole difference between the two trees.
  AddChild(fillet, data::FilletType::Create(1));
  AddChild(fillet, length);
  return fillet;
}
Fillet* Fillet::CreateFaceToFace(QmFeature* length) {
  auto* fillet = new Fillet();
  AddChild(fillet, data::FilletType::Create(2));
  AddChild(fillet, length);
  return fillet;
}
QmFeature* Fillet::CreateNode(Fillet* fillet, uint32_t index) {
  return CreateDefinitionNode(new root::Node(index), 23, 0, 0, fillet, 0x500090);
}

}  // namespace feature_definition

}  // namespace zrvq::feature
