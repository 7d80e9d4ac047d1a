/*
 * Stores an attribute's title either as plain text or as a numeric key written in hexadecimal in
 * the same string, with m_bTitleIsKey telling which. SetTitle and SetTitleKey set the flag and the
 * string together, and readers must check the flag before they interpret the text. GetTitle gives
 * the displayable form, turning keys 2 to 19 into catalogue texts and other keys into a numbered
 * label. Title comparison and the search by title work on the stored form, not on the displayed
 * one.
 */
#include "core/QmAttributeEntry.h"

#include <cstdio>
#include <string>

#include "base/MessageCatalogue.h"
#include "core/QmModellerAttribute.h"
#include "core/QmObjectArray.h"
#include "core/QmWideText.h"
#include "qmos/CodePage.h"

QM_CHECK_IDENTITY(QmAttributeEntry, QmMemoryManageableObject);

namespace {

// Message ids and default texts of the keys 2 to 19 (the property
// identifiers of a compound document's summary information).
struct KeyText {
  const char16_t* id;
  const char16_t* text;
};
// Indexed by key minus 2, so the rows must stay in key order without gaps.
constexpr KeyText kSummaryKeys[] = {
    {u"STEP:2702", u"Title"},
    {u"STEP:2703", u"Subject"},
    {u"STEP:2704", u"Author"},
    {u"STEP:2705", u"Keywords"},
    {u"STEP:2706", u"Comments"},
    {u"STEP:2707", u"Template"},
    {u"STEP:2708", u"Last Saved By"},
    {u"STEP:2709", u"Revision Number"},
    {u"STEP:2710", u"Total Editing Time"},
    {u"STEP:2711", u"Last Printed"},
    {u"STEP:2712", u"Create Time/Date"},
    {u"STEP:2713", u"Last saved Time/Date"},
    {u"STEP:2714", u"Number of Pages"},
    {u"STEP:2715", u"Number of Words"},
    {u"STEP:2716", u"Number of Characters"},
    {u"STEP:2717", u"Thumbnail"},
    {u"STEP:2718", u"Name of Creating Application"},
    {u"STEP:2719", u"Security"},
};
constexpr uint32_t kFirstSummaryKey = 2;
constexpr uint32_t kLastSummaryKey = 19;

// The key of a key title: the text in the thread's ANSI code page, read
// as one hexadecimal number the way "%x" reads it; 0 when no number is
// read.
uint32_t ScanHex(const char16_t* text) {
  if (text == nullptr) return 0;
  // The length -1 includes the terminator, so this first call returns the full buffer size and the
  // second one fills it.
  const int bytes = qmos::WideToMultiByte(qmos::kCodePageThreadAnsi, 0, text, -1, nullptr, 0);
  if (bytes <= 0) return 0;
  std::string narrow(static_cast<std::size_t>(bytes), '\0');
  if (qmos::WideToMultiByte(qmos::kCodePageThreadAnsi, 0, text, -1, narrow.data(), bytes) <= 0) return 0;
  // Read wide and cut to 32 bits, so that a long text keeps its low digits.
  unsigned long value = 0;
  return std::sscanf(narrow.c_str(), "%lx", &value) == 1 ? static_cast<uint32_t>(value) : 0;
}

}  // namespace

QmAttributeEntry::QmAttributeEntry(const QmAttributeEntry& other)
    : QmMemoryManageableObject(other), m_sTitle(other.m_sTitle), m_bTitleIsKey(other.m_bTitleIsKey) {}

QmAttributeEntry& QmAttributeEntry::operator=(const QmAttributeEntry& other) {
  if (this == &other) return *this;
  // Only the title and its flag are assigned; the base part of this object is left alone, unlike
  // in the copy constructor.
  m_sTitle = other.m_sTitle;
  m_bTitleIsKey = other.m_bTitleIsKey;
  return *this;
}

QmAttributeEntry::~QmAttributeEntry() = default;

void QmAttributeEntry::SetTitle(const QmString& title) {
  m_bTitleIsKey = false;
  m_sTitle = title;
}

void QmAttributeEntry::SetTitleKey(uint32_t key) {
  m_bTitleIsKey = true;
  // Key 18 is stored as "12", and GetTitleKey reads that back as 18.
  m_sTitle.Format(u"%x", key);
}

uint32_t QmAttributeEntry::GetTitleKey() const { return m_bTitleIsKey ? ScanHex(m_sTitle.GetText()) : 0; }

// Gives only a plain text title; for a key the result is empty, where GetTitle would give a
// readable text.
QmString& QmAttributeEntry::GetTitleString(QmString& out) const {
  if (m_bTitleIsKey)
    out.Empty();
  else
    out = m_sTitle;
  return out;
}

QmString& QmAttributeEntry::GetTitle(QmString& out) const {
  if (!m_bTitleIsKey) {
    out = m_sTitle;
    return out;
  }
  const uint32_t key = GetTitleKey();
  if (key >= kFirstSummaryKey && key <= kLastSummaryKey) {
    // Key 18 selects row 16, "Name of Creating Application".
    const KeyText& entry = kSummaryKeys[key - kFirstSummaryKey];
    out.AssignWide(LookUpMessageText(entry.id, entry.text));
    return out;
  }
  const char16_t* format = LookUpMessageFormat(u"STEP:2750", u"Attribute Id %d");
  // The label shows the key in decimal: with the default format, key 32, stored as "20", gives
  // "Attribute Id 32".
  out.Format(format, static_cast<int>(key));
  return out;
}

bool QmAttributeEntry::HasSameTitle(const QmAttributeEntry& other) const {
  // A key and a text title never match, even if their stored strings are the same.
  if (m_bTitleIsKey != other.m_bTitleIsKey) return false;
  // Keys are compared as numbers, so differences in how the hexadecimal text is written do not
  // matter.
  if (m_bTitleIsKey) return GetTitleKey() == other.GetTitleKey();
  return WideTextEqual(m_sTitle.GetText(), other.m_sTitle.GetText());
}

// With duplicate titles the lowest index wins.
uint32_t QmAttributeEntry::FindAttributeByTitle(const QmObjectArray<QmModellerAttribute>& attributes,
                                                const QmAttributeEntry& attribute) {
  for (uint32_t i = 0; i < attributes.GetCount(); ++i)
    if (attributes[i].HasSameTitle(attribute)) return i;
  return 0xFFFFFFFFu;
}
