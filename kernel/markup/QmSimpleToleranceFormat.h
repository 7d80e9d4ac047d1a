#pragma once
// QmSimpleToleranceFormat: a tolerance written in one format: the
// characters around it, how its numbers are written, whether equal upper
// and lower deviations are written once (F15 = 1), whether a zero
// deviation is written as "0" (F16 = 4) and the height of its text against
// the value's (F17). Type id 1000638.
//
// The fields F1 to F17 travel in their order and are kept in two arrays:
//   integers F1 F2 F4..F10 F15 F16
//   doubles  F3 F11..F14 F17
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmToleranceFormat.h"

class QM_KERNEL_API QmSimpleToleranceFormat : public QmToleranceFormat {
  QM_IDENTITY(QmSimpleToleranceFormat)

 public:
  static constexpr int kIntegerCount = 11;
  static constexpr int kDoubleCount = 6;

  QmSimpleToleranceFormat() = default;
  QmSimpleToleranceFormat(const QmSimpleToleranceFormat&) = default;
  ~QmSimpleToleranceFormat() override;

  // Every field replaced, the name shared; a symmetric display (F15 = 1)
  // clears the flag of value 4 of the number display mode (F7).
  void Set(const QmString& name, int32_t kind, const int32_t (&integers)[kIntegerCount],
           const double (&doubles)[kDoubleCount]);
  // The preset of that name (compared exactly): 0, the format set from it
  // and named after it; 1 when no preset has that name (unchanged).
  uint32_t SetFromName(const QmString& name);

  // F1, F2: format character codes (markup/QmFormatCharacter.h).
  int32_t GetOpeningCharacter() const { return m_aiValues[0]; }
  int32_t GetClosingCharacter() const { return m_aiValues[1]; }
  int32_t GetDisplayMode() const { return m_aiValues[5]; }
  int32_t GetSymmetricDisplay() const { return m_aiValues[9]; }
  int32_t GetZeroDisplay() const { return m_aiValues[10]; }
  double GetTextHeightRatio() const { return m_adValues[5]; }

  // The settings in their order of travel.
  int32_t m_aiValues[kIntegerCount] = {};
  double m_adValues[kDoubleCount] = {};
};
