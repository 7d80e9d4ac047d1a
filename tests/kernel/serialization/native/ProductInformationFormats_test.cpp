// The product information classes of the single formats: the class each
// format index makes, their copies, and their own parts of the native
// record (written after the base record and read back into the same class
// with the same members).
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "../GraphicsStreamSupport.h"
#include "core/QmCountedPtrLists.h"
#include "product/QmProductInformation.h"
#include "product/QmProductInformationFormats.h"
#include "product/QmProductInformationGeneric.h"
#include "product/QmProductLoadState.h"
#include "qmkgeom/QmKGeomVersion.h"
#include "serialization/native/QmNativeProductInformation.h"
#include "tessellation/QmTessData.h"
#include "support/QmStringText.h"

namespace {

using gfxtest::AcceptedPrefixes;
using gfxtest::Read;
using gfxtest::SessionTest;
using gfxtest::Write;
using gfxtest::Written;

using ProductInformationFormatsTest = SessionTest;

using qm::test::Text;

// One class of the catalogue: its format index, a fill of its own members
// with values unlike its defaults, and the check of those values.
struct FormatCase {
  const char* name;
  int32_t index;
  // Both functions take the base class so that cases of different classes fit into one list; the
  // cast to the real class happens inside the functions that Case builds.
  std::function<void(QmProductInformation&)> fill;
  std::function<void(const QmProductInformation&)> check;
};

// Wraps functions written for the class T into functions on the base class. The fill casts a
// reference, so an object of another class throws std::bad_cast. The check casts a pointer and
// asserts, which ends this check only and lets the calling test go on. Both wrappers capture their
// function by value and so do not depend on the arguments staying alive.
template <class T>
FormatCase Case(const char* name, int32_t index, std::function<void(T&)> fill,
                std::function<void(const T&)> check) {
  return FormatCase{name, index, [fill](QmProductInformation& info) { fill(dynamic_cast<T&>(info)); },
                    [check](const QmProductInformation& info) {
                      const T* own = dynamic_cast<const T*>(&info);
                      ASSERT_NE(own, nullptr);
                      check(*own);
                    }};
}

// The shared table behind most tests below. Each call builds it anew. Fill and check of an entry
// belong together: a member set in one should be looked at in the other, or its loss would show
// only in the comparisons of bytes. Cgr and U3d have empty functions, so for them the class, the
// index and the base record are what is tested.
std::vector<FormatCase> FormatCases() {
  using Cat = QmProductInformationCatcorvel;
  using Cv5 = QmProductInformationCv5corvel;
  using Ug = QmProductInformationUgcorvel;
  using Proe = QmProductInformationProecorvel;
  using Step = QmProductInformationStepcorvel;
  using Ideas = QmProductInformationIdeascorvel;
  using JT = QmProductInformationJTcorvel;
  using Slw = QmProductInformationSlwcorvel;
  using Cgr = QmProductInformationCgrcorvel;
  using Xvl = QmProductInformationXvlcorvel;
  using Top = QmProductInformationTopcorvel;
  using Sd = QmProductInformationSdcorvel;
  using Dxml = QmProductInformation3dxmlcorvel;
  using Inv = QmProductInformationInvcorvel;
  using Pdf = QmProductInformationPdfcorvel;
  using U3d = QmProductInformationU3dcorvel;
  using Se = QmProductInformationSecorvel;
  return {
      Case<Cat>(
          "Cat", 2,
          [](Cat& o) {
            o.m_iRevisionIndex = 7;
            o.m_uiValue1 = 9;
            // One element late in the array is set and the others stay as they are, so a text that
            // comes back at another position is noticed.
            o.m_aoTexts[5] = QmString(u"rev");
          },
          [](const Cat& o) {
            EXPECT_EQ(o.m_iRevisionIndex, 7);
            EXPECT_EQ(o.m_uiValue1, 9u);
            EXPECT_EQ(Text(o.m_aoTexts[5]), u"rev");
          }),
      Case<Cv5>(
          "Cv5", 3,
          [](Cv5& o) {
            o.m_oDocumentText = QmString(u"doc");
            o.m_iVersion = 5;
            o.m_iRelease = -2;
            // The highest bit is set here and in the identity word below, so a coding that treats
            // the words as signed or drops that bit would not give them back. Elements 0 and 3 get
            // different values to fix the order.
            o.m_auiIdentifier[0] = 0xDEADBEEFu;
            o.m_auiIdentifier[3] = 3;
            o.m_uiOccurrenceNumber = 17;
            o.m_uiIdentityWord = 0x80000001u;
            // False is the telling value here, since the flag starts as true; a member that was
            // not carried would come back as true.
            o.m_bFirstFlag = false;
            o.m_dUnit = 25.4;
            o.m_bUnitKnown = true;
            o.m_oStandardText = QmString(u"ISO");
          },
          [](const Cv5& o) {
            EXPECT_EQ(Text(o.m_oDocumentText), u"doc");
            EXPECT_EQ(o.m_iVersion, 5);
            EXPECT_EQ(o.m_iRelease, -2);
            EXPECT_EQ(o.m_auiIdentifier[0], 0xDEADBEEFu);
            EXPECT_EQ(o.m_auiIdentifier[3], 3u);
            EXPECT_EQ(o.m_uiOccurrenceNumber, 17u);
            EXPECT_EQ(o.m_uiIdentityWord, 0x80000001u);
            EXPECT_FALSE(o.m_bFirstFlag);
            EXPECT_EQ(o.m_dUnit, 25.4);
            EXPECT_TRUE(o.m_bUnitKnown);
            EXPECT_EQ(Text(o.m_oStandardText), u"ISO");
          }),
      Case<Ug>(
          "Ug", 5,
          [](Ug& o) {
            o.m_oTexts[3] = QmString(u"u");
            o.m_dScale = 25.4;
            o.m_oReferenceSet = QmString(u"BODY");
            o.m_aValues = {1.5, 2.5};
            o.m_oAttributes[TString("k")] = TString("v");
            o.m_oReferenceSets[TString("rs")] = TString("body");
          },
          [](const Ug& o) {
            EXPECT_EQ(Text(o.m_oTexts[3]), u"u");
            EXPECT_EQ(o.m_dScale, 25.4);
            EXPECT_EQ(Text(o.m_oReferenceSet), u"BODY");
            EXPECT_EQ(o.m_aValues, (std::vector<double>{1.5, 2.5}));
            ASSERT_EQ(o.m_oAttributes.size(), 1u);
            EXPECT_STREQ(o.m_oAttributes.begin()->second.GetText(), "v");
            // The fill leaves the expressions alone, so this checks that an empty map between
            // filled ones comes back empty and takes nothing from its neighbours.
            EXPECT_TRUE(o.m_oExpressions.empty());
            ASSERT_EQ(o.m_oReferenceSets.size(), 1u);
            EXPECT_STREQ(o.m_oReferenceSets.begin()->first.GetText(), "rs");
          }),
      Case<Proe>(
          "Proe", 16,
          [](Proe& o) {
            o.m_uiValue = 5;
            o.m_oText = QmString(u"proe");
          },
          [](const Proe& o) {
            EXPECT_EQ(o.m_uiValue, 5u);
            EXPECT_EQ(Text(o.m_oText), u"proe");
          }),
      Case<Step>(
          "Step", 18,
          [](Step& o) {
            o.m_dScale = 0.5;
            o.m_dTolerance = 1e-4;
            // A small code reads back unchanged at every version in use. Codes with the highest
            // bit set do not below 5123, and they have a test of their own.
            o.m_uiValue = 11;
          },
          [](const Step& o) {
            EXPECT_EQ(o.m_dScale, 0.5);
            EXPECT_EQ(o.m_dTolerance, 1e-4);
            EXPECT_EQ(o.m_uiValue, 11u);
          }),
      Case<Ideas>(
          "Ideas", 19,
          [](Ideas& o) {
            o.m_auiValues[2] = 3;
            o.m_oAdditionalInfo.m_oText = QmString(u"ideas");
            o.m_oAdditionalInfo.m_aiValues[1] = 8;
            // Two values, one of them negative, check the count, the order and the sign of the
            // list.
            o.m_oAdditionalInfo.m_aIndexes.Append(4);
            o.m_oAdditionalInfo.m_aIndexes.Append(-5);
            o.m_oAdditionalInfo.m_iLast = 6;
            o.m_oGeneric.SetUnit(25.4);
            // The unit and the mark that it is defined are set separately. The check expects
            // exactly this one key, so neither the second name set below nor anything in the read
            // may mark another.
            o.m_oGeneric.SetDefined(kQmProductKeyUnit, true);
            o.m_oGeneric.SetSecondName(QmString(u"generic"));
          },
          [](const Ideas& o) {
            EXPECT_EQ(o.m_auiValues[2], 3u);
            EXPECT_EQ(Text(o.m_oAdditionalInfo.m_oText), u"ideas");
            EXPECT_EQ(o.m_oAdditionalInfo.m_aiValues[1], 8);
            ASSERT_EQ(o.m_oAdditionalInfo.m_aIndexes.GetCount(), 2u);
            EXPECT_EQ(o.m_oAdditionalInfo.m_aIndexes[1], -5);
            EXPECT_EQ(o.m_oAdditionalInfo.m_iLast, 6);
            EXPECT_EQ(o.m_oGeneric.GetUnit(), 25.4);
            EXPECT_EQ(o.m_oGeneric.GetDefinedKeys(), kQmProductKeyUnit);
            EXPECT_EQ(Text(o.m_oGeneric.m_oText), u"generic");
          }),
      Case<JT>(
          "JT", 20,
          [](JT& o) {
            o.m_dScale = 0.001;
            // Sets the first and the last bit of the 16-bit word.
            o.m_usFlags = 0x8001;
          },
          [](const JT& o) {
            EXPECT_EQ(o.m_dScale, 0.001);
            EXPECT_EQ(o.m_usFlags, 0x8001u);
          }),
      Case<Slw>(
          "Slw", 22,
          [](Slw& o) {
            o.m_oTexts[1] = QmString(u"cfg");
            o.m_oAdditional.m_oMaterial = QmString(u"steel");
            o.m_oAdditional.m_iConfigurationIndex = 2;
            o.m_oAdditional.m_dScale = 0.25;
            o.m_oAdditional.m_ucFlags = 1;
            // The check looks at the value of the pair, which would hold the text of the key if
            // the two were exchanged.
            o.m_aRecords.Append(QmSlwStringRecord{QmString(u"key"), QmString(u"value")});
            o.m_aValues = {3, 4};
          },
          [](const Slw& o) {
            EXPECT_EQ(Text(o.m_oTexts[1]), u"cfg");
            EXPECT_EQ(Text(o.m_oAdditional.m_oMaterial), u"steel");
            EXPECT_EQ(o.m_oAdditional.m_iConfigurationIndex, 2);
            EXPECT_EQ(o.m_oAdditional.m_dScale, 0.25);
            EXPECT_EQ(o.m_oAdditional.m_ucFlags, 1u);
            ASSERT_EQ(o.m_aRecords.GetCount(), 1u);
            EXPECT_EQ(Text(o.m_aRecords[0].m_oValue), u"value");
            EXPECT_EQ(o.m_aValues, (std::vector<uint32_t>{3, 4}));
          }),
      Case<Cgr>("Cgr", 23, [](Cgr&) {}, [](const Cgr&) {}),
      Case<Xvl>(
          "Xvl", 25, [](Xvl& o) { o.m_oText = QmString(u"xvl"); },
          [](const Xvl& o) { EXPECT_EQ(Text(o.m_oText), u"xvl"); }),
      Case<Top>(
          "Top", 27, [](Top& o) { o.m_uiValue = 12; }, [](const Top& o) { EXPECT_EQ(o.m_uiValue, 12u); }),
      Case<Sd>(
          "Sd", 28, [](Sd& o) { o.m_uiValue = 13; }, [](const Sd& o) { EXPECT_EQ(o.m_uiValue, 13u); }),
      Case<Dxml>(
          "3dxml", 29, [](Dxml& o) { o.m_uiValue = 14; }, [](const Dxml& o) { EXPECT_EQ(o.m_uiValue, 14u); }),
      Case<Inv>(
          "Inv", 30,
          [](Inv& o) {
            o.m_ucKind = 2;
            o.m_uiValue = 9;
            // The last index that is set lies at the end of the identifier, and 0xAB is above
            // 0x7F, so a signed byte would compare as a negative number.
            o.m_aucIdentifier[15] = 0xAB;
            o.m_aFirstIndexes.Append(7);
            o.m_aSecondIndexes.Append(-3);
            o.m_dTolerance = 3.5;
          },
          [](const Inv& o) {
            EXPECT_EQ(o.m_ucKind, 2u);
            EXPECT_EQ(o.m_uiValue, 9u);
            EXPECT_EQ(o.m_aucIdentifier[15], 0xABu);
            ASSERT_EQ(o.m_aFirstIndexes.GetCount(), 1u);
            EXPECT_EQ(o.m_aFirstIndexes[0], 7);
            ASSERT_EQ(o.m_aSecondIndexes.GetCount(), 1u);
            EXPECT_EQ(o.m_aSecondIndexes[0], -3);
            EXPECT_EQ(o.m_dTolerance, 3.5);
          }),
      Case<Pdf>(
          "Pdf", 32,
          [](Pdf& o) {
            // This is 2 to the power of 40, whose low 32 bits are all zero, so a value cut to 32
            // bits would read back as 0.
            o.m_ullValue = 1ull << 40;
            o.m_uiPage = 3;
            o.m_oText = QmString(u"page");
          },
          [](const Pdf& o) {
            EXPECT_EQ(o.m_ullValue, 1ull << 40);
            EXPECT_EQ(o.m_uiPage, 3u);
            EXPECT_EQ(Text(o.m_oText), u"page");
          }),
      Case<U3d>("U3d", 33, [](U3d&) {}, [](const U3d&) {}),
      Case<Se>(
          "Se", 37, [](Se& o) { o.m_dScale = 25.4; }, [](const Se& o) { EXPECT_EQ(o.m_dScale, 25.4); }),
  };
}

// Gives the base record values that can be recognised after a read. The tests look directly at the
// first string, the path and the third name; the file time counts only where the bytes of two
// records are compared.
void FillBase(QmProductInformation& info) {
  info.m_aStrings = {QmString(u"first")};
  info.m_oFilePath = QmString(u"parts/bench.prt");
  info.m_uFileTime = 77;
  info.m_sThirdName = QmString(u"third");
}

// The stream version and the kernel version of one record. Both decide which fields are there, and
// they are independent of each other: the tests pair stream version 5000 with the kernels 5000 and
// 8000, for instance.
struct Versions {
  uint32_t version;
  uint32_t kernel;
};

// Writes one record with its base part and the part of its class. The state is that of the owner,
// whose load levels and flags travel in the same record. The expected value is compared with the
// return value of the writer, where 1 stands for success.
Written WriteRecord(const QmProductInformation& info, const Versions& v, const QmProductLoadState& state,
                    uint32_t expected = 1) {
  QmSerializationHelper writeData(v.version);
  writeData.GetOptions().m_uiKernelVersion = v.kernel;
  return Write(writeData, [&](QmSerialization& w) {
    EXPECT_EQ(QmNativeProductInformation::Write(&info, state, w), expected);
  });
}

// Counterpart of WriteRecord, to be called with the same versions. The state is filled by the read
// and so must be a variable of the caller. The returned pointer owns the object and is null if the
// read stored none.
std::unique_ptr<QmProductInformation> ReadRecord(const Written& written, const Versions& v, QmProductLoadState& state) {
  QmDeserializationHelper readData(v.version);
  readData.GetOptions().m_uiKernelVersion = v.kernel;
  QmProductInformation* read = nullptr;
  EXPECT_EQ(Read(written, readData, [&](QmDeserialization& r) { return QmNativeProductInformation::Read(r, read, state); }),
            1);
  return std::unique_ptr<QmProductInformation>(read);
}

// The prefixes of a written record that a native read at the versions
// wrongly accepts; a refused prefix leaves no record and an error on the
// stream.
int AcceptedRecordPrefixes(const Written& written, const Versions& v) {
  return AcceptedPrefixes(written, v.version, [&](QmDeserialization& r) {
    QmProductInformation* scratch = nullptr;
    QmProductLoadState s;
    // The helper knows the stream version only, so the kernel has to be set for each prefix before
    // the record is read.
    r.GetFileReadData()->GetOptions().m_uiKernelVersion = v.kernel;
    const int ok = QmNativeProductInformation::Read(r, scratch, s);
    // The return value and the pointer have to agree: 0 goes with a null pointer, success with an
    // object. The delete below thus frees an accepted object and does nothing for a refused
    // prefix.
    EXPECT_EQ(ok == 0, scratch == nullptr);
    EXPECT_TRUE(ok != 0 || r.GetError() != 0u);
    delete scratch;
    return ok;
  });
}

TEST(ProductInformationFormats, EachIndexMakesItsClassWithItsDefaults) {
  const std::vector<FormatCase> cases = FormatCases();
  // The range starts below the first index and ends above the last one in the table, so the gaps
  // and both ends are tested for making no class.
  for (int32_t index = -1; index <= 40; ++index) {
    SCOPED_TRACE(index);
    std::unique_ptr<QmProductInformation> made(CreateProductInformationForFormat(index));
    // Here 0 means that no class is expected. That works because no entry of the table has the
    // index 0.
    int32_t answers = 0;
    for (const FormatCase& c : cases)
      if (c.index == index) answers = index;
    // The second indexes of two formats make the class of the first.
    if (index == 24) answers = 25;
    // Index 24 is thus expected to give an object that answers 25, and 26 one that answers 27; the
    // number that was asked for is not kept.
    if (index == 26) answers = 27;
    if (answers == 0) {
      EXPECT_EQ(made, nullptr);
      continue;
    }
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetFormatIndex(), answers);
    EXPECT_FALSE(made->IsGeneric());
    // A new object has no references yet, which is why these tests can hold it in a unique_ptr and
    // delete it directly.
    EXPECT_EQ(made->GetReferenceCount(), 0u);
  }
  std::unique_ptr<QmProductInformation> step(CreateProductInformationForFormat(18));
  // These defaults matter to readers of older blocks, as a member that is not carried keeps the
  // value its constructor gave it.
  EXPECT_EQ(dynamic_cast<QmProductInformationStepcorvel&>(*step).m_dScale, 1.0);
  EXPECT_EQ(dynamic_cast<QmProductInformationStepcorvel&>(*step).m_dTolerance, 0.001);
  std::unique_ptr<QmProductInformation> se(CreateProductInformationForFormat(37));
  EXPECT_EQ(dynamic_cast<QmProductInformationSecorvel&>(*se).m_dScale, 1000.0);
  std::unique_ptr<QmProductInformation> ideas(CreateProductInformationForFormat(19));
  EXPECT_TRUE(ideas->GetFilePath().IsEmpty());
  // Only the Ideas class has additional information to hand out.
  EXPECT_EQ(ideas->GetAdditionalInfo(),
            &dynamic_cast<QmProductInformationIdeascorvel&>(*ideas).m_oAdditionalInfo);
  EXPECT_EQ(step->GetAdditionalInfo(), nullptr);
}

// Every format's record through the native stream: the class of its index
// with the same own members, the base record as the versions carry it, and
// the same bytes when written again; every shorter prefix fails.
TEST_F(ProductInformationFormatsTest, EachFormatRoundTripsIntoItsClass) {
  // The pairs vary one number at a time where it counts: 5000 with the kernels 5000 and 8000 lies
  // on both sides of kernel 7085, from which the base record no longer carries the file path. The
  // last pair is what is written today.
  const Versions versions[] = {{5000, 5000},
                               {5000, 8000},
                               {6200, 6200},
                               {8137, 15100},
                               {kQmKGeomCurrentPRCVersion, kQmKGeomCurrentKernelVersion}};
  for (const FormatCase& c : FormatCases()) {
    for (const Versions& v : versions) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(v.version) + " kernel " + std::to_string(v.kernel));
      std::unique_ptr<QmProductInformation> source(CreateProductInformationForFormat(c.index));
      ASSERT_NE(source, nullptr);
      FillBase(*source);
      c.fill(*source);
      QmProductLoadState state;
      // The load level is compared after the read below, which shows that the record brings back
      // the state of the owner and not only the information itself.
      state.m_iLoadLevel = 4;
      state.m_iSecondLevel = 1;
      const Written written = WriteRecord(*source, v, state);

      QmProductLoadState got;
      std::unique_ptr<QmProductInformation> read = ReadRecord(written, v, got);
      ASSERT_NE(read, nullptr);
      // The typeid of a reference to a polymorphic class gives the class of the object behind it,
      // so an object of the base class or of a sibling fails here even if its members look right.
      const QmProductInformation& readBack = *read;
      const QmProductInformation& sourceRef = *source;
      EXPECT_EQ(typeid(readBack), typeid(sourceRef));
      EXPECT_EQ(read->GetFormatIndex(), c.index);
      c.check(*read);
      EXPECT_EQ(Text(read->m_sThirdName), u"third");
      // Newer V5 blocks carry the file path themselves.
      const bool pathCarried = v.kernel < 7085 || (c.index == 3 && v.kernel > 14139);
      // At kernel 6200 the path is expected for all formats, at 8000 for none, and at 15100 for
      // index 3 only, whose own block brings it.
      EXPECT_EQ(Text(read->m_oFilePath), pathCarried ? u"parts/bench.prt" : u"");
      EXPECT_EQ(got.m_iLoadLevel, 4);

      // The second writing uses the original state and not the one that was read, so a difference
      // in the bytes can come only from the members of the information.
      const Written again = WriteRecord(*read, v, state);
      EXPECT_EQ(again.bytes, written.bytes);
      EXPECT_EQ(AcceptedRecordPrefixes(written, v), 0);
    }
  }
}

// The members the records gained after their first block travel from
// kernel version kQmProductInformationFormatFieldsKernelVersion on. A block
// of an older kernel is the block that kernel wrote: the same bytes whatever
// the added members hold, read back with those members at their defaults.
TEST_F(ProductInformationFormatsTest, AddedMembersTravelFromTheirKernelVersionOnly) {
  using Cat = QmProductInformationCatcorvel;
  using Ug = QmProductInformationUgcorvel;
  using Proe = QmProductInformationProecorvel;
  using Slw = QmProductInformationSlwcorvel;
  using Top = QmProductInformationTopcorvel;
  using Sd = QmProductInformationSdcorvel;
  using Pdf = QmProductInformationPdfcorvel;
  // These fills set only the members that were added later. They are applied on top of the fill
  // from FormatCases for the same index, so they must not touch a member that the first check
  // looks at.
  const std::vector<FormatCase> added = {
      Case<Cat>(
          "Cat", 2, [](Cat& o) { o.m_adSettings[1] = 1e-6; o.m_adSettings[2] = 25.4; },
          [](const Cat& o) {
            EXPECT_EQ(o.m_adSettings[1], 1e-6);
            EXPECT_EQ(o.m_adSettings[2], 25.4);
          }),
      Case<Ug>(
          "Ug", 5,
          [](Ug& o) {
            o.m_oFirstLists[TString("body")] = {1, -2, 3};
            // A key with an empty list must survive as a key. The check therefore asks for one
            // element in the map and for its name.
            o.m_oSecondLists[TString("ref")] = {};
          },
          [](const Ug& o) {
            ASSERT_EQ(o.m_oFirstLists.size(), 1u);
            EXPECT_EQ(o.m_oFirstLists.begin()->second, (std::vector<int32_t>{1, -2, 3}));
            ASSERT_EQ(o.m_oSecondLists.size(), 1u);
            EXPECT_STREQ(o.m_oSecondLists.begin()->first.GetText(), "ref");
          }),
      Case<Proe>(
          "Proe", 16,
          [](Proe& o) {
            o.m_dTolerance = 0.01;
            o.m_dUnit = 25.4;
            o.m_oModelName = QmString(u"bracket");
            o.m_iFileKind = Proe::kPartKind;
            o.m_iComponentId = 41;
            o.m_uiRepresentationFlags = 5;
            o.m_bCutBodies = true;
          },
          [](const Proe& o) {
            EXPECT_EQ(o.m_dTolerance, 0.01);
            EXPECT_EQ(o.m_dUnit, 25.4);
            EXPECT_EQ(Text(o.m_oModelName), u"bracket");
            EXPECT_EQ(o.m_iFileKind, Proe::kPartKind);
            EXPECT_EQ(o.m_iComponentId, 41);
            EXPECT_EQ(o.m_uiRepresentationFlags, 5u);
            EXPECT_TRUE(o.m_bCutBodies);
          }),
      Case<Slw>(
          "Slw", 22,
          [](Slw& o) {
            QmSlwConfiguration configuration;
            configuration.m_oName = QmString(u"Default");
            configuration.m_uiValue = 3;
            o.m_aConfigurations = {configuration};
            QmSlwTokenRecord record;
            // Only the first number is set. The second is expected back as -1, its default, so an
            // untouched member of a carried record is tested too.
            record.m_iFirst = 2;
            record.m_oName = QmString(u"bolt-1");
            record.m_aTokens = {QmString(u"Config"), QmString(u"Short")};
            o.m_aTokenRecords = {record};
            o.m_oInstanceName = QmString(u"bolt-1");
            o.m_oFileKey = QmString(u"K7");
          },
          [](const Slw& o) {
            ASSERT_EQ(o.m_aConfigurations.size(), 1u);
            EXPECT_EQ(Text(o.m_aConfigurations[0].m_oName), u"Default");
            EXPECT_EQ(o.m_aConfigurations[0].m_uiValue, 3u);
            ASSERT_EQ(o.m_aTokenRecords.size(), 1u);
            EXPECT_EQ(o.m_aTokenRecords[0].m_iFirst, 2);
            EXPECT_EQ(o.m_aTokenRecords[0].m_iSecond, -1);
            EXPECT_EQ(Text(o.m_aTokenRecords[0].m_oName), u"bolt-1");
            // The name is not stored by the fill but worked out from the tokens: Config and Short
            // give Short. It comes out right only if the tokens return in their order.
            EXPECT_EQ(Text(o.m_aTokenRecords[0].GetConfigurationName()), u"Short");
            EXPECT_EQ(Text(o.m_oInstanceName), u"bolt-1");
            EXPECT_EQ(Text(o.m_oFileKey), u"K7");
          }),
      Case<Top>(
          "Top", 27, [](Top& o) { o.m_dUnit = 1000.0; }, [](const Top& o) { EXPECT_EQ(o.m_dUnit, 1000.0); }),
      Case<Sd>(
          "Sd", 28,
          [](Sd& o) {
            for (int i = 0; i < 4; ++i) o.m_aiNumbers[i] = i + 1;
          },
          [](const Sd& o) {
            for (int i = 0; i < 4; ++i) EXPECT_EQ(o.m_aiNumbers[i], i + 1);
          }),
      Case<Pdf>(
          "Pdf", 32, [](Pdf& o) { o.m_aiNumbers[0] = -5; o.m_aiNumbers[2] = 9; },
          [](const Pdf& o) {
            EXPECT_EQ(o.m_aiNumbers[0], -5);
            EXPECT_EQ(o.m_aiNumbers[2], 9);
          }),
  };
  // The two kernels differ by one and the stream version is the same, so the added members are the
  // only reason for the two blocks to differ.
  const Versions before{kQmKGeomCurrentPRCVersion, kQmProductInformationFormatFieldsKernelVersion - 1};
  const Versions from{kQmKGeomCurrentPRCVersion, kQmProductInformationFormatFieldsKernelVersion};
  std::map<int32_t, FormatCase> carried;
  // The first fills keyed by format index. The lookup below uses at, which throws for an added
  // case whose index is not in FormatCases.
  for (FormatCase& c : FormatCases()) carried.emplace(c.index, c);
  for (const FormatCase& c : added) {
    SCOPED_TRACE(c.name);
    const FormatCase& first = carried.at(c.index);
    std::unique_ptr<QmProductInformation> plain(CreateProductInformationForFormat(c.index));
    FillBase(*plain);
    first.fill(*plain);
    // The source is the plain object plus the added members. For the classes in this list a clone
    // keeps what the first check asks for; Ideas and Inv, whose clones start a member anew, are
    // not among them.
    std::unique_ptr<QmProductInformation> source(plain->Clone());
    c.fill(*source);
    const QmProductLoadState state;

    // The older kernel's block: the added members are not there.
    const Written older = WriteRecord(*source, before, state);
    // The source and the plain object differ in the added members alone, so equal bytes mean that
    // the older block holds nothing of them.
    EXPECT_EQ(older.bytes, WriteRecord(*plain, before, state).bytes);
    QmProductLoadState got;
    std::unique_ptr<QmProductInformation> read = ReadRecord(older, before, got);
    ASSERT_NE(read, nullptr);
    first.check(*read);
    // Built separately and filled like the plain object, so its added members have never been set.
    // Writing it and the read object at the newer kernel makes those members visible in the bytes,
    // and equality then shows that they are at their defaults without naming each one.
    std::unique_ptr<QmProductInformation> defaults(CreateProductInformationForFormat(c.index));
    FillBase(*defaults);
    first.fill(*defaults);
    EXPECT_EQ(WriteRecord(*read, from, state).bytes, WriteRecord(*defaults, from, state).bytes)
        << "the added members read back at their defaults";

    // The newer block carries them, and every shorter prefix fails.
    const Written newer = WriteRecord(*source, from, state);
    // If the newer block were the same as the older one, the added members would not be in it, and
    // the checks on reading would have nothing to test.
    EXPECT_NE(newer.bytes, older.bytes);
    read = ReadRecord(newer, from, got);
    ASSERT_NE(read, nullptr);
    // The first check is repeated because the added members share the block with the earlier ones;
    // a wrong length in one part would disturb the other.
    first.check(*read);
    c.check(*read);
    EXPECT_EQ(WriteRecord(*read, from, state).bytes, newer.bytes);
    EXPECT_EQ(AcceptedRecordPrefixes(newer, from), 0);
  }
}

// The Ug record's later members come after the members added at 23310,
// each from its own kernel version on: the promoted bodies, then the value
// table. A block of the kernel before a member's version is the block that
// kernel wrote (the same bytes whatever the member holds) and reads back
// with the member empty, so blocks written at 23310 and 23311 still read.
TEST_F(ProductInformationFormatsTest, UgLaterMembersTravelFromTheirKernelVersionOnly) {
  using Ug = QmProductInformationUgcorvel;
  // The lambdas in this table capture nothing, so they convert to plain function pointers. Each
  // row has its own kernel version, a fill, a test for the unset member and a comparison of the
  // member in two records.
  const struct {
    const char* name;
    uint32_t kernel;
    void (*fill)(Ug&);
    bool (*empty)(const Ug&);
    bool (*same)(const Ug&, const Ug&);
  } cases[] = {
      {"promoted bodies", kQmUgPromotedBodiesKernelVersion,
       [](Ug& o) { o.m_oPromotedBodies = {{3, 5, 7}, {3, 6, 8}}; },
       [](const Ug& o) { return o.m_oPromotedBodies.empty(); },
       [](const Ug& a, const Ug& b) { return a.m_oPromotedBodies == b.m_oPromotedBodies; }},
      {"value table", kQmUgValueTableKernelVersion,
       [](Ug& o) {
         o.m_oValueTable[{7, 3}] = -1.25f;
         // The second number of the key has all its bits set and the value is near the largest
         // float. Two keys start with 1, so both parts of a key have to travel for the entries to
         // stay apart.
         o.m_oValueTable[{1, 0xFFFFFFFFu}] = 3.4e38f;
         o.m_oValueTable[{1, 2}] = 1e-7f;
       },
       [](const Ug& o) { return o.m_oValueTable.empty(); },
       [](const Ug& a, const Ug& b) { return a.m_oValueTable == b.m_oValueTable; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Ug plain;
    FillBase(plain);
    // This member belongs to the block before the later ones. It is found again after reading at
    // the kernel before each row's version, which shows that leaving out the later member does not
    // disturb what comes ahead of it.
    plain.m_oFirstLists[TString("ref")] = {4};
    // A copy of the plain record that gets one more member, so the comparisons below turn on that
    // member alone.
    Ug filled(plain);
    c.fill(filled);
    const QmProductLoadState state;
    const Versions before{kQmKGeomCurrentPRCVersion, c.kernel - 1};
    const Versions from{kQmKGeomCurrentPRCVersion, c.kernel};
    EXPECT_EQ(WriteRecord(filled, before, state).bytes, WriteRecord(plain, before, state).bytes);
    QmProductLoadState got;
    // At this point got is still in its initial state, the same as the constant state used for the
    // other writings; the read then fills it.
    std::unique_ptr<QmProductInformation> read = ReadRecord(WriteRecord(filled, before, got), before, got);
    ASSERT_NE(read, nullptr);
    const auto& older = dynamic_cast<const Ug&>(*read);
    EXPECT_TRUE(c.empty(older));
    EXPECT_EQ(older.m_oFirstLists.size(), 1u);

    const Written newer = WriteRecord(filled, from, state);
    // The plain record is written at the same kernel here, so the bytes differ by the content of
    // the member and not merely by its presence in the block.
    EXPECT_NE(newer.bytes, WriteRecord(plain, from, state).bytes);
    read = ReadRecord(newer, from, got);
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(c.same(dynamic_cast<const Ug&>(*read), filled));
    EXPECT_EQ(AcceptedRecordPrefixes(newer, from), 0);
  }
}

// The V5 block's members come and go with the stream's version and kernel
// version; what a version does not carry reads back as its default.
TEST_F(ProductInformationFormatsTest, V5BlockFollowsTheStreamVersions) {
  // One row is one pair of versions and says which members must come back. At 4279 with kernel
  // 7033 the identifier is there, as 4279 is above 4277, the identity word is not, as 4279 is not
  // above 4280, and the third flag is, as 7033 is above 7032. The last two rows differ in the
  // kernel alone and so single out the own visibility.
  const struct {
    Versions v;
    bool identifier;    // identifier and occurrence number (above 4277)
    bool identityWord;  // above 4280
    bool thirdFlag;     // kernel above 7032
    bool path;          // kernel above 14139
    bool ownVisibility; // kernel above 15189
  } cases[] = {
      {{4200, 5000}, false, false, false, false, false}, {{4279, 7033}, true, false, true, false, false},
      {{5000, 14000}, true, true, true, false, false},   {{8137, 15000}, true, true, true, true, false},
      {{8137, 15190}, true, true, true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.v.version) + " kernel " + std::to_string(c.v.kernel));
    // The members that depend on a version are all given values unlike their defaults, so a
    // default after the read means that the block did not carry the member.
    QmProductInformationCv5corvel source;
    source.m_oFilePath = QmString(u"asm/p.CATPart");
    source.m_auiIdentifier[1] = 6;
    source.m_uiOccurrenceNumber = 2;
    source.m_uiIdentityWord = 8;
    source.m_bThirdFlag = true;
    source.m_bOwnVisibility = true;
    source.m_oStandardText = QmString(u"ANSI");
    source.m_oSecondText = QmString(u"never written");
    QmProductLoadState state;
    const Written written = WriteRecord(source, c.v, state);
    std::unique_ptr<QmProductInformation> read = ReadRecord(written, c.v, state);
    // The cast of a null pointer gives null as well, so the assertion below covers both a read
    // without a result and a result of another class.
    auto* got = dynamic_cast<QmProductInformationCv5corvel*>(read.get());
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->m_auiIdentifier[1], c.identifier ? 6u : 0u);
    EXPECT_EQ(got->m_uiOccurrenceNumber, c.identifier ? 2u : 0u);
    EXPECT_EQ(got->m_uiIdentityWord, c.identityWord ? 8u : 0u);
    EXPECT_EQ(got->m_bThirdFlag, c.thirdFlag);
    EXPECT_EQ(got->m_bOwnVisibility, c.ownVisibility);
    // The path has two ways to travel. Below kernel 7085 the base record holds it, as in the first
    // two rows; above 14139 the V5 block does, as in the last two. At kernel 14000 neither does
    // and it reads back empty.
    EXPECT_EQ(Text(got->GetFilePath()), c.v.kernel < 7085 || c.path ? u"asm/p.CATPart" : u"");
    EXPECT_EQ(Text(got->m_oStandardText), u"ANSI");
    // This text is set in the source but belongs to no version of the block, so it is expected
    // empty in every row.
    EXPECT_EQ(Text(got->m_oSecondText), u"");
  }
}

// Before version 5123 a Step code travels as an int in the old coding: its
// four highest values are the codes -1 to -4, any other value keeps its low
// 31 bits.
TEST_F(ProductInformationFormatsTest, StepCodesOfOlderStreamsUseTheOldCoding) {
  // The rows trace the coding. The code -2 becomes the word 0x7FFFFFFE, and since that is one of
  // the four highest words it reads as -2 again. The code -5 loses its highest bit and becomes
  // 0x7FFFFFFB, just below those four, so it stays that positive number. In the same way
  // 0x80000005 becomes 5. From 5123 on each code comes back as it was.
  const struct {
    uint32_t version;
    uint32_t code;
    uint32_t read;
  } cases[] = {
      {5000, 0xFFFFFFFEu, 0xFFFFFFFEu},  // -2 is the word 0x7FFFFFFE
      {5000, 0x7FFFFFFEu, 0xFFFFFFFEu},  // so that word reads as -2
      {5000, 0xFFFFFFFBu, 0x7FFFFFFBu},  // -5 has no old code
      {5000, 0x80000005u, 5u},
      {5000, 11u, 11u},
      {5123, 0xFFFFFFFEu, 0xFFFFFFFEu},
      {5123, 0x7FFFFFFEu, 0x7FFFFFFEu},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.version) + " code " + std::to_string(c.code));
    QmProductInformationStepcorvel source;
    source.m_uiValue = c.code;
    source.m_dTolerance = 0.25;
    QmProductLoadState state;
    // The kernel is the same for all rows, so the stream version alone decides on the coding.
    const Versions v{c.version, 15000};
    std::unique_ptr<QmProductInformation> read = ReadRecord(WriteRecord(source, v, state), v, state);
    auto* got = dynamic_cast<QmProductInformationStepcorvel*>(read.get());
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->m_uiValue, c.read);
    // The tolerance shows that the rest of the record is still read from the right place under
    // either coding.
    EXPECT_EQ(got->m_dTolerance, 0.25);
  }
}

// Streams of a kernel before 7092 end the 3dxml, Cgr, Step, Xvl and Top records
// with the owner's flag 2, taken only below kernel version 6300.
TEST_F(ProductInformationFormatsTest, OlderKernelsRecordsCarryTheOwnersFlag) {
  // The rows test two limits. By kernel, the flag is taken at 6200 but not at 6300, although a
  // record of that kernel still ends with it, and at 7092 it is not written at all. By stream
  // version, the Step and Xvl records give it from 5123 on and not at 5122, the Top record from
  // 4281 on and not at 4280.
  const struct {
    int32_t index;
    Versions v;
    bool taken;
  } cases[] = {
      {23, {5000, 6200}, true},  {23, {5000, 6300}, false}, {23, {5000, 7092}, false},
      {18, {5123, 6200}, true},  {18, {5122, 6200}, false}, {25, {5123, 6200}, true},
      {25, {5122, 6200}, false}, {27, {4281, 6200}, true},  {27, {4280, 6200}, false},
      {29, {5100, 6200}, true},  {29, {5100, 6300}, false}, {18, {5123, 7092}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.index) + " at " + std::to_string(c.v.version) + " kernel " +
                 std::to_string(c.v.kernel));
    std::unique_ptr<QmProductInformation> source(CreateProductInformationForFormat(c.index));
    // The flag belongs to the owner of the information and so is passed in by the state; the
    // information itself is left at its defaults.
    QmProductLoadState owner;
    owner.m_uiFlags = 2;
    const Written written = WriteRecord(*source, c.v, owner);
    QmProductLoadState got;
    std::unique_ptr<QmProductInformation> read = ReadRecord(written, c.v, got);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetFormatIndex(), c.index);
    // The mask picks out the one flag under test, so other flags that a read may set do not
    // matter.
    EXPECT_EQ(got.m_uiFlags & 2u, c.taken ? 2u : 0u);
  }
}

// Streams below 4113 carry the old record alone: every format reads back
// as a generic information with the base texts.
TEST_F(ProductInformationFormatsTest, OldStreamsReadEveryFormatAsGeneric) {
  const Versions old{4000, 4000};
  for (const FormatCase& c : FormatCases()) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<QmProductInformation> source(CreateProductInformationForFormat(c.index));
    FillBase(*source);
    // The own members are filled as well, so the read shows that they neither enter the old record
    // nor keep it from being written.
    c.fill(*source);
    const Written written = WriteRecord(*source, old, QmProductLoadState());
    QmProductLoadState got;
    std::unique_ptr<QmProductInformation> read = ReadRecord(written, old, got);
    ASSERT_NE(read, nullptr);
    // The class is lost on this way: even a record written from a Step or Cv5 object comes back as
    // generic, with its strings as the part that is compared.
    EXPECT_TRUE(read->IsGeneric());
    ASSERT_EQ(read->m_aStrings.size(), 1u);
    EXPECT_EQ(Text(read->m_aStrings[0]), u"first");
  }
}

// A class that answers another format index than its own.
template <class Base>
class AnsweringIndex : public Base {
 public:
  // The writer takes the index from GetFormatIndex, so this wrapper can put any number into a
  // record while the object keeps the members of its base class. That is how the test gets records
  // with indexes which none of the classes answers by itself.
  explicit AnsweringIndex(int32_t index) : m_iIndex(index) {}
  int32_t GetFormatIndex() const override { return m_iIndex; }
  int32_t m_iIndex;
};

TEST_F(ProductInformationFormatsTest, SecondIndexesAndUnknownIndexes) {
  const Versions current{kQmKGeomCurrentPRCVersion, kQmKGeomCurrentKernelVersion};
  {
    // 24 reads as the class of 25, 26 as that of 27, with their own parts.
    AnsweringIndex<QmProductInformationXvlcorvel> xvl(24);
    xvl.m_oText = QmString(u"xvl");
    QmProductLoadState state;
    std::unique_ptr<QmProductInformation> read = ReadRecord(WriteRecord(xvl, current, state), current, state);
    ASSERT_NE(dynamic_cast<QmProductInformationXvlcorvel*>(read.get()), nullptr);
    // The read object answers the index of its class, so a record written with 24 would be written
    // with 25 the next time.
    EXPECT_EQ(read->GetFormatIndex(), 25);
    EXPECT_EQ(Text(static_cast<QmProductInformationXvlcorvel&>(*read).m_oText), u"xvl");

    AnsweringIndex<QmProductInformationTopcorvel> top(26);
    top.m_uiValue = 6;
    // The assignment frees the Xvl object of the step before, so no reference into it may be used
    // from here on.
    read = ReadRecord(WriteRecord(top, current, state), current, state);
    ASSERT_NE(dynamic_cast<QmProductInformationTopcorvel*>(read.get()), nullptr);
    EXPECT_EQ(static_cast<QmProductInformationTopcorvel&>(*read).m_uiValue, 6u);
  }
  // An index without a class (4 among them) reads as a generic
  // information that keeps the index and the base record.
  for (int32_t index : {4, 0, 99, -1}) {
    SCOPED_TRACE(index);
    // Built on the base class, which has no part of its own, so the record holds the index and the
    // base record alone.
    AnsweringIndex<QmProductInformation> other(index);
    other.m_sThirdName = QmString(u"kept");
    QmProductLoadState state;
    std::unique_ptr<QmProductInformation> read = ReadRecord(WriteRecord(other, current, state), current, state);
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->IsGeneric());
    // Unlike 24 and 26 above, an index without a class is kept as it is, even when it is 0 or
    // negative.
    EXPECT_EQ(read->GetFormatIndex(), index);
    EXPECT_EQ(Text(read->m_sThirdName), u"kept");
  }
}

// Counted members of reader objects cannot be carried: such a record is
// not written, rather than losing them.
TEST_F(ProductInformationFormatsTest, CountedReaderMembersAreNotWrittenSilently) {
  const Versions current{kQmKGeomCurrentPRCVersion, kQmKGeomCurrentKernelVersion};
  // Any counted object serves here, as the records cannot carry one of whatever kind. This pointer
  // holds it for the whole test, while the three informations below refer to it.
  QmCstPtr<QmgCountedObject> entry(new QmTessData);
  QmProductInformationProecorvel reference;
  // The three objects cover the places where such a member can sit: a single pointer, a list of
  // the class itself, and a list inside the additional information of the Ideas class.
  reference.m_pReference = entry.Get();
  QmProductInformationProecorvel listed;
  AddToCountedPtrArray(listed.m_aEntries, entry.Get());
  QmProductInformationIdeascorvel ideas;
  AddToCountedPtrArray(ideas.m_oAdditionalInfo.m_aSecondEntries, entry.Get());
  for (const QmProductInformation* info : std::initializer_list<const QmProductInformation*>{&reference, &listed, &ideas}) {
    QmSerializationHelper writeData(current.version);
    writeData.GetOptions().m_uiKernelVersion = current.kernel;
    Write(writeData, [&](QmSerialization& w) {
      // The return value is 0 and the stream is in error as well, so a caller that looks at only
      // one of the two still learns that the record is unusable. The stream has to be asked inside
      // the callback, where the serializer is at hand.
      EXPECT_EQ(QmNativeProductInformation::Write(info, QmProductLoadState(), w), 0u);
      EXPECT_TRUE(w.GetStream()->HasError());
    });
  }
}

// Clone: the class and its members, by the copy rules of each class; two
// rules start a member anew (the Invcorvel tolerance, the Ideascorvel
// generic record), every other member is copied (the Secorvel scale too).
TEST(ProductInformationFormats, ClonesKeepTheClassAndTheirMembers) {
  for (const FormatCase& c : FormatCases()) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<QmProductInformation> source(CreateProductInformationForFormat(c.index));
    FillBase(*source);
    c.fill(*source);
    std::unique_ptr<QmProductInformation> copy(source->Clone());
    ASSERT_NE(copy, nullptr);
    const QmProductInformation& copied = *copy;
    const QmProductInformation& original = *source;
    EXPECT_EQ(typeid(copied), typeid(original));
    EXPECT_EQ(copy->GetType(), source->GetType());
    EXPECT_STREQ(copy->GetClassName(), source->GetClassName());
    // The copy starts its own count at zero and does not take over that of the source, so the
    // unique_ptr may own it.
    EXPECT_EQ(copy->GetReferenceCount(), 0u);
    EXPECT_EQ(copy->GetFormatIndex(), c.index);
    // The comparison is between two pointers and so between addresses: the copy has to refer to
    // the very same text, and an equal text in another buffer would fail.
    EXPECT_EQ(copy->m_sThirdName.GetText(), source->m_sThirdName.GetText()) << "texts are shared";
    if (c.index == 30) {
      // The source holds 3.5 from the fill, and 10.0 in the copy shows that the member was started
      // anew. The 3.5 is put back afterwards so that the common check at the end of the loop
      // applies to this class too.
      EXPECT_EQ(dynamic_cast<QmProductInformationInvcorvel&>(*copy).m_dTolerance, 10.0);
      dynamic_cast<QmProductInformationInvcorvel&>(*copy).m_dTolerance = 3.5;
    }
    if (c.index == 19) {
      auto& ideas = dynamic_cast<QmProductInformationIdeascorvel&>(*copy);
      // In the copy no key is defined, the unit is 1.0 and the text is null, although the source
      // had all three set. The lines after that repeat the fill of the generic record, because the
      // common check expects its values.
      EXPECT_EQ(ideas.m_oGeneric.GetDefinedKeys(), 0u);
      EXPECT_EQ(ideas.m_oGeneric.GetUnit(), 1.0);
      EXPECT_TRUE(ideas.m_oGeneric.m_oText.IsNull());
      ideas.m_oGeneric.SetUnit(25.4);
      ideas.m_oGeneric.SetDefined(kQmProductKeyUnit, true);
      ideas.m_oGeneric.SetSecondName(QmString(u"generic"));
    }
    c.check(*copy);
  }
  // Shared strings of the classes whose texts the copy shares.
  QmProductInformationPdfcorvel pdf;
  pdf.m_oText = QmString(u"page");
  std::unique_ptr<QmProductInformation> pdfCopy(pdf.Clone());
  // As with the third name above, equal addresses are asked for, here on the texts that belong to
  // the single classes.
  EXPECT_EQ(static_cast<QmProductInformationPdfcorvel&>(*pdfCopy).m_oText.GetText(), pdf.m_oText.GetText());
  QmProductInformationProecorvel proe;
  proe.m_oText = QmString(u"proe");
  std::unique_ptr<QmProductInformation> proeCopy(proe.Clone());
  EXPECT_EQ(static_cast<QmProductInformationProecorvel&>(*proeCopy).m_oText.GetText(), proe.m_oText.GetText());
}

}  // namespace
