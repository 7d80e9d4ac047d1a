#include "product/QmProductInformationEntry.h"

#include <new>

#include "graphic/QmMaterial.h"
#include "transformation/QmTransformation3d.h"

namespace {

constexpr double kLocationTolerance = 1e-12;

QmProductInformationEntry* MadeOfKindThree(std::vector<QmString>&& arguments, QmTransformation3d* location) {
  auto* entry = new (std::nothrow) QmProductInformationEntry;
  if (entry == nullptr) return nullptr;
  entry->m_aTexts = std::move(arguments);
  entry->m_pLocation = location;
  entry->m_uiKind = QmProductInformationEntry::kMatesAndFlexible;
  return entry;
}

}  // namespace

QmProductInformationEntry::QmProductInformationEntry() = default;
QmProductInformationEntry::QmProductInformationEntry(const QmProductInformationEntry& other) = default;
QmProductInformationEntry& QmProductInformationEntry::operator=(const QmProductInformationEntry& other) = default;
QmProductInformationEntry::~QmProductInformationEntry() = default;

QmProductInformationEntry* QmProductInformationEntry::Create(std::vector<QmString> arguments,
                                                             QmTransformation3d* location) {
  return MadeOfKindThree(std::move(arguments), location);
}

QmProductInformationEntry* QmProductInformationEntry::CreateFromArguments(std::vector<QmString> arguments) {
  return MadeOfKindThree(std::move(arguments), nullptr);
}

QmProductInformationEntry* QmProductInformationEntry::CreateFromArguments(const std::vector<TString>& arguments) {
  std::vector<QmString> texts;
  texts.reserve(arguments.size());
  for (const TString& argument : arguments)
    texts.emplace_back(argument.GetText() != nullptr ? argument.GetWideText() : nullptr);
  return MadeOfKindThree(std::move(texts), nullptr);
}

const QmString& QmProductInformationEntry::GetNewArgMarker() {
  static const QmString marker(u"NewArg");
  return marker;
}

QmProductInformationEntry* QmProductInformationEntry::Clone() const { return new QmProductInformationEntry(*this); }

bool QmProductInformationEntry::IsEqual(const QmProductInformationEntry& other) const {
  if (m_bMark != other.m_bMark || m_usLayer != other.m_usLayer || m_usShowFlags != other.m_usShowFlags ||
      m_uiKind != other.m_uiKind)
    return false;
  if (m_uiFlags != other.m_uiFlags || m_iValue0 != other.m_iValue0 || m_iValue1 != other.m_iValue1) return false;
  if (m_aTexts.size() != other.m_aTexts.size()) return false;
  for (std::size_t i = 0; i < m_aTexts.size(); ++i)
    if (m_aTexts[i].Compare(other.m_aTexts[i].GetText()) != 0) return false;
  if ((m_pMaterial == nullptr) != (other.m_pMaterial == nullptr)) return false;
  if (m_pMaterial != nullptr && m_pMaterial.Get() != other.m_pMaterial.Get() &&
      !m_pMaterial->IsEqual(*other.m_pMaterial, false))
    return false;
  if ((m_pLocation == nullptr) != (other.m_pLocation == nullptr)) return false;
  return m_pLocation == nullptr || m_pLocation.Get() == other.m_pLocation.Get() ||
         m_pLocation->IsEqualWithin(*other.m_pLocation, kLocationTolerance);
}
