// The unit and tolerance keys the format records answer (given, known with
// a default, the defined-keys mask) and what makes two of them the same
// product.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdarg>
#include <set>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/TPrintFunctions.h"
#include "product/QmProductInformationFormats.h"
#include "product/QmProductInformationGeneric.h"

namespace {

constexpr uint32_t kKeys[] = {1, 2, 4, 8, 16, 32};
constexpr double kNone = -1.0;  // the key is not answered

struct KeyCase {
  const char* name;
  std::function<QmProductInformation*()> make;
  double given[6];    // GetDoubleValue
  double known[6];    // GetDoubleValueOrDefault
  uint32_t mask;
};

void CheckKeys(const KeyCase& c) {
  std::unique_ptr<QmProductInformation> r(c.make());
  EXPECT_EQ(r->GetDefinedKeys(), c.mask) << c.name;
  for (int i = 0; i < 6; ++i) {
    double v = -7.0;
    const bool given = r->GetDoubleValue(kKeys[i], v);
    EXPECT_EQ(given, c.given[i] != kNone) << c.name << " key " << kKeys[i];
    if (given) {
      EXPECT_DOUBLE_EQ(v, c.given[i]) << c.name << " key " << kKeys[i];
    }
    v = -7.0;
    const bool known = r->GetDoubleValueOrDefault(kKeys[i], v);
    EXPECT_EQ(known, c.known[i] != kNone) << c.name << " key " << kKeys[i];
    if (known) {
      EXPECT_DOUBLE_EQ(v, c.known[i]) << c.name << " key " << kKeys[i];
    }
    EXPECT_EQ(r->HasValue(kKeys[i]), (c.mask & kKeys[i]) != 0) << c.name << " key " << kKeys[i];
  }
  double v = 0.0;
  EXPECT_FALSE(r->GetDoubleValue(64, v)) << c.name;
  EXPECT_FALSE(r->GetDoubleValueOrDefault(3, v)) << c.name << ": only single keys";
}

TEST(ProductInformationFormatKeys, EachFormatAnswersItsKeys) {
  const KeyCase cases[] = {
      {"3dxml", [] { return new QmProductInformation3dxmlcorvel; },
       {kNone, kNone, 1.0, kNone, 0.001, 100000.0}, {0.1, 0.1, 1.0, 1.0, 0.001, 100000.0}, 52},
      {"Cgr", [] { return new QmProductInformationCgrcorvel; },
       {kNone, kNone, 1.0, kNone, 0.001, 100000.0}, {0.1, 0.1, 1.0, 1.0, 0.001, 100000.0}, 52},
      {"Se", [] {
         auto* r = new QmProductInformationSecorvel;
         r->m_dScale = 25.4;
         return r;
       },
       {kNone, kNone, 25.4, kNone, kNone, kNone}, {0.001, 0.001, 25.4, 1.0, 1e-5, 10000.0}, 4},
      {"Step", [] {
         auto* r = new QmProductInformationStepcorvel;
         r->m_dScale = 10.0;
         r->m_dTolerance = 0.02;
         return r;
       },
       {0.02, kNone, 10.0, kNone, 0.02, kNone}, {0.02, 1e-6, 10.0, 1.0, 0.02, 10000.0}, 21},
      {"Xvl", [] { return new QmProductInformationXvlcorvel; },
       {kNone, kNone, kNone, kNone, kNone, kNone}, {0.001, 1e-5, 1.0, 1.0, 1e-5, kNone}, 0},
      // JT: keys 16 and 32 follow from the unit and are always given; key 4
      // only when the stored mask says it was read, which is also what
      // HasValue and the mask report.
      // V5: nothing at all while the unit is not known.
      {"Cv5 unit unknown", [] {
         auto* r = new QmProductInformationCv5corvel;
         r->m_dUnit = 2.0;
         return r;
       },
       {kNone, kNone, kNone, kNone, kNone, kNone}, {kNone, kNone, kNone, kNone, kNone, kNone}, 0},
      {"Cv5 unit known", [] {
         auto* r = new QmProductInformationCv5corvel;
         r->m_dUnit = 2.0;
         r->m_bUnitKnown = true;
         return r;
       },
       {kNone, kNone, 2.0, kNone, 0.002, 200000.0}, {0.2, 0.1, 2.0, 1.0, 0.002, 200000.0}, 52},
      {"JT unit not read", [] {
         auto* r = new QmProductInformationJTcorvel;
         r->m_dScale = 2.0;
         return r;
       },
       {kNone, kNone, kNone, kNone, 0.002, 200000.0}, {0.2, 0.1, 2.0, 1.0, 0.002, 200000.0}, 0},
      {"JT unit read", [] {
         auto* r = new QmProductInformationJTcorvel;
         r->m_dScale = 2.0;
         r->m_usFlags = 4;
         return r;
       },
       {kNone, kNone, 2.0, kNone, 0.002, 200000.0}, {0.2, 0.1, 2.0, 1.0, 0.002, 200000.0}, 4},
      {"Ideas", [] { return new QmProductInformationIdeascorvel; },
       {1e-5, kNone, 1000.0, kNone, kNone, kNone}, {1e-5, 1e-5, 1000.0, 1.0, 1e-7, 10000.0}, 5},
      {"Inv", [] {
         auto* r = new QmProductInformationInvcorvel;
         r->SetUnit(25.4);
         return r;
       },
       {kNone, kNone, 25.4, kNone, kNone, kNone}, {0.001, 0.001, 25.4, 1.0, 1e-5, 10000.0}, 4},
      {"Ug", [] {
         auto* r = new QmProductInformationUgcorvel;
         r->m_dScale = 0.5;
         return r;
       },
       {kNone, kNone, 0.5, kNone, kNone, kNone}, {0.001, 0.001, 0.5, 1.0, 1e-5, 10000.0}, 4},
      // Sd: key 4 in the mask, but no key given.
      {"Sd", [] { return new QmProductInformationSdcorvel; },
       {kNone, kNone, kNone, kNone, kNone, kNone}, {0.001, 0.001, 1.0, 1.0, 1e-5, 10000.0}, 4},
      // U3d: key 4 only, given while the unit is defined; the mask also
      // holds the path key.
      {"U3d", [] {
         auto* r = new QmProductInformationU3dcorvel;
         r->m_dUnit = 10.0;
         return r;
       },
       {kNone, kNone, 10.0, kNone, kNone, kNone}, {kNone, kNone, 10.0, kNone, kNone, kNone}, 132},
      // Cat: all six settings known, all but key 2 given; the mask also
      // holds the path key.
      {"Cat", [] {
         auto* r = new QmProductInformationCatcorvel;
         const double settings[6] = {0.01, 2e-6, 25.4, 3.0, 0.02, 5000.0};
         for (int i = 0; i < 6; ++i) r->m_adSettings[i] = settings[i];
         return r;
       },
       {0.01, kNone, 25.4, 3.0, 0.02, 5000.0}, {0.01, 2e-6, 25.4, 3.0, 0.02, 5000.0}, 189},
      // ProE: the tolerance, the unit and a hundredth of the tolerance.
      {"Proe", [] {
         auto* r = new QmProductInformationProecorvel;
         r->m_dTolerance = 0.5;
         r->m_dUnit = 25.4;
         return r;
       },
       {0.5, kNone, 25.4, kNone, 0.005, kNone}, {0.5, kNone, 25.4, kNone, 0.005, kNone}, 149},
      {"Top", [] {
         auto* r = new QmProductInformationTopcorvel;
         r->m_dUnit = 1000.0;
         return r;
       },
       {kNone, kNone, 1000.0, kNone, kNone, kNone}, {0.001, 0.001, 1000.0, 1.0, 1e-5, 10000.0}, 4},
      // Slw: the unit of the additional information; -1 stands for none.
      {"Slw", [] {
         auto* r = new QmProductInformationSlwcorvel;
         r->m_oAdditional.m_dScale = 0.001;
         return r;
       },
       {kNone, kNone, 0.001, kNone, 1e-7, 10000.0}, {1e-5, 1e-5, 0.001, 1.0, 1e-7, 10000.0}, 52},
      {"Slw without unit", [] {
         auto* r = new QmProductInformationSlwcorvel;
         r->m_oAdditional.m_dScale = -1.0;
         return r;
       },
       {kNone, kNone, kNone, kNone, 1e-7, 10000.0}, {1e-5, 1e-5, 1.0, 1.0, 1e-7, 10000.0}, 52},
      {"U3d of a generic record without key 4", [] {
         QmProductInformationGeneric generic;
         generic.SetFilePath(QmString(u"/m/a.u3d"));
         return new QmProductInformationU3dcorvel(generic);
       },
       {kNone, kNone, kNone, kNone, kNone, kNone}, {kNone, kNone, 1.0, kNone, kNone, kNone}, 128},
  };
  for (const KeyCase& c : cases) CheckKeys(c);
}

TEST(ProductInformationFormatKeys, SameProductOnlyForTheSameFormatByItsRule) {
  QmProductInformationGeneric generic;
  QmProductInformationStepcorvel stepA, stepB;
  stepA.m_uiValue = stepB.m_uiValue = 7;
  stepB.m_dScale = 25.4;  // the unit is no part of the identity
  EXPECT_TRUE(stepA.IsSameProduct(stepB, nullptr));
  stepB.m_uiValue = 8;
  EXPECT_FALSE(stepA.IsSameProduct(stepB, nullptr));
  EXPECT_FALSE(stepA.IsSameProduct(generic, nullptr));

  QmProductInformation3dxmlcorvel x1, x2;
  x1.m_uiValue = 3;
  EXPECT_FALSE(x1.IsSameProduct(x2, nullptr));
  x2.m_uiValue = 3;
  EXPECT_TRUE(x1.IsSameProduct(x2, nullptr));

  QmProductInformationXvlcorvel v1, v2;
  v1.m_oText = QmString(u"Part");
  v2.m_oText = QmString(u"part");
  EXPECT_FALSE(v1.IsSameProduct(v2, nullptr)) << "Xvl texts compare exactly";
  v2.m_oText = QmString(u"Part");
  EXPECT_TRUE(v1.IsSameProduct(v2, nullptr));

  // The records without an identity of their own match any record of
  // their format, and only those.
  QmProductInformationCgrcorvel cgr1, cgr2;
  QmProductInformationJTcorvel jt1, jt2;
  QmProductInformationSecorvel se1, se2;
  jt2.m_dScale = 3.0;
  se2.m_dScale = 1.0;
  EXPECT_TRUE(cgr1.IsSameProduct(cgr2, nullptr));
  EXPECT_TRUE(jt1.IsSameProduct(jt2, nullptr));
  EXPECT_TRUE(se1.IsSameProduct(se2, nullptr));
  EXPECT_FALSE(cgr1.IsSameProduct(jt1, nullptr));
  EXPECT_FALSE(jt1.IsSameProduct(se1, nullptr));
  EXPECT_FALSE(se1.IsSameProduct(generic, nullptr));
  EXPECT_TRUE(jt1.IsSameProductAs(nullptr, jt2));
}

// The identity rules of the Ideas, Inventor, Sd, Ug and U3d records; the
// Ideas order after the base order.
TEST(ProductInformationFormatKeys, IdentityOfTheRecordsWithFieldsOfTheirOwn) {
  QmProductInformationGeneric generic;
  {
    QmProductInformationIdeascorvel a, b;
    a.m_auiValues[0] = 5;
    b.m_auiValues[0] = 0x80000005u;  // equal in the low 31 bits
    a.m_oAdditionalInfo.m_aiValues[0] = 1;  // the first and third numbers play no part
    EXPECT_TRUE(a.IsSameProduct(b, nullptr));
    EXPECT_EQ(a.Compare(a), 0);
    EXPECT_EQ(a.Compare(b), 0);
    for (int field = 0; field < 4; ++field) {
      QmProductInformationIdeascorvel c(b);
      if (field == 0) c.m_auiValues[0] = 6;
      if (field == 1) c.m_auiValues[1] = 1;
      if (field == 2) c.m_auiValues[2] = 1;
      if (field == 3) c.m_oAdditionalInfo.m_aiValues[1] = 0;
      EXPECT_FALSE(a.IsSameProduct(c, nullptr)) << field;
    }
    b.m_auiValues[1] = 0x80000000u;  // compared unsigned
    EXPECT_LT(a.Compare(b), 0);
    EXPECT_GT(b.Compare(a), 0);
    b.m_auiValues[1] = 0;
    b.m_oAdditionalInfo.m_aiValues[1] = -3;  // compared signed
    EXPECT_GT(a.Compare(b), 0);
    EXPECT_FALSE(a.IsSameProduct(generic, nullptr));
  }
  {
    QmProductInformationInvcorvel a, b;
    a.m_aFirstIndexes.Append(1);
    a.m_aFirstIndexes.Append(2);
    b.m_aFirstIndexes.Append(1);
    b.m_aFirstIndexes.Append(2);
    a.SetUnit(2.0);  // the unit is no part of the identity
    EXPECT_TRUE(a.IsSameProduct(b, nullptr));
    for (int field = 0; field < 5; ++field) {
      QmProductInformationInvcorvel c(b);
      if (field == 0) c.m_aucIdentifier[15] = 1;
      if (field == 1) c.m_aFirstIndexes[1] = 3;
      if (field == 2) c.m_aSecondIndexes.Append(0);
      if (field == 3) c.m_ucKind = 1;
      if (field == 4) c.m_uiValue = 1;
      EXPECT_FALSE(a.IsSameProduct(c, nullptr)) << field;
    }
  }
  {
    QmProductInformationUgcorvel a, b;
    a.m_oTexts[0] = QmString(u"Model");
    b.m_oTexts[0] = QmString(u"MODEL");
    b.m_oTexts[1] = QmString(u"");  // the empty text and the null text are alike
    b.m_oTexts[2] = QmString(u"other");
    EXPECT_TRUE(a.IsSameProduct(b, nullptr));
    b.m_oTexts[1] = QmString(u"x");
    EXPECT_FALSE(a.IsSameProduct(b, nullptr));
  }
  QmProductInformationSdcorvel sd1, sd2;
  sd2.m_uiValue = 1;
  EXPECT_FALSE(sd1.IsSameProduct(sd2, nullptr));
  sd1.m_uiValue = 1;
  EXPECT_TRUE(sd1.IsSameProduct(sd2, nullptr));
  QmProductInformationU3dcorvel u1, u2;
  u2.m_dUnit = 3.0;
  EXPECT_TRUE(u1.IsSameProduct(u2, nullptr));
  EXPECT_FALSE(u1.IsSameProduct(sd1, nullptr));
  EXPECT_FALSE(u1.IsSameProduct(generic, nullptr));
}

// The identity rules of the Cat, ProE, Pdf, Sd, Top and Slw records.
TEST(ProductInformationFormatKeys, IdentityOfTheRecordsWithAddedFields) {
  QmProductInformationGeneric generic;
  {
    // Cat: version and both values; the texts count only when both values
    // of this record are set.
    QmProductInformationCatcorvel a, b;
    a.m_aoTexts[0] = QmString(u"Part");
    b.m_aoTexts[0] = QmString(u"other");
    a.m_uiValue1 = b.m_uiValue1 = 4;
    EXPECT_TRUE(a.IsSameProduct(b, nullptr)) << "value 0 unset: the texts play no part";
    a.m_uiValue0 = b.m_uiValue0 = 7;
    EXPECT_FALSE(a.IsSameProduct(b, nullptr));
    b.m_aoTexts[0] = QmString(u"PART");
    EXPECT_TRUE(a.IsSameProduct(b, nullptr)) << "texts compare ignoring case";
    for (int field = 0; field < 3; ++field) {
      QmProductInformationCatcorvel c(b);
      if (field == 0) c.m_iVersion = 2;
      if (field == 1) c.m_uiValue0 = 0;
      if (field == 2) c.m_uiValue1 = 5;
      EXPECT_FALSE(a.IsSameProduct(c, nullptr)) << field;
    }
    b.m_iRevisionIndex = 9;
    b.m_adSettings[2] = 25.4;
    EXPECT_TRUE(a.IsSameProduct(b, nullptr)) << "the revision and settings play no part";
    EXPECT_FALSE(a.IsSameProduct(generic, nullptr));
  }
  {
    // ProE: the model name ignoring case and the file kind.
    QmProductInformationProecorvel a, b;
    a.m_oModelName = QmString(u"Bracket");
    b.m_oModelName = QmString(u"BRACKET");
    a.m_iFileKind = b.m_iFileKind = QmProductInformationProecorvel::kPartKind;
    b.m_dUnit = 25.4;
    b.m_iComponentId = 3;
    EXPECT_TRUE(a.IsSameProduct(b, nullptr));
    b.m_iFileKind = QmProductInformationProecorvel::kAssemblyKind;
    EXPECT_FALSE(a.IsSameProduct(b, nullptr));
    b.m_iFileKind = a.m_iFileKind;
    b.m_oModelName = QmString(u"bracket2");
    EXPECT_FALSE(a.IsSameProduct(b, nullptr));
  }
  {
    // Pdf: the three numbers and the text ignoring case.
    QmProductInformationPdfcorvel a, b;
    a.m_oText = QmString(u"Doc");
    b.m_oText = QmString(u"doc");
    b.m_uiPage = 4;
    EXPECT_TRUE(a.IsSameProduct(b, nullptr));
    for (int i = 0; i < 3; ++i) {
      QmProductInformationPdfcorvel c(b);
      c.m_aiNumbers[i] = 1;
      EXPECT_FALSE(a.IsSameProduct(c, nullptr)) << i;
    }
    b.m_oText = QmString(u"other");
    EXPECT_FALSE(a.IsSameProduct(b, nullptr));
  }
  {
    // Sd: the four numbers, made by the constructor, and the value.
    const QmProductInformationSdcorvel a(1, 2, 3, 4);
    EXPECT_EQ(a.m_aiNumbers[3], 4);
    EXPECT_TRUE(a.IsSameProduct(QmProductInformationSdcorvel(1, 2, 3, 4), nullptr));
    EXPECT_FALSE(a.IsSameProduct(QmProductInformationSdcorvel(1, 2, 3, 5), nullptr));
    EXPECT_FALSE(a.IsSameProduct(QmProductInformationSdcorvel(), nullptr));
    EXPECT_EQ(QmProductInformationSdcorvel().m_aiNumbers[0], -1);
  }
  {
    QmProductInformationTopcorvel a, b;
    b.m_dUnit = 25.4;
    EXPECT_TRUE(a.IsSameProduct(b, nullptr));
    EXPECT_FALSE(a.IsSameProduct(generic, nullptr));
  }
  {
    // Slw: the additional information's texts exactly, its value and unit;
    // the configurations' values and names, in order.
    QmProductInformationSlwcorvel a;
    QmSlwConfiguration first;
    first.m_oName = QmString(u"Default");
    first.m_uiValue = 1;
    a.m_aConfigurations = {first};
    a.m_oAdditional.m_oConfiguration = QmString(u"Default");
    QmProductInformationSlwcorvel b(a);
    b.m_oAdditional.m_iConfigurationIndex = 4;  // not compared
    b.m_aConfigurations[0].SetIdentifier(12);    // not compared
    EXPECT_TRUE(b.m_aConfigurations[0].m_bIdentifierSet);
    EXPECT_TRUE(a.IsSameProduct(b, nullptr));
    for (int field = 0; field < 7; ++field) {
      QmProductInformationSlwcorvel c(a);
      if (field == 0) c.m_oAdditional.m_oConfiguration = QmString(u"default");
      if (field == 1) c.m_oAdditional.m_oDisplayState = QmString(u"State");
      if (field == 2) c.m_oAdditional.m_oMaterial = QmString(u"steel");
      if (field == 3) c.m_oAdditional.m_uiValue = 2;
      if (field == 4) c.m_oAdditional.m_dScale = 25.4;
      if (field == 5) c.m_aConfigurations[0].m_oName = QmString(u"DEFAULT");
      if (field == 6) c.m_aConfigurations.push_back(first);
      EXPECT_FALSE(a.IsSameProduct(c, nullptr)) << field;
    }
  }
}

// The sections of a Slw token record.
TEST(ProductInformationFormatKeys, SlwTokenRecordsGiveTheirSections) {
  const auto tokens = [](std::initializer_list<const char16_t*> texts) {
    QmSlwTokenRecord record;
    for (const char16_t* t : texts) record.m_aTokens.emplace_back(t);
    return record;
  };
  const auto texts = [](const std::vector<QmString>& list) {
    std::vector<std::u16string> out;
    for (const QmString& t : list) out.emplace_back(t.GetText());
    return out;
  };
  {
    const QmSlwTokenRecord r = tokens({u"Path", u"a", u"b", u"RIs", u"3", u"1", u"3", u"Config", u"Default"});
    EXPECT_EQ(texts(r.GetPathTexts()), (std::vector<std::u16string>{u"a", u"b"}));
    EXPECT_EQ(r.GetRepresentationItems(), (std::set<int32_t>{1, 3}));
    EXPECT_EQ(std::u16string(r.GetConfigurationName().GetText()), u"Default");
    EXPECT_TRUE(r.GetNullBodies().empty());
  }
  {
    const QmSlwTokenRecord r = tokens({u"Config", u"Short", u"NullBodies", u"1", u"-2", u"3", u"4", u"5", u"6"});
    EXPECT_EQ(r.GetNullBodies(), (std::vector<std::array<int32_t, 3>>{{1, -2, 3}, {4, 5, 6}}));
    EXPECT_TRUE(r.GetPathTexts().empty()) << "no Path tag";
    EXPECT_TRUE(r.GetRepresentationItems().empty()) << "no RIs tag";
  }
  // Four tokens after NullBodies are no whole triples; a tag at the end
  // names nothing.
  EXPECT_TRUE(tokens({u"NullBodies", u"1", u"2", u"3", u"4"}).GetNullBodies().empty());
  EXPECT_EQ(std::u16string(tokens({u"Path", u"Config"}).GetConfigurationName().GetText()), u"");
  EXPECT_EQ(std::u16string(QmSlwTokenRecord().GetConfigurationName().GetText()), u"");
  // Integers by the leading-digits rule, clamped to 32 bits.
  EXPECT_EQ(tokens({u"RIs", u" 7x", u"-", u"99999999999"}).GetRepresentationItems(),
            (std::set<int32_t>{0, 7, INT32_MAX}));
}

// The Ug lists of a text, in either table.
TEST(ProductInformationFormatKeys, UgListsAreFoundByText) {
  QmProductInformationUgcorvel r;
  r.m_oFirstLists[TString(u"body")] = {1, 2};
  r.m_oSecondLists[TString(u"ref")] = {5};
  std::vector<int32_t> list = {9};
  EXPECT_TRUE(r.FindInFirstLists(QmString(u"body"), list));
  EXPECT_EQ(list, (std::vector<int32_t>{1, 2}));
  EXPECT_TRUE(r.FindInSecondLists(QmString(u"ref"), list));
  EXPECT_EQ(list, (std::vector<int32_t>{5}));
  list = {9};
  EXPECT_FALSE(r.FindInFirstLists(QmString(u"ref"), list)) << "each table is its own";
  EXPECT_FALSE(r.FindInSecondLists(QmString(u""), list));
  EXPECT_FALSE(r.FindInSecondLists(QmString(), list));
  EXPECT_EQ(list, (std::vector<int32_t>{9}));
}

// Text key 128 is the file path, while it is not empty, for every record
// but Pdf, Slw, Step and Xvl.
TEST(ProductInformationFormatKeys, ThePathKeyGivesTheFilePath) {
  const struct {
    int32_t format;
    bool answers;
  } cases[] = {
      // 3dxml, Cat, Cgr, Cv5, Ideas, Inv, JT, Proe, Sd, Se, Top, U3d, Ug
      {29, true}, {2, true}, {23, true}, {3, true}, {19, true}, {30, true}, {20, true},
      {16, true}, {28, true}, {37, true}, {27, true}, {33, true}, {5, true},
      // Pdf, Slw, Step, Xvl
      {32, false}, {22, false}, {18, false}, {25, false},
  };
  for (const auto& c : cases) {
    std::unique_ptr<QmProductInformation> r(CreateProductInformationForFormat(c.format));
    QmString out(u"untouched");
    EXPECT_FALSE(r->GetStringValue(128, out)) << c.format << ": no path yet";
    r->SetFilePath(QmString(u""));
    EXPECT_FALSE(r->GetStringValue(128, out)) << c.format << ": an empty path";
    r->SetFilePath(QmString(u"/models/a.prt"));
    EXPECT_EQ(r->GetStringValue(128, out), c.answers) << c.format;
    EXPECT_EQ(std::u16string(out.GetText()), c.answers ? u"/models/a.prt" : u"untouched") << c.format;
    EXPECT_FALSE(r->GetStringValue(256, out)) << c.format;
  }
}

// A JT record is older than another JT record only when they name
// different files.
TEST(ProductInformationFormatKeys, JtDatingComparesPaths) {
  QmProductInformationJTcorvel a, b;
  QmProductInformationGeneric generic;
  a.SetFilePath(QmString(u"/m/Part.jt"));
  b.SetFilePath(QmString(u"/M/part.JT"));
  b.m_uFileTime = a.m_uFileTime + 100;  // the file times play no part
  EXPECT_TRUE(a.IsFileTimeAtLeast(b));
  b.SetFilePath(QmString(u"/m/other.jt"));
  EXPECT_FALSE(a.IsFileTimeAtLeast(b));
  generic.SetFilePath(QmString(u"/m/other.jt"));
  EXPECT_TRUE(a.IsFileTimeAtLeast(generic));
}

// V5 records: the same product by both identity words and the identifier;
// dated by (version, release), newer only against another V5 record.
TEST(ProductInformationFormatKeys, V5IdentityAndDates) {
  QmProductInformationCv5corvel a, b;
  QmProductInformationGeneric generic;
  a.m_auiIdentifier[2] = b.m_auiIdentifier[2] = 9;
  a.m_uiOccurrenceNumber = b.m_uiOccurrenceNumber = 4;
  b.m_oDocumentText = QmString(u"other text");  // not part of the identity
  EXPECT_TRUE(a.IsSameProduct(b, nullptr));
  for (int field = 0; field < 3; ++field) {
    QmProductInformationCv5corvel c(b);
    if (field == 0) c.m_auiIdentifier[3] = 1;
    if (field == 1) c.m_uiOccurrenceNumber = 5;
    if (field == 2) c.m_uiIdentityWord = 1;
    EXPECT_FALSE(a.IsSameProduct(c, nullptr)) << field;
  }
  EXPECT_FALSE(a.IsSameProduct(generic, nullptr));

  const struct {
    int32_t mine[2];
    int32_t theirs[2];
    bool atLeast;
  } dates[] = {{{7, 1}, {6, 9}, true}, {{6, 9}, {7, 1}, false}, {{6, 9}, {6, 9}, true}, {{6, 8}, {6, 9}, false}};
  for (const auto& d : dates) {
    a.m_iVersion = d.mine[0];
    a.m_iRelease = d.mine[1];
    b.m_iVersion = d.theirs[0];
    b.m_iRelease = d.theirs[1];
    EXPECT_EQ(a.IsFileTimeAtLeast(b), d.atLeast) << d.mine[0] << "." << d.mine[1];
  }
  // Against a record of another kind the file times play no part.
  a.m_iVersion = 0;
  generic.m_uFileTime = 100;
  EXPECT_TRUE(a.IsFileTimeAtLeast(generic));

  a.m_auiIdentifier[2] = 0;
  EXPECT_FALSE(a.HasDocumentIdentifier());
  a.m_auiIdentifier[0] = 0xFFFFFFFFu;
  a.m_auiIdentifier[1] = 1;  // the words sum to 0 in 32 bits
  EXPECT_FALSE(a.HasDocumentIdentifier());
  a.m_auiIdentifier[1] = 2;
  EXPECT_TRUE(a.HasDocumentIdentifier());
}

std::vector<std::u16string> g_aPrinted;
int RecordMessage(const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  // The formats here hold %lf or %s only.
  const std::u16string f(format);
  if (f.find(u"%lf") != std::u16string::npos) {
    const std::string number = std::to_string(va_arg(args, double));
    std::u16string text = f.substr(0, f.find(u"%lf"));
    text.append(number.begin(), number.end());
    text += f.substr(f.find(u"%lf") + 3);
    g_aPrinted.push_back(text);
  } else if (f.find(u"%s") != std::u16string::npos) {
    std::u16string text = f.substr(0, f.find(u"%s"));
    text += va_arg(args, const char16_t*);
    text += f.substr(f.find(u"%s") + 2);
    g_aPrinted.push_back(text);
  } else {
    g_aPrinted.push_back(f);
  }
  va_end(args);
  return 0;
}

TEST(ProductInformationFormatKeys, V5PrintsItsDimensionsAndStandard) {
  const TPrintFunctions saved = g_PrintFunctions;
  g_PrintFunctions.m_message = &RecordMessage;
  QmProductInformationCv5corvel r;
  r.m_oStandardText = QmString(u"UNDEF");
  g_aPrinted.clear();
  r.PrintSpecificOptions();
  EXPECT_TRUE(g_aPrinted.empty()) << "no unit and no standard: nothing to say";

  r.m_bUnitKnown = true;
  r.m_dUnit = 1.0;
  r.m_oStandardText = QmString(u"ISO");
  g_aPrinted.clear();
  r.PrintSpecificOptions();
  g_PrintFunctions = saved;
  EXPECT_EQ(g_aPrinted, (std::vector<std::u16string>{u"Model dimension         : 100000.000000\n",
                                                     u"3d granularity          : 0.001000\n",
                                                     u"Tolerancing standard    : ISO\n", u"\n"}));
}

}  // namespace
