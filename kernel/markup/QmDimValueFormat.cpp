/*
 * Fills a dimension value format either from arrays given by the caller or from a table of named
 * presets built at compile time. A preset carries only the fields that vary; the lookup adds the
 * constant ones, puts everything in the class's array order and hands it to the common setter.
 */
#include "markup/QmDimValueFormat.h"

#include <string>

QM_CHECK_IDENTITY(QmDimValueFormat, QmMemoryManageableObject);

namespace {

constexpr char16_t QM_SPACE[] = u" ";
constexpr char16_t QM_SECONDS[] = u"\"";
constexpr char16_t QM_MINUTES[] = u"'";
// The degree sign, made when the preset is applied.
constexpr const char16_t* QM_DEGREES = nullptr;

struct Preset {
  const char16_t* name;
  int32_t v1, v2, v4, v5;
  double v8, v9, v10;
  const char16_t* v14;
  const char16_t* v15;
  const char16_t* v16;
  int32_t v31;
  double v17, v18, v19, v20, v21, v22;
  int32_t v24, v25, v26, v29;
};

// Each row initialises Preset by position, so the macro's parameters must keep the order of the
// struct's members, where v31 comes before v17.
constexpr Preset kPresets[] = {
#define QM_VALUE_FORMAT(name, v1, v2, v4, v5, v8, v9, v10, v14, v15, v16, v31, v17, v18, v19, v20, v21, v22, v24, \
                        v25, v26, v29)                                                                          \
  {u"" name, v1, v2, v4, v5, v8, v9, v10, v14, v15, v16, v31, v17, v18, v19, v20, v21, v22, v24, v25, v26, v29},
#include "markup/QmDimValueFormatPresets.def"
#undef QM_VALUE_FORMAT
};

}  // namespace

QmDimValueFormat::~QmDimValueFormat() = default;

// Returns a reference, so a level outside 1 to 3 gets a static empty string that outlives the
// call. Levels 4 to 6 have a factor but no symbol.
const QmString& QmDimValueFormat::GetLevelSymbol(int level) const {
  static const QmString none;
  return level >= 1 && level <= kSymbolCount ? m_asTexts[level - 1] : none;
}

void QmDimValueFormat::Set(const QmString& name, const int32_t (&integers)[kIntegerCount],
                           const double (&doubles)[kDoubleCount], const char16_t* const (&symbols)[kSymbolCount]) {
  m_sName = name;
  for (int i = 0; i < kIntegerCount; ++i) m_aiValues[i] = integers[i];
  for (int i = 0; i < kDoubleCount; ++i) m_adValues[i] = doubles[i];
  for (int i = 0; i < kSymbolCount; ++i) m_asTexts[i] = QmString(symbols[i]);
}

uint32_t QmDimValueFormat::SetFromName(const QmString& name) {
  if (name.IsNull()) return 1;
  for (const Preset& p : kPresets) {
    if (name.Compare(p.name) != 0) continue;
    const char16_t degrees[2] = {0xB0, 0};
    // A null symbol in the table stands for the degree sign, so a format set from a preset gets no
    // null symbol.
    auto symbol = [&](const char16_t* s) { return s != nullptr ? s : degrees; };
    // The slots must match the getters: slot 7 is V25, the decimal separator, and slot 11 is V31,
    // the level count.
    const int32_t integers[kIntegerCount] = {p.v1, p.v2, p.v4, p.v5, 1, 0, p.v24, p.v25, p.v26, 2, p.v29, p.v31};
    const double doubles[kDoubleCount] = {1.0,   p.v8,  p.v9,  p.v10, 0.0,   0.0, 0.0, p.v17, p.v18,
                                          p.v19, p.v20, p.v21, p.v22, 0.0,   0.5, 1.0, 0.5};
    const char16_t* const symbols[kSymbolCount] = {symbol(p.v14), symbol(p.v15), symbol(p.v16)};
    Set(QmString(p.name), integers, doubles, symbols);
    return 0;
  }
  return 1;
}
