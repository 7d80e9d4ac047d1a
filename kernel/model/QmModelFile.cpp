/*
 * Keeps the product definitions, root occurrences, filters and settings of a model, and answers
 * questions that span them, such as unit, boxes, counts and emptiness. The constructors set the
 * name and modeller information and then join the global session; the destructor leaves the
 * session and cuts the links between entities before it releases the arrays. Native reading and
 * writing go through functions looked up in a service table, and a successful read is followed by
 * building the root occurrences from the definitions. Queries on definitions share small tests
 * passed to common count and collect loops.
 */
#include "model/QmModelFile.h"

#include "base/QmStrongAssertFailed.h"
#include "core/QmCascadedAttributes.h"
#include "model/QmFileStructure.h"
#include "markup/QmMarkup.h"
#include "model/QmModelFileStreamServices.h"
#include "model/QmModellerInformation.h"
#include "product/QmKernelStart.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductDefinitionConversion.h"
#include "product/QmProductDefinition.h"
#include "product/QmProductOccurrence.h"
#include "product/QmProductRelationship.h"
#include "product/QmStepSession.h"
#include "representation/QmImportedSolid.h"
#include "representation/QmLinkedPointerAttribute.h"
#include "qmkgeom/QmKGeomTrace.h"

QM_CHECK_IDENTITY(QmModelFile, QmPRCBase);

namespace {

// Bit of the generic product information's mask that says the unit is
// defined.
constexpr uint32_t kUnitKey = 4;


// The line is a parameter so that the trace names the place of the failure and not this helper.
void Trace(uint32_t status, int line) { QmKGeomTraceError(status, u"model/modelfile", line, 0); }

// Enforces the rule that the array holds no null definition. The reference returned is not
// counted, so the array must keep its entry while the reference is in use.
QmProductDefinition& Definition(const QmCountedPtrArray<QmProductDefinition>& array, uint32_t i) {
  QmProductDefinition* definition = array.GetAt(i);
  if (definition == nullptr) ThrowStrongAssertFailed();
  return *definition;
}

// Despite its name, the sub-product list holds the fathers of a definition, so an empty list marks
// a root.
bool IsRootDefinition(const QmProductDefinition& definition) { return definition.GetSubProducts().GetCount() == 0; }
bool IsContainerDefinition(const QmProductDefinition& d) { return d.IsContainer(); }
bool IsConfigurationDefinition(const QmProductDefinition& d) { return d.IsConfiguration(); }
// Containers and configurations may have no father either; they are left out here, so there are
// never more plain roots than roots.
bool IsPlainRootDefinition(const QmProductDefinition& d) {
  return IsRootDefinition(d) && !d.IsContainer() && !d.IsConfiguration();
}

// Every definition releases its father list, then its child links, so that
// the definitions no longer hold one another.
void UnlinkDefinitions(const QmCountedPtrArray<QmProductDefinition>& all) {
  for (uint32_t i = 0; i < all.GetCount(); ++i) {
    QmProductDefinition& definition = Definition(all, i);
    definition.ClearSubProducts();
    definition.ClearRelationships();
  }
}

uint32_t CountDefinitions(const QmCountedPtrArray<QmProductDefinition>& all, bool (*test)(const QmProductDefinition&)) {
  uint32_t n = 0;
  for (uint32_t i = 0; i < all.GetCount(); ++i)
    if (test(Definition(all, i))) ++n;
  return n;
}

uint32_t CollectDefinitions(const QmCountedPtrArray<QmProductDefinition>& all, QmCountedPtrArray<QmProductDefinition>& out,
                            bool (*test)(const QmProductDefinition&)) {
  // The full count is the upper bound of the matches, so the space is set once for the worst case.
  SetCountedPtrArrayCapacity(out, all.GetCount());
  for (uint32_t i = 0; i < all.GetCount(); ++i)
    if (test(Definition(all, i))) out.Append(all.GetAt(i));
  return out.GetCount();
}

// The unit defined by the occurrence's own product information, or by the
// first occurrence below or behind it (children, prototype, external data).
// Occurrences already passed are not entered again, so a looping tree ends.
bool FindOccurrenceUnit(QmProductOccurrence* occurrence, double& unit, QmTArray<const void*>& passed) {
  if (occurrence == nullptr) return false;
  for (uint32_t i = 0; i < passed.GetCount(); ++i)
    if (passed[i] == occurrence) return false;
  // Noted before going deeper: an occurrence that leads back to itself through a child, prototype
  // or external data is then refused at its second visit.
  passed.Append(occurrence);
  // Every kind of record answers through its keyed queries (a per-format
  // record keeps its values in its own fields).
  if (const QmProductInformation* information = occurrence->GetProductInformation()) {
    double value = 0.0;
    // The unit is written only when a value is both defined and readable, so a failed search
    // leaves the caller's variable as it was.
    if (information->HasValue(kUnitKey) && information->GetDoubleValue(kUnitKey, value)) {
      unit = value;
      return true;
    }
  }
  // An occurrence without children of its own uses those of its prototype, and they are searched
  // before the prototype's own information. For A without children, whose prototype P has the
  // child C, the order is A, C, P and then the external data of A.
  const QmCountedPtrArray<QmProductOccurrence>* children = &occurrence->m_aChildren;
  if (children->GetCount() == 0 && occurrence->GetPrototype() != nullptr)
    children = &occurrence->GetPrototype()->m_aChildren;
  for (uint32_t i = 0; i < children->GetCount(); ++i)
    if (FindOccurrenceUnit(children->GetAt(i), unit, passed)) return true;
  if (FindOccurrenceUnit(occurrence->GetPrototype(), unit, passed)) return true;
  return FindOccurrenceUnit(occurrence->GetExternalData(), unit, passed);
}

// The product definition named by the linked pointer of an imported solid;
// null for anything else.
QmProductDefinition* ImportedDefinition(QmStep* item) {
  // The cast gives null for a null item too, so callers need not test their items first.
  auto* solid = dynamic_cast<QmImportedSolid*>(item);
  if (solid == nullptr) return nullptr;
  QmCstPtr<QmgCountedObject> linked;
  GetLinkedPointerAttribute(*solid, linked);
  // The local counted pointer lets go on return, so the result is valid only while another holder,
  // such as the solid's attribute, keeps the definition.
  return dynamic_cast<QmProductDefinition*>(linked.Get());
}

}  // namespace

// ---- construction -----------------------------------------------------------------

QmModelFile::QmModelFile() {
  SetNameW(u"");
  // Null asks for new, empty information, so the member is not null once a constructor has
  // finished.
  TakeModellerInformation(nullptr);
  // Joining comes last, so that the session is given a model whose name and modeller information
  // are already set.
  JoinSession();
}

QmModelFile::QmModelFile(const QmString& name, QmModellerInformation* modeller, const QmProductInformation* information) {
  SetNameOrDefault(name);
  TakeModellerInformation(modeller);
  if (information != nullptr) m_oProductInformation.AssignFrom(*information);
  JoinSession();
}

QmModelFile::QmModelFile(QmModellerInformation* modeller, const QmString& name, double setting1, double setting2,
                         double unit, double setting8, double setting16, double setting32, uint16_t shortSetting) {
  SetNameOrDefault(name);
  TakeModellerInformation(modeller);
  StoreSettings(setting1, setting2, unit, setting8, setting16, setting32, shortSetting);
  JoinSession();
}

void QmModelFile::JoinSession() {
  // The destructor makes the matching RemoveModelFile call; without a global session the model is
  // simply not registered.
  if (QmStepSession* session = GetGlobalSession()) session->AddModelFile(this);
}

// The model file is the sole owner of its modeller information. An object with a count of 0 is
// adopted, and the caller must not delete it afterwards; one with any other count is copied, which
// includes one already held by another model file.
void QmModelFile::TakeModellerInformation(QmModellerInformation* modeller) {
  // Without this test the object already held, whose count is not 0, would be copied and then
  // deleted while the caller still points to it.
  if (modeller == m_pModellerInformation && modeller != nullptr) return;
  QmModellerInformation* held;
  if (modeller == nullptr)
    held = new QmModellerInformation();
  else if (modeller->m_uiCount != 0)
    held = new QmModellerInformation(*modeller);  // somebody else counts it: our own copy
  else
    held = modeller;
  // This count is a mark of ownership and not a number of references; it makes a later taker copy
  // the object instead of adopting it.
  held->m_uiCount = 0xFFFFFFFFu;
  if (m_pModellerInformation != nullptr) {
    // The mark is taken off first, so that the object is not destroyed while it still looks
    // counted.
    m_pModellerInformation->m_uiCount = 0;
    delete m_pModellerInformation;
  }
  m_pModellerInformation = held;
}

// Slot n belongs to key 1 << n: the unit has key 4, which is 1 << 2, and so goes to slot 2, where
// GetDefinedUnit reads it. The mask of defined keys is not changed here.
void QmModelFile::StoreSettings(double setting1, double setting2, double unit, double setting8, double setting16,
                                double setting32, uint16_t shortSetting) {
  double* values = m_oProductInformation.m_oValues.m_adValues;
  values[0] = setting1;
  values[1] = setting2;
  values[2] = unit;
  values[3] = setting8;
  values[4] = setting16;
  values[5] = setting32;
  m_oProductInformation.m_oValues.m_usValue = shortSetting;
}

QmModelFile::~QmModelFile() {
  // The state of a read refers to entities of the model: it goes while
  // they are all alive.
  m_pReadState.reset();
  if (QmStepSession* session = GetGlobalSession()) session->RemoveModelFile(this);
  // Fathers and children hold one another by counted references. If the links were left, clearing
  // the array below would not bring those counts to zero and the definitions would stay in memory.
  UnlinkDefinitions(m_aProductDefinitions);
  // The occurrences outlive the model file only through other holders;
  // none of them keeps a parent pointer into a tree that is going away.
  try {
    // Collecting may need memory and throw; the exception is swallowed because one that leaves a
    // destructor ends the program. The list also holds a reference to each occurrence, so none is
    // freed while the parent pointers are being reset.
    QmCountedPtrArray<QmProductOccurrence> all;
    CollectOccurrences(all, nullptr, false);
    for (uint32_t i = 0; i < all.GetCount(); ++i)
      if (QmProductOccurrence* occurrence = all.GetAt(i)) occurrence->m_pParent = nullptr;
  } catch (...) {
  }
  m_aFilters.Clear();
  if (m_pModellerInformation != nullptr) {
    m_pModellerInformation->m_uiCount = 0;
    delete m_pModellerInformation;
    m_pModellerInformation = nullptr;
  }
  ReleaseCountedPtr(m_pReserved);
  m_aProductDefinitions.Clear();
  m_aFileStructures.Clear();
  ReleaseCountedPtr(m_pMainFileStructure);
  m_auiRootIndices.SetCapacity(0);
  m_aRootOccurrences.Clear();
}

// ---- native stream and writer module ----------------------------------------------

namespace {
constexpr uint32_t kNotImplemented = 22;
}  // namespace

// Answers -1 when no writer is registered, without the trace that Serialize and Deserialize leave.
int32_t QmModelFile::WriteByPlugin(QmModelFileWriterData* writerData) {
  auto body = ModelFileStreamServices().writeByPlugin;
  return body != nullptr ? body(*this, writerData) : -1;
}

uint32_t QmModelFile::Serialize(QmSerialization& writer) {
  auto body = ModelFileStreamServices().serialize;
  if (body == nullptr) {
    Trace(kNotImplemented, __LINE__);
    return kNotImplemented;
  }
  return body(*this, writer);
}

uint32_t QmModelFile::Deserialize(QmDeserialization& reader) {
  auto body = ModelFileStreamServices().deserialize;
  if (body == nullptr) {
    Trace(kNotImplemented, __LINE__);
    return kNotImplemented;
  }
  const uint32_t status = body(*this, reader);
  if (status != 0) return status;
  // The occurrences are built from the definitions that the reader has just stored, so this runs
  // only after a read with status 0. Its own status becomes the result of the whole read.
  return BuildRootOccurrencesFromProductDefinitions(*this, true, nullptr);
}

// ---- name and settings -------------------------------------------------------------

void QmModelFile::SetNameOrDefault(const QmString& name) {
  // A null string is stored as an empty name, so the model has a name in both cases.
  if (name.IsNull())
    SetNameW(u"");
  else
    SetName(name);
}

void QmModelFile::SetModellerAndSettings(QmModellerInformation* modeller, const QmString& name, double setting1,
                                         double setting2, double unit, double setting8, double setting16,
                                         double setting32, uint16_t shortSetting) {
  SetNameOrDefault(name);
  // As the constructor: null gives a new, empty, modeller information.
  TakeModellerInformation(modeller);
  // No null test is needed, because the call above leaves modeller information in place even for a
  // null argument.
  const QmTArray<EModellerType>& types = m_pModellerInformation->m_aModellerTypes;
  // Only the first type counts: a list of two types gives the index of the first, an empty list
  // gives 0.
  m_oProductInformation.SetFormatIndex(types.GetCount() != 0 ? static_cast<int32_t>(types[0]) : 0);
  StoreSettings(setting1, setting2, unit, setting8, setting16, setting32, shortSetting);
}

// The unit of the model itself goes before those of the occurrences. When neither defines one, the
// unit is set to 0.0, and the status is what tells the caller that nothing was found.
uint32_t QmModelFile::GetDefinedUnit(double& unit) {
  if ((m_oProductInformation.m_uiDefinedKeys & kUnitKey) != 0) {
    unit = m_oProductInformation.m_oValues.m_adValues[2];
    return 0;
  }
  // One list serves all the roots, so a prototype shared by several trees is searched once.
  QmTArray<const void*> passed;
  for (uint32_t i = 0; i < m_aRootOccurrences.GetCount(); ++i)
    if (FindOccurrenceUnit(m_aRootOccurrences.GetAt(i), unit, passed)) return 0;
  unit = 0.0;
  return kQmModelFileNothingFound;
}

// ---- bounding boxes ------------------------------------------------------------------

bool QmModelFile::HasValidBoundingBoxes() const {
  // A model without definitions has no valid boxes. A definition without representation items
  // passes whatever its box, so one with no items and an invalid box next to one with three items
  // and a valid box still gives true.
  if (m_aProductDefinitions.GetCount() == 0) return false;
  for (uint32_t i = 0; i < m_aProductDefinitions.GetCount(); ++i) {
    const QmProductDefinition& definition = Definition(m_aProductDefinitions, i);
    if (definition.m_aRepresentationItems.GetCount() != 0 && !definition.m_oBoundingBox.IsValid()) return false;
  }
  return true;
}

// Only root definitions are asked, each for its computed box. An untouched box comes back when the
// stored boxes are not all valid.
QmgBox QmModelFile::GetBoundingBox() const {
  QmgBox box;
  if (!HasValidBoundingBoxes()) return box;
  for (uint32_t i = 0; i < m_aProductDefinitions.GetCount(); ++i) {
    const QmProductDefinition& definition = Definition(m_aProductDefinitions, i);
    if (!IsRootDefinition(definition)) continue;
    QmgBox own;
    definition.ComputeBoundingBox(own);
    // One root without a valid box voids the whole result, so that a box covering only part of the
    // model is not returned as if it were complete.
    if (!own.IsValid()) return QmgBox();
    // Two opposite corners are enough to take in a box whose sides follow the axes.
    box.Extend(own.m_min);
    box.Extend(own.m_max);
  }
  return box;
}

// The size is the longest side and not the diagonal: sides of 4, 10 and 3 give 10. Without valid
// boxes the stored setting answers instead.
double QmModelFile::GetModelSize() const {
  if (!HasValidBoundingBoxes()) return GetSetting32();
  const QmgBox box = GetBoundingBox();
  const QmgVector3d side = box.m_max - box.m_min;
  double size = side.m_dX;
  if (side.m_dY > size) size = side.m_dY;
  if (side.m_dZ > size) size = side.m_dZ;
  return size;
}

void QmModelFile::UpdateProductDefinitions(bool) {
  if (!HasValidBoundingBoxes()) return;
  // The per-definition update has nothing to do; the walk keeps the
  // invariant check.
  for (uint32_t i = 0; i < m_aProductDefinitions.GetCount(); ++i) Definition(m_aProductDefinitions, i);
}

void QmModelFile::ResetBoundingBoxes() {
  for (uint32_t i = 0; i < m_aProductDefinitions.GetCount(); ++i)
    Definition(m_aProductDefinitions, i).ResetBoundingBox();
}

// Works from the root occurrences and the parts visible in them, and so does not depend on the
// boxes stored in the definitions as GetBoundingBox does. The result is the caller's own box,
// emptied first.
QmgBox& QmModelFile::ComputeBoundingBox(QmgBox& box) {
  box.SetEmpty();
  for (uint32_t i = 0; i < m_aRootOccurrences.GetCount(); ++i) {
    QmProductOccurrence* occurrence = m_aRootOccurrences.GetAt(i);
    if (occurrence == nullptr) ThrowStrongAssertFailed();
    // Made anew for each root, so that attributes passed down in one tree do not reach the next.
    QmCascadedAttributes attributes;
    occurrence->ComputeVisiblePartBoxes(box, attributes);
  }
  return box;
}

// ---- product definitions ----------------------------------------------------------------

void QmModelFile::AddProductDefinition(QmProductDefinition* definition) {
  // Null is an ordinary argument here, as ImportedDefinition returns it for items that name no
  // definition.
  if (definition == nullptr) return;
  if (FindCountedPtrInArray(m_aProductDefinitions, definition) != kQmIndexNotFound) return;
  // Must come before the walks below. If A links to B and B links back to A, the second call for A
  // finds it in the array and returns; appended afterwards, the two would call each other without
  // end.
  m_aProductDefinitions.Append(definition);
  // The definitions that its imported solids name, then those of its child
  // links; one already present is not walked again, which ends the
  // recursion.
  const QmCountedPtrArray<QmStep> items = definition->m_aRepresentationItems;
  for (uint32_t i = 0; i < items.GetCount(); ++i)
    AddProductDefinition(ImportedDefinition(items.GetAt(i)));
  // A copy of the links: adding may not change them, but the walk must not
  // depend on it.
  const QmCountedPtrArray<QmStep> links = definition->m_aRelationships;
  for (uint32_t i = 0; i < links.GetCount(); ++i) {
    auto* link = dynamic_cast<QmProductRelationship*>(links.GetAt(i));
    if (link != nullptr) AddProductDefinition(link->GetRelatedDefinition());
  }
}

// Takes out this one definition. Its links are not cut, and the definitions that came in with it
// through AddProductDefinition stay.
void QmModelFile::RemoveProductDefinition(const QmCstPtr<QmProductDefinition>& definition) {
  RemoveCountedPtrFromArray(m_aProductDefinitions, definition.Get());
}

uint32_t QmModelFile::FindProductDefinitionIndex(const QmProductDefinition* definition) const {
  return FindCountedPtrInArray(m_aProductDefinitions, definition);
}

// Each count and its matching list use the same test, so they agree. The groups overlap: a
// container without a father is counted as a root and as a container, but not as a plain root.
uint32_t QmModelFile::CountRootProductDefinitions() const {
  return CountDefinitions(m_aProductDefinitions, &IsRootDefinition);
}
uint32_t QmModelFile::GetRootProductDefinitions(QmCountedPtrArray<QmProductDefinition>& out) const {
  return CollectDefinitions(m_aProductDefinitions, out, &IsRootDefinition);
}
uint32_t QmModelFile::CountPlainRootProductDefinitions() const {
  return CountDefinitions(m_aProductDefinitions, &IsPlainRootDefinition);
}
uint32_t QmModelFile::GetPlainRootProductDefinitions(QmCountedPtrArray<QmProductDefinition>& out) const {
  return CollectDefinitions(m_aProductDefinitions, out, &IsPlainRootDefinition);
}
uint32_t QmModelFile::CountContainerProductDefinitions() const {
  return CountDefinitions(m_aProductDefinitions, &IsContainerDefinition);
}
uint32_t QmModelFile::GetContainerProductDefinitions(QmCountedPtrArray<QmProductDefinition>& out) const {
  return CollectDefinitions(m_aProductDefinitions, out, &IsContainerDefinition);
}
uint32_t QmModelFile::CountConfigurationProductDefinitions() const {
  return CountDefinitions(m_aProductDefinitions, &IsConfigurationDefinition);
}
uint32_t QmModelFile::GetConfigurationProductDefinitions(QmCountedPtrArray<QmProductDefinition>& out) const {
  return CollectDefinitions(m_aProductDefinitions, out, &IsConfigurationDefinition);
}

// A definition that is also held elsewhere survives this, but without its fathers and children.
void QmModelFile::ReleaseProductDefinitionLinks() {
  UnlinkDefinitions(m_aProductDefinitions);
  m_aProductDefinitions.Clear();
}

void QmModelFile::ReleaseProductDefinitions() {
  // The links of the older structure go first: no markup and no imported
  // solid keeps its linked pointer into the older structure. (Markups do
  // not hold linked items yet; theirs join when they do.)
  for (uint32_t i = 0; i < m_aProductDefinitions.GetCount(); ++i) {
    QmProductDefinition& definition = Definition(m_aProductDefinitions, i);
    QmCountedPtrArray<QmMarkup> markups;
    definition.CollectMarkups(markups);
    for (uint32_t j = 0; j < markups.GetCount(); ++j)
      if (QmMarkup* markup = markups.GetAt(j)) RemoveLinkedPointerAttribute(*markup);
    for (uint32_t j = 0; j < definition.m_aRepresentationItems.GetCount(); ++j)
      if (auto* solid = dynamic_cast<QmImportedSolid*>(definition.m_aRepresentationItems.GetAt(j)))
        RemoveLinkedPointerAttribute(*solid);
  }
  // This comes last because the walk above reaches the markups and solids through the array that
  // is emptied here.
  ReleaseProductDefinitionLinks();
}

// Stops at the first definition or root occurrence that has geometry; a model with neither answers
// true.
bool QmModelFile::HasNoGeometry() {
  for (uint32_t i = 0; i < m_aProductDefinitions.GetCount(); ++i)
    if (!Definition(m_aProductDefinitions, i).HasNoGeometry()) return false;
  for (uint32_t i = 0; i < m_aRootOccurrences.GetCount(); ++i) {
    QmProductOccurrence* occurrence = m_aRootOccurrences.GetAt(i);
    if (occurrence == nullptr) ThrowStrongAssertFailed();
    if (!occurrence->HasNoGeometry()) return false;
  }
  return true;
}

bool QmModelFile::HasEmptyDrawings() {
  for (uint32_t i = 0; i < m_aProductDefinitions.GetCount(); ++i)
    if (!Definition(m_aProductDefinitions, i).HasEmptyDrawings()) return false;
  for (uint32_t i = 0; i < m_aRootOccurrences.GetCount(); ++i) {
    QmProductOccurrence* occurrence = m_aRootOccurrences.GetAt(i);
    if (occurrence == nullptr) ThrowStrongAssertFailed();
    if (!occurrence->HasEmptyDrawings()) return false;
  }
  return true;
}

// Both must hold, so a model with drawings in use is not empty even when it has no geometry.
// HasEmptyDrawings is not asked once geometry has been found.
bool QmModelFile::IsEmpty() { return HasNoGeometry() && HasEmptyDrawings(); }

// Adds up two sources, the product definitions and the part definitions gathered by
// GetPartDefinitions.
uint32_t QmModelFile::GetNumberOfGeometricEntities() {
  uint32_t n = 0;
  for (uint32_t i = 0; i < m_aProductDefinitions.GetCount(); ++i)
    n += Definition(m_aProductDefinitions, i).GetNumberOfGeometricEntities();
  QmCountedPtrArray<QmPartDefinition> parts;
  GetPartDefinitions(parts);
  // The entries are used without a null test, so the gathered list must hold no null part.
  for (uint32_t i = 0; i < parts.GetCount(); ++i) n += parts.GetAt(i)->GetNumberOfGeometricEntities();
  return n;
}

// Walks the same two sources as GetNumberOfGeometricEntities; a change to what one of them covers
// belongs in both.
uint32_t QmModelFile::GetNumberOfItems() {
  uint32_t n = 0;
  for (uint32_t i = 0; i < m_aProductDefinitions.GetCount(); ++i)
    n += Definition(m_aProductDefinitions, i).GetNumberOfItems();
  QmCountedPtrArray<QmPartDefinition> parts;
  GetPartDefinitions(parts);
  for (uint32_t i = 0; i < parts.GetCount(); ++i) n += parts.GetAt(i)->GetNumberOfItems();
  return n;
}

// The first match in array order wins. The pointer and the flag are reset before anything else, so
// null information gives a null pointer and false.
void QmModelFile::FindProductDefinitionByProductInformation(QmCstPtr<QmProductDefinition>& out,
                                                            const QmProductInformation* information, bool* changed) {
  out = nullptr;
  if (changed != nullptr) *changed = false;
  if (information == nullptr) return;
  for (uint32_t i = 0; i < m_aProductDefinitions.GetCount(); ++i) {
    QmProductDefinition& definition = Definition(m_aProductDefinitions, i);
    const QmProductInformation* own = definition.GetProductInformation();
    if (own != nullptr && own->IsSameSource(*information, changed)) {
      out = &definition;
      return;
    }
  }
}

void QmModelFile::FindProductDefinitionByFilePath(QmCstPtr<QmProductDefinition>& out, const QmString& path,
                                                  bool* changed) {
  // A temporary record that carries just the path lets this search share the comparison by product
  // information. It is needed only during the call and may live on the stack.
  QmProductInformationGeneric reference;
  reference.SetFilePath(path);
  FindProductDefinitionByProductInformation(out, &reference, changed);
}

// ---- root occurrences -----------------------------------------------------------------

uint32_t QmModelFile::AddRootOccurrence(QmProductOccurrence* occurrence, bool withIndex) {
  if (occurrence == nullptr) {
    Trace(0xFFFFFFFFu, __LINE__);
    return 0xFFFFFFFFu;
  }
  const uint32_t position = m_aRootOccurrences.Append(occurrence);
  // The result has two meanings: the place among the root occurrences without an index, the place
  // in the index list with one. If there are three roots, one of them indexed, a new indexed root
  // is stored at 3 and the call returns 1.
  if (!withIndex) return position;
  return m_auiRootIndices.Append(position);
}

void QmModelFile::RemoveRootOccurrence(const QmCstPtr<QmProductOccurrence>& occurrence) {
  const uint32_t position = RemoveCountedPtrFromArray(m_aRootOccurrences, occurrence.Get());
  if (position == kQmIndexNotFound) return;
  // The index list stores positions in the occurrence array and must follow the removal. With
  // indices 0, 2, 3 and position 2 removed, the entry 2 is dropped, leaving 0, 3, and the loop at
  // the end turns this into 0, 2.
  uint32_t count = m_auiRootIndices.GetCount();
  for (uint32_t i = 0; i < count; ++i) {
    if (m_auiRootIndices[i] == position) {
      for (uint32_t j = i + 1; j < count; ++j) m_auiRootIndices[j - 1] = m_auiRootIndices[j];
      // The local count is lowered together with the stored one, because the last loop runs up to
      // it.
      m_auiRootIndices.m_uiCount = --count;
      break;
    }
  }
  for (uint32_t i = 0; i < count; ++i)
    if (m_auiRootIndices[i] > position) --m_auiRootIndices[i];
}

void QmModelFile::CreateRootOccurrence() {
  // An existing root is kept, so repeated calls add nothing more.
  if (m_aRootOccurrences.GetCount() != 0) return;
  auto* occurrence = new QmProductOccurrence();
  occurrence->SetProductInformation(new QmProductInformationGeneric());
  AddRootOccurrence(occurrence, true);
}

void QmModelFile::RemoveAllRootOccurrences() { m_aRootOccurrences.Clear(); }

// A root occurrence that has a parent is passed over. The list is not cleared first, so the result
// counts earlier entries too: two already there and one found give 3.
uint32_t QmModelFile::GetTopRootOccurrences(QmCountedPtrArray<QmProductOccurrence>& out) const {
  for (uint32_t i = 0; i < m_aRootOccurrences.GetCount(); ++i) {
    QmProductOccurrence* occurrence = m_aRootOccurrences.GetAt(i);
    if (occurrence == nullptr) ThrowStrongAssertFailed();
    if (occurrence->GetParent() == nullptr) out.Append(occurrence);
  }
  return out.GetCount();
}

// ---- file structures and filters ----------------------------------------------------

void QmModelFile::SetMainFileStructure(QmFileStructure* fileStructure) { m_pMainFileStructure = fileStructure; }

// Filters are compared by pointer, so adding the same object twice keeps one entry.
void QmModelFile::AddFilter(QmCstPtr<QmFilter> filter) {
  if (FindCountedPtrInArray(m_aFilters, filter.Get()) != kQmIndexNotFound) return;
  m_aFilters.Append(filter.Get());
}

// The caller gets a reference of its own, so the file structure stays alive even if the model
// changes its main one. A null model gives an empty pointer.
QmCstPtr<QmFileStructure> GetCountedRefMember11(const QmModelFile* model) {
  if (model == nullptr) return QmCstPtr<QmFileStructure>();
  return QmCstPtr<QmFileStructure>(model->m_pMainFileStructure.Get());
}
