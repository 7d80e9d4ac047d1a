#pragma once
// Models written into memory by the PRC writer, and files read back by the
// built-in PRC reader, for the tests of both.
#include <cstdint>
#include <string>
#include <vector>

class QmModelFile;
class QmSerializationHelper;

namespace prctest {

// Writes the model into memory under the write data given (with the options
// the caller set on it); the writer's status. The bytes are what it wrote.
int32_t WriteModelToBytes(QmModelFile& model, QmSerializationHelper& data, std::vector<uint8_t>& bytes);

// Reads the PRC file at path (UTF-8) into the model, with the default read
// parameters except that the parts get no product tessellation (the model
// holds what the file holds); the reader's status.
int32_t LoadModelFile(const std::string& path, QmModelFile& model);

}  // namespace prctest
