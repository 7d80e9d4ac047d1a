#pragma once
// The read parameters of the single formats: each adds the options of its
// format to QmReadParameters. Formats without options of their own still
// have their class, so that a reader can be given the right kind.
// CopyFrom takes the common options, then the format's own options (those
// each class names) only from a block of the same format.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "base/QmTArray.h"
#include "base/TString.h"
#include "readers/QmReadParameters.h"
#include "readers/QmValidationPropertyTable.h"

class QM_KERNEL_API QmReadCv5Parameters : public QmReadParameters {
 public:
  int32_t GetFormatIndex() const override { return 3; }
  // The cache directory starts as the empty text.
  QmReadCv5Parameters();
  ~QmReadCv5Parameters() override;
  int32_t CopyFrom(const QmReadParameters& source) override;  // all four

  uint64_t m_ullValue = 0;
  uint8_t m_ucFlag0 = 0;
  QmString m_oCacheDirectory;
  uint8_t m_ucFlag1 = 0;
};

class QM_KERNEL_API QmReadDxfParameters : public QmReadParameters {
 public:
  int32_t GetFormatIndex() const override { return 14; }
  QmReadDxfParameters() = default;
  // Releases the two font lists.
  ~QmReadDxfParameters() override;
  int32_t CopyFrom(const QmReadParameters& source) override;  // all three

  QmArrayBase<QmString> m_aFontDirectories;
  bool m_bFlag = false;
  QmArrayBase<QmString> m_aFontNames;
};

class QM_KERNEL_API QmReadIdeasParameters : public QmReadParameters {
 public:
  int32_t GetFormatIndex() const override { return 19; }
  QmReadIdeasParameters() = default;
  ~QmReadIdeasParameters() override;
  int32_t CopyFrom(const QmReadParameters& source) override;  // both

  bool m_bFlag1 = true;
  bool m_bFlag2 = true;
};

class QM_KERNEL_API QmReadIfcParameters : public QmReadParameters {
 public:
  int32_t GetFormatIndex() const override { return 34; }
  QmReadIfcParameters() = default;
  ~QmReadIfcParameters() override;
  // Own options are not copied.

  TString m_oSchema;
  TString m_oFilter;
  int32_t m_iRelationMode = 1;
  uint16_t m_usFlags = 0;
};

class QM_KERNEL_API QmReadInvParameters : public QmReadParameters {
 public:
  int32_t GetFormatIndex() const override { return 30; }
  QmReadInvParameters() = default;
  ~QmReadInvParameters() override;
  int32_t CopyFrom(const QmReadParameters& source) override;

  bool m_bFlag = true;
};

class QM_KERNEL_API QmReadJtParameters : public QmReadParameters {
 public:
  int32_t GetFormatIndex() const override { return 20; }
  QmReadJtParameters() = default;
  ~QmReadJtParameters() override;
  int32_t CopyFrom(const QmReadParameters& source) override;  // both

  // 0 low, 1 medium, 2 high.
  int32_t m_iDetailLevel = 2;
  float m_fValue = 1.0f;
};

class QM_KERNEL_API QmReadPdfParameters : public QmReadParameters {
 public:
  int32_t GetFormatIndex() const override { return 32; }
  QmReadPdfParameters() = default;
  ~QmReadPdfParameters() override;
  int32_t CopyFrom(const QmReadParameters& source) override;  // the first flag only

  bool m_bFlag1 = false;
  bool m_bFlag2 = true;
  uint64_t m_ullValue = 0;
};

class QM_KERNEL_API QmReadProParameters : public QmReadParameters {
 public:
  int32_t GetFormatIndex() const override { return 16; }
  QmReadProParameters() = default;
  ~QmReadProParameters() override;
  int32_t CopyFrom(const QmReadParameters& source) override;  // all

  bool m_bDatum = false;
  // 1: visible datums are shown.
  int32_t m_iVisibleDatumMode = 0;
  TString m_oConfiguration;
  bool m_abFlags[5] = {true, true, false, true, true};
  int32_t m_aiValues[3] = {0, 0, 0};
  bool m_abMoreFlags[2] = {false, false};
  int32_t m_iValue = 1;
  bool m_abLastFlags[4] = {false, false, false, false};
};

class QM_KERNEL_API QmReadSlwParameters : public QmReadParameters {
 public:
  int32_t GetFormatIndex() const override { return 22; }
  QmReadSlwParameters() = default;
  ~QmReadSlwParameters() override;
  int32_t CopyFrom(const QmReadParameters& source) override;  // all four

  // On: the missing files of every configuration below the root are
  // completed; off: only those of configurations flagged 512.
  uint8_t m_ucCompleteEveryConfiguration = 0;
  uint8_t m_ucFlag = 0;
  QmString m_oConfiguration;
  uint16_t m_usValue = 0;
};

class QM_KERNEL_API QmReadSTLParameters : public QmReadParameters {
 public:
  int32_t GetFormatIndex() const override { return 12; }
  QmReadSTLParameters() = default;
  ~QmReadSTLParameters() override;

  uint64_t m_ullValue = 0;
};

class QM_KERNEL_API QmReadU3DParameters : public QmReadParameters {
 public:
  int32_t GetFormatIndex() const override { return 33; }
  QmReadU3DParameters() = default;
  ~QmReadU3DParameters() override;

  uint64_t m_ullValue = 0;
};

class QM_KERNEL_API QmReadUgParameters : public QmReadParameters {
 public:
  int32_t GetFormatIndex() const override { return 5; }
  QmReadUgParameters() = default;
  // Releases the reference-set list.
  ~QmReadUgParameters() override;
  int32_t CopyFrom(const QmReadParameters& source) override;  // all three

  bool m_bFlag1 = false;
  bool m_bFlag2 = false;
  QmArrayBase<QmString> m_aReferenceSets;
};

class QM_KERNEL_API QmReadWrlParameters : public QmReadParameters {
 public:
  int32_t GetFormatIndex() const override { return 13; }
  QmReadWrlParameters() = default;
  ~QmReadWrlParameters() override;
  int32_t CopyFrom(const QmReadParameters& source) override;  // all three

  // 0 high, 1 medium, 2 low.
  int32_t m_iDetailLevel = 0;
  int32_t m_iValue = 1;
  bool m_bFlag = true;
};

class QM_KERNEL_API QmReadIGESParameters : public QmReadParameters {
 public:
  int32_t GetFormatIndex() const override { return 9; }
  QmReadIGESParameters() = default;
  ~QmReadIGESParameters() override;
};

class QM_KERNEL_API QmReadStepParameters : public QmReadParameters {
 public:
  int32_t GetFormatIndex() const override { return 18; }
  QmReadStepParameters() = default;
  ~QmReadStepParameters() override;
  int32_t CopyFrom(const QmReadParameters& source) override;  // m_bFlagAfterTable only

  TString m_oText;
  bool m_bFlag1 = true;
  bool m_bFlag2 = true;
  bool m_bFlag3 = false;
  QmValidationPropertyTable m_oValidationProperties;
  bool m_bFlagAfterTable = false;
  int32_t m_iValue1 = 2;
  int32_t m_iValue2 = 0;
};

class QM_KERNEL_API QmReadRvtParameters : public QmReadParameters {
 public:
  int32_t GetFormatIndex() const override { return 50; }
  QmReadRvtParameters() = default;
  ~QmReadRvtParameters() override;
  int32_t CopyFrom(const QmReadParameters& source) override;  // all five

  int32_t m_aiValues[4] = {0, 0, 3, 0};
  bool m_bFlag = false;
};

// The read parameters of two readers that keep one option each; the
// factory does not make them (their readers make their own).
class QM_KERNEL_API QmReadRdmParameters : public QmReadParameters {
 public:
  int32_t GetFormatIndex() const override { return 43; }
  int32_t CopyFrom(const QmReadParameters& source) override;
  bool m_bFlag = false;
};

class QM_KERNEL_API QmReadSeParameters : public QmReadParameters {
 public:
  int32_t GetFormatIndex() const override { return 37; }
  int32_t CopyFrom(const QmReadParameters& source) override;
  bool m_bFlag = false;
};

// The read report's sections of a format's options (see PrintGeneralReadOptions).
QM_KERNEL_API void PrintIfcReadOptions(const QmReadIfcParameters& parameters);
QM_KERNEL_API void PrintJtReadOptions(const QmReadJtParameters& parameters);
QM_KERNEL_API void PrintWrlReadOptions(const QmReadWrlParameters& parameters);
// The Pro section ends with the general assembly options, printed with the two flags.
QM_KERNEL_API void PrintProReadOptions(const QmReadProParameters& parameters, bool printSpecificOptions,
                                       bool printDirectories);
QM_KERNEL_API void PrintUgReadOptions(const QmReadUgParameters& parameters);
