/*
 * Fills a tolerance format from a table of named presets generated from an included list.
 * SetFromName takes the first exact match, sorts its fields into integers and doubles and passes
 * them to Set, which stores them and then adjusts the display mode.
 */
#include "markup/QmSimpleToleranceFormat.h"

QM_CHECK_IDENTITY(QmSimpleToleranceFormat, QmToleranceFormat);

namespace {

struct Preset {
  const char16_t* name;
  int32_t kind;
  int32_t f1, f2;
  double f3;
  int32_t f4, f5, f6, f7, f8, f9, f10;
  double f11, f12, f13, f14;
  int32_t f15, f16;
  double f17;
};

// The u"" joined to each plain literal makes the name char16_t.
constexpr Preset kPresets[] = {
#define QM_TOLERANCE_FORMAT(name, kind, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17) \
  {u"" name, kind, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17},
#include "markup/QmToleranceFormatPresets.def"
#undef QM_TOLERANCE_FORMAT
};

constexpr int32_t kDisplayModeFlag = 4;

}  // namespace

QmSimpleToleranceFormat::~QmSimpleToleranceFormat() = default;

void QmSimpleToleranceFormat::Set(const QmString& name, int32_t kind, const int32_t (&integers)[kIntegerCount],
                                  const double (&doubles)[kDoubleCount]) {
  m_sName = name;
  m_iKind = kind;
  for (int i = 0; i < kIntegerCount; ++i) m_aiValues[i] = integers[i];
  for (int i = 0; i < kDoubleCount; ++i) m_adValues[i] = doubles[i];
  // Reads the arrays just filled, so it must follow the loops. With F15 = 1, an F7 of 6 is kept as
  // 2.
  if (GetSymmetricDisplay() == 1 && (m_aiValues[5] & kDisplayModeFlag) != 0) m_aiValues[5] &= ~kDisplayModeFlag;
}

uint32_t QmSimpleToleranceFormat::SetFromName(const QmString& name) {
  if (name.IsNull()) return 1;
  for (const Preset& p : kPresets) {
    if (name.Compare(p.name) != 0) continue;
    // The getters read by position: F15 must land at index 9.
    const int32_t integers[kIntegerCount] = {p.f1, p.f2, p.f4, p.f5, p.f6, p.f7, p.f8, p.f9, p.f10, p.f15, p.f16};
    const double doubles[kDoubleCount] = {p.f3, p.f11, p.f12, p.f13, p.f14, p.f17};
    Set(QmString(p.name), p.kind, integers, doubles);
    return 0;
  }
  return 1;
}
