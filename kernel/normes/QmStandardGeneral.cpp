#include "normes/QmStandardGeneral.h"

#include "qmkgeom/QmKGeomTrace.h"

QM_CHECK_IDENTITY(QmStandardGeneral, QmStandard);

namespace {

// A new attribute of the kind with the name, its value empty or 0; null
// for a kind that is not a typed attribute.
QmStandardAttribWithName* NewAttribute(uint32_t typeId) {
  if (typeId == qm::ident::TypeOf<qm::ident::QmStandardAttribDouble>()) return new QmStandardAttribDouble;
  if (typeId == qm::ident::TypeOf<qm::ident::QmStandardAttribFloat>()) return new QmStandardAttribFloat;
  if (typeId == qm::ident::TypeOf<qm::ident::QmStandardAttribInt>()) return new QmStandardAttribInt;
  if (typeId == qm::ident::TypeOf<qm::ident::QmStandardAttribUInt>()) return new QmStandardAttribUInt;
  if (typeId == qm::ident::TypeOf<qm::ident::QmStandardAttribString>()) return new QmStandardAttribString;
  if (typeId == qm::ident::TypeOf<qm::ident::QmStandardAttribADouble>()) return new QmStandardAttribADouble;
  if (typeId == qm::ident::TypeOf<qm::ident::QmStandardAttribAInt>()) return new QmStandardAttribAInt;
  return nullptr;
}

}  // namespace

QmStandardGeneral::~QmStandardGeneral() = default;

uint32_t QmStandardGeneral::SetName(const QmString& name) {
  if (!m_sName.IsEmpty()) {
    QmKGeomTraceError(200, u"normes/standardgeneral", 115, 0);
    return 0xFFFFFFFFu;
  }
  m_sName = name;
  return 0;
}

uint32_t QmStandardGeneral::AddAttribute(QmStandardAttrib* attribute) {
  if (attribute == nullptr) {
    QmKGeomTraceError(200, u"normes/standardgeneral", 60, 0);
    return 200;
  }
  m_apAttributes.emplace_back(attribute);
  return 0;
}

QmStandardAttrib* QmStandardGeneral::FindAttribute(const QmString& name) const {
  for (const QmCstPtr<QmStandardAttrib>& attribute : m_apAttributes) {
    if (attribute.Get() == nullptr) continue;
    const QmString* own = attribute->GetNameString();
    if (own != nullptr && own->Compare(name.GetText()) == 0) return attribute.Get();
  }
  return nullptr;
}

QmStandardAttrib* QmStandardGeneral::FindAttributeExact(const QmString& name) const {
  for (const QmCstPtr<QmStandardAttrib>& attribute : m_apAttributes)
    if (attribute.Get() != nullptr && NamesEqual(attribute->GetNameString(), &name)) return attribute.Get();
  return nullptr;
}

QmStandardAttrib* QmStandardGeneral::FindOrCreateAttribute(const QmString& name, uint32_t typeId) {
  if (QmStandardAttrib* found = FindAttributeExact(name)) return found->IsKindOf(typeId) ? found : nullptr;
  QmStandardAttribWithName* created = NewAttribute(typeId);
  if (created == nullptr) return nullptr;
  created->m_sName = name;
  AddAttribute(created);
  return created;
}

bool QmStandardGeneral::IsSameAt(const QmStandard* other, int depth) const {
  if (!QmStandard::IsSameAt(other, depth)) return false;
  const auto& general = static_cast<const QmStandardGeneral&>(*other);
  if (!NamesEqual(&m_sName, &general.m_sName) || m_apAttributes.size() != general.m_apAttributes.size())
    return false;
  for (std::size_t i = 0; i < m_apAttributes.size(); ++i) {
    const QmStandardAttrib* mine = m_apAttributes[i].Get();
    const QmStandardAttrib* theirs = general.m_apAttributes[i].Get();
    if (mine == nullptr ? theirs != nullptr : !mine->IsSame(theirs)) return false;
  }
  return true;
}
