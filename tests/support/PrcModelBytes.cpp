/*
 * Fills in the parameter objects that the PRC writer and reader take, runs them, and returns their
 * status unchanged.
 */
#include "support/PrcModelBytes.h"

#include "base/QmString.h"
#include "model/QmModelFile.h"
#include "readers/QmInfoLoadFile.h"
#include "serialization/prc/PrcReaderEntry.h"
#include "serialization/prc/QmModelFileWriterDataPrc.h"
#include "serialization/prc/QmPRCExport.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "support/UntessellatedRead.h"

namespace prctest {

int32_t WriteModelToBytes(QmModelFile& model, QmSerializationHelper& data, std::vector<uint8_t>& bytes) {
  QmModelFileWriterDataPrc writerData;
  writerData.m_pFileWriteData = &data;
  writerData.m_ucIntoMemory = 1;
  const int32_t status = QmWriteModelFilePRC(model, writerData);
  // Copied whatever the status is, because writerData ends with this function; earlier content of
  // bytes is replaced.
  bytes.assign(writerData.m_aBytes.begin(), writerData.m_aBytes.end());
  return status;
}

int32_t LoadModelFile(const std::string& path, QmModelFile& model) {
  // Declared before info, which keeps a pointer to it, so it lives longer.
  UntessellatedReadParameters parameters;
  QmInfoLoadFile info;
  info.m_pReadParameters = &parameters;
  Utf8ToQmString(path.c_str(), info.m_oFileName);
  return PrcLoad(info, model);
}

}  // namespace prctest
