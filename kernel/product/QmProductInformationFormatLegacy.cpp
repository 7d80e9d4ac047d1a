// What each format's product information takes of a legacy record, and
// the Proe rule of a product's base name.
#include "base/SplitPath.h"
#include "base/QmStringView.h"
#include "product/QmOldProductInformation.h"
#include "product/QmProductInformationFormats.h"

namespace {

// Every format but Pdf keeps the name list and the path.
void TakeNamesAndPath(QmProductInformation& to, const QmOldProductInformation& legacy) {
  // The names are one of the two members shared by both ways of filling a record; ApplyShortForm
  // reads them back when a legacy record is written.
  to.m_aStrings = legacy.m_aTexts;
  to.AssignFilePath(legacy.GetPath());
}

// Counterpart of TakeNamesAndPath for a generic source. It fills the same two members, so a record
// looks alike whichever source it came from.
void TakeNamesAndPathOfGeneric(QmProductInformation& to, const QmProductInformationGeneric& generic) {
  to.m_aStrings = generic.m_aStrings;
  to.SetFilePath(generic.GetFilePath());
}

}  // namespace

// The six values go over by position. Slot i of the generic record therefore has to mean what
// InitializeFrom puts into slot i, where slot 2, for instance, is the unit.
void QmProductInformationCatcorvel::InitializeFromGeneric(const QmProductInformationGeneric& generic) {
  TakeNamesAndPathOfGeneric(*this, generic);
  for (int i = 0; i < 6; ++i) m_adSettings[i] = generic.m_oValues.m_adValues[i];
}
// The names and the path reach a Pdf record from a generic source, although its InitializeFrom
// leaves both alone.
void QmProductInformationPdfcorvel::InitializeFromGeneric(const QmProductInformationGeneric& generic) {
  TakeNamesAndPathOfGeneric(*this, generic);
}

// Serves formats that want nothing of the legacy settings. A format that needs the unit, a setting
// or the mask has to have its body written out, as the classes after the list do.
#define QM_NAMES_AND_PATH_FROM_LEGACY(Class)                                  \
  uint32_t Class::InitializeFrom(const QmOldProductInformation& legacy) {     \
    TakeNamesAndPath(*this, legacy);                                          \
    return 0;                                                                 \
  }

QM_NAMES_AND_PATH_FROM_LEGACY(QmProductInformation3dxmlcorvel)
QM_NAMES_AND_PATH_FROM_LEGACY(QmProductInformationCgrcorvel)
QM_NAMES_AND_PATH_FROM_LEGACY(QmProductInformationIdeascorvel)
QM_NAMES_AND_PATH_FROM_LEGACY(QmProductInformationInvcorvel)
QM_NAMES_AND_PATH_FROM_LEGACY(QmProductInformationSdcorvel)
QM_NAMES_AND_PATH_FROM_LEGACY(QmProductInformationSecorvel)
QM_NAMES_AND_PATH_FROM_LEGACY(QmProductInformationSlwcorvel)
QM_NAMES_AND_PATH_FROM_LEGACY(QmProductInformationU3dcorvel)
QM_NAMES_AND_PATH_FROM_LEGACY(QmProductInformationXvlcorvel)

#undef QM_NAMES_AND_PATH_FROM_LEGACY

uint32_t QmProductInformationCv5corvel::InitializeFrom(const QmOldProductInformation& legacy) {
  TakeNamesAndPath(*this, legacy);
  m_dUnit = legacy.GetUnit();
  return 0;
}

uint32_t QmProductInformationCatcorvel::InitializeFrom(const QmOldProductInformation& legacy) {
  TakeNamesAndPath(*this, legacy);
  // The order of this table fixes the meaning of the slots of m_adSettings: the unit stands third,
  // between settings 2 and 8. Reordering it would break the match with InitializeFromGeneric.
  const double settings[6] = {legacy.GetSetting1(),  legacy.GetSetting2(),  legacy.GetUnit(),
                              legacy.GetSetting8(),  legacy.GetSetting16(), legacy.GetSetting32()};
  for (int i = 0; i < 6; ++i) m_adSettings[i] = settings[i];
  return 0;
}

uint32_t QmProductInformationTopcorvel::InitializeFrom(const QmOldProductInformation& legacy) {
  TakeNamesAndPath(*this, legacy);
  m_dUnit = legacy.GetUnit();
  return 0;
}

uint32_t QmProductInformationUgcorvel::InitializeFrom(const QmOldProductInformation& legacy) {
  TakeNamesAndPath(*this, legacy);
  // The legacy unit becomes a scale here, as in the JT and Step records; the V5, Top and Proe
  // records keep it as a unit.
  m_dScale = legacy.GetUnit();
  return 0;
}

uint32_t QmProductInformationJTcorvel::InitializeFrom(const QmOldProductInformation& legacy) {
  TakeNamesAndPath(*this, legacy);
  m_dScale = legacy.GetUnit();
  m_usFlags = legacy.GetMask();
  return 0;
}

uint32_t QmProductInformationStepcorvel::InitializeFrom(const QmOldProductInformation& legacy) {
  TakeNamesAndPath(*this, legacy);
  m_dScale = legacy.GetUnit();
  // The tolerance comes from setting 16, whereas the Proe record takes its tolerance from setting
  // 1.
  m_dTolerance = legacy.GetSetting16();
  return 0;
}

// A Pdf record takes nothing of a legacy record.
uint32_t QmProductInformationPdfcorvel::InitializeFrom(const QmOldProductInformation&) { return 0; }

namespace {

// Goes through the getters of the base class, so one function serves all the formats of the list
// below.
void ApplyShortForm(const QmProductInformation& from, QmOldProductInformation& legacy) {
  legacy.m_aTexts = from.m_aStrings;
  legacy.SetPath(from.GetFilePath());
  legacy.SetSetting1(from.GetSetting1());
  legacy.SetSetting2(from.GetSetting2());
  legacy.SetUnit(from.GetUnit());
  legacy.SetSetting8(from.GetSetting8());
  legacy.SetSetting16(from.GetSetting16());
  legacy.SetSetting32(from.GetSetting32());
  // The mask is 16 bits wide, so defined keys above bit 15 are dropped: 0x10004 sets just bit
  // 0x0004.
  legacy.SetMaskBits(static_cast<uint16_t>(from.GetDefinedKeys()), true);
}

}  // namespace

#define QM_SHORT_LEGACY_FORM(Class)                                   \
  uint32_t Class::ApplyTo(QmOldProductInformation& legacy) const {    \
    ApplyShortForm(*this, legacy);                                    \
    return 0;                                                         \
  }

QM_SHORT_LEGACY_FORM(QmProductInformation3dxmlcorvel)
QM_SHORT_LEGACY_FORM(QmProductInformationInvcorvel)
QM_SHORT_LEGACY_FORM(QmProductInformationSdcorvel)
QM_SHORT_LEGACY_FORM(QmProductInformationSecorvel)
QM_SHORT_LEGACY_FORM(QmProductInformationTopcorvel)
QM_SHORT_LEGACY_FORM(QmProductInformationU3dcorvel)

#undef QM_SHORT_LEGACY_FORM

// The tolerance is key 1 and the unit key 4; the model's name and kind
// follow from the path.
uint32_t QmProductInformationProecorvel::InitializeFrom(const QmOldProductInformation& legacy) {
  // Has to run before BaseNameOfPath below, which works on the path assigned here.
  TakeNamesAndPath(*this, legacy);
  m_dTolerance = legacy.GetSetting1();
  m_dUnit = legacy.GetUnit();
  BaseNameOfPath(GetFilePath(), m_oModelName, m_iFileKind);
  // The remaining members are reset, so that a record filled a second time keeps nothing of its
  // earlier use.
  m_iComponentId = -1;
  m_uiRepresentationFlags = 0;
  m_bCutBodies = false;
  return 0;
}

QmProductInformationProecorvel::QmProductInformationProecorvel(const QmProductInformationGeneric& generic)
    : QmProductInformation(generic) {}

// Strips suffixes until asm, prt or no extension is left, which copes with numbered files. For
// gear.prt.12 the first split gives the extension 12, the second gives gear and prt, so the base
// name is gear and the kind 2. The directory is not used.
void QmProductInformationProecorvel::BaseNameOfPath(const QmString& path, QmString& baseName, int32_t& kind) {
  QmString directory;
  QmString name;
  QmString extension;
  SplitPath(QmStringTextOrEmpty(path), directory, name, extension);
  // Each pass strips one suffix, so the loop ends after at most as many
  // passes as the name has dots.
  while (!QmStringView(extension).empty() && QmStringView(extension) != u"asm" && QmStringView(extension) != u"prt") {
    // SplitPath writes into name, so its input has to be a copy and not the text being
    // overwritten.
    const QmString rest = name;
    SplitPath(QmStringTextOrEmpty(rest), directory, name, extension);
  }
  baseName = name;
  // The comparison is exact, lower case included. With neither extension found, kind keeps the
  // value the caller passed in.
  if (QmStringView(extension) == u"asm") kind = 1;
  if (QmStringView(extension) == u"prt") kind = 2;
}
