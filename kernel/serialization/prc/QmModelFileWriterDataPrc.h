#pragma once
// QmModelFileWriterDataPrc: the options of writing a model file as PRC:
// the options of every writer plus the PRC settings (the version word,
// the password bytes of a protected stream, the scale and tolerances of
// the compressed encodings, the tessellation request for items without a
// tessellation and the names of the written files).
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "base/QmTArray.h"
#include "tessellation/QmGraphicParameters.h"
#include "writers/QmModelFileWriterData.h"

class QmSerializationHelper;
class TPrintFunctions;

class QM_KERNEL_API QmModelFileWriterDataPrc : public QmModelFileWriterData {
 public:
  QmModelFileWriterDataPrc() = default;
  // Releases the last text, the request, the first text and the byte
  // list, then the common options.
  ~QmModelFileWriterDataPrc() override;

  int32_t GetFormatIndex() const override { return 24; }

  uint16_t m_usVersion = 0;
  QmTArray<unsigned char> m_aProtectionBytes;
  uint64_t m_ullValue = 0;
  QmString m_oSchemaFile;
  uint64_t m_aullValues[2] = {0, 0};
  double m_dScale = 1.0;
  double m_dUnit = 1.0;
  double m_dCompressionTolerance = 0.1;
  QmGraphicParameters m_oTessellation;
  QmString m_oOutputFile;
  uint64_t m_ullFlags = 0;

  // ---- the export (QmWriteModelFilePRC) ----------------------------------------------
  // The file's write data (versions and options; not owned). Without it
  // the export fails.
  QmSerializationHelper* m_pFileWriteData = nullptr;
  // Non-zero: the stream goes into m_aBytes instead of the file at
  // m_oOutputPath.
  uint8_t m_ucIntoMemory = 0;
  std::vector<uint8_t> m_aBytes;
  // The caller's progress and cancel record: its progress start, size and
  // end entries and its stop flag (not owned; null: none).
  TPrintFunctions* m_pProgress = nullptr;
  // The compression parameters copied into the writer: the B-rep body
  // factor, the shared factor and the tolerance.
  double m_adCompression[3] = {1.0, 1.0, 0.1};
  // The record handed to the PDF output (not owned).
  const void* m_pPdfParameters = nullptr;
};
