// Default construction, destruction and copies of the reader environment:
// read parameters of every format, reader data and handlers, logs, load
// states and the product information of the formats.
#include <gtest/gtest.h>

#include <memory>

#include "core/QmCountedPtrLists.h"
#include "readers/QmAssemblySearchData.h"
#include "product/QmProductInformationFormats.h"
#include "readers/QmFormatReadParameters.h"
#include "readers/QmImageInfo.h"
#include "readers/QmInfoFastCheck.h"
#include "readers/QmInfoLoadFile.h"
#include "readers/QmReadLogManager.h"
#include "readers/QmReadParameters.h"
#include "readers/QmReaderData.h"
#include "readers/QmReaderHandler.h"
#include "readers/QmReaderWriterData.h"
#include "serialization/prc/QmModelFileWriterDataPrc.h"
#include "serialization/prc/QmReadPrcParameters.h"
#include "support/QmClassCatalogueCheck.h"
#include "tessellation/QmTessData.h"

namespace {

using qm::test::CheckDefaultConstruction;
using qm::test::QmClassCase;

// A null string fails this check: it wants a string that exists and holds no characters. The
// defaults below rely on that difference, so a member that turns from empty to null, or back,
// makes a test fail.
bool IsEmptyText(const QmString& s) { return !s.IsNull() && s.IsEmpty(); }

// Holds no expectation of its own. A fault shows as a compile error, a crash or a report from a
// memory checker. Root names the type through which the single object is deleted and defaults to T
// itself.
template <class T, class Root = T>
void CheckPlain() {
  // With a base class as Root, this delete reaches the destructor of T only through a virtual
  // destructor in Root, so the pair of lines exercises deletion the way an owner of base pointers
  // does it.
  Root* one = new T;
  delete one;
  // The array stays a T* on purpose. Deleting an array of derived objects through a base pointer
  // is undefined behaviour, even with a virtual destructor.
  T* many = new T[3];
  delete[] many;
}

TEST(ReaderEnvironmentClasses, CountedClassesConstructAsTheCatalogueSays) {
  // The loop sees only what is listed here, so a new counted class gets checked once it has a row
  // of its own.
  const QmClassCase cases[] = {
      QM_CLASS_CASE(QmReadLogManager),
      QM_CLASS_CASE(QmProductInformation3dxmlcorvel),
      QM_CLASS_CASE(QmProductInformationCatcorvel),
      QM_CLASS_CASE(QmProductInformationCgrcorvel),
      QM_CLASS_CASE(QmProductInformationCv5corvel),
      QM_CLASS_CASE(QmProductInformationIdeascorvel),
      QM_CLASS_CASE(QmProductInformationInvcorvel),
      QM_CLASS_CASE(QmProductInformationJTcorvel),
      QM_CLASS_CASE(QmProductInformationPdfcorvel),
      QM_CLASS_CASE(QmProductInformationProecorvel),
      QM_CLASS_CASE(QmProductInformationSdcorvel),
      QM_CLASS_CASE(QmProductInformationSecorvel),
      QM_CLASS_CASE(QmProductInformationSlwcorvel),
      QM_CLASS_CASE(QmProductInformationStepcorvel),
      QM_CLASS_CASE(QmProductInformationTopcorvel),
      QM_CLASS_CASE(QmProductInformationU3dcorvel),
      QM_CLASS_CASE(QmProductInformationUgcorvel),
      QM_CLASS_CASE(QmProductInformationXvlcorvel),
  };
  for (const auto& c : cases) CheckDefaultConstruction(c);
}

TEST(ReaderEnvironmentClasses, PlainClassesConstructAndDestroy) {
  CheckPlain<QmReadParameters>();
  // From here to the Wrl line the second argument makes the single object die through a
  // QmReadParameters pointer, which is also how the format code test at the end of the file owns
  // these classes.
  CheckPlain<QmReadCv5Parameters, QmReadParameters>();
  CheckPlain<QmReadDxfParameters, QmReadParameters>();
  CheckPlain<QmReadIdeasParameters, QmReadParameters>();
  CheckPlain<QmReadIfcParameters, QmReadParameters>();
  CheckPlain<QmReadInvParameters, QmReadParameters>();
  CheckPlain<QmReadJtParameters, QmReadParameters>();
  CheckPlain<QmReadPdfParameters, QmReadParameters>();
  CheckPlain<QmReadPrcParameters, QmReadParameters>();
  CheckPlain<QmReadProParameters, QmReadParameters>();
  CheckPlain<QmReadSlwParameters, QmReadParameters>();
  CheckPlain<QmReadSTLParameters, QmReadParameters>();
  CheckPlain<QmReadU3DParameters, QmReadParameters>();
  CheckPlain<QmReadUgParameters, QmReadParameters>();
  CheckPlain<QmReadWrlParameters, QmReadParameters>();
  // Without a second argument the object is deleted through its own type, so these lines say
  // nothing about deletion through a base.
  CheckPlain<QmReaderData>();
  CheckPlain<QmReaderHandler>();
  CheckPlain<QmReaderWriterData>();
  CheckPlain<QmAssemblySearchData>();
  CheckPlain<QmAssemblySearchItem>();
  CheckPlain<QmImageInfo>();
  CheckPlain<QmInfoFastCheck>();
  CheckPlain<QmPDFInfoFastCheck, QmInfoFastCheck>();
  CheckPlain<QmInfoLoadFile>();
  CheckPlain<QmReaderIdeasAdditionalInfo>();
  CheckPlain<QmAdditionalProductInformationSlwcorvel>();
}

TEST(ReaderEnvironmentClasses, ReadParametersDefaults) {
  QmReadParameters p;
  // Flags 0 and 2 start set and the other five start cleared. The index streamed into the
  // expectation tells which flag differs.
  const uint8_t readFlags[7] = {1, 0, 1, 0, 0, 0, 0};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(p.m_aucReadFlags[i], readFlags[i]) << i;
  // The common strings start null, whereas the Cv5 cache directory further down starts as an
  // existing empty text. Code that tests only one of the two states would treat them differently.
  EXPECT_TRUE(p.m_oConfiguration.IsNull());
  EXPECT_EQ(p.m_iReadMode, 2);
  for (uint8_t f : p.m_aucGeometryFlags) EXPECT_EQ(f, 1u);
  EXPECT_EQ(p.m_dDate, 49380.0);
  EXPECT_EQ(p.m_iConfigurationIndex, -1);
  EXPECT_TRUE(p.m_oDefaultDirectory.IsNull());
  EXPECT_EQ(p.m_dScale, 1.0);
  EXPECT_EQ(p.m_iUnitMode, 1);
  EXPECT_EQ(p.m_oTessellation.m_usMode, 1u);
  EXPECT_EQ(p.m_oTessellation.m_iLevel, 8);
  EXPECT_EQ(p.m_oTessellation.m_oParameters.m_dDivisor, 600.0);
  EXPECT_EQ(p.m_oAssemblySearch.m_aucFlags[0], 0u);
  EXPECT_EQ(p.m_oAssemblySearch.m_aucFlags[1], 1u);
  EXPECT_EQ(p.m_oAssemblySearch.m_aucFlags[2], 1u);
  EXPECT_TRUE(p.m_oAssemblySearch.m_oData.m_bSearchInOtherLogicalNames);

  // The derived classes are checked for the members they add. The date is read again through the
  // Cv5 object to show that the derived constructor leaves the common default of 49380 in place.
  QmReadCv5Parameters cv5;
  EXPECT_TRUE(IsEmptyText(cv5.m_oCacheDirectory));
  EXPECT_EQ(cv5.m_dDate, 49380.0);
  QmReadIfcParameters ifc;
  EXPECT_EQ(ifc.m_iRelationMode, 1);
  EXPECT_EQ(ifc.m_usFlags, 0u);
  EXPECT_EQ(ifc.m_oSchema.GetLength(), 0);
}

// The work under test happens at the closing brace, where the destructor of p has to release the
// lists filled here. There is no expectation, so a leak or a double release needs a memory checker
// to be seen.
TEST(ReaderEnvironmentClasses, ReadParametersReleaseTheirLists) {
  QmReadDxfParameters p;
  // The list is filled by hand, so block, capacity and count must be kept in agreement. Two slots
  // are allocated and one is counted, which makes the destructor deal with a block that is larger
  // than its used part.
  p.m_aFontNames.m_pData = NewStringBlock(2);
  p.m_aFontNames.m_uiCapacity = 2;
  p.m_aFontNames.m_pData[0] = QmString(u"font");
  p.m_aFontNames.m_uiCount = 1;
  p.m_aNames2.m_pData = NewStringBlock(1);
  // Here capacity and count are both 1, the case of a completely filled block, in contrast to the
  // font list with its spare slot.
  p.m_aNames2.m_uiCapacity = p.m_aNames2.m_uiCount = 1;
  p.m_aNames2.m_pData[0] = QmString(u"name");
  // This entry sits two levels down, in the search data inside the assembly search member, so its
  // release depends on the destructors of the nested members.
  AddSearchDirectory(p.m_oAssemblySearch.m_oData, QmString(u"root/"), QmString(u""), true);
  p.m_aLayers.Append(3);
}

TEST(ReaderEnvironmentClasses, ReaderDataAndHandlerDefaults) {
  QmReaderData data;
  EXPECT_TRUE(data.m_oPrefix.IsNull());
  EXPECT_TRUE(data.m_oModuleFile.IsNull());
  EXPECT_TRUE(data.m_oResourceLibrary.IsNull());
  EXPECT_FALSE(data.m_bResourcesLoaded);
  EXPECT_EQ(data.m_uiFormatId, 0u);

  const QmString name(u"reader");
  QmReaderData named(name, QmString(u"module.dll"), QmString(u""), 7);
  // Comparing the text pointers, not the characters, is what proves sharing: an equal text in a
  // separate buffer would fail here.
  EXPECT_EQ(named.m_oPrefix.GetText(), name.GetText());  // the body is shared
  EXPECT_EQ(named.m_uiFormatId, 7u);

  // Slots 0, 1, 5, 6 answer -1 and slot 4 answers 0; a default handler has
  // no BeforeRead or AfterRead, one built from names a BeforeRead answering 0.
  QmReaderHandler handler;
  // Takes the same four arguments as the named reader data above. Comparing this handler with the
  // default one shows which callbacks depend on the constructor used.
  QmReaderHandler fromNames(name, QmString(u"module.dll"), QmString(u""), 7);
  EXPECT_TRUE(handler.m_oData.m_oPrefix.IsNull());
  // The zeros at indexes 2 and 3 are mere fillers. The loop checks those two slots for null and
  // never compares them with this table.
  const int32_t expected[7] = {-1, -1, 0, 0, 0, -1, -1};
  for (int i = 0; i < 7; ++i) {
    if (i == 2 || i == 3) {
      EXPECT_EQ(handler.m_apCallbacks[i], nullptr) << i;
    } else {
      // This has to be an ASSERT, because the next line calls through the pointer and a null slot
      // would crash the whole test program.
      ASSERT_NE(handler.m_apCallbacks[i], nullptr) << i;
      // The callbacks are called with a null argument, so these default functions must answer
      // without reading what they are given.
      EXPECT_EQ(handler.m_apCallbacks[i](nullptr), expected[i]) << i;
      // Equal addresses show that both constructors install the same functions in these five
      // slots. The remaining two are compared separately after the loop.
      EXPECT_EQ(fromNames.m_apCallbacks[i], handler.m_apCallbacks[i]) << i;
    }
  }
  EXPECT_EQ(fromNames.m_apCallbacks[QmReaderHandler::kBeforeRead], &QmReaderCallbackDone);
  EXPECT_EQ(fromNames.m_apCallbacks[QmReaderHandler::kAfterRead], nullptr);
  EXPECT_EQ(handler.LoadFunctions(nullptr), -2);
}

TEST(ReaderEnvironmentClasses, LogsAndLoadStates) {
  QmReadLogManager log;
  EXPECT_EQ(log.m_uiEntityCount, 0u);
  EXPECT_EQ(log.m_ucEnabled, 0u);
  EXPECT_EQ(log.m_iCurrentEntry, -1);

  // The format starts at -1, not at 0, while size and data pointer start as zero and null.
  QmImageInfo image;
  EXPECT_EQ(image.m_iFormat, -1);
  EXPECT_EQ(image.m_uiSize, 0u);
  EXPECT_EQ(image.m_pData, nullptr);
  image.m_pData = static_cast<uint8_t*>(std::malloc(4));  // freed with the info

  QmAssemblySearchData search;
  EXPECT_TRUE(search.m_bSearchInOtherLogicalNames);
  EXPECT_TRUE(search.m_aItems.empty());
  QmAssemblySearchItem item;
  EXPECT_TRUE(item.m_oDirectory.IsNull());
  EXPECT_FALSE(item.m_bRecursive);
  // The value is read from a temporary that lives until the end of the full expression, so no
  // named object is needed.
  EXPECT_EQ(QmPDFInfoFastCheck().m_ullValue, 0u);
}

TEST(ReaderEnvironmentClasses, LoadStatePointsAtTheCurrentParametersWithoutOwningThem) {
  // Allocated on the heap so that an unwanted delete by the load state would hit a real allocation
  // and could be noticed, and so that the test decides when the parameters die.
  auto* current = new QmReadParameters;
  // The current parameters are shared by the whole program. The old pointer is remembered here and
  // put back at the end, so tests that run later find the state they would have had without this
  // one.
  QmReadParameters* previous = GetCurrentReadParameters();
  SetCurrentReadParameters(current);
  {
    // The inner block ends the life of the load state before the checks that follow it. The
    // constructor takes the pointer that was current at that moment, so SetCurrentReadParameters
    // has to come first.
    QmInfoLoadFile load;
    EXPECT_EQ(load.m_iStatus, -1001);
    EXPECT_EQ(load.m_pReadParameters, current);
    EXPECT_EQ(load.m_iConfigurationIndex, -1);
    EXPECT_TRUE(load.m_oFileName.IsNull());
    EXPECT_TRUE(load.m_oMessage.IsNull());
    EXPECT_EQ(load.m_oReadLog.m_iCurrentEntry, -1);
  }
  EXPECT_EQ(GetCurrentReadParameters(), current);
  // Reading a member after the load state has gone is the ownership check: had its destructor
  // deleted the parameters, this would touch freed memory.
  EXPECT_EQ(current->m_dDate, 49380.0);  // still alive
  // The restore comes before the delete, so the current pointer never refers to a destroyed
  // object. The expectations above are non-fatal, so this line is reached even when one of them
  // fails.
  SetCurrentReadParameters(previous);
  delete current;
}

TEST(ReaderEnvironmentClasses, FormatProductInformationDefaults) {
  QmProductInformationCatcorvel cat;
  EXPECT_EQ(cat.m_iRevisionIndex, -1);
  EXPECT_EQ(cat.m_iVersion, 1);
  for (const QmString& text : cat.m_aoTexts) EXPECT_TRUE(IsEmptyText(text));

  QmProductInformationCv5corvel cv5;
  EXPECT_TRUE(IsEmptyText(cv5.m_oDocumentText));
  EXPECT_TRUE(IsEmptyText(cv5.m_oStandardText));
  EXPECT_TRUE(IsEmptyText(cv5.m_oSecondText));
  EXPECT_TRUE(cv5.m_bFirstFlag);
  EXPECT_FALSE(cv5.m_bUnitKnown);
  EXPECT_FALSE(cv5.m_bOwnVisibility);
  // A default Cv5corvel record has an empty document text and answers that it has no document
  // identifier.
  EXPECT_FALSE(cv5.HasDocumentIdentifier());

  QmProductInformationIdeascorvel ideas;
  EXPECT_TRUE(IsEmptyText(ideas.GetFilePath()));
  EXPECT_TRUE(IsEmptyText(ideas.m_oAdditionalInfo.m_oText));
  // The values and the last one start at -1, so a 0 found there later was set by somebody. The
  // copy tests below use that by writing 4 into one of them.
  for (int32_t v : ideas.m_oAdditionalInfo.m_aiValues) EXPECT_EQ(v, -1);
  EXPECT_EQ(ideas.m_oAdditionalInfo.m_iLast, -1);
  EXPECT_EQ(ideas.m_oGeneric.m_oValues.m_adValues[5], 10000.0);
  EXPECT_EQ(ideas.m_oGeneric.m_oValues.m_usValue, 3u);

  EXPECT_EQ(QmProductInformationJTcorvel().m_dScale, 1.0);
  QmProductInformationPdfcorvel pdf;
  EXPECT_TRUE(IsEmptyText(pdf.m_oText));
  // The default scale here is 1000, while the JTcorvel, Stepcorvel, Ugcorvel and Slwcorvel records
  // checked in this test start at 1. Code common to the formats must not assume a neutral default.
  EXPECT_EQ(QmProductInformationSecorvel().m_dScale, 1000.0);
  QmProductInformationStepcorvel step;
  EXPECT_EQ(step.m_dScale, 1.0);
  EXPECT_EQ(step.m_dTolerance, 0.001);
  QmProductInformationUgcorvel ug;
  // The Ugcorvel and Xvlcorvel texts start null, unlike the empty texts of the other formats
  // checked here.
  EXPECT_TRUE(ug.m_oTexts[0].IsNull());
  EXPECT_EQ(ug.m_dScale, 1.0);
  EXPECT_TRUE(ug.m_oAttributes.empty());
  EXPECT_TRUE(QmProductInformationXvlcorvel().m_oText.IsNull());

  QmAdditionalProductInformationSlwcorvel slw;
  EXPECT_TRUE(IsEmptyText(slw.m_oConfiguration));
  EXPECT_TRUE(IsEmptyText(slw.m_oDisplayState));
  EXPECT_EQ(slw.m_iConfigurationIndex, -1);
  EXPECT_TRUE(IsEmptyText(slw.m_oMaterial));
  EXPECT_EQ(slw.m_dScale, 1.0);
}

TEST(ReaderEnvironmentClasses, InvcorvelCopySetsItsToleranceTo10) {
  QmProductInformationInvcorvel source;
  // The source gets a value that differs from 10, so the 10 found in the copy cannot have been
  // carried over. The tolerance is the one member set here that the copy does not take from its
  // source.
  source.m_dTolerance = 3.5;
  source.m_ucKind = 2;
  source.m_uiValue = 9;
  // A value at index 15 shows that the copy of the identifier reaches at least that far, which a
  // test of the first byte would not.
  source.m_aucIdentifier[15] = 0xAB;
  source.m_aFirstIndexes.Append(4);
  source.m_oFilePath = QmString(u"part.ipt");
  QmCstPtr<QmProductInformation> copy(source.Clone());
  // Clone answers a base pointer. The cast proves that the object behind it has the derived type
  // and gives access to the members that only this type has.
  auto* inv = dynamic_cast<QmProductInformationInvcorvel*>(copy.Get());
  ASSERT_NE(inv, nullptr);
  EXPECT_EQ(inv->m_dTolerance, 10.0);
  EXPECT_EQ(inv->m_ucKind, 2u);
  EXPECT_EQ(inv->m_uiValue, 9u);
  EXPECT_EQ(inv->m_aucIdentifier[15], 0xABu);
  ASSERT_EQ(inv->m_aFirstIndexes.GetCount(), 1u);
  EXPECT_EQ(inv->m_aFirstIndexes[0], 4);
  EXPECT_EQ(inv->GetFilePath().GetText(), source.GetFilePath().GetText());  // shared body
}

TEST(ReaderEnvironmentClasses, CopiesShareCountedEntriesAndCopyTables) {
  // Reference counts are followed through this whole test, starting from 1 for this pointer.
  // Adding or removing a holder anywhere below changes the numbers expected later.
  QmCstPtr<QmgCountedObject> entry(new QmTessData);
  QmReaderIdeasAdditionalInfo info;
  AddToCountedPtrArray(info.m_aFirstEntries, entry.Get());
  // The same object goes into both lists, and each list counts for itself: 1 + 2 = 3 references
  // before the copy is made.
  AddToCountedPtrArray(info.m_aSecondEntries, entry.Get());
  info.m_aIndexes.Append(6);
  info.m_aiValues[1] = 4;
  {
    QmReaderIdeasAdditionalInfo copy(info);
    EXPECT_EQ(copy.m_aFirstEntries.m_uiCount, 1u);
    EXPECT_EQ(copy.m_aFirstEntries.m_pData[0].Get(), entry.Get());
    // Each list has its own block of pointers while the entries themselves are shared. With a
    // common block, the destructors of copy and source would release it twice.
    EXPECT_NE(copy.m_aFirstEntries.m_pData, info.m_aFirstEntries.m_pData);
    // The three references from before plus one for each of the two lists in the copy give 5. When
    // the block ends the copy gives its two back, and 3 remain.
    EXPECT_EQ(entry->GetReferenceCount(), 5u);
    EXPECT_EQ(copy.m_aIndexes[0], 6);
    EXPECT_EQ(copy.m_aiValues[1], 4);
    EXPECT_EQ(copy.m_oText.GetText(), info.m_oText.GetText());
  }
  EXPECT_EQ(entry->GetReferenceCount(), 3u);

  QmProductInformationUgcorvel ug;
  ug.m_oAttributes[TString("a")] = TString("1");
  ug.m_aValues.push_back(2.0);
  QmCstPtr<QmProductInformation> ugCopy(ug.Clone());
  auto* u = dynamic_cast<QmProductInformationUgcorvel*>(ugCopy.Get());
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(u->m_oAttributes.size(), 1u);
  EXPECT_EQ(u->m_aValues.size(), 1u);

  QmProductInformationSlwcorvel slw;
  slw.m_aRecords.Append(QmSlwStringRecord{QmString(u"k"), QmString(u"v")});
  slw.m_oAdditional.m_iConfigurationIndex = 2;
  QmCstPtr<QmProductInformation> slwCopy(slw.Clone());
  auto* s = dynamic_cast<QmProductInformationSlwcorvel*>(slwCopy.Get());
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->m_aRecords.GetCount(), 1u);
  EXPECT_EQ(s->m_aRecords[0].m_oKey.GetText(), slw.m_aRecords[0].m_oKey.GetText());
  EXPECT_EQ(s->m_oAdditional.m_iConfigurationIndex, 2);

  // The Proecorvel copy shares its reference; its list starts empty.
  QmProductInformationProecorvel proe;
  // The reference and the list entry each add one count to the same object, which takes it from 3
  // to 5.
  proe.m_pReference = entry.Get();
  AddToCountedPtrArray(proe.m_aEntries, entry.Get());
  QmCstPtr<QmProductInformation> proeCopy(proe.Clone());
  auto* p = dynamic_cast<QmProductInformationProecorvel*>(proeCopy.Get());
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->m_pReference.Get(), entry.Get());
  EXPECT_EQ(p->m_aEntries.m_uiCount, 0u);
  EXPECT_EQ(p->m_aEntries.m_uiCapacity, 0u);
  EXPECT_EQ(p->m_aEntries.m_pData, nullptr);
  EXPECT_EQ(proe.m_aEntries.m_uiCount, 1u);
  // The lists of info are still alive and count as well: 1 for entry, 2 for info, 2 for proe and 1
  // for the reference in the copy make 6.
  EXPECT_EQ(entry->GetReferenceCount(), 6u);  // ours, the source's two, the copy's reference
}

// The copies that start members anew rather than copying them, and the
// modeller type code each format answers.
TEST(ReaderProductInformation, CopyRulesAndFormatCodes) {
  // The Secorvel scale set by the caller is kept in the copy.
  QmProductInformationSecorvel se;
  // Differs from the default of 1000, so a copy that merely started anew would be noticed.
  se.m_dScale = 25.4;
  se.SetName(QmString(u"part"));
  QmCstPtr<QmProductInformation> seCopy(se.Clone());
  auto* seClone = dynamic_cast<QmProductInformationSecorvel*>(seCopy.Get());
  ASSERT_NE(seClone, nullptr);
  EXPECT_EQ(seClone->m_dScale, 25.4);
  EXPECT_EQ(seClone->GetName().GetText(), se.GetName().GetText());  // the common part is copied

  QmProductInformationIdeascorvel ideas;
  ideas.m_oGeneric.SetDefined(1, true);
  ideas.m_oGeneric.SetDefined(2, true);
  ideas.m_oGeneric.SetDefined(4, true);
  ideas.m_oGeneric.SetUnit(25.4);
  ideas.m_oAdditionalInfo.m_aiValues[1] = 4;
  // Keys 1, 2 and 4 combine as bits to 7. Checking the source first gives the 0 expected from the
  // clone its meaning: the keys were there and were not taken over, while the additional info was.
  ASSERT_EQ(ideas.m_oGeneric.GetDefinedKeys(), 7u);
  QmCstPtr<QmProductInformation> ideasCopy(ideas.Clone());
  auto* ideasClone = dynamic_cast<QmProductInformationIdeascorvel*>(ideasCopy.Get());
  ASSERT_NE(ideasClone, nullptr);
  EXPECT_EQ(ideasClone->m_oGeneric.GetDefinedKeys(), 0u);
  EXPECT_EQ(ideasClone->m_oAdditionalInfo.m_aiValues[1], 4);

  struct Code {
    const char* format;
    QmProductInformation* record;
    int32_t code;
  };
  // The records are raw pointers, owned by nobody until the loop wraps each one. Leaving the loop
  // early would leak the rest, which is why its checks are non-fatal.
  const Code codes[] = {
      {"Catcorvel", new QmProductInformationCatcorvel, 2},   {"Cv5corvel", new QmProductInformationCv5corvel, 3},
      {"Ugcorvel", new QmProductInformationUgcorvel, 5},     {"Proecorvel", new QmProductInformationProecorvel, 16},
      {"Ideascorvel", new QmProductInformationIdeascorvel, 19}, {"JTcorvel", new QmProductInformationJTcorvel, 20},
      {"Stepcorvel", new QmProductInformationStepcorvel, 18},
      {"Slwcorvel", new QmProductInformationSlwcorvel, 22},  {"Cgrcorvel", new QmProductInformationCgrcorvel, 23},
      {"Xvlcorvel", new QmProductInformationXvlcorvel, 25},  {"Topcorvel", new QmProductInformationTopcorvel, 27},
      {"Sdcorvel", new QmProductInformationSdcorvel, 28},    {"3dxmlcorvel", new QmProductInformation3dxmlcorvel, 29},
      {"Invcorvel", new QmProductInformationInvcorvel, 30},  {"Pdfcorvel", new QmProductInformationPdfcorvel, 32},
      {"U3dcorvel", new QmProductInformationU3dcorvel, 33},  {"Secorvel", new QmProductInformationSecorvel, 37},
  };
  for (const Code& c : codes) {
    QmCstPtr<QmProductInformation> held(c.record);
    EXPECT_EQ(held->GetFormatIndex(), c.code) << c.format;
    // The clone must answer the same code as its source, so a format whose Clone produced another
    // record type with a different code would fail here.
    QmCstPtr<QmProductInformation> clone(held->Clone());
    EXPECT_EQ(clone->GetFormatIndex(), c.code) << c.format;
  }
}

TEST(ReaderProductInformation, ReadParametersAnswerTheirFormatCode) {
  struct Code {
    const char* format;
    std::unique_ptr<QmReadParameters> parameters;
    int32_t code;
  };
  Code codes[] = {
      {"common", std::make_unique<QmReadParameters>(), 0},
      {"Cv5", std::make_unique<QmReadCv5Parameters>(), 3},
      {"Ug", std::make_unique<QmReadUgParameters>(), 5},
      {"STL", std::make_unique<QmReadSTLParameters>(), 12},
      {"Wrl", std::make_unique<QmReadWrlParameters>(), 13},
      {"Dxf", std::make_unique<QmReadDxfParameters>(), 14},
      {"Pro", std::make_unique<QmReadProParameters>(), 16},
      {"Ideas", std::make_unique<QmReadIdeasParameters>(), 19},
      {"Jt", std::make_unique<QmReadJtParameters>(), 20},
      {"Slw", std::make_unique<QmReadSlwParameters>(), 22},
      {"Prc", std::make_unique<QmReadPrcParameters>(), 24},
      {"Inv", std::make_unique<QmReadInvParameters>(), 30},
      {"Pdf", std::make_unique<QmReadPdfParameters>(), 32},
      {"U3D", std::make_unique<QmReadU3DParameters>(), 33},
      {"Ifc", std::make_unique<QmReadIfcParameters>(), 34},
  };
  // The code is asked through the base class, so a format lacking its override would answer the
  // common 0. Where a format occurs in both tables the codes agree, for example 20 for JT and 22
  // for Slw.
  for (const Code& c : codes) EXPECT_EQ(c.parameters->GetFormatIndex(), c.code) << c.format;
  // The PRC writer's data answers the PRC code too.
  EXPECT_EQ(QmModelFileWriterDataPrc().GetFormatIndex(), 24);
}

}  // namespace
