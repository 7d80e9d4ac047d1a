#include "base/ConvertEncoding.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

struct Result {
  int status;
  std::string bytes;  // size * unit bytes
};

Result Convert(const char* target, const char* source, const std::string& in) {
  void* out = reinterpret_cast<void*>(1);
  uint64_t size = 99;
  Result r;
  r.status = ConvertEncoding(target, source, in.data(), in.size(), &out, &size);
  if (r.status == 0) {
    const int32_t cp = CodePageOfEncodingName(target);
    const uint64_t unit = cp == 1200 ? 2 : 1;
    r.bytes.assign(static_cast<const char*>(out), size * unit);
    std::free(out);
  } else {
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(size, 0u);
  }
  return r;
}

TEST(ConvertEncoding, NamesResolveToCodePages) {
  struct Case {
    const char* name;
    int32_t cp;
  };
  const Case cases[] = {
      {"UNICODELITTLE", 1200}, {"utf-16", 1200},    {"UTF16", 1200},     {"UCS-2-INTERNAL", 1200},
      {"wchar_t", 1200},       {"UTF-8", 65001},    {"utf8", 65001},     {"ISO-8859-1", 28591},
      {"Shift-JIS", 932},      {"SHIFT_JIS", 932},  {"sjis", 932},       {"cp1252", 1252},
      {"CP932", 932},          {"windows-1255", 1255}, {"fr_FR", -1},    {"cp", -1},
      {"cp12x", -1},           {nullptr, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(CodePageOfEncodingName(c.name), c.cp) << (c.name ? c.name : "null");
}

TEST(ConvertEncoding, Conversions) {
  // WCHAR_T is 16-bit UTF-16 here, never a 32-bit unit.
  EXPECT_EQ(Convert("WCHAR_T", "UTF-8", "A\xC3\xA9").bytes, std::string("A\0\xE9\0", 4));
  EXPECT_EQ(Convert("UTF-8", "UTF-16", std::string("A\0\xAC\x20", 4)).bytes, "A\xE2\x82\xAC");
  EXPECT_EQ(Convert("ISO-8859-1", "UTF-8", "\xC3\xA9\xE2\x82\xAC").bytes, "\xE9?");
  EXPECT_EQ(Convert("UTF-8", "cp1252", "\x80").bytes, "\xE2\x82\xAC");
  EXPECT_EQ(Convert("UTF-8", "SJIS", "\x82\xA0").bytes, "\xE3\x81\x82");
  EXPECT_EQ(Convert("CP932", "UTF-8", "\xE3\x81\x82").bytes, "\x82\xA0");
  // Same source and target: a plain copy.
  EXPECT_EQ(Convert("utf8", "UTF-8", "\xFF\xFE").bytes, "\xFF\xFE");
  EXPECT_EQ(Convert("UTF-16", "WCHAR_T", std::string("a\0b", 3)).bytes, std::string("a\0", 2));
  // Invalid input for a UTF-16 target fails (invalid characters refused).
  EXPECT_EQ(Convert("UTF-16", "UTF-8", "a\xFF").status, -1);
  EXPECT_EQ(Convert("ISO-8859-1", "UTF-8", "a\xFF").status, -1);
  // Empty input succeeds with an empty output.
  const Result empty = Convert("UTF-16", "UTF-8", "");
  EXPECT_EQ(empty.status, 0);
  EXPECT_EQ(empty.bytes, "");
}

TEST(ConvertEncoding, LocaleNamesUseTheirCharacterSet) {
  EXPECT_EQ(Convert("UTF-8", "French_France.1252", "\x80").bytes, "\xE2\x82\xAC");
  EXPECT_EQ(Convert("C.UTF-8", "ISO-8859-1", "\xE9").bytes, "\xC3\xA9");
  EXPECT_EQ(Convert("UTF-8", "no_such_locale", "a").status, -1);
  EXPECT_EQ(Convert("UTF-8", "cp4242", "a").status, -1);
}

TEST(ConvertEncoding, RightToLeftTargetsAreReversed) {
  EXPECT_EQ(Convert("cp1255", "UTF-8", std::string("abc\0", 4)).bytes, std::string("cba\0", 4));
  EXPECT_EQ(Convert("windows-1256", "UTF-8", "abc").bytes, "bac");  // the last byte stays
  EXPECT_EQ(Convert("cp1255", "UTF-8", "\xD7\x90" "b").bytes, "\xE0" "b");
}

TEST(ConvertEncoding, AutodetectSource) {
  EXPECT_EQ(Convert("UTF-8", "autodetect_utf8", "caf\xC3\xA9").bytes, "caf\xC3\xA9");
  EXPECT_EQ(Convert("UTF-8", "autodetect_utf8", "caf\xE9").bytes, "caf\xC3\xA9");
  EXPECT_EQ(Convert("UTF-8", "autodetect_utf8", "\x82\xA0\x82\xA2.").bytes,
            "\xE3\x81\x82\xE3\x81\x84.");
  EXPECT_EQ(Convert("UTF-8", "autodetect_utf8", "\xA4").bytes, "\xC2\xA4");  // fallback Latin-1
  EXPECT_EQ(Convert("autodetect_utf8", "UTF-8", "a").status, -1);  // only as a source
  void* out = nullptr;
  uint64_t size = 0;
  EXPECT_EQ(ConvertEncoding(nullptr, "UTF-8", "a", 1, &out, &size), -1);
  EXPECT_EQ(ConvertEncoding("UTF-8", "UTF-8", "a", 1, nullptr, &size), -1);
}

TEST(ConvertEncoding, DetectionTests) {
  struct Case {
    std::string bytes;
    bool utf8, latin1, sjis;
  };
  const Case cases[] = {
      {"", true, true, false},
      {"plain", true, true, false},
      {"caf\xC3\xA9", true, false, false},
      {"\xF0\x9F\x98\x80", true, false, false},
      {"\xED\xA0\x80", false, false, false},              // encoded surrogate
      {"\xC3", false, false, false},                       // cut
      {"\xF8\x88\x80\x80\x80", false, false, false},       // five-byte form
      {"caf\xE9", false, true, false},
      {"\xE9\xE8 \xE7", false, true, false},
      {"\xE9\xE8\xE7", false, false, false},               // three in a row
      {"\xE9\xA0", false, false, false},                   // 0xA0 is not a listed letter
      {"\x82\xA0\x82\xA2.", false, false, true},
      {"\x82\xA0\x82\xA2", false, false, false},           // run not closed by a plain byte
      {"\x82\xA0.", false, false, false},                  // run of one
      {"\x82\x30\x82\xA2.", false, false, false},          // bad trail byte
      {"\xE0\x01\x82\xA2.", false, false, true},           // 0xE0.. trail not checked
      {"\xA0\x82\xA2.", false, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EncodingLooksUtf8(c.bytes.data(), c.bytes.size()), c.utf8) << c.bytes;
    EXPECT_EQ(EncodingLooksLatin1(c.bytes.data(), c.bytes.size()), c.latin1) << c.bytes;
    EXPECT_EQ(EncodingLooksShiftJis(c.bytes.data(), c.bytes.size()), c.sjis) << c.bytes;
  }
}

}  // namespace
