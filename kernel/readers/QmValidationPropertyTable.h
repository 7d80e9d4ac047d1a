#pragma once
// The validation properties a STEP read checks, each with the tolerance it
// is checked to: 16 fixed entries (geometry, annotation, assembly), walked
// with a cursor, their tolerances settable and written as a text table.
#include <cstdint>
#include <ostream>

#include "base/QmKernelExport.h"
#include "base/QmString.h"

struct QmValidationProperty {
  QmString m_oLabel;
  QmString m_oText;
  QmString m_oKey;
  bool m_bPercentage = false;
  // 0 geometry, 1 annotation, 2 assembly.
  uint8_t m_ucCategory = 0;
  double m_dTolerance = 0.0;
};

class QM_KERNEL_API QmValidationPropertyTable {
 public:
  static constexpr int kCount = 16;

  // The 16 properties with their default tolerances (0.5 for percentages,
  // 0.1 for the others) and empty texts.
  QmValidationPropertyTable();

  // Stores the label; the text, or without one the label followed by
  // " (%)" for a percentage (the label alone otherwise); the key when one
  // is given; the flags; and resets the tolerance to its default.
  void SetProperty(int index, const QmString& label, const QmString* text, const QmString* key, uint8_t category,
                   bool percentage);

  // With restart the walk starts again at the first entry; a walk already
  // past the last entry gives false and outputs nothing. Otherwise outputs
  // the entry at the cursor and moves on; true while more entries follow
  // (the call that gives the last entry answers false).
  bool GetNextValidationProperty(QmString& label, QmString& text, double& tolerance, bool& percentage,
                                 uint8_t& category, bool restart, QmString* key = nullptr);
  // False for an index outside 0..15.
  bool SetValidationTolerance(int index, double value);
  // Three groups (geometry, annotation, assembly), one line per property:
  // its printed name in 40 columns, " : ", the tolerance in 30 columns.
  void WriteValidationTolerances(std::ostream& out) const;

  const QmValidationProperty& operator[](int index) const { return m_aEntries[index]; }

  int32_t m_iCursor = 0;

 private:
  QmValidationProperty m_aEntries[kCount];
};
