// The sections of a Slw token record.
//
// The tokens run as "Path" and path texts, "RIs" and integers, "Config"
// and one configuration name, "NullBodies" and integer triples. A section
// runs from the token after its tag to the next tag that ends it; a
// missing tag makes the section start at the end of the list, so it is
// empty.
#include <algorithm>
#include <climits>
#include <string_view>

#include "base/QmStringView.h"
#include "product/QmProductInformationFormats.h"

namespace {

constexpr std::u16string_view kPathTag = u"Path";
constexpr std::u16string_view kItemsTag = u"RIs";
constexpr std::u16string_view kConfigurationTag = u"Config";
constexpr std::u16string_view kNullBodiesTag = u"NullBodies";

using Tokens = std::vector<QmString>;

// The position of the first token equal to the tag; the end when none is.
Tokens::const_iterator Find(const Tokens& tokens, std::u16string_view tag) {
  return std::find_if(tokens.begin(), tokens.end(), [tag](const QmString& t) { return QmStringView(t) == tag; });
}

// The tokens after the tag, up to the first following tag among the ends.
std::pair<Tokens::const_iterator, Tokens::const_iterator> Section(const Tokens& tokens, std::u16string_view tag,
                                                                  std::u16string_view end) {
  auto first = Find(tokens, tag);
  if (first == tokens.end()) return {tokens.end(), tokens.end()};
  ++first;
  const auto last = std::find_if(first, tokens.end(), [end](const QmString& t) { return QmStringView(t) == end; });
  return {first, last};
}

// The integer a token starts with: blanks, an optional sign and decimal
// digits; 0 when there are none. Values past the 32-bit range are
// clamped.
int32_t IntegerOf(const QmString& token) {
  const std::u16string_view text = QmStringView(token);
  std::size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    value = value * 10 + (text[i] - u'0');
    if (value > static_cast<int64_t>(INT32_MAX) + 1) break;
  }
  if (negative) value = -value;
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

QmString QmSlwTokenRecord::GetConfigurationName() const {
  const auto tag = Find(m_aTokens, kConfigurationTag);
  if (tag == m_aTokens.end() || tag + 1 == m_aTokens.end()) return QmString(u"");
  return *(tag + 1);
}

std::vector<std::array<int32_t, 3>> QmSlwTokenRecord::GetNullBodies() const {
  std::vector<std::array<int32_t, 3>> triples;
  const auto tag = Find(m_aTokens, kNullBodiesTag);
  if (tag == m_aTokens.end()) return triples;
  const auto count = static_cast<std::size_t>(m_aTokens.end() - (tag + 1));
  if (count % 3 != 0) return triples;
  for (auto it = tag + 1; it != m_aTokens.end(); it += 3)
    triples.push_back({IntegerOf(*it), IntegerOf(*(it + 1)), IntegerOf(*(it + 2))});
  return triples;
}

std::set<int32_t> QmSlwTokenRecord::GetRepresentationItems() const {
  std::set<int32_t> items;
  const auto [first, last] = Section(m_aTokens, kItemsTag, kConfigurationTag);
  for (auto it = first; it != last; ++it) items.insert(IntegerOf(*it));
  return items;
}

std::vector<QmString> QmSlwTokenRecord::GetPathTexts() const {
  const auto [first, last] = Section(m_aTokens, kPathTag, kItemsTag);
  return std::vector<QmString>(first, last);
}
