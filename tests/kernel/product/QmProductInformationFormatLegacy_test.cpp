// What the format records take of a legacy record, and the Proe base
// name of a file path.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "product/QmOldProductInformation.h"
#include "product/QmProductInformationGeneric.h"
#include "product/QmProductInformationFormats.h"

namespace {

std::u16string Text(const QmString& s) { return s.IsNull() ? std::u16string() : std::u16string(s.GetText()); }

QmOldProductInformation Legacy() {
  QmOldProductInformation legacy;
  legacy.m_aTexts = {QmString(u"name")};
  legacy.SetPath(QmString(u"/models/a.prt"));
  legacy.SetUnit(25.4);
  legacy.SetSetting16(0.02);
  legacy.SetMaskBits(4, true);
  return legacy;
}

// Every record keeps the name list and the path, except Pdf, which takes
// nothing; the unit goes to the records that hold one.
TEST(ProductInformationFormatLegacy, EachRecordTakesWhatItsFormatHolds) {
  const QmOldProductInformation legacy = Legacy();
  int formats = 0;
  for (int32_t format = 1; format <= 40; ++format) {
    std::unique_ptr<QmProductInformation> r(CreateProductInformationForFormat(format));
    if (r == nullptr) continue;
    ++formats;
    const bool namesAndPath = format != 32;  // Pdf
    EXPECT_EQ(r->InitializeFrom(legacy), 0u) << format;
    EXPECT_EQ(r->m_aStrings.size(), namesAndPath ? 1u : 0u) << format;
    EXPECT_EQ(Text(r->GetFilePath()), namesAndPath ? u"/models/a.prt" : u"") << format;
  }
  EXPECT_EQ(formats, 19);  // the 17 formats, two of them under a second index

  QmProductInformationCv5corvel cv5;
  QmProductInformationUgcorvel ug;
  QmProductInformationJTcorvel jt;
  QmProductInformationStepcorvel step;
  cv5.InitializeFrom(legacy);
  ug.InitializeFrom(legacy);
  jt.InitializeFrom(legacy);
  step.InitializeFrom(legacy);
  EXPECT_EQ(cv5.m_dUnit, 25.4);
  EXPECT_EQ(ug.m_dScale, 25.4);
  EXPECT_EQ(jt.m_dScale, 25.4);
  EXPECT_EQ(jt.m_usFlags, 4u);
  EXPECT_EQ(step.m_dScale, 25.4);
  EXPECT_EQ(step.m_dTolerance, 0.02);

  // Cat takes the six settings; Top the unit; ProE its tolerance (key 1)
  // and unit, and the model's name and kind from the path.
  QmOldProductInformation settings = Legacy();
  settings.SetSetting1(0.5);
  settings.SetPath(QmString(u"/models/bracket.prt.4"));
  QmProductInformationCatcorvel cat;
  QmProductInformationTopcorvel top;
  QmProductInformationProecorvel proe;
  proe.m_iComponentId = 8;
  cat.InitializeFrom(settings);
  top.InitializeFrom(settings);
  proe.InitializeFrom(settings);
  EXPECT_EQ(cat.m_adSettings[0], 0.5);
  EXPECT_EQ(cat.m_adSettings[2], 25.4);
  EXPECT_EQ(cat.m_adSettings[4], 0.02);
  EXPECT_EQ(top.m_dUnit, 25.4);
  EXPECT_EQ(proe.m_dTolerance, 0.5);
  EXPECT_EQ(proe.m_dUnit, 25.4);
  EXPECT_EQ(Text(proe.m_oModelName), u"bracket");
  EXPECT_EQ(proe.m_iFileKind, QmProductInformationProecorvel::kPartKind);
  EXPECT_EQ(proe.m_iComponentId, -1);
}

TEST(ProductInformationFormatLegacy, CatAndPdfTakeTheNamesAndPathOfAGenericRecord) {
  QmProductInformationGeneric generic;
  generic.m_aStrings = {QmString(u"a"), QmString(u"b")};
  generic.SetFilePath(QmString(u"/m/a.CATPart"));
  QmProductInformationCatcorvel cat;
  QmProductInformationPdfcorvel pdf;
  cat.InitializeFromGeneric(generic);
  pdf.InitializeFromGeneric(generic);
  for (const QmProductInformation* r : {static_cast<const QmProductInformation*>(&cat), static_cast<const QmProductInformation*>(&pdf)}) {
    EXPECT_EQ(r->m_aStrings.size(), 2u);
    EXPECT_EQ(Text(r->GetFilePath()), u"/m/a.CATPart");
  }
  // Cat also takes the generic record's six settings.
  const double settings[6] = {0.001, 1e-6, 1.0, 1.0, 0.001, 10000.0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(cat.m_adSettings[i], settings[i]) << i;

  // A ProE record made from a generic record takes its base fields and
  // keeps its own at their defaults.
  const QmProductInformationProecorvel proe(generic);
  EXPECT_EQ(Text(proe.GetFilePath()), u"/m/a.CATPart");
  EXPECT_EQ(proe.m_aStrings.size(), 2u);
  EXPECT_EQ(proe.m_dUnit, 1.0);
  EXPECT_EQ(proe.m_iComponentId, -1);
}

TEST(ProductInformationFormatLegacy, ProeBaseNameStripsVersionSuffixes) {
  const struct {
    const char16_t* path;
    const char16_t* baseName;
    int32_t kind;  // the kind before the call is 7
  } cases[] = {
      {u"/work/model.prt.3", u"model", 2},
      {u"C:\\work\\top.asm.12", u"top", 1},
      {u"/work/model.prt", u"model", 2},
      {u"/work/sheet.drw", u"sheet", 7},
      {u"/work/sheet.drw.2", u"sheet", 7},
      {u"/work/a.b.prt.1", u"a.b", 2},
      {u"/work/plain", u"plain", 7},
      {u"/work/MODEL.PRT", u"MODEL", 7},  // the extensions compare exactly
      {u"", u"", 7},
  };
  for (const auto& c : cases) {
    QmString baseName;
    int32_t kind = 7;
    QmProductInformationProecorvel::BaseNameOfPath(QmString(c.path), baseName, kind);
    EXPECT_EQ(Text(baseName), c.baseName) << std::string(c.path, c.path + std::char_traits<char16_t>::length(c.path));
    EXPECT_EQ(kind, c.kind);
  }
}

}  // namespace

namespace {

// The 3dxml, Inventor, Sd, Se, Top and U3d records give a legacy record
// their reals and defined keys but none of the names the base form gives.
TEST(ProductInformationFormatLegacy, TheShortFormGivesNoSecondNameOrKey64Value) {
  QmProductInformationU3dcorvel u3d;
  u3d.m_dUnit = 10.0;
  QmProductInformationSecorvel se;
  se.SetUnit(2.5);
  QmProductInformation3dxmlcorvel x;
  QmProductInformation* const shortForm[] = {&u3d, &se, &x};
  const double units[] = {10.0, 2.5, 1.0};
  for (int i = 0; i < 3; ++i) {
    QmProductInformation& r = *shortForm[i];
    r.m_aStrings = {QmString(u"name")};
    r.SetFilePath(QmString(u"/m/a.x"));
    r.m_sThirdName = QmString(u"third");
    QmOldProductInformation legacy;
    legacy.SetShortSetting(9);
    EXPECT_EQ(r.ApplyTo(legacy), 0u);
    EXPECT_EQ(legacy.m_aTexts.size(), 1u) << i;
    EXPECT_EQ(Text(legacy.GetPath()), u"/m/a.x") << i;
    EXPECT_EQ(legacy.GetUnit(), units[i]) << i;
    EXPECT_EQ(legacy.GetMask(), r.GetDefinedKeys() & 0xFFFFu) << i;
    EXPECT_EQ(Text(legacy.GetThirdName()), u"") << i;
    EXPECT_EQ(legacy.GetShortSetting(), 9u) << i;
  }
  // The base form gives the third name and the key-64 value.
  QmProductInformationJTcorvel jt;
  jt.m_sThirdName = QmString(u"third");
  QmOldProductInformation legacy;
  legacy.SetShortSetting(9);
  jt.ApplyTo(legacy);
  EXPECT_EQ(Text(legacy.GetThirdName()), u"third");
  EXPECT_NE(legacy.GetShortSetting(), 9u);

  jt.SetDefinedKey(4, true);
  EXPECT_TRUE(jt.HasValue(4));
  jt.SetDefinedKey(4, false);
  EXPECT_FALSE(jt.HasValue(4));
}

}  // namespace
