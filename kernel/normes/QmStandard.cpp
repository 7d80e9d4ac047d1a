/*
 * Manages the tree of sub-standards under a standard: comparing, adding, finding by name and
 * creating on demand. Children are held by counted pointers, and the raw pointers handed out rely
 * on those references.
 */
#include "normes/QmStandard.h"

#include <string>

#include "core/QmChainRelease.h"
#include "normes/QmStandardGeneral.h"
#include "qmkgeom/QmKGeomTrace.h"

QM_CHECK_IDENTITY(QmStandard, QmgCountedObjectWithType);

QmStandard::~QmStandard() {
  // A long chain of standards is released one level at a time instead of
  // by destructors nested as deep as the chain.
  QmChainRelease<QmStandard>::Release(m_apChildren);
}

bool QmStandard::NamesEqual(const QmString* a, const QmString* b) {
  const char16_t* x = a != nullptr ? a->GetText() : nullptr;
  const char16_t* y = b != nullptr ? b->GetText() : nullptr;
  // Covers two null texts as well as a shared one. A null text on one side only is unequal, even
  // to an empty text.
  if (x == y) return true;
  if (x == nullptr || y == nullptr) return false;
  return std::char_traits<char16_t>::compare(x, y, std::char_traits<char16_t>::length(x) + 1) == 0;
}

bool QmStandard::IsSame(const QmStandard* other) const { return IsSameAt(other, 0); }

bool QmStandard::IsSameAt(const QmStandard* other, int depth) const {
  // Trees nested deeper than the limit compare as different, which bounds the recursion.
  if (other == nullptr || other->GetType() != GetType() || depth > kMaxCompareDepth) return false;
  if (m_apChildren.empty()) return true;
  if (m_apChildren.size() != other->m_apChildren.size()) return false;
  for (std::size_t i = 0; i < m_apChildren.size(); ++i) {
    const QmStandard* mine = m_apChildren[i].Get();
    if (mine != nullptr && !mine->IsSameAt(other->m_apChildren[i].Get(), depth + 1)) return false;
  }
  return true;
}

QmStandardAttrib* QmStandard::FindAttribute(const QmString&) const { return nullptr; }
QmStandardAttrib* QmStandard::FindAttributeExact(const QmString&) const { return nullptr; }
QmStandardAttrib* QmStandard::FindOrCreateAttribute(const QmString&, uint32_t) { return nullptr; }

uint32_t QmStandard::AddSubStandard(QmStandard* standard) {
  if (standard == nullptr) {
    QmKGeomTraceError(200, u"normes/standard", 77, 0);
    return 200;
  }
  // Names are not checked for duplicates; FindSubStandard returns the first match in insertion
  // order.
  m_apChildren.emplace_back(standard);
  return 0;
}

QmStandard* QmStandard::GetSubStandard(uint32_t index) const {
  return index < m_apChildren.size() ? m_apChildren[index].Get() : nullptr;
}

QmStandard* QmStandard::FindSubStandard(const QmString& name) const {
  for (const QmCstPtr<QmStandard>& child : m_apChildren)
    if (child.Get() != nullptr && NamesEqual(child->GetNameString(), &name)) return child.Get();
  return nullptr;
}

QmStandard* QmStandard::FindOrCreateSubStandard(const QmString& name, uint32_t typeId) {
  // A child that has the name but another kind gives null, so no second child of that name is
  // created.
  if (QmStandard* found = FindSubStandard(name)) return found->IsKindOf(typeId) ? found : nullptr;
  // Only the general standard can be created here; other types can be found but not made.
  if (typeId != qm::ident::TypeOf<qm::ident::QmStandardGeneral>()) return nullptr;
  QmCstPtr<QmStandardGeneral> created(new QmStandardGeneral);
  created->SetName(name);
  AddSubStandard(created.Get());
  // The local reference ends on return, but the one in the child list keeps the new standard
  // alive.
  return created.Get();
}
