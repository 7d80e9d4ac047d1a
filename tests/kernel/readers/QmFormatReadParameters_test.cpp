// The read parameters of the single formats: the class the factory makes
// for each format, their defaults, which own options CopyFrom takes (and
// only from a block of the same format), the report sections that print
// them, and the STEP validation-property table.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "base/TPrintFunctions.h"
#include "core/QmCountedArrays.h"
#include "readers/QmFormatReadParameters.h"
#include "readers/QmReadParameters.h"
#include "support/QmRecordedLines.h"

namespace {

// A reference to the recorder's own list, not a copy, so lines caught while the fixture's message
// hook is installed show up here. The list outlives each test, which is why the fixture and the
// tests keep clearing it.
std::vector<std::u16string>& g_aLines = testsupport::RecordedLines();

// Builds the array by hand: the old strings are cleared, then a block of exactly the needed size
// is allocated. The count doubles as the write index, so it must be back at 0 after the clear; two
// names then take it from 0 to 2, equal to the capacity.
void SetNames(QmArrayBase<QmString>& array, std::initializer_list<const char16_t*> names) {
  ClearStringArray(array);
  array.m_pData = NewStringBlock(static_cast<uint32_t>(names.size()));
  array.m_uiCapacity = static_cast<uint32_t>(names.size());
  for (const char16_t* name : names) array.m_pData[array.m_uiCount++] = QmString(name);
}

TEST(FormatReadParameters, TheFactoryMakesEachFormatsClassWithItsDefaults) {
  for (const uint32_t id : {3u, 5u, 9u, 12u, 13u, 14u, 16u, 18u, 19u, 20u, 22u, 24u, 30u, 32u, 33u, 34u, 50u}) {
    QmReadParameters* made = CreateReadParameters(id);
    ASSERT_NE(made, nullptr) << id;
    EXPECT_EQ(made->GetFormatIndex(), static_cast<int32_t>(id));
    // The caller owns what the factory returns and deletes it through the base class.
    delete made;
  }
  // JT's 2 and WRL's 0 look different but both print as "High", because the two scales run in
  // opposite directions.
  QmReadJtParameters jt;
  EXPECT_EQ(jt.m_iDetailLevel, 2);
  EXPECT_EQ(jt.m_fValue, 1.0f);
  QmReadWrlParameters wrl;
  EXPECT_EQ(wrl.m_iDetailLevel, 0);
  EXPECT_EQ(wrl.m_iValue, 1);
  EXPECT_TRUE(wrl.m_bFlag);
  QmReadProParameters pro;
  EXPECT_FALSE(pro.m_bDatum);
  const bool proFlags[5] = {true, true, false, true, true};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(pro.m_abFlags[i], proFlags[i]) << i;
  EXPECT_EQ(pro.m_iValue, 1);
  QmReadStepParameters step;
  EXPECT_TRUE(step.m_bFlag1 && step.m_bFlag2);
  EXPECT_FALSE(step.m_bFlag3 || step.m_bFlagAfterTable);
  EXPECT_EQ(step.m_iValue1, 2);
  EXPECT_EQ(step.m_iValue2, 0);
  QmReadRvtParameters rvt;
  EXPECT_EQ(rvt.m_aiValues[2], 3);
  QmReadPdfParameters pdf;
  EXPECT_FALSE(pdf.m_bFlag1);
  EXPECT_TRUE(pdf.m_bFlag2);
  EXPECT_TRUE(QmReadInvParameters().m_bFlag);
  QmReadIdeasParameters ideas;
  EXPECT_TRUE(ideas.m_bFlag1 && ideas.m_bFlag2);
}

TEST(FormatReadParameters, OwnOptionsAreCopiedOnlyFromABlockOfTheSameFormat) {
  QmReadSlwParameters slw;
  slw.m_ucCompleteEveryConfiguration = 1;
  slw.m_ucFlag = 1;
  slw.m_oConfiguration = QmString(u"Default");
  slw.m_usValue = 7;
  // The reading mode is a common option, so it also reaches the JT block below; m_usValue is SLW's
  // own and must not cross formats.
  slw.m_iReadingMode = 3;

  QmReadSlwParameters sameFormat;
  sameFormat.CopyFrom(slw);
  EXPECT_EQ(sameFormat.m_ucCompleteEveryConfiguration, 1u);
  EXPECT_EQ(sameFormat.m_ucFlag, 1u);
  EXPECT_EQ(std::u16string(sameFormat.m_oConfiguration.GetText()), u"Default");
  EXPECT_EQ(sameFormat.m_usValue, 7u);
  EXPECT_EQ(sameFormat.m_iReadingMode, 3);

  // A block of another format gives only the common options.
  QmReadJtParameters jt;
  // Moved off the default of 2, so that a 0 after the copy shows the level was neither taken from
  // the other block nor reset.
  jt.m_iDetailLevel = 0;
  jt.CopyFrom(slw);
  EXPECT_EQ(jt.m_iReadingMode, 3);
  EXPECT_EQ(jt.m_iDetailLevel, 0);
  QmReadSlwParameters fromJt;
  // The same check in the other direction. The reading mode of 3 arrives here in two hops, from
  // slw through jt, while the 9 has to survive.
  fromJt.m_usValue = 9;
  fromJt.CopyFrom(jt);
  EXPECT_EQ(fromJt.m_usValue, 9u);
  EXPECT_EQ(fromJt.m_iReadingMode, 3);

  // Some formats take only part of their options, or none.
  QmReadStepParameters step;
  // Of these three only the flag is taken: the value stays at the target's default of 2 instead of
  // 5, and the text stays empty.
  step.m_oText = TString("schema");
  step.m_bFlagAfterTable = true;
  step.m_iValue1 = 5;
  QmReadStepParameters stepCopy;
  stepCopy.CopyFrom(step);
  EXPECT_TRUE(stepCopy.m_bFlagAfterTable);
  EXPECT_EQ(stepCopy.m_iValue1, 2);
  EXPECT_EQ(stepCopy.m_oText.GetLength(), 0);
  QmReadPdfParameters pdf;
  // Both flags are set against their defaults of false and true. After the copy the first has
  // changed and the second is still true, so only the first one travels.
  pdf.m_bFlag1 = true;
  pdf.m_bFlag2 = false;
  pdf.m_ullValue = 4;
  QmReadPdfParameters pdfCopy;
  pdfCopy.CopyFrom(pdf);
  EXPECT_TRUE(pdfCopy.m_bFlag1);
  EXPECT_TRUE(pdfCopy.m_bFlag2);
  EXPECT_EQ(pdfCopy.m_ullValue, 0u);
  QmReadIfcParameters ifc;
  ifc.m_iRelationMode = 4;
  QmReadIfcParameters ifcCopy;
  ifcCopy.CopyFrom(ifc);
  EXPECT_EQ(ifcCopy.m_iRelationMode, 1);

  QmReadRvtParameters rvt;
  // Elements 0 and 3 and the flag carry the proof of the copy; element 2 keeps its default of 3 in
  // both blocks.
  rvt.m_aiValues[0] = 8;
  rvt.m_aiValues[3] = -1;
  rvt.m_bFlag = true;
  QmReadRvtParameters rvtCopy;
  rvtCopy.CopyFrom(rvt);
  EXPECT_EQ(rvtCopy.m_aiValues[0], 8);
  EXPECT_EQ(rvtCopy.m_aiValues[2], 3);
  EXPECT_EQ(rvtCopy.m_aiValues[3], -1);
  EXPECT_TRUE(rvtCopy.m_bFlag);
  QmReadSeParameters se;
  se.m_bFlag = true;
  QmReadSeParameters seCopy;
  seCopy.CopyFrom(se);
  EXPECT_TRUE(seCopy.m_bFlag);
  QmReadRdmParameters rdm;
  // Both classes have an m_bFlag, but the formats differ, so the true set in se must not come
  // across.
  rdm.CopyFrom(se);
  EXPECT_FALSE(rdm.m_bFlag);

  // The copy made through the factory takes the own options too.
  QmReadParameters* made = CreateReadParametersCopy(22, slw);
  ASSERT_NE(made, nullptr);
  // The cast is unchecked and relies on format 22 being made as the SLW class. The 7 is the value
  // given to slw at the top of the test.
  EXPECT_EQ(static_cast<QmReadSlwParameters*>(made)->m_usValue, 7u);
  delete made;
}

TEST(FormatReadParameters, TextListsAreCopiedIntoTheTargetsOwnList) {
  QmReadUgParameters target;
  // The target starts with an entry of its own, so a copy that appended instead of replacing would
  // end with 3 names, not 2.
  SetNames(target.m_aReferenceSets, {u"old"});
  {
    QmReadUgParameters source;
    source.m_bFlag2 = true;
    SetNames(source.m_aReferenceSets, {u"MODEL", u"Entire Part"});
    target.CopyFrom(source);
  }  // the source's list is gone; the target's copy must stand on its own
  EXPECT_TRUE(target.m_bFlag2);
  ASSERT_EQ(target.m_aReferenceSets.m_uiCount, 2u);
  EXPECT_EQ(std::u16string(target.m_aReferenceSets.m_pData[1].GetText()), u"Entire Part");
  // Copying a block onto itself must keep the list: clearing the target first would also empty the
  // source, leaving 0 names.
  target.CopyFrom(target);
  ASSERT_EQ(target.m_aReferenceSets.m_uiCount, 2u);

  QmReadDxfParameters dxf;
  SetNames(dxf.m_aFontDirectories, {u"/fonts"});
  dxf.m_bFlag = true;
  QmReadDxfParameters dxfCopy;
  dxfCopy.CopyFrom(dxf);
  // Refilling the source after the copy shows whether the two share a block; the copy still has to
  // read "/fonts".
  SetNames(dxf.m_aFontDirectories, {u"/other"});
  ASSERT_EQ(dxfCopy.m_aFontDirectories.m_uiCount, 1u);
  EXPECT_EQ(std::u16string(dxfCopy.m_aFontDirectories.m_pData[0].GetText()), u"/fonts");
  EXPECT_TRUE(dxfCopy.m_bFlag);
  EXPECT_EQ(dxfCopy.m_aFontNames.m_uiCount, 0u);
}

// Routes printed messages into g_aLines for the length of one test. Only the message function is
// replaced, but the whole table is saved and put back, so later tests print as before.
class FormatReadOptions : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before the hook is installed, or TearDown would restore the recorder instead of
    // the original function.
    m_oSaved = g_PrintFunctions;
    g_PrintFunctions.m_message = &testsupport::RecordLine;
    g_aLines.clear();
  }
  void TearDown() override {
    g_PrintFunctions = m_oSaved;
    g_aLines.clear();
  }
  // Joins the recorded messages, so a search does not depend on how a report was split into calls.
  // Checks on g_aLines.back() do depend on it: they need the last message to be one whole line.
  std::u16string All() const {
    std::u16string all;
    for (const std::u16string& line : g_aLines) all += line;
    return all;
  }
  bool Has(const std::u16string& line) const { return All().find(line) != std::u16string::npos; }
  TPrintFunctions m_oSaved;
};

TEST_F(FormatReadOptions, DetailLevelsOfJtAndWrlRunInOppositeOrders) {
  struct Case {
    int32_t level;
    const char16_t* jt;
    const char16_t* wrl;
  };
  // Level 3 lies outside both scales: the label and line end are still printed, with nothing in
  // between.
  const Case cases[] = {{0, u"Low", u"High"}, {1, u"Medium", u"Medium"}, {2, u"High", u"Low"}, {3, u"", u""}};
  for (const Case& c : cases) {
    QmReadJtParameters jt;
    jt.m_iDetailLevel = c.level;
    PrintJtReadOptions(jt);
    EXPECT_TRUE(Has(u"Standard read options"));
    EXPECT_EQ(g_aLines.back(), u"Detail level            : " + std::u16string(c.jt) + u"\n") << c.level;
    g_aLines.clear();
    QmReadWrlParameters wrl;
    wrl.m_iDetailLevel = c.level;
    PrintWrlReadOptions(wrl);
    EXPECT_EQ(g_aLines.back(), u"Detail level            : " + std::u16string(c.wrl) + u"\n") << c.level;
    g_aLines.clear();
  }
  // The loop ended with a clear, so the absent heading below is a statement about the IFC report
  // alone.
  QmReadIfcParameters ifc;
  PrintIfcReadOptions(ifc);
  EXPECT_TRUE(Has(u"Attributes                    : Yes\n"));
  EXPECT_FALSE(Has(u"Specific read options"));
}

TEST_F(FormatReadOptions, ProAndUgSpecificOptions) {
  QmReadProParameters pro;
  // Set before the first print, so that the missing line there is due to m_bDatum being false and
  // not to the mode.
  pro.m_iVisibleDatumMode = 1;
  PrintProReadOptions(pro, false, false);
  EXPECT_TRUE(Has(u"Reading Mode                  : Brep\n"));
  EXPECT_TRUE(Has(u"Datum                         : No\n"));
  EXPECT_FALSE(Has(u"Display visible datum")) << "shown only with datums";
  EXPECT_TRUE(Has(u"Load product structure only   : No\n"));
  g_aLines.clear();
  pro.m_bDatum = true;
  PrintProReadOptions(pro, false, false);
  // The heading pads its title to 37 characters: "Specific read options" has 21, which leaves 16
  // spaces.
  EXPECT_TRUE(Has(u"---- Specific read options" + std::u16string(37 - 21, u' ') + u" ------------------------\n"));
  EXPECT_TRUE(Has(u"Display visible datum         : Yes\n"));
  g_aLines.clear();

  QmReadUgParameters ug;
  PrintUgReadOptions(ug);
  EXPECT_EQ(g_aLines.back(), u"Drawing reading               : No\n");
  g_aLines.clear();
  QmReadParameters common;
  common.m_iReaderValue = 1;
  ug.CopyFrom(common);  // a standard option: it travels with the common ones
  PrintUgReadOptions(ug);
  EXPECT_EQ(g_aLines.back(), u"Drawing reading               : Yes\n");
}

TEST(ValidationPropertyTable, AWalkGivesEachEntryOnceAndEndsOnTheLast) {
  QmReadStepParameters step;
  QmValidationPropertyTable& table = step.m_oValidationProperties;
  QmString label, text, key;
  double tolerance = 0.0;
  bool percentage = false;
  uint8_t category = 9;
  std::vector<std::u16string> keys;
  // Passing true starts the walk at the first entry, false continues it. The result tells whether
  // more entries follow the one just output, so the key is stored before the result is looked at.
  bool more = table.GetNextValidationProperty(label, text, tolerance, percentage, category, true, &key);
  keys.push_back(key.GetText());
  EXPECT_EQ(std::u16string(label.GetText()), u"Volume");
  EXPECT_EQ(tolerance, 0.5);
  EXPECT_TRUE(percentage);
  // The first call and 14 more return true; the 16th returns false but still outputs the last
  // entry. A loop that dropped the outputs on false would collect only 15 keys.
  while (more) {
    more = table.GetNextValidationProperty(label, text, tolerance, percentage, category, false, &key);
    keys.push_back(key.GetText());
  }
  ASSERT_EQ(keys.size(), 16u);
  EXPECT_EQ(keys[14], u"PMIPercentAffectedCurveLength");
  EXPECT_EQ(std::u16string(label.GetText()), u"Notional Solid Centroid");
  EXPECT_EQ(category, 2u);
  EXPECT_EQ(tolerance, 0.1);
  label = QmString(u"kept");
  // The result is false here as it was for the last entry, so only the untouched label tells the
  // two apart. The key argument may be left out.
  EXPECT_FALSE(table.GetNextValidationProperty(label, text, tolerance, percentage, category, false));
  EXPECT_EQ(std::u16string(label.GetText()), u"kept") << "past the end nothing is output";
  EXPECT_TRUE(table.GetNextValidationProperty(label, text, tolerance, percentage, category, true));
  EXPECT_EQ(std::u16string(label.GetText()), u"Volume");

  // Tolerances by index; setting an entry derives its text and resets its tolerance.
  EXPECT_TRUE(table.SetValidationTolerance(15, 0.25));
  // The 16 entries have indices 0 to 15; 16 and -1 are refused on either side of that range.
  EXPECT_FALSE(table.SetValidationTolerance(16, 1.0));
  EXPECT_FALSE(table.SetValidationTolerance(-1, 1.0));
  EXPECT_EQ(table[15].m_dTolerance, 0.25);
  // A tolerance other than 0.5 goes in first, so that the reset made by SetProperty is visible.
  table.SetValidationTolerance(3, 2.0);
  // With no text given, the label is used, and the final true appends " (%)" to it; entry 4 below
  // passes false and gets the bare label. The key is not built from the label.
  table.SetProperty(3, QmString(u"Area"), nullptr, nullptr, 1, true);
  EXPECT_EQ(std::u16string(table[3].m_oText.GetText()), u"Area (%)");
  EXPECT_EQ(std::u16string(table[3].m_oKey.GetText()), u"GEOMPercentIndependentSurfaceArea");
  EXPECT_EQ(table[3].m_dTolerance, 0.5);
  EXPECT_EQ(table[3].m_ucCategory, 1u);
  const QmString given(u"given");
  // A text and key passed in are used as they are, in place of the label "Centre".
  table.SetProperty(2, QmString(u"Centre"), &given, &given, 0, false);
  EXPECT_EQ(std::u16string(table[2].m_oText.GetText()), u"given");
  EXPECT_EQ(std::u16string(table[2].m_oKey.GetText()), u"given");
  table.SetProperty(4, QmString(u"Centre"), nullptr, nullptr, 0, false);
  EXPECT_EQ(std::u16string(table[4].m_oText.GetText()), u"Centre");
}

TEST(ValidationPropertyTable, TolerancesAreWrittenInThreeGroups) {
  QmValidationPropertyTable table;
  table.SetValidationTolerance(5, 1.5);
  std::ostringstream out;
  // Gives the stream a known alignment for the last check, since the columns are written
  // left-aligned.
  out << std::right;
  table.WriteValidationTolerances(out);
  std::vector<std::string> lines;
  std::istringstream in(out.str());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // 16 entries and 3 headings: 9 lines under Geometry, 6 under Annotation and 1 under Assembly.
  ASSERT_EQ(lines.size(), 19u);
  EXPECT_EQ(lines[0], "   Geometry");
  // An entry line is 6 spaces, a name padded to 40, " : " and a tolerance padded to 30.
  // "VOLUME(%)" has 9 characters, hence 31 spaces, and "0.5" is followed by 27.
  EXPECT_EQ(lines[1], "      " + std::string("VOLUME(%)") + std::string(31, ' ') + " : 0.5" + std::string(27, ' '));
  EXPECT_EQ(lines[4].substr(0, 46), "      INDEPENDENT_CURVE_LENGTH(%)" + std::string(40 - 27, ' '));
  // The tolerance starts at column 6 + 40 + 3 = 49. The entry set by index 5 comes out as the
  // fourth Geometry line, so the output does not follow the table's index order.
  EXPECT_EQ(lines[4].substr(49, 3), "1.5");
  EXPECT_EQ(lines[10], "   Annotation");
  EXPECT_EQ(lines[11].substr(6, 16), "AFFECTED_AREA(%)");
  EXPECT_EQ(lines[17], "   Assembly");
  EXPECT_EQ(lines[18].substr(6, 28), "NOTIONAL_SOLIDS_CENTROID(mm)");
  EXPECT_EQ(out.flags() & std::ios_base::adjustfield, std::ios_base::right) << "the stream's format is left alone";
}

}  // namespace
