#pragma once
// The read parameters of the single formats: each adds the options of its
// format to QmReadParameters. Formats without options of their own still
// have their class, so that a reader can be given the right kind.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "base/QmTArray.h"
#include "base/TString.h"
#include "readers/QmReadParameters.h"

class QM_KERNEL_API QmReadCv5Parameters : public QmReadParameters {
 public:
  int32_t GetFormatIndex() const override { return 3; }
  // The cache directory starts as the empty text.
  QmReadCv5Parameters();
  ~QmReadCv5Parameters() override;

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

  QmArrayBase<QmString> m_aFontDirectories;
  QmArrayBase<QmString> m_aFontNames;
};

class QM_KERNEL_API QmReadIdeasParameters : public QmReadParameters {
 public:
  int32_t GetFormatIndex() const override { return 19; }
  QmReadIdeasParameters() = default;
  ~QmReadIdeasParameters() override;
};

class QM_KERNEL_API QmReadIfcParameters : public QmReadParameters {
 public:
  int32_t GetFormatIndex() const override { return 34; }
  QmReadIfcParameters() = default;
  ~QmReadIfcParameters() override;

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
};

class QM_KERNEL_API QmReadJtParameters : public QmReadParameters {
 public:
  int32_t GetFormatIndex() const override { return 20; }
  QmReadJtParameters() = default;
  ~QmReadJtParameters() override;
};

class QM_KERNEL_API QmReadPdfParameters : public QmReadParameters {
 public:
  int32_t GetFormatIndex() const override { return 32; }
  QmReadPdfParameters() = default;
  ~QmReadPdfParameters() override;
};

class QM_KERNEL_API QmReadProParameters : public QmReadParameters {
 public:
  int32_t GetFormatIndex() const override { return 16; }
  QmReadProParameters() = default;
  ~QmReadProParameters() override;

  TString m_oConfiguration;
};

class QM_KERNEL_API QmReadSlwParameters : public QmReadParameters {
 public:
  int32_t GetFormatIndex() const override { return 22; }
  QmReadSlwParameters() = default;
  ~QmReadSlwParameters() override;

  // On: the missing files of every configuration below the root are
  // completed; off: only those of configurations flagged 512.
  uint8_t m_ucCompleteEveryConfiguration = 0;
  QmString m_oConfiguration;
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

  QmArrayBase<QmString> m_aReferenceSets;
};

class QM_KERNEL_API QmReadWrlParameters : public QmReadParameters {
 public:
  int32_t GetFormatIndex() const override { return 13; }
  QmReadWrlParameters() = default;
  ~QmReadWrlParameters() override;
};
