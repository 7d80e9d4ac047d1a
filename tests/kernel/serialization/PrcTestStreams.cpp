/*
 * Builds small PRC files in memory and records what the print callbacks report. BuildFile first
 * sets up the write data and identifiers, then writes the header, the file structures and the
 * model-file data while noting where each part starts, and finally goes back to write the header
 * again with those offsets. The callbacks are plain functions without a context argument, so they
 * append to the single object that Record returns.
 */
#include "PrcTestStreams.h"

#include <cstdarg>

#include "model/QmFileStructure.h"
#include "qmkgeom/QmgDataOutputStream.h"
#include "qmkgeom/QmgLegacyOutputStream.h"
#include "qmkgeom/QmgMemoryOutputStream.h"
#include "qmos/Format.h"
#include "serialization/prc/QmPRCFileLayout.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"

namespace prctest {

namespace {

// Replaced by each BuildFile call, so a test that builds two files must copy the first identifiers
// before the second call.
std::vector<QmPRCIdentifier> g_aLastIds;

std::u16string Formatted(const char16_t* format, va_list args) { return qmos::VFormatU16String(format, args); }

int RecordMessage(const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  Record().messages.push_back(Formatted(format, args));
  va_end(args);
  return 0;
}
// The first text argument is dropped; only the formatted message is kept.
int RecordError(const char16_t*, const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  Record().errors.push_back(Formatted(format, args));
  va_end(args);
  return 0;
}
int RecordWarning(const char16_t*, const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  Record().warnings.push_back(Formatted(format, args));
  va_end(args);
  return 0;
}

}  // namespace

// The record is shared by all tables and keeps growing until a caller clears its vectors; making a
// new table doesn't reset it.
Recorded& Record() {
  static Recorded recorded;
  return recorded;
}

TPrintFunctions MakeRecordingTable(uint32_t* stopFlag) {
  TPrintFunctions table;
  table.m_message = &RecordMessage;
  table.m_error = &RecordError;
  table.m_warning = &RecordWarning;
  table.m_progressStart = nullptr;
  table.m_progressSize = nullptr;
  table.m_progressEnd = nullptr;
  // The table keeps the caller's pointer, so the flag must live as long as the table is in use.
  table.m_stopFlag = stopFlag;
  return table;
}

// Overwrites four existing bytes, lowest first, and never grows the vector, so at + 4 must not
// exceed its size. The value 8137 (0x1FC9) is stored as C9 1F 00 00.
void PutWord(std::vector<uint8_t>& bytes, std::size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t GetWord(const std::vector<uint8_t>& bytes, std::size_t at) {
  uint32_t v = 0;
  // Widened before the shift, since a byte would otherwise be promoted to a signed int and a high
  // bit shifted by 24 could overflow it.
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(bytes[at + i]) << (8 * i);
  return v;
}

const std::vector<QmPRCIdentifier>& LastIdentifiers() { return g_aLastIds; }

std::vector<uint8_t> BuildFile(const FilePlan& plan) {
  std::vector<uint8_t> bytes;
  QmgMemoryOutputStream memory(bytes);
  QmgDataOutputStream layer(&memory, 1000000, true);
  QmSerializationHelper root(plan.authoring);
  root.GetOptions().m_uiMinimalVersion = plan.minimal;
  QmCstPtr<QmFileStructure> own(new QmFileStructure);
  own->SetApplicationIdentifier(plan.application.m_auiWords);
  root.GetFileStructureInfo().SetFileStructure(own.Get(), 0);
  root.GetFileStructureInfo().m_aSectionOffsets.assign(1, 0);
  for (const auto& f : plan.headerFiles) root.GetUncompressedFiles().push_back({f, false});
  // Holds a reference to each structure while root is given only raw pointers.
  std::vector<QmCstPtr<QmFileStructure>> structures;
  for (uint32_t i = 0; i < plan.fileStructures; ++i) {
    structures.emplace_back(new QmFileStructure);
    root.MakeFileStructureWriteData(structures.back().Get(), 0);
  }
  root.AssignFileStructureIdentifier(-1);
  g_aLastIds.clear();
  for (uint32_t i = 0; i < plan.fileStructures; ++i) {
    // Children are addressed by their creation order, so i names the same structure here, in the
    // writing loop and in LastIdentifiers.
    QmSerializationHelper* child = root.GetFileStructureWriteData(i);
    child->AssignFileStructureIdentifier(static_cast<int32_t>(i));
    g_aLastIds.push_back(child->GetFileStructureInfo().GetIdentifier());
  }

  QmSerialization writer;
  writer.SetStream(&layer);
  writer.BeginFile(&root, nullptr, nullptr);
  // This first pass reserves the header's space; the offsets aren't known until the parts after it
  // are written.
  writer.SerializeFileStructureIndexes(0);
  for (uint32_t i = 0; i < plan.fileStructures; ++i) {
    QmFileStructureInfo& info = root.GetFileStructureWriteData(i)->GetFileStructureInfo();
    info.m_aSectionOffsets[0] = static_cast<uint32_t>(layer.Tell());
    WriteFileStructureHeader(writer, info.GetIdentifier(), plan.application);
    for (uint32_t s = 1; s < QmFileStructureInfo::kSectionCount; ++s) {
      info.m_aSectionOffsets[s] = static_cast<uint32_t>(layer.Tell());
      // A number that differs per section lets a test tell which one it reached: section 2 of
      // structure 1 holds 1002.
      writer.WriteUnsignedInteger(1000 * i + s);
      // Ends the section's bits before the next Tell, so that the following offset is taken after
      // them.
      writer.Flush();
    }
  }
  root.GetFileStructureInfo().m_aSectionOffsets[0] = static_cast<uint32_t>(layer.Tell());
  writer.WriteUnsignedInteger(301);
  writer.Flush();
  const auto end = static_cast<uint32_t>(layer.Tell());
  // The second pass lands on top of the first and must fill the same number of bytes, or it would
  // run into the first file structure.
  layer.Seek(0);
  writer.SerializeFileStructureIndexes(end);
  writer.Flush();
  return bytes;
}

std::vector<uint8_t> BuildLegacyFile(uint32_t version, bool compressedStream) {
  std::vector<uint8_t> bytes;
  QmgMemoryOutputStream memory(bytes);
  QmSerialization writer;
  // Writer and layer refer to each other, so the writer is created first and given its stream
  // afterwards.
  QmgLegacyOutputStream layer(&writer, &memory);
  writer.SetStream(&layer);
  QmSerializationHelper data(version);
  // Set before BeginFile, which writes the header.
  if (compressedStream) data.GetOptions().SetSecondFlags(QmPRCWriteOptions::kCompressedStream);
  QmCstPtr<QmFileStructure> root(new QmFileStructure);
  writer.BeginFile(&data, root.Get(), nullptr);
  // Sixteen consecutive values, 0x40000000 to 0x4000000F, so a skipped or repeated number shows up
  // on reading.
  for (uint32_t i = 0; i < 16; ++i) writer.WriteUnsignedInteger(0x40000000u + i);
  writer.Flush();
  return bytes;
}

}  // namespace prctest
