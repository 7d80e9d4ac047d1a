#pragma once
// A whole PRC file of the markup tests: the model written by the export
// (into memory, with the options of the given write data) and loaded back
// by the built-in reader as this kernel's own file, so that the markups'
// user data is interpreted.
#include <cstdint>
#include <string>

#include "model/QmModelFile.h"
#include "readers/QmInfoLoadFile.h"
#include "serialization/prc/PrcReaderEntry.h"
#include "serialization/prc/QmModelFileWriterDataPrc.h"
#include "serialization/prc/QmPRCExport.h"
#include "serialization/prc/QmReadPrcParameters.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "support/ScratchDirectory.h"

namespace markuptest {

struct FileStatus {
  int32_t written = -1;
  int32_t loaded = -1;  // -1 as well when the write failed
};

inline FileStatus WriteAndLoad(QmModelFile& model, QmSerializationHelper& data, QmModelFile& read,
                               const std::string& folder) {
  FileStatus status;
  QmModelFileWriterDataPrc writerData;
  writerData.m_pFileWriteData = &data;
  writerData.m_ucIntoMemory = 1;
  status.written = QmWriteModelFilePRC(model, writerData);
  if (status.written != 0) return status;
  ScratchDirectory scratch(folder.c_str());
  if (!scratch.WriteFile("model.prc", std::string(writerData.m_aBytes.begin(), writerData.m_aBytes.end())))
    return status;
  QmReadPrcParameters parameters;
  parameters.m_aucPrcOptions[0] = 1;
  QmInfoLoadFile info;
  info.m_pReadParameters = &parameters;
  Utf8ToQmString(scratch.File("model.prc").c_str(), info.m_oFileName);
  status.loaded = PrcLoad(info, read);
  return status;
}

}  // namespace markuptest
