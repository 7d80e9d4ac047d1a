// Whole PRC files from outside: the quick header check and the load must
// answer any bytes with a status, without crashing, reading out of bounds,
// leaking or allocating what the data merely claims.
//
// Each input is written to a temporary file and loaded through PrcLoad
// (the quick check first, then the header, the file-structure table,
// every file structure's header, its globals and tree with their entities,
// and the model file data, without the product tessellation a read may
// make of its parts), and read once more from memory through the reader's
// layout functions. Seed it with the corpus and the native
// streams below version 6300 (the sample tree at 3000, 4100, 5000, 6200,
// product definitions whose relationship carries linked items at 5343, and
// the sample tree whose occurrence carries every kernel field, and a file
// of 6100 whose header names itself, so that it is read once more as a
// file it refers to):
//   build/fuzz/bin/fuzz_prc_load tests/data/prc fuzz/seeds/prc_load
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>

#include "FuzzInputFile.h"
#include "FuzzQuietKernel.h"

#include "base/QmString.h"
#include "model/QmModelFile.h"
#include "readers/QmInfoFastCheck.h"
#include "readers/QmInfoLoadFile.h"
#include "readers/QmReadParameters.h"
#include "serialization/prc/PrcReaderEntry.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/prc/QmPRCFileLayout.h"
#include "serialization/prc/QmPRCWriteOptions.h"
#include "serialization/prc/QmReadPrcParameters.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The content of a file merges its graphics into the session's tables:
  // with a started kernel the load reaches the tree and its entities.
  StartQuietKernel();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    for (bool older : {false, true}) {
      QmDeserializationHelper readData;
      QmInfoLoadFile record;
      QmDeserialization reader(data, size, older);
      reader.SetStatusRecord(&record);
      if (reader.ReadHeader(&readData, nullptr) == 1 && !older && reader.ReadModelFileHeader() == 1) {
        CheckFileStructureHeaders(reader);
      }
      reader.ReportReadError();
    }
  }

  // The file is alone in a directory of its own (FuzzInputFile.h).
  const FuzzInputFile input(data, size);
  if (input.Path().empty()) return 0;
  const char* path = input.Path().c_str();
  QmString widePath;
  Utf8ToQmString(path, widePath);
  {
    QmInfoFastCheck check(widePath);
    QmPRCWriteOptions options(0);
    FastCheckHeader(check, options);
    // A load record as constructed reads with the session's current
    // parameters, which mesh every part as it is read: the read road is
    // fuzzed here without it (meshing is the prc_read_mesh target's).
    QmReadParameters parameters;
    parameters.m_oTessellation.m_usMode = static_cast<uint16_t>(parameters.m_oTessellation.m_usMode & 0xFF00u);
    QmModelFile model;
    QmInfoLoadFile info;
    info.m_oFileName = widePath;
    info.m_pReadParameters = &parameters;
    PrcLoad(info, model);
  }
  {
    // Once more with the kernel's user data blocks parsed (an occurrence's
    // product information, standard, cameras, mechanisms and layers, a
    // part's native entities).
    QmReadPrcParameters parameters;
    parameters.m_aucPrcOptions[0] = 1;
    // The read reads; meshing what it gives is the prc_read_mesh target's
    // work, with a bounded request.
    parameters.m_oTessellation.m_usMode = static_cast<uint16_t>(parameters.m_oTessellation.m_usMode & 0xFF00u);
    QmModelFile model;
    QmInfoLoadFile info;
    info.m_oFileName = widePath;
    info.m_pReadParameters = &parameters;
    PrcLoad(info, model);
  }
  return 0;
}
