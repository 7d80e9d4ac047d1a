#pragma once
// What the examples share: text out of the kernel's UTF-16 strings,
// and reading a PRC file into a model file.
#include <cstdint>
#include <string>
#include <vector>

#include "base/QmString.h"
#include "model/QmModelFile.h"
#include "readers/QmInfoLoadFile.h"
#include "readers/QmReadParameters.h"
#include "serialization/prc/PrcReaderEntry.h"

namespace example {

// [narrow]
// The kernel's strings are UTF-16; a caller that prints them converts them.
inline std::string Narrow(const char16_t* text) {
  if (text == nullptr) return "";
  const QmString s(text);
  std::vector<char> buffer(static_cast<std::size_t>(s.GetLength()) * 3 + 1);
  s.ToUtf8(buffer.data());
  return buffer.data();
}
// [narrow]

// [read]
// Reads the PRC file at path (UTF-8) into the model file. With
// withMesh false the parts come back as the file holds them; with it true
// the read also meshes every B-rep item it reads (the default of the read
// parameters). 0 on success, else the load's status, with its text in
// message.
inline int32_t ReadPrcFile(const char* path, QmModelFile& model, bool withMesh, std::string& message) {
  QmReadParameters parameters;
  if (!withMesh)
    parameters.m_oTessellation.m_usMode = static_cast<uint16_t>(parameters.m_oTessellation.m_usMode & 0xFF00u);
  QmInfoLoadFile load;
  load.m_pReadParameters = &parameters;
  Utf8ToQmString(path, load.m_oFileName);  // QmString(const char*) would read Windows-1252
  const int32_t status = PrcLoad(load, model);
  message = Narrow(load.m_oMessage.GetText());
  return status;
}
// [read]

}  // namespace example
