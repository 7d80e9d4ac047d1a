/*
 * Turns 32-bit type codes into objects and files typed children under typed parents. Filing and
 * lookup share one rule: KindOfFamily picks the parameter kind from a child's family, and
 * FirstArray finds the one array that holds that kind. Code comparisons mask the index bits, so a
 * node marked as a placeholder or incomplete is still found. At static initialization the file
 * registers CreateFromTypeCode with the type services, which is how the record reader reaches it.
 */
#include "feature/QmFeatureTypeCode.h"

#include "feature/QmFeatureBasic.h"
#include "feature/QmFeatureChamferFillet.h"
#include "feature/QmFeatureDataAtoms.h"
#include "feature/QmFeatureDefinitions.h"
#include "feature/QmFeatureHole.h"
#include "feature/QmFeatureParameter.h"
#include "feature/QmFeaturePattern.h"
#include "feature/QmFeatureRootNodes.h"
#include "feature/QmFeatureSketchTransform.h"
#include "feature/QmFeatureTypeServices.h"
#include "feature/QmFeatureValues.h"

namespace zrvq::feature {

namespace {

// Only the first array of the kind counts, for filing as well as for lookup; children in a second
// array of the same kind would not be seen. A parameter of the right kind that is not an array is
// passed over.
QmFeatureParameterArray* FirstArray(const QmFeature& node, int32_t kind) {
  const auto wanted = static_cast<uint32_t>(kind);
  for (const QmCstPtr<QmFeatureParameter>& p : node.m_apParameters)
    if (p.Get() != nullptr && p->m_uiValue == wanted &&
        p->IsKindOf(qm::ident::TypeOf<qm::ident::QmFeatureParameterArray>()))
      return static_cast<QmFeatureParameterArray*>(p.Get());
  return nullptr;
}

// Family 5 (code 0x500050) gives kind 4 and family 6 (0x600030) gives kind 8. Family 4 (0x400010)
// has no case, so own becomes false and the kind is 0.
int32_t KindOfFamily(uint32_t family, uint32_t type, bool& own) {
  own = true;
  switch (family) {
    case 1: return kKindNode;
    case 2: return kKindUntypedFamily2;
    // Family 3 is the one family split by type: the five listed types are main enumerations, the
    // kind that GetCADType searches, and the rest are specifications.
    case 3: return (type == 1 || type == 3 || type == 4 || type == 5 || type == 7) ? kKindMainEnumeration
                                                                                    : kKindSpecification;
    case 5: return kKindFeatureDefinition;
    case 6:
    case 10:
    case 11:
    case 12: return kKindValue;
    case 7:
    case 8:
    case 9:
    case 13: return kKindDefinition;
    default: own = false; return kKindOther;
  }
}

// The typed class of a canonical code; null when none.
QmFeature* MakeTyped(uint32_t canonical) {
  switch (canonical) {
// The included list expands to one case label per typed class. The labels match only a code whose
// index bits are zero, so callers must strip the index first.
#define QM_TYPED_CLASS(code, Class) \
  case code: return new Class();
#include "feature/QmFeatureTypedClasses.def"
#undef QM_TYPED_CLASS
    default: return nullptr;
  }
}

// The constant exists for its initializer, which runs when the module's statics are set up. The
// services object is created on first use, so the order of static initialization between files
// does not matter here.
const bool g_registered = [] {
  FeatureTypeServices().createFeatureFromTypeCode = &CreateFromTypeCode;
  return true;
}();

}  // namespace

TypeCode::TypeCode(const QmFeature* node) : m_uiCode(node != nullptr ? node->m_uiFeatureTypeCode : 0) {}

uint32_t GetTypeCode(const QmFeature* node) { return TypeCode(node).Get(); }

// When the answer is 0 the type is left unwritten, so callers set it beforehand.
uint32_t GetFamily(const QmFeature* node, uint32_t* type) {
  if (node == nullptr || node->m_uiFeatureTypeCode == 0) return 0;
  if (type != nullptr) *type = TypeOf(node->m_uiFeatureTypeCode);
  return FamilyOf(node->m_uiFeatureTypeCode);
}

// The family and type bits stay as they are: index 5 on 0x600010 gives 0x600015, and index 18 is
// cut to 2.
void SetIndex(QmFeature* node, uint32_t index) {
  if (node != nullptr) node->m_uiFeatureTypeCode = (node->m_uiFeatureTypeCode & ~kIndexMask) | (index & kIndexMask);
}

// A result of 1 does not always mean that nothing was filed: a family 4 child is stored under kind
// 0 and still answers 1.
int AddChild(QmFeature* parent, QmFeature* child) {
  if (child == nullptr || parent == nullptr) return 1;
  uint32_t type = 0;
  const uint32_t family = GetFamily(child, &type);
  bool own = false;
  const int32_t kind = KindOfFamily(family, type, own);
  AddToParameterArray(parent, child, kind);
  return own ? 0 : 1;
}

void AddToParameterArray(QmFeature* node, QmFeature* child, int32_t kind) {
  if (node == nullptr || child == nullptr) return;
  // An existing array is extended in place, so node must be recorded as the child's owner here.
  // Without an array, a new one holding just this child is inserted as a parameter.
  if (QmFeatureParameterArray* array = FirstArray(*node, kind)) {
    array->m_apEntities.Append(child);
    child->AddOwner(node);
    return;
  }
  auto* array = new QmFeatureParameterArray(&child, 1, static_cast<uint32_t>(kind));
  node->InsertParameter(array, -1);
}

std::vector<QmFeature*> FindChildren(const QmFeature* node, int32_t kind, TypeCode wanted) {
  std::vector<QmFeature*> out;
  const QmFeatureParameterArray* array = node != nullptr ? FirstArray(*node, kind) : nullptr;
  if (array == nullptr) return out;
  // A child coded 0x500055 matches a wanted 0x500050, since both lose their index before the
  // comparison.
  for (QmFeature* child : array->GetFeatures())
    if ((child->m_uiFeatureTypeCode & ~kIndexMask) == (wanted.Get() & ~kIndexMask)) out.push_back(child);
  return out;
}

QmFeature* FindFirstChild(const QmFeature* node, int32_t kind, TypeCode wanted) {
  std::vector<QmFeature*> found = FindChildren(node, kind, wanted);
  return found.empty() ? nullptr : found.front();
}

// Unlike the other lookups, this one goes through every parameter of kind 2, not just the first
// array.
int32_t GetCADType(const QmFeature* node) {
  if (node == nullptr) return 0;
  for (const QmCstPtr<QmFeatureParameter>& p : node->m_apParameters) {
    if (p.Get() == nullptr || p->m_uiValue != static_cast<uint32_t>(kKindMainEnumeration)) continue;
    for (QmFeature* f : p->GetFeatures()) {
      if (!f->IsKindOf(qm::ident::TypeOf<qm::ident::QmFeatureAtomEnum>())) continue;
      if ((f->m_uiFeatureTypeCode & ~kIndexMask) != data::CADType::kCode) continue;
      const auto* atom = static_cast<const QmFeatureAtomEnum*>(f);
      // An atom holding a list of values is skipped and the search goes on.
      if (!atom->m_aiValues.has_value()) return atom->m_iValue;
    }
  }
  return 0;
}

void RestoreParameterKinds(QmFeature& node) {
  for (const QmCstPtr<QmFeatureParameter>& p : node.m_apParameters) {
    // Arrays that already have a kind are left alone, so a second call does not disturb kinds set
    // earlier.
    if (p.Get() == nullptr || p->m_uiValue != 0 ||
        !p->IsKindOf(qm::ident::TypeOf<qm::ident::QmFeatureParameterArray>()))
      continue;
    const std::vector<QmFeature*> children = p->GetFeatures();
    // An empty array has no child to judge by and keeps kind 0.
    if (children.empty()) continue;
    uint32_t type = 0;
    uint32_t family = GetFamily(children.front(), &type);
    // A string atom's record has no code: it is a string value.
    if (family == 0 && children.front()->IsKindOf(qm::ident::TypeOf<qm::ident::QmFeatureAtomString>())) family = 12;
    bool own = false;
    // The own flag is ignored: a first child of an unlisted family leaves the array at kind 0.
    p->m_uiValue = static_cast<uint32_t>(KindOfFamily(family, type, own));
  }
}

QmFeature* CreateFromTypeCode(uint32_t code) {
  const uint32_t family = FamilyOf(code);
  const uint32_t type = TypeOf(code);
  const uint32_t index = IndexOf(code);
  // The pool answers null when memory runs out, and so does the factory.
  switch (family) {
    // Data atoms take type and index straight from the code, so they need no entry in the class
    // list.
    case 10: return new data::IValue(type, index);
    case 11: return new data::DValue(type, index);
    case 12: return new data::SValue(type, index);
    default: break;
  }
  // The index is dropped for the lookup: 0x500055 is looked up as 0x500050, and the node made does
  // not get the 5 back.
  if (QmFeature* made = MakeTyped(MakeCode(family, type))) return made;
  return new Basic(0);
}

}  // namespace zrvq::feature
