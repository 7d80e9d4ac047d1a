/*
 * Keeps one product of an assembly together with the products it is made of and the products that
 * use it, and answers questions over that graph. AddRelationship and RemoveRelationship update
 * both ends, this product's relationship list and the child's using-product list. Depth walks up
 * through the users, while box, geometry, search and unload walk down through the children.
 * Products can be shared or form loops, so each walk carries a set of products, either those on
 * the current path or those already passed. The lists are counted, so code that removes entries
 * while working holds its own reference first.
 */
#include "product/QmProductDefinition.h"

#include "normes/QmNorme.h"
#include <algorithm>
#include <set>
#include <vector>

#include "base/QmStrongAssertFailed.h"
#include "base/QmuMallocException.h"
#include "core/QmGraphics.h"
#include "markup/QmMarkup.h"
#include "product/QmAnnotationEntityPaths.h"
#include "view/QmAnnotationItem.h"
#include "product/QmProductInformationGeneric.h"
#include "product/QmProductInformationQueries.h"
#include "product/QmProductRelationship.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "representation/QmRepresentationItem.h"
#include "view/QmDrawing.h"

namespace {

constexpr const char16_t* kSource = u"product/productdefinition";
// Type ids handed to IsKindOf. DepthOf casts to QmProductDefinition on the strength of the first
// one, so it has to stay equal to the id of this class.
constexpr uint32_t kProductDefinitionKind = 1000045;
constexpr uint32_t kImportedSolidKind = 1000124;

// Removes the first slot equal to the entity and hands its reference to
// the caller, so that an object held only by that slot lives until the
// caller is done with it.
QmCstPtr<QmStep> TakeFirst(QmCountedPtrArray<QmStep>& array, const QmStep* entity, uint32_t* index = nullptr) {
  const uint32_t found = FindCountedPtrInArray(array, entity);
  if (index != nullptr) *index = found;
  if (found == kQmIndexNotFound) return {};
  QmCstPtr<QmStep> taken = array[found];
  RemoveCountedPtrArrayAt(array, found);
  return taken;
}

// The list stores plain steps and the cast is not checked by kind. It holds because
// AddRelationship takes nothing but relationships; any other step put straight into the array
// would be misread here.
QmProductRelationship* RelationshipAt(const QmCountedPtrArray<QmStep>& relationships, uint32_t i) {
  QmStep* step = relationships.GetAt(i);
  if (step == nullptr) ThrowStrongAssertFailed();
  return static_cast<QmProductRelationship*>(step);
}

// A product without users has depth 0. If it is used by A and A is used by B, B gives 0, A gives 1
// and the product 2. A user that is not a product definition, such as an imported solid, is not
// followed but still makes the depth at least 1.
uint32_t DepthOf(const QmProductDefinition& product, std::set<const QmProductDefinition*>& path) {
  const QmCountedPtrArray<QmStep>& users = product.m_aSubProducts;
  if (users.GetCount() == 0) return 0;
  uint32_t deepest = 0;
  for (uint32_t i = 0; i < users.GetCount(); ++i) {
    const QmStep* user = users.GetAt(i);
    if (user == nullptr || !user->IsKindOf(kProductDefinitionKind)) continue;
    const auto* definition = static_cast<const QmProductDefinition*>(user);
    // The path holds just the products between the start and this one. The entry is erased after
    // the call, so a user reached along two branches is measured on both and only a real loop is
    // cut.
    if (!path.insert(definition).second) continue;  // a loop of users
    deepest = std::max(deepest, DepthOf(*definition, path));
    path.erase(definition);
  }
  return 1 + deepest;
}

// Answers false when the box cannot be given. A product without items, children and cached box
// answers true with an empty box, so the caller has to test IsValid as well. With a cached box
// from 0 to 1 on each axis and an unplaced child from 2 to 3, the result runs from 0 to 3.
bool BoxOf(const QmProductDefinition& product, QmgBox& out, std::set<const QmProductDefinition*>& path) {
  out.SetEmpty();
  if (product.m_aRepresentationItems.GetCount() != 0 && !product.m_oBoundingBox.IsValid()) return false;
  out = product.m_oBoundingBox;
  for (uint32_t i = 0; i < product.m_aRelationships.GetCount(); ++i) {
    const QmProductRelationship* relationship = RelationshipAt(product.m_aRelationships, i);
    const QmProductDefinition* child = relationship->GetChild();
    if (child == nullptr) ThrowStrongAssertFailed();
    QmgBox childBox;
    // The order matters: the insert stops a child that is already on the path before BoxOf could
    // recurse into it without end. A loop therefore counts as a failure and empties the whole box,
    // unlike in DepthOf, where it is merely skipped.
    if (!path.insert(child).second || !BoxOf(*child, childBox, path) || !childBox.IsValid()) {
      out.SetEmpty();
      return false;
    }
    // Taken off the path again so that a child used by several relationships is met afresh for
    // each of them and contributes once per placement.
    path.erase(child);
    QmgVector3d corners[2] = {childBox.m_min, childBox.m_max};
    for (QmgVector3d& corner : corners) {
      if (const QmCartesianTransformation3d* placement = relationship->GetPlacement())
        placement->TransformVector(corner, true);
      out.Extend(corner);
    }
  }
  return true;
}

// Here the set keeps every product passed, not just the path: a shared child needs one check,
// since its answer does not depend on the placement.
bool NoGeometry(const QmProductDefinition& product, std::set<const QmProductDefinition*>& passed) {
  // A negative load level gives false: with the content unloaded, an empty item list does not show
  // that the product has no geometry. One such child makes the answer false for the whole
  // assembly.
  if (product.GetProductInformation() == nullptr || product.m_sLoadState.m_iLoadLevel < 0) return false;
  for (uint32_t i = 0; i < product.m_aRepresentationItems.GetCount(); ++i) {
    const auto* item = static_cast<const QmRepresentationItem*>(product.m_aRepresentationItems.GetAt(i));
    if (item == nullptr) ThrowStrongAssertFailed();
    if (item->GetNumberOfGeometricEntities() != 0) return false;
  }
  for (uint32_t i = 0; i < product.m_aRelationships.GetCount(); ++i) {
    const QmProductDefinition* child = RelationshipAt(product.m_aRelationships, i)->GetChild();
    if (child == nullptr) ThrowStrongAssertFailed();
    if (passed.insert(child).second && !NoGeometry(*child, passed)) return false;
  }
  return true;
}

// The product itself is tested before its children, so the nearest match along the first branch
// wins. Every product visited before the match needs a product information; one without it ends in
// the assertion.
QmCstPtr<QmProductDefinition> FindBySource(QmProductDefinition& product, const QmProductInformation& information,
                                           std::set<const QmProductDefinition*>& passed) {
  const QmProductInformation* own = product.GetProductInformation();
  if (own == nullptr) ThrowStrongAssertFailed();
  if (qm::product::IsSameSource(*own, information)) return QmCstPtr<QmProductDefinition>(&product);
  for (uint32_t i = 0; i < product.m_aRelationships.GetCount(); ++i) {
    QmProductDefinition* child = RelationshipAt(product.m_aRelationships, i)->GetChild();
    if (child == nullptr) ThrowStrongAssertFailed();
    if (!passed.insert(child).second) continue;
    if (QmCstPtr<QmProductDefinition> found = FindBySource(*child, information, passed)) return found;
  }
  return {};
}

void UnloadIn(QmProductDefinition& product, int32_t level, std::set<const QmProductDefinition*>& passed);

}  // namespace

QM_CHECK_IDENTITY(QmProductDefinition, QmStep);

QmProductDefinition::QmProductDefinition() : QmProductDefinition(nullptr) {}

// Null is replaced by a generic information, so a new definition has one and GetFormatIndex works
// on it at once.
QmProductDefinition::QmProductDefinition(QmProductInformation* information) {
  if (information == nullptr) {
    information = new QmProductInformationGeneric;
    if (information == nullptr) throw QmuMallocException{sizeof(QmProductInformationGeneric)};
  }
  SetProductInformation(information);
}

QmProductDefinition::~QmProductDefinition() = default;

void QmProductDefinition::SetProductInformation(QmProductInformation* information) {
  // The lambda is how the exclusive pointer obtains its own copy when the information is already
  // counted elsewhere.
  m_pProductInformation.Set(information, [](const QmProductInformation& source) { return source.Clone(); });
}

// Stored as a plain step. The counting and geometry walks cast the entries back without a kind
// check, so this list must hold representation items and no null.
uint32_t QmProductDefinition::AddRepresentationItem(QmRepresentationItem* item) {
  return m_aRepresentationItems.Append(static_cast<QmStep*>(item));
}

// Sums this product's own items; the relationship children are not included.
uint32_t QmProductDefinition::GetNumberOfGeometricEntities() const {
  uint32_t sum = 0;
  for (uint32_t i = 0; i < m_aRepresentationItems.GetCount(); ++i) {
    const auto* item = static_cast<const QmRepresentationItem*>(m_aRepresentationItems.GetAt(i));
    if (item == nullptr) ThrowStrongAssertFailed();
    sum += item->GetNumberOfGeometricEntities();
  }
  return sum;
}

uint32_t QmProductDefinition::GetNumberOfItems() const {
  uint32_t sum = 0;
  for (uint32_t i = 0; i < m_aRepresentationItems.GetCount(); ++i) {
    const auto* item = static_cast<const QmRepresentationItem*>(m_aRepresentationItems.GetAt(i));
    if (item == nullptr) ThrowStrongAssertFailed();
    sum += item->GetNumberOfItems();
  }
  return sum;
}

uint32_t QmProductDefinition::GetSubProductDepth() const {
  std::set<const QmProductDefinition*> path{this};
  return DepthOf(*this, path);
}

// The checks come before any change, so a refused relationship leaves both lists as they were. The
// child takes a counted reference to this product. Adding a second relationship to the same child
// appends here but leaves the child's list with a single entry for this product.
void QmProductDefinition::AddRelationship(QmProductRelationship* relationship) {
  if (relationship == nullptr || relationship->GetChild() == nullptr) ThrowStrongAssertFailed();
  relationship->GetChild()->AddSubProduct(this);
  m_aRelationships.Append(static_cast<QmStep*>(relationship));
}

uint32_t QmProductDefinition::AddSubProduct(QmStep* entity) {
  if (entity == nullptr || !(entity->IsKindOf(kProductDefinitionKind) || entity->IsKindOf(kImportedSolidKind)))
    return 0;
  const uint32_t index = FindCountedPtrInArray(m_aSubProducts, entity);
  if (index != kQmIndexNotFound) return index;
  return m_aSubProducts.Append(entity);
}

// Releases this side only. The children's using-product lists are not touched here;
// RemoveRelationship is the call that updates both.
void QmProductDefinition::ClearRelationships() { m_aRelationships.Clear(); }

void QmProductDefinition::ClearSubProducts() { m_aSubProducts.Clear(); }

uint32_t QmProductDefinition::RemoveRelationship(QmProductRelationship* relationship) {
  if (relationship == nullptr || relationship->GetChild() == nullptr) ThrowStrongAssertFailed();
  // This product may be held only by the child's list, and the
  // relationship only by this one's: both references are kept until the
  // end of the call.
  QmCstPtr<QmStep> self = TakeFirst(relationship->GetChild()->m_aSubProducts, this);
  uint32_t index = kQmIndexNotFound;
  QmCstPtr<QmStep> removed = TakeFirst(m_aRelationships, relationship, &index);
  return index;
}

// The answer for an absent entity is the unchanged count, so compare it with the count from before
// the call: with three users, removing the last gives 2 and an absent one gives 3.
uint32_t QmProductDefinition::RemoveSubProduct(const QmStep* entity) {
  uint32_t index = kQmIndexNotFound;
  QmCstPtr<QmStep> taken = TakeFirst(m_aSubProducts, entity, &index);
  return index == kQmIndexNotFound ? m_aSubProducts.GetCount() : index;
}

void QmProductDefinition::AddFurtherEntity3(QmStep* entity) {
  if (entity != nullptr && FindCountedPtrInArray(m_aFurtherEntities3, entity) == kQmIndexNotFound)
    m_aFurtherEntities3.Append(entity);
}

int32_t QmProductDefinition::GetFormatIndex() const {
  if (!m_pProductInformation) ThrowStrongAssertFailed();
  return qm::product::FormatIndexOf(*m_pProductInformation.Get());
}

// The flag is written only when the bit is set; otherwise the caller's variable keeps its value
// and has to be initialised beforehand.
bool QmProductDefinition::IsContainer(bool* flag) const {
  const bool on = (m_sLoadState.m_uiFlags & 0x4u) != 0;
  if (on && flag != nullptr) *flag = (m_sLoadState.m_uiFlags & 0x1u) != 0;
  return on;
}

bool QmProductDefinition::IsConfiguration(bool* flag) const {
  const bool on = (m_sLoadState.m_uiFlags & 0x8u) != 0;
  if (on && flag != nullptr) *flag = (m_sLoadState.m_uiFlags & 0x1u) != 0;
  return on;
}

bool QmProductDefinition::GetFlagBit13() const { return (m_sLoadState.m_uiFlags & 0x2000u) != 0; }

uint32_t QmProductDefinition::AddAnnotationEntity(QmAnnotationEntity* entity) {
  if (FindCountedPtrInArray(m_aAnnotationEntities, entity) != kQmIndexNotFound) return kQmIndexNotFound;
  return m_aAnnotationEntities.Append(entity);
}

void QmProductDefinition::CollectMarkups(QmArrayBase<QmCstPtr<QmMarkup>>& markups) {
  qm::product::CollectAnnotationMarkups(m_aAnnotationEntities, markups, nullptr);
}

bool QmProductDefinition::FindAnnotationEntityPath(const QmAnnotationEntity* entity, QmTArray<uint32_t>& path) const {
  return qm::product::FindAnnotationEntityPath(m_aAnnotationEntities, entity, path);
}

QmCstPtr<QmAnnotationEntity> QmProductDefinition::GetAnnotationEntityByPath(const QmTArray<uint32_t>& path) const {
  return qm::product::GetAnnotationEntityByPath(m_aAnnotationEntities, path);
}

bool QmProductDefinition::RemoveAnnotationEntity(const QmAnnotationEntity* entity, bool removeEmptiedSet) {
  return qm::product::RemoveAnnotationEntity(m_aAnnotationEntities, entity, removeEmptiedSet);
}

uint32_t QmProductDefinition::AddDrawing(QmDrawing* drawing) {
  if (drawing == nullptr) {
    QmKGeomTraceError(200, kSource, 315, 0);
    return 200;
  }
  m_aDrawings.Append(drawing);
  return 0;
}

// Grows the cached box of this product alone; the children's boxes come in when ComputeBoundingBox
// is called.
void QmProductDefinition::ExtendBoundingBox(double x, double y, double z) {
  m_oBoundingBox.Extend(QmgVector3d(x, y, z));
}

void QmProductDefinition::ComputeBoundingBox(QmgBox& out) const {
  // Starting with this product on the path makes a child that leads back to it count as a loop.
  std::set<const QmProductDefinition*> path{this};
  BoxOf(*this, out, path);
}

double QmProductDefinition::GetUnit() const {
  return qm::product::DoubleValueOf(m_pProductInformation.Get(), qm::product::kKeyUnit);
}
double QmProductDefinition::GetSetting1() const {
  return qm::product::DoubleValueOf(m_pProductInformation.Get(), qm::product::kKeySetting1);
}
double QmProductDefinition::GetSetting2() const {
  return qm::product::DoubleValueOf(m_pProductInformation.Get(), qm::product::kKeySetting2);
}
double QmProductDefinition::GetSetting16() const {
  return qm::product::DoubleValueOf(m_pProductInformation.Get(), qm::product::kKeySetting16);
}

void QmProductDefinition::UpdateLoadState(int32_t requestedLevel, int32_t requestedSecondLevel,
                                          QmCountedPtrArray<QmProductDefinition>* modified) {
  QmProductInformation* information = m_pProductInformation.Get();
  // Asked before the path is set again below, because that refreshes the recorded time and size
  // and the file would no longer appear modified.
  if (modified != nullptr && information != nullptr && information->IsFileModified() &&
      FindCountedPtrInArray(*modified, this) == kQmIndexNotFound)
    modified->Append(this);
  m_sLoadState.MarkLoaded(requestedLevel, requestedSecondLevel);
  if (information != nullptr) {
    // A local copy, so that the setter does not depend on the string it replaces.
    const QmString path = information->GetFilePath();
    information->SetFilePath(path);
  }
}

bool QmProductDefinition::IsLoadable() const { return m_pProductInformation && m_sLoadState.m_iLoadLevel != 5; }

// A product without drawings gives true, provided its information is present and its level is not
// negative.
bool QmProductDefinition::HasEmptyDrawings() const {
  if (!m_pProductInformation || m_sLoadState.m_iLoadLevel < 0) return false;
  for (uint32_t i = 0; i < m_aDrawings.GetCount(); ++i) {
    const QmDrawing* drawing = m_aDrawings.GetAt(i);
    if (drawing == nullptr) ThrowStrongAssertFailed();
    if (drawing->HasContent()) return false;
  }
  return true;
}

bool QmProductDefinition::HasNoGeometry() const {
  std::set<const QmProductDefinition*> passed{this};
  return NoGeometry(*this, passed);
}

QmCstPtr<QmProductDefinition> QmProductDefinition::FindByProductInformation(const QmProductInformation& information) {
  std::set<const QmProductDefinition*> passed{this};
  return FindBySource(*this, information, passed);
}

// The comparison works on product informations, so the path is wrapped in a temporary generic one,
// released by its counted pointer on return.
QmCstPtr<QmProductDefinition> QmProductDefinition::FindByFilePath(const QmString& path) {
  QmCstPtr<QmProductInformationGeneric> probe(new QmProductInformationGeneric);
  probe->SetFilePath(path);
  return FindByProductInformation(*probe);
}

// Each list is cleared and then swapped, so the other ends up with the empty array and no item's
// reference has to be counted anew. Relationships differ: they are added to those already here.
// Drawings, using products and load state are not moved.
void QmProductDefinition::TakeContentFrom(QmProductDefinition& other) {
  if (&other == this) return;
  // Held: the other may be reachable only through this product's lists.
  QmCstPtr<QmProductDefinition> hold(&other);
  CopyGraphicsAndAttributes(other);
  m_aRepresentationItems.Clear();
  m_aRepresentationItems.Swap(other.m_aRepresentationItems);
  m_aFeatures.Clear();
  m_aFeatures.Swap(other.m_aFeatures);
  m_aAnnotationEntities.Clear();
  m_aAnnotationEntities.Swap(other.m_aAnnotationEntities);
  m_aFurtherEntities1.Clear();
  m_aFurtherEntities1.Swap(other.m_aFurtherEntities1);
  m_aFurtherEntities2.Clear();
  m_aFurtherEntities2.Swap(other.m_aFurtherEntities2);
  m_aFurtherEntities3.Clear();
  m_aFurtherEntities3.Swap(other.m_aFurtherEntities3);
  // The relationships go through AddRelationship instead of a swap because each child must list
  // this product among its users.
  QmCountedPtrArray<QmStep> relationships = other.m_aRelationships;
  for (uint32_t i = 0; i < relationships.GetCount(); ++i) AddRelationship(RelationshipAt(relationships, i));
  other.ClearRelationships();
  m_oBoundingBox = other.m_oBoundingBox;
  QmProductInformation* mine = m_pProductInformation.Get();
  QmProductInformation* theirs = other.m_pProductInformation.Get();
  // When both name the same file, each keeps its own information. Otherwise a clone is adopted
  // here and the other is left with none, after which its GetFormatIndex would end in the
  // assertion.
  if (theirs != nullptr && (mine == nullptr || !qm::product::IsSameSource(*mine, *theirs))) {
    m_pProductInformation.Adopt(theirs->Clone());
    other.m_pProductInformation.Reset();
  }
  // The product tessellation goes over too: the other owns it alone, so
  // this product receives its content and the other's record goes.
  if (const QmProductTessellation* tessellation = other.m_pProductTessellation.Get()) {
    m_pProductTessellation.Adopt(new QmProductTessellation(*tessellation));
    other.m_pProductTessellation.Reset();
  }
}

namespace {

// Features, drawings, product information and tessellation stay. The level is set first, so the
// product already reports its new state while its content goes.
void UnloadIn(QmProductDefinition& product, int32_t level, std::set<const QmProductDefinition*>& passed) {
  QmCstPtr<QmProductDefinition> hold(&product);
  product.m_sLoadState.SetLoadLevel(level);
  product.m_aRepresentationItems.Clear();
  product.m_aFurtherEntities1.Clear();
  product.m_aFurtherEntities2.Clear();
  // Taken from the end, one by one, through the product's own removal. The loop ends because every
  // call is expected to shorten the list.
  while (product.m_aAnnotationEntities.GetCount() != 0)
    product.RemoveAnnotationEntity(product.m_aAnnotationEntities.GetAt(product.m_aAnnotationEntities.GetCount() - 1),
                                   true);
  product.m_oBoundingBox.SetEmpty();
  product.m_aFurtherEntities3.Clear();
  if (level == 5) {
    product.ClearRelationships();
    return;
  }
  // A counted copy is walked because RemoveRelationship shortens the live list: after removing the
  // first of a, b and c, b would move to index 0 and be skipped. The copy also keeps each
  // relationship alive through its turn.
  QmCountedPtrArray<QmStep> relationships = product.m_aRelationships;
  for (uint32_t i = 0; i < relationships.GetCount(); ++i) {
    QmProductRelationship* relationship = RelationshipAt(relationships, i);
    QmProductDefinition* child = relationship->GetChild();
    if (child == nullptr) ThrowStrongAssertFailed();
    // An internal child is detached, not unloaded. The other children stay linked and are unloaded
    // with -2, once each even when shared, so the structure below them remains apart from their
    // own internal children.
    if ((child->m_sLoadState.m_uiFlags & 0x2u) != 0)
      product.RemoveRelationship(relationship);
    else if (passed.insert(child).second)
      UnloadIn(*child, -2, passed);
  }
}

}  // namespace

void QmProductDefinition::Unload(int32_t level) {
  // Any other level is ignored without a report and changes nothing.
  if (level != -2 && level != 5) return;
  std::set<const QmProductDefinition*> passed{this};
  UnloadIn(*this, level, passed);
}
