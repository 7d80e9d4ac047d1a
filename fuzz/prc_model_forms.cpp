// Whole PRC model files from outside, read as the kernel's own data (user
// data parsed): in the ordinary form, where file structures may refer to
// each other and carry attribute units, and in the single-structure form
// (the caller's choice: the stream does not record it), whose model file
// data carries the tree lists. Every input gives a status, never a crash,
// a hang or an allocation of what the data merely claims.
//
// Seeds: fuzz/seeds/prc_model_forms (a file of two structures, a
// single-structure file) and the corpus tests/data/prc.
#include <cstdarg>
#include <cstdint>
#include <new>

#include "FuzzQuietKernel.h"

#include "base/QmStrongAssertFailed.h"
#include "model/QmModelFile.h"
#include "readers/QmInfoLoadFile.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/prc/QmPRCFileLayout.h"

namespace {

void ReadModel(const uint8_t* data, size_t size, bool singleStructure) {
  QmDeserializationHelper readData;
  readData.m_ucSingleStructure = singleStructure ? 1 : 0;
  readData.SetReadFlag(QmDeserializationHelper::kFlagForeignFile, 0);
  QmInfoLoadFile record;
  QmModelFile model;
  QmDeserialization reader(data, size, false);
  reader.SetStatusRecord(&record);
  if (reader.ReadHeader(&readData, &model) != 1) return;
  if (!singleStructure && (reader.ReadModelFileHeader() != 1 || !CheckFileStructureHeaders(reader))) return;
  try {
    model.Deserialize(reader);
  } catch (const QmStrongAssertFailed&) {
  } catch (const std::bad_alloc&) {
  }
  reader.ReportReadError();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartQuietKernel();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ReadModel(data, size, false);
  ReadModel(data, size, true);
  return 0;
}
