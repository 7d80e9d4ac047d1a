#pragma once
// QmDimValueFormat: how a dimension value is converted and written: kind
// (1 length, 2 angle), unit, factor, the levels of a multi-level display
// (degrees-minutes-seconds, feet-inches) with their factors and symbols,
// the decimal separator and the settings the dimension text layout reads.
// Type id 1000641.
//
// The fields are numbered V1 to V32 in their order of travel; they are
// kept in three arrays, integers, doubles and the three level symbols, in
// that order:
//   integers V1 V2 V4 V5 V6 V7 V24 V25 V26 V27 V29 V31
//   doubles  V3 V8..V13 V17..V23 V28 V30 V32
//   symbols  V14 V15 V16
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmDimValueFormat : public QmMemoryManageableObject {
  QM_IDENTITY(QmDimValueFormat)

 public:
  static constexpr int kIntegerCount = 12;
  static constexpr int kDoubleCount = 17;
  static constexpr int kSymbolCount = 3;
  // Units (V2): -1 the tessellation parameters' unit, 0 and 1 as stored
  // (millimetre), 2 inch, 3 radian, 4 degree, 5 grad.
  static constexpr int32_t kLength = 1;
  static constexpr int32_t kAngle = 2;

  // An empty name, null symbols, every number 0.
  QmDimValueFormat() = default;
  // The name shared, numbers and symbols copied.
  QmDimValueFormat(const QmDimValueFormat&) = default;
  ~QmDimValueFormat() override;

  // Every field replaced; the name is shared, a null symbol stays null.
  void Set(const QmString& name, const int32_t (&integers)[kIntegerCount], const double (&doubles)[kDoubleCount],
           const char16_t* const (&symbols)[kSymbolCount]);
  // The preset of that name (compared exactly, UTF-16 unit by unit):
  // 0, the format set from it and named after it; 1 when no preset has
  // that name (the format unchanged).
  uint32_t SetFromName(const QmString& name);

  int32_t GetKind() const { return m_aiValues[0]; }
  int32_t GetUnit() const { return m_aiValues[1]; }
  double GetFactor() const { return m_adValues[0]; }
  // Level 1 to 3 (V8 to V10; V11 to V13 for levels 4 to 6): the unit the
  // level counts in; its symbol, written after its number.
  double GetLevelFactor(int level) const { return level >= 1 && level <= 6 ? m_adValues[level] : 0.0; }
  const QmString& GetLevelSymbol(int level) const;
  // V25: a format character code (markup/QmFormatCharacter.h).
  int32_t GetDecimalSeparator() const { return m_aiValues[7]; }
  // V31: the number of levels written.
  int32_t GetLevelCount() const { return m_aiValues[11]; }

  // The format name (one of the model's value formats) and its settings.
  QmString m_sName;
  // The numbers in their order of travel.
  int32_t m_aiValues[kIntegerCount] = {};
  double m_adValues[kDoubleCount] = {};
  QmString m_asTexts[kSymbolCount];
};
