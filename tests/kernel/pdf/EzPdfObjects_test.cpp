// The PDF values write their own syntax: key order, escaping, wide strings,
// reals in fixed-point form, references and ownership of shared arrays.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "pdf/EzPdfArray.h"
#include "pdf/EzPdfDict.h"
#include "pdf/EzPdfFile.h"
#include "support/ScratchDirectory.h"

namespace {

template <class T>
std::string Written(const T& object) {
  std::ostringstream out;
  object.Write(out);
  return out.str();
}

class EzPdfObjectsTest : public ::testing::Test {
 protected:
  EzPdfObjectsTest() : scratch_("ezpdf"), file_((scratch_.WidePath() + u"/unused.pdf").c_str()) {}
  ScratchDirectory scratch_;
  ezpdf::File file_;
};

TEST(EzPdfValues, LeavesWriteTheirSyntax) {
  struct Case {
    std::string written, expected;
  } cases[] = {
      {Written(ezpdf::Boolean(true)), "true"},
      {Written(ezpdf::Boolean(false)), "false"},
      {Written(ezpdf::Int(-42)), "-42"},
      {Written(ezpdf::Int(0)), "0"},
      {Written(ezpdf::Float(1.5)), "1.500000"},
      {Written(ezpdf::Float(-1e-9)), "-0.000000"},
      {Written(ezpdf::Float(1e20)), "100000000000000000000.000000"},
      {Written(ezpdf::Float(0.25098)), "0.250980"},
      {Written(ezpdf::Name("A B#C")), "/A B#C"},
      {Written(ezpdf::String("a\\b(c)d")), "(a\\\\b\\(c\\)d)"},
      {Written(ezpdf::String(std::string("ab\0cd", 5))), "(ab)"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.written, c.expected);
}

TEST(EzPdfValues, WideStringsAreUtf16BigEndianWithAByteOrderMark) {
  EXPECT_EQ(Written(ezpdf::WString("Ab")), std::string("(\xFE\xFF\0A\0b)", 8));
  EXPECT_EQ(Written(ezpdf::WString(u"(")), std::string("(\xFE\xFF\0\\()", 7));
  EXPECT_EQ(Written(ezpdf::WString(u"")), std::string("(\xFE\xFF)", 4));
  // A unit whose high byte is a parenthesis escapes that byte too.
  EXPECT_EQ(Written(ezpdf::WString(u"\u2900")), std::string("(\xFE\xFF\\)\0)", 7));
  // Narrow text is converted with the ANSI code page (1252), not the locale.
  EXPECT_EQ(ezpdf::WString("\x80").GetText(), std::u16string(u"\u20AC"));
}

TEST_F(EzPdfObjectsTest, EntriesAreWrittenInKeyByteOrderAsReferencesForDictionaries) {
  ezpdf::Dict* d = file_.NewDict();
  d->SetName(ezpdf::Name("Type"), ezpdf::Name("Annot"));
  d->SetInt(ezpdf::Name("Subtype"), 1);
  d->SetInt(ezpdf::Name("Rect"), 2);
  d->SetInt(ezpdf::Name("F"), 3);
  ezpdf::Dict* inner = d->AddDict(ezpdf::Name("3DA"));
  d->SetInt(ezpdf::Name("Pages"), 4);
  d->SetInt(ezpdf::Name("PageLayout"), 5);
  std::ostringstream out;
  d->WriteContent(out);
  EXPECT_EQ(out.str(), "<<\n/3DA " + std::to_string(inner->GetObjectNumber()) +
                           " 0 R\n/F 3\n/PageLayout 5\n/Pages 4\n/Rect 2\n/Subtype 1\n/Type /Annot\n>>");
  EXPECT_EQ(Written(*inner), std::to_string(inner->GetObjectNumber()) + " 0 R");

  std::ostringstream empty;
  file_.NewDict()->WriteContent(empty);
  EXPECT_EQ(empty.str(), "<<\n>>");
}

TEST_F(EzPdfObjectsTest, SettersReplaceAndSharedArraysStayWithTheDocument) {
  ezpdf::Dict* d = file_.NewDict();
  d->SetFloat(ezpdf::Name("K"), 1.0);
  d->SetInt(ezpdf::Name("K"), 7);  // the Float goes
  EXPECT_EQ(d->GetCount(), 1u);
  std::ostringstream one;
  d->WriteContent(one);
  EXPECT_EQ(one.str(), "<<\n/K 7\n>>");

  const double values[3] = {1, 2, 3};
  ezpdf::Array* shared = d->NewDoubleArray(values, values + 3);
  d->SetObject(ezpdf::Name("A"), shared);
  d->SetObject(ezpdf::Name("B"), shared);
  ezpdf::Dict* ref = file_.NewDict();
  shared->Add(ref);
  std::ostringstream two;
  d->WriteContent(two);
  const std::string array = "[1.000000 2.000000 3.000000 " + std::to_string(ref->GetObjectNumber()) + " 0 R]";
  EXPECT_EQ(two.str(), "<<\n/A " + array + "\n/B " + array + "\n/K 7\n>>");
  // Replacing a key that holds a document array only drops the entry.
  d->SetInt(ezpdf::Name("A"), 1);
  EXPECT_EQ(shared->GetCount(), 4u);
  EXPECT_EQ(Written(ezpdf::Array()), "[]");
  // The document deletes the array once (AddressSanitizer checks it).
}

TEST(EzPdfValues, AClonedArrayCopiesItsLeavesAndReferencesItsContainers) {
  ezpdf::Array nested;  // outlives both arrays that reference it
  ezpdf::Array original;
  original.Add(new ezpdf::Int(3));
  original.Add(&nested);  // an array stands as a container reference
  std::unique_ptr<ezpdf::BaseObject> copy(original.Clone());
  auto* copied = static_cast<ezpdf::Array*>(copy.get());
  ASSERT_EQ(copied->GetCount(), 2u);
  EXPECT_NE(copied->GetAt(0), original.GetAt(0));
  EXPECT_EQ(copied->GetAt(1), &nested);
  EXPECT_EQ(Written(*copied), "[3 []]");
}

}  // namespace
