#include "product/QmProductInformationAttributes.h"

#include <cstdlib>
#include <vector>

#include "base/QmString.h"
#include "base/Utf8Codec.h"
#include "core/QmAdditionalDataLookup.h"
#include "core/QmArrayOfModellerAttributes.h"
#include "core/QmModellerAttribute.h"
#include "core/QmModellerAttributeFunctions.h"
#include "core/QmSingleModellerAttribute.h"
#include "product/QmProductInformation.h"
#include "product/QmProductOccurrence.h"

namespace {

bool HasTitle(const QmAttributeEntry& entry, const char16_t* title) {
  if (entry.IsTitleKey()) return false;
  QmString text;
  entry.GetTitleString(text);
  return text.GetText() != nullptr && text.Compare(title) == 0;
}

// Removes every attribute of the title; an emptied attribute entry goes
// too, as when the attributes are removed one by one.
void RemoveAttributesTitled(QmProductOccurrence& occurrence, const char16_t* title) {
  QmArrayOfModellerAttributes* attributes = occurrence.FindAttributes();
  if (attributes == nullptr) return;
  bool removed = false;
  for (uint32_t i = attributes->GetCount(); i-- > 0;)
    if (HasTitle(attributes->GetAt(i), title)) removed = RemoveModellerAttributeAt(*attributes, i) || removed;
  if (!removed || attributes->GetCount() != 0) return;
  const uint32_t index = FindAdditionalDataIndexByKind(&occurrence, kQmKindModellerAttributes);
  if (index != 0xFFFFFFFFu) RemoveAdditionalDataAtAndPrune(&occurrence, index);
}

// The UTF-8 form of the text ("" for the null text or one that does not
// convert).
std::vector<char> Utf8(const QmString& text) {
  std::vector<char> out(1, '\0');
  if (text.GetText() == nullptr) return out;
  uint64_t bytes = 0;
  char* utf8 = Utf16EncodeToUtf8(text.GetText(), &bytes);
  if (utf8 == nullptr) return out;
  out.assign(utf8, utf8 + bytes + 1);
  std::free(utf8);
  return out;
}

void AddTitledString(QmModellerAttribute& attribute, const char16_t* title, const QmString& text) {
  attribute.AddString(Utf8(text).data());
  if (title != nullptr) attribute.GetValue(attribute.GetValueCount() - 1).SetTitle(QmString(title));
}

void AddTitledInteger(QmModellerAttribute& attribute, const char16_t* title, uint32_t value) {
  attribute.AddInteger(static_cast<int32_t>(value));
  attribute.GetValue(attribute.GetValueCount() - 1).SetTitle(QmString(title));
}

QmString TextOf(const QmSingleModellerAttribute& value) {
  QmString text;
  Utf8ToQmString(value.GetString(), text);
  return text;
}

}  // namespace

int32_t WriteProductInformationAttributes(QmProductOccurrence& occurrence) {
  const QmProductInformation* information = occurrence.FindProductInformation()->Get();
  if (information == nullptr) return -1;
  RemoveAttributesTitled(occurrence, kQmProductInformationAttributeTitle);
  RemoveAttributesTitled(occurrence, kQmProductTextualInformationAttributeTitle);

  QmModellerAttribute file;
  file.SetTitle(QmString(kQmProductInformationAttributeTitle));
  AddTitledString(file, u"FilePath", information->GetFilePath());
  AddTitledInteger(file, u"FileSize", information->GetFileSize());
  AddTitledInteger(file, u"FileModificationTime", information->GetFileTime());
  AddModellerAttribute(&occurrence, file);

  QmModellerAttribute texts;
  texts.SetTitle(QmString(kQmProductTextualInformationAttributeTitle));
  for (const QmString& text : information->m_aStrings) AddTitledString(texts, nullptr, text);
  AddModellerAttribute(&occurrence, texts);
  return 0;
}

int32_t ReadProductInformationAttributes(QmProductOccurrence& occurrence) {
  QmProductInformation* information = occurrence.GetProductInformation();
  if (information == nullptr) return -1;
  QmArrayOfModellerAttributes* attributes = occurrence.FindAttributes();
  if (attributes == nullptr) return 0;
  bool file = false;
  bool textual = false;
  for (uint32_t i = 0; i < attributes->GetCount(); ++i) {
    const QmModellerAttribute& attribute = attributes->GetAt(i);
    if (HasTitle(attribute, kQmProductInformationAttributeTitle)) {
      file = true;
      for (uint32_t k = 0; k < attribute.GetValueCount(); ++k) {
        const QmSingleModellerAttribute& value = attribute.GetValue(k);
        if (value.GetValueType() == kQmAttributeString && HasTitle(value, u"FilePath"))
          information->AssignFilePath(TextOf(value));
        else if (value.GetValueType() == kQmAttributeInteger && HasTitle(value, u"FileSize"))
          information->m_uFileSize = static_cast<uint32_t>(value.GetInteger());
        else if (value.GetValueType() == kQmAttributeInteger && HasTitle(value, u"FileModificationTime"))
          information->m_uFileTime = static_cast<uint32_t>(value.GetInteger());
      }
    } else if (HasTitle(attribute, kQmProductTextualInformationAttributeTitle)) {
      textual = true;
      information->m_aStrings.clear();
      for (uint32_t k = 0; k < attribute.GetValueCount(); ++k)
        if (attribute.GetValue(k).GetValueType() == kQmAttributeString)
          information->m_aStrings.push_back(TextOf(attribute.GetValue(k)));
    }
  }
  if (file) RemoveAttributesTitled(occurrence, kQmProductInformationAttributeTitle);
  if (textual) RemoveAttributesTitled(occurrence, kQmProductTextualInformationAttributeTitle);
  return 0;
}

void RemoveProductInformationAttributes(QmProductOccurrence& occurrence) {
  RemoveAttributesTitled(occurrence, kQmProductInformationAttributeTitle);
  RemoveAttributesTitled(occurrence, kQmProductTextualInformationAttributeTitle);
}
