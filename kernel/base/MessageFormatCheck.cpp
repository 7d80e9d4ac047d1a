#include "base/MessageFormatCheck.h"

#include <string>

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

bool StartsWith(const char16_t* s, const char16_t* prefix) {
  for (; *prefix != u'\0'; ++s, ++prefix)
    if (*s != *prefix) return false;
  return true;
}

// Skips a width or precision; false when it exceeds what a destination
// keeps.
bool SkipFieldNumber(const char16_t*& f) {
  int value = 0;
  for (; IsDigit(*f); ++f) {
    value = value * 10 + (*f - u'0');
    if (value > kMaxTranslatedFieldWidth) return false;
  }
  return true;
}

// Argument kinds, one character per argument read from the list:
// '4' 32-bit integer (also promoted characters), '8' 64-bit integer,
// 'l' long, 'd' double, 'D' long double, 'W' wide string, 'N' narrow
// string, 'p' pointer, 'n' pointer written through (%n).
bool ArgumentKinds(const char16_t* f, std::u16string& kinds) {
  kinds.clear();
  if (f == nullptr) return false;
  while (*f != u'\0') {
    if (*f++ != u'%') continue;
    if (*f == u'%') {
      ++f;
      continue;
    }
    while (*f == u'-' || *f == u'+' || *f == u' ' || *f == u'#' || *f == u'0') ++f;
    if (*f == u'*') {
      kinds += u'4';
      ++f;
    } else if (!SkipFieldNumber(f)) {
      return false;
    }
    if (*f == u'.') {
      ++f;
      if (*f == u'*') {
        kinds += u'4';
        ++f;
      } else if (!SkipFieldNumber(f)) {
        return false;
      }
    }
    std::u16string length;
    static const char16_t* const kLengths[] = {u"I64", u"I32", u"hh", u"ll", u"h", u"l", u"L",
                                               u"w",   u"I",   u"j",  u"z",  u"t", u"q"};
    for (const char16_t* candidate : kLengths) {
      if (StartsWith(f, candidate)) {
        length = candidate;
        f += length.size();
        break;
      }
    }
    const char16_t conversion = *f;
    if (conversion == u'\0') return false;
    ++f;
    switch (conversion) {
      case u'd':
      case u'i':
      case u'o':
      case u'u':
      case u'x':
      case u'X':
        if (length.empty() || length == u"h" || length == u"hh" || length == u"I32")
          kinds += u'4';
        else if (length == u"l")
          kinds += u'l';
        else if (length == u"ll" || length == u"I64" || length == u"j" || length == u"q" ||
                 length == u"z" || length == u"t" || length == u"I")
          kinds += u'8';
        else
          return false;
        break;
      case u'c':
      case u'C':
        if (!(length.empty() || length == u"h" || length == u"l" || length == u"w")) return false;
        kinds += u'4';
        break;
      case u'e':
      case u'E':
      case u'f':
      case u'F':
      case u'g':
      case u'G':
      case u'a':
      case u'A':
        if (length.empty() || length == u"l")
          kinds += u'd';
        else if (length == u"L")
          kinds += u'D';
        else
          return false;
        break;
      case u's':
        if (length.empty() || length == u"l" || length == u"w")
          kinds += u'W';
        else if (length == u"h")
          kinds += u'N';
        else
          return false;
        break;
      case u'S':
        if (length.empty() || length == u"h")
          kinds += u'N';
        else if (length == u"l" || length == u"w")
          kinds += u'W';
        else
          return false;
        break;
      case u'p':
        if (!length.empty()) return false;
        kinds += u'p';
        break;
      case u'n':
        if (!length.empty()) return false;
        kinds += u'n';
        break;
      default:
        return false;
    }
  }
  return true;
}

}  // namespace

bool AreFormatConversionsCompatible(const char16_t* translated, const char16_t* reference) {
  std::u16string wanted;
  std::u16string offered;
  if (!ArgumentKinds(reference, wanted) || !ArgumentKinds(translated, offered)) return false;
  return offered.size() <= wanted.size() && wanted.compare(0, offered.size(), offered) == 0;
}
