#pragma once
// Shared helpers of the PRC writer and reader tests: building a PRC file
// of version 6300 or later in memory, the bits a writer produced, and a
// callback table that records what the reader and writer report.
#include <cstdint>
#include <string>
#include <vector>

#include "base/TPrintFunctions.h"
#include "serialization/prc/QmPRCIdentifier.h"

namespace prctest {

// What a built file holds: its file structures' identifiers, their
// uncompressed files and the header's uncompressed files.
struct FilePlan {
  uint32_t minimal = 8137;
  uint32_t authoring = 8137;
  uint32_t fileStructures = 1;
  QmPRCIdentifier application;  // zero: a file of another application
  std::vector<std::vector<uint8_t>> headerFiles;
};

// A complete file: header, table, each file structure's own header and
// five (small, compressed) sections, the model-file data; the header is
// written twice as the writer does (zero offsets, then the real ones).
std::vector<uint8_t> BuildFile(const FilePlan& plan);

// A single-stream file below 6300: its header (with a compressed stream
// when asked), no header strings, no referenced files, then some numbers.
std::vector<uint8_t> BuildLegacyFile(uint32_t version, bool compressedStream);

// The file-structure identifiers the last BuildFile gave.
const std::vector<QmPRCIdentifier>& LastIdentifiers();

// Offsets into a built file's header.
inline constexpr std::size_t kMinimalVersionAt = 3;
inline constexpr std::size_t kAuthoringVersionAt = 7;
inline constexpr std::size_t kFileStructureCountAt = 43;

void PutWord(std::vector<uint8_t>& bytes, std::size_t at, uint32_t value);
uint32_t GetWord(const std::vector<uint8_t>& bytes, std::size_t at);

// Records the texts of the error (slot 1), warning (slot 2) and message
// (slot 0) callbacks of a table made by MakeRecordingTable.
struct Recorded {
  std::vector<std::u16string> errors;
  std::vector<std::u16string> warnings;
  std::vector<std::u16string> messages;
};
Recorded& Record();
TPrintFunctions MakeRecordingTable(uint32_t* stopFlag);

}  // namespace prctest
