#include "product/QmProductInformationAttributes.h"

#include <cstdlib>
#include <unordered_map>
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

// Removes every attribute of the title from the attributes the occurrence
// finds (FindAttributes); an emptied attribute entry of its own goes too,
// as when the attributes are removed one by one.
void RemoveAttributesTitled(QmProductOccurrence& occurrence, QmArrayOfModellerAttributes* attributes,
                            const char16_t* title) {
  if (attributes == nullptr) return;
  bool removed = false;
  for (uint32_t i = attributes->GetCount(); i-- > 0;)
    if (HasTitle(attributes->GetAt(i), title)) removed = RemoveModellerAttributeAt(*attributes, i) || removed;
  if (!removed || attributes->GetCount() != 0) return;
  const uint32_t index = FindAdditionalDataIndexByKind(&occurrence, kQmKindModellerAttributes);
  if (index != 0xFFFFFFFFu) RemoveAdditionalDataAtAndPrune(&occurrence, index);
}

void RemoveAttributesTitled(QmProductOccurrence& occurrence, const char16_t* title) {
  RemoveAttributesTitled(occurrence, occurrence.FindAttributes(), title);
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

namespace {

// The reserved attributes among those the occurrence finds (attributes)
// into its own product information. The attributes found stay the same
// through the two removals: the first one leaves the second title's
// attributes, when there are any, in place.
int32_t ReadFrom(QmProductOccurrence& occurrence, QmArrayOfModellerAttributes* attributes) {
  QmProductInformation* information = occurrence.GetProductInformation();
  if (information == nullptr) return -1;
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
  if (file) RemoveAttributesTitled(occurrence, attributes, kQmProductInformationAttributeTitle);
  if (textual) RemoveAttributesTitled(occurrence, attributes, kQmProductTextualInformationAttributeTitle);
  return 0;
}

// What FindAttributes gives each occurrence of a batch, in amortised
// constant time however long the prototype chains: each occurrence
// remembers the first one of its chain that holds attributes of its own
// (its holder). While a batch is read attributes are only taken away, never
// added, so a remembered holder stays right as long as it keeps attributes
// of its own, and a chain without holder stays without.
class AttributeHolders {
 public:
  QmArrayOfModellerAttributes* Find(const QmProductOccurrence& start) {
    ++m_uiWalk;
    m_aPath.clear();
    const QmProductOccurrence* holder = nullptr;
    for (const QmProductOccurrence* o = &start; o != nullptr;) {
      if (o->QmStep::FindAttributes() != nullptr) {
        holder = o;
        break;
      }
      // Back at an occurrence of this walk: a circle without attributes.
      uint64_t& walk = m_oWalks[o];
      if (walk == m_uiWalk) break;
      walk = m_uiWalk;
      m_aPath.push_back(o);
      const auto known = m_oHolders.find(o);
      if (known == m_oHolders.end() || known->second == o) {
        o = o->GetPrototype();
      } else if (known->second == nullptr) {
        break;
      } else if (known->second->QmStep::FindAttributes() != nullptr) {
        holder = known->second;
        break;
      } else {
        // The holder lost its attributes: the walk goes on from it.
        o = known->second;
      }
    }
    for (const QmProductOccurrence* o : m_aPath) m_oHolders[o] = holder;
    return holder != nullptr ? holder->QmStep::FindAttributes() : nullptr;
  }

 private:
  std::unordered_map<const QmProductOccurrence*, const QmProductOccurrence*> m_oHolders;
  std::unordered_map<const QmProductOccurrence*, uint64_t> m_oWalks;
  std::vector<const QmProductOccurrence*> m_aPath;
  uint64_t m_uiWalk = 0;
};

}  // namespace

int32_t ReadProductInformationAttributes(QmProductOccurrence& occurrence) {
  if (occurrence.GetProductInformation() == nullptr) return -1;
  return ReadFrom(occurrence, occurrence.FindAttributes());
}

void ReadProductInformationAttributes(const std::vector<QmProductOccurrence*>& occurrences) {
  AttributeHolders holders;
  for (QmProductOccurrence* occurrence : occurrences)
    if (occurrence != nullptr && occurrence->GetProductInformation() != nullptr)
      ReadFrom(*occurrence, holders.Find(*occurrence));
}

void RemoveProductInformationAttributes(QmProductOccurrence& occurrence) {
  RemoveAttributesTitled(occurrence, kQmProductInformationAttributeTitle);
  RemoveAttributesTitled(occurrence, kQmProductTextualInformationAttributeTitle);
}
