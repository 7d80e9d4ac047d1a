#include "serialization/prc/QmPRCExport.h"

#include <cstdint>
#include <cstdio>
#include <new>

#include "base/QmuMallocException.h"
#include "base/TPrintFunctions.h"
#include "model/QmModelFile.h"
#include "pdf/QmPdfOutputServices.h"
#include "product/QmKernelStart.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmKGeomVersion.h"
#include "qmkgeom/QmgDataOutputStream.h"
#include "qmkgeom/QmgFileOutputStream.h"
#include "qmkgeom/QmgLegacyOutputStream.h"
#include "qmkgeom/QmgMemoryOutputStream.h"
#include "qmkgeom/QmgStream.h"
#include "qmos/File.h"
#include "qmos/ReplacementFile.h"
#include "serialization/prc/QmModelFileWriterDataPrc.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"

namespace {

constexpr uint32_t kDefaultMinimalVersion = 7094;
constexpr uint32_t kNotSupported = 22;
constexpr int32_t kWritePhase = 2;

void Trace(int32_t status, int line) { QmKGeomTraceError(static_cast<uint32_t>(status), u"serialization/export", line, 0); }

void CompleteVersions(QmPRCWriteOptions& options) {
  if (options.m_uiVersion == 0) options.m_uiVersion = QmKGeomGetCurrentPRCVersion();
  if (options.m_uiMinimalVersion == 0) options.m_uiMinimalVersion = kDefaultMinimalVersion;
  if (options.m_uiKernelVersion == 0) options.m_uiKernelVersion = QmKGeomGetCurrentAuthoringVersion();
  if (options.m_uiLegacyAuthoringVersion == 0) options.m_uiLegacyAuthoringVersion = QmKGeomGetCurrentPRCVersion();
}

int32_t WriteOver(QmModelFile& model, QmModelFileWriterDataPrc& writerData, QmgOutputStream& base) {
  QmSerializationHelper& data = *writerData.m_pFileWriteData;
  QmgDataOutputStream layer(&base, 1000000, true);
  QmSerialization writer;
  QmgLegacyOutputStream legacy(&writer, &base);
  const bool dataStream = data.GetVersion() >= kQmKGeomDataStreamVersion;
  writer.SetStream(dataStream ? static_cast<QmgOutputStream*>(&layer) : &legacy);
  writer.SetBrepCompressionTolerance(writerData.m_adCompression[2]);
  writer.SetCompressionScales(writerData.m_adCompression[1], writerData.m_adCompression[0]);
  writer.SetWriterData(&writerData);
  writer.BeginFile(&data, &model, nullptr);
  TPrintFunctions* progress = writerData.m_pProgress;
  // The native form's model file record starts and ends the host's write
  // progress itself; the PRC form's is started and ended here, so that the
  // host hears each once.
  TPrintFunctions* announced = dataStream ? progress : nullptr;
  if (progress != nullptr) writer.SetCallbacks(progress);
  if (announced != nullptr && announced->m_progressStart != nullptr) announced->m_progressStart(kWritePhase);
  const uint32_t result = model.Serialize(writer);
  writer.Flush();
  // A stream error that the model file's record left unreported (one of
  // its element writers failed, or the last bytes did not reach the
  // output) goes to the host here; a writer reports its error once.
  writer.ReportWriteError();
  if (announced != nullptr && announced->m_progressEnd != nullptr) announced->m_progressEnd();
  int32_t status = writer.GetWriteStatus();
  // A form that is not written leaves a sound but empty stream: that is
  // no success.
  if (status == 0 && result == kNotSupported) status = QmSerialization::kWriteOtherError;
  if (status == 0 && IsProgressStopRequested(progress)) status = QmSerialization::kWriteOtherError;
  return status;
}

}  // namespace

namespace {

// The export itself; the kernel is started.
int32_t WritePrc(QmModelFile& model, QmModelFileWriterDataPrc& writerData) {
  if (writerData.m_pFileWriteData == nullptr) {
    Trace(QmSerialization::kWriteOtherError, __LINE__);
    return QmSerialization::kWriteOtherError;
  }
  CompleteVersions(writerData.m_pFileWriteData->GetOptions());
  if (writerData.m_ucIntoMemory != 0) {
    QmgMemoryOutputStream memory(writerData.m_aBytes);
    return WriteOver(model, writerData, memory);
  }
  // The bytes go to a temporary file beside the output path, which
  // becomes the output only when the whole model is written: a failed
  // write leaves nothing under the output name (and a file that was there
  // stays as it was).
  const QmString& path = writerData.m_oOutputPath;
  qmos::ReplacementFile output;
  std::FILE* file = path.IsNull() ? nullptr : output.Open(std::u16string_view(path.GetText()));
  if (file == nullptr) {
    Trace(QmSerialization::kWriteSystemError, __LINE__);
    return QmSerialization::kWriteSystemError;
  }
  int32_t status = 0;
  {
    QmgFileOutputStream stream(file);
    status = WriteOver(model, writerData, stream);
  }
  if (status != 0) return status;  // the temporary file goes with `output`
  if (output.Commit() != qmos::Status::Ok) {
    Trace(QmSerialization::kWriteSystemError, __LINE__);
    return QmSerialization::kWriteSystemError;
  }
  return 0;
}

// The status of an exception that reached the export's boundary.
int32_t StatusOfEscapedException() {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    return QmSerialization::kWriteNoMemory;
  } catch (const QmuMallocException&) {
    return QmSerialization::kWriteNoMemory;
  } catch (...) {
    // A broken invariant met on the way (QmStrongAssertFailed) or anything
    // else: the model is not written.
    return QmSerialization::kWriteOtherError;
  }
}

}  // namespace

int32_t QmWriteModelFilePRC(QmModelFile& model, QmModelFileWriterDataPrc& writerData) {
  // The graphics of every model live in the session's tables: without a
  // start there is nothing to write them from, and no file is made.
  if (GetGlobalSession() == nullptr) {
    Trace(kQmKernelNotStarted, __LINE__);
    return kQmKernelNotStarted;
  }
  int32_t status = 0;
  try {
    status = WritePrc(model, writerData);
  } catch (...) {
    status = StatusOfEscapedException();
    Trace(status, __LINE__);
  }
  // A failed write into memory hands back no bytes, as one into a file
  // leaves no file.
  if (status != 0 && writerData.m_ucIntoMemory != 0) writerData.m_aBytes.clear();
  return status;
}

int32_t QmWriteModelFilePDF(QmModelFile& model, QmModelFileWriterDataPrc& writerData) {
  // The PRC goes through memory whatever the caller's flag says; the flag
  // is given back as it was.
  const uint8_t intoMemory = writerData.m_ucIntoMemory;
  writerData.m_ucIntoMemory = 1;
  writerData.m_aBytes.clear();
  const int32_t status = QmWriteModelFilePRC(model, writerData);
  writerData.m_ucIntoMemory = intoMemory;
  if (status != 0) return status;
  auto write = PdfOutputServices().writePdf;
  if (write == nullptr) {
    Trace(QmSerialization::kWriteOtherError, __LINE__);
    return QmSerialization::kWriteOtherError;
  }
  if (writerData.m_aBytes.size() > UINT32_MAX) {
    Trace(QmSerialization::kWriteOtherError, __LINE__);
    return QmSerialization::kWriteOtherError;
  }
  // A PDF that could not be created or written whole is no success: the
  // caller would hand on a file that no viewer opens.
  int32_t written = -1;
  try {
    written = write(writerData.m_aBytes.data(), static_cast<uint32_t>(writerData.m_aBytes.size()),
                    writerData.m_pPdfParameters, writerData.m_oOutputPath);
  } catch (...) {
    const int32_t escaped = StatusOfEscapedException();
    Trace(escaped, __LINE__);
    return escaped;
  }
  if (written != 0) {
    Trace(QmSerialization::kWriteSystemError, __LINE__);
    return QmSerialization::kWriteSystemError;
  }
  return 0;
}
