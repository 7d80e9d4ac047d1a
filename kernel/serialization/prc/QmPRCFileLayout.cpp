/*
 * Writes and reads the fixed records that frame the entity data of a PRC file: the file header,
 * the entries of the file-structure table, the header of each file structure, and the older header
 * used below 6300. The readers check signature, versions and counts, and put what they learn into
 * the file read data, which later steps rely on: the foreign-file decision and the structure index
 * need the header's identifiers, and CheckFileStructureHeaders needs the table's offsets and
 * sizes. Writer and reader must agree field by field, since nothing in these records names its
 * fields.
 */
#include "serialization/prc/QmPRCFileLayout.h"

#include <chrono>
#include <cstring>

#include "model/QmFileStructure.h"
#include "qmkgeom/QmKGeomByteOrder.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmKGeomVersion.h"
#include "qmkgeom/QmgInputStream.h"
#include "qmkgeom/QmgOutputStream.h"
#include "qmkgeom/QmgStream.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/stream/QmFileStructureInfo.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"

namespace {

// Versions of the older header's fields.
constexpr uint32_t kCompressedBrepFieldVersion = 3094;
// From this version on, the data after the older header may be compressed, if the stream flag is
// set as well.
constexpr uint32_t kCompressedStreamVersion = 3136;
// In stream mode, files below this version get no older header at all.
constexpr uint32_t kStreamModeHeaderVersion = 4195;
// A version field above this threshold is read as version plus kVersionOffset: 310004195 stands
// for 4195.
constexpr uint32_t kVersionOffsetThreshold = 100000;
constexpr uint32_t kVersionOffset = 310000000;
// The reserved word that marks a written file structure.
constexpr uint32_t kReservedWritten = 2;

// The trace carries code 1 for every failure, also for a newer version or a compression error; the
// actual cause is in the stream's error.
void TraceLayout(int line) { QmKGeomTraceError(1, u"serialization/serialization", line, 0); }

// Takes 16 bytes, four per word; GetIdentifierBytes is its exact inverse.
void PutIdentifier(uint8_t* bytes, const QmPRCIdentifier& id) {
  for (int i = 0; i < 4; ++i) QmKGeomEncodeUnsigned32(id.m_auiWords[i], bytes + 4 * i);
}

QmPRCIdentifier GetIdentifierBytes(const uint8_t* bytes) {
  QmPRCIdentifier id;
  for (int i = 0; i < 4; ++i) id.m_auiWords[i] = QmKGeomDecodeUnsigned32(bytes + 4 * i);
  return id;
}

// An info without a file structure attached gives a default identifier instead of failing.
QmPRCIdentifier ApplicationOf(const QmFileStructureInfo& info) {
  const QmFileStructure* fs = info.GetFileStructure();
  return fs != nullptr ? QmPRCIdentifier::FromWords(fs->GetApplicationIdentifier()) : QmPRCIdentifier();
}

// "PRC", minimal version, authoring version, identifier, application.
void BuildHeader(uint8_t (&bytes)[kQmPRCFileHeaderBytes], uint32_t minimal, uint32_t authoring,
                 const QmPRCIdentifier& id, const QmPRCIdentifier& application) {
  // The layout is signature at 0, minimal version at 3, authoring version at 7, identifier at 11
  // and application at 27, 43 bytes in all. ReadFileStructureHeader decodes by these same offsets,
  // so both must change together. With a minimal version of 7094 and a file version of 6300, both
  // version fields hold 6300.
  bytes[0] = 'P';
  bytes[1] = 'R';
  bytes[2] = 'C';
  // A file written at an older version than the minimal version for read
  // asks for no more than its own version: readers refuse a header whose
  // authoring version is below its minimal one.
  QmKGeomEncodeUnsigned32(minimal < authoring ? minimal : authoring, bytes + 3);
  QmKGeomEncodeUnsigned32(authoring, bytes + 7);
  PutIdentifier(bytes + 11, id);
  PutIdentifier(bytes + 27, application);
}

// Seconds since the clock's epoch, cut to the low 32 bits; it serves only as the key of the older
// header.
uint32_t CurrentTimeWord() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

}  // namespace

// ---- file header from 6300 ------------------------------------------------------------

bool WriteFileHeader(QmSerialization& writer) {
  QmSerializationHelper* data = writer.GetFileWriteData();
  if (data == nullptr) {
    TraceLayout(__LINE__);
    return false;
  }
  const QmPRCWriteOptions& options = data->GetOptions();
  const QmPRCIdentifier id = data->GetFileStructureInfo().GetIdentifier();
  uint8_t bytes[kQmPRCFileHeaderBytes];
  BuildHeader(bytes, options.m_uiMinimalVersion, options.m_uiVersion, id, ApplicationOf(data->GetFileStructureInfo()));
  // The key is the identifier's last word. ReadFileHeader takes it from the same word, so it needs
  // no field of its own.
  writer.GetHeaderRecord().SetKey(id.m_auiWords[3]);
  writer.WriteByteBlock(kQmPRCFileHeaderBytes, bytes);
  return !writer.HasError();
}

// With a null application the reader stops after 27 bytes, in front of the application identifier,
// and the caller must allow for the 16 bytes still to come.
bool ReadFileHeader(QmDeserialization& reader, QmPRCIdentifier* application) {
  QmDeserializationHelper* data = reader.GetFileReadData();
  uint8_t signature[3] = {0, 0, 0};
  if (!reader.ReadBytes(3, signature)) {
    reader.SetErrorOnce(kQmgStreamCorrupt);
    TraceLayout(__LINE__);
    return false;
  }
  // Failures from here on also set the read status, not just the stream's error.
  auto fail = [&reader](int line) {
    reader.SetErrorOnce(kQmgStreamCorrupt);
    reader.SetStatus(QmDeserialization::kReadFailure);
    TraceLayout(line);
    return false;
  };
  if (std::memcmp(signature, "PRC", 3) != 0) return fail(__LINE__);
  uint8_t word[4];
  if (!reader.ReadBytes(4, word)) return fail(__LINE__);
  const uint32_t minimal = QmKGeomDecodeUnsigned32(word);
  if (minimal < kQmKGeomDataStreamVersion) return fail(__LINE__);
  // A newer file gets its own error and status, so that callers can tell it from a damaged one.
  // Only the minimal version is compared: a file authored by a later version is still read if its
  // minimal version is not above the current one.
  if (minimal > QmKGeomGetCurrentPRCVersion()) {
    reader.SetErrorOnce(kQmgStreamLaterVersion);
    reader.SetStatus(QmDeserialization::kReadNewerVersion);
    TraceLayout(__LINE__);
    return false;
  }
  if (!reader.ReadBytes(4, word)) return fail(__LINE__);
  const uint32_t authoring = QmKGeomDecodeUnsigned32(word);
  if (authoring < minimal) return fail(__LINE__);
  // Without file read data the header is only checked. The versions are stored before the
  // identifier is read, so a failure further on leaves them changed.
  if (data != nullptr) {
    QmPRCWriteOptions& options = data->GetOptions();
    options.m_uiVersion = authoring;
    options.m_uiKernelVersion = authoring;
    options.m_uiMinimalVersion = minimal;
  }
  QmPRCIdentifier id;
  for (uint32_t& w : id.m_auiWords) {
    if (!reader.ReadUnsigned32(&w)) return fail(__LINE__);
  }
  if (data != nullptr) data->GetFileStructureInfo().SetIdentifier(id);
  reader.GetHeaderRecord().SetKey(id.m_auiWords[3]);
  if (application == nullptr) return true;
  for (uint32_t& w : application->m_auiWords) {
    if (!reader.ReadUnsigned32(&w)) {
      reader.SetErrorOnce(kQmgStreamCorrupt);
      TraceLayout(__LINE__);
      return false;
    }
  }
  return true;
}

bool ReadFileHeaderAndApplication(QmDeserialization& reader) {
  QmPRCIdentifier application;
  if (!ReadFileHeader(reader, &application)) return false;
  QmDeserializationHelper* data = reader.GetFileReadData();
  if (data == nullptr) return true;
  const QmDeserializationHelper* parent = data->GetParent();
  // A nested file is judged by its own application identifier only while its parent is not
  // foreign; under a foreign parent its flag stays as it was. A file without a parent is judged
  // only while it is not yet marked, so a foreign mark set earlier is not cleared here.
  const bool decide = parent != nullptr ? !parent->IsForeignFile() : !data->IsForeignFile();
  if (decide) {
    data->SetReadFlag(QmDeserializationHelper::kFlagForeignFile, IsKernelApplicationId(application) ? 0 : 1);
  }
  // The lookup uses the identifier that ReadFileHeader has just stored, so it cannot be moved
  // before that call.
  data->SetFileStructureIndex(data->FindFileStructureIndex(data->GetFileStructureInfo().GetIdentifier()));
  return true;
}

// ---- file-structure table ---------------------------------------------------------------

void WriteFileStructureInformation(const QmFileStructureInfo& info, QmSerialization& writer) {
  // An entry is four identifier words, the mark, the offset count and the offsets, all as 32-bit
  // words: three offsets make 9 words.
  const QmPRCIdentifier id = info.GetIdentifier();
  for (uint32_t w : id.m_auiWords) writer.WriteUnsigned32(w, nullptr, 0);
  // The external mark: the structure's content lies in another file.
  const bool external = info.m_uiState == 4 || info.m_uiState == 5 || info.m_uiState == 6;
  writer.WriteUnsigned32(external ? kReservedWritten : 0, nullptr, 0);
  writer.WriteUnsigned32(static_cast<uint32_t>(info.m_aSectionOffsets.size()), nullptr, 0);
  for (uint32_t offset : info.m_aSectionOffsets) writer.WriteUnsigned32(offset, nullptr, 0);
}

bool ReadFileStructureInformation(QmFileStructureInfo& info, QmDeserialization& reader) {
  QmPRCIdentifier id;
  for (uint32_t& w : id.m_auiWords) {
    if (!reader.ReadUnsigned32(&w)) return false;
  }
  info.SetIdentifier(id);
  uint32_t reserved = 0;
  uint32_t count = 0;
  if (!reader.ReadUnsigned32(&reserved) || !reader.ReadUnsigned32(&count)) return false;
  // The mark does not tell which of the three written states it came from, so they all come back
  // as this single one. Any other mark leaves the state untouched.
  if (reserved == kReservedWritten) info.m_uiState = QmFileStructureInfo::kStateReservedRead;
  // The count comes from the file, so it is held against the bytes left before memory is reserved
  // for it: with 100 bytes left, 25 offsets pass and 26 are refused. Without a stream the limit
  // falls back to the 32-bit maximum.
  uint64_t left = UINT32_MAX;
  if (reader.GetStream() != nullptr) reader.GetStream()->RemainingBytes(&left);
  if (count > left / 4) {
    reader.SetErrorOnce(kQmgStreamCorrupt);
    TraceLayout(__LINE__);
    return false;
  }
  info.m_aSectionOffsets.assign(count, 0);
  for (uint32_t& offset : info.m_aSectionOffsets) {
    if (!reader.ReadUnsigned32(&offset)) return false;
  }
  return true;
}

bool WriteFileStructureHeader(QmSerialization& writer, const QmPRCIdentifier& id,
                              const QmPRCIdentifier& application, QmSerializationHelper* files) {
  QmSerializationHelper* data = writer.GetFileWriteData();
  if (data == nullptr) return false;
  uint8_t bytes[kQmPRCFileHeaderBytes];
  // The caller passes the identifiers, while the versions come from the same options as the file
  // header, so all headers of a file agree on them.
  BuildHeader(bytes, data->GetOptions().m_uiMinimalVersion, data->GetOptions().m_uiVersion, id, application);
  writer.WriteByteBlock(kQmPRCFileHeaderBytes, bytes);
  if (files != nullptr) {
    writer.WriteUncompressedFiles(*files);
  } else {
    // The count is written even when there are no files, because the reader takes it as part of
    // the fixed block.
    writer.WriteUnsigned32(0, nullptr, 0);
  }
  return !writer.HasError();
}

bool ReadFileStructureHeader(QmDeserialization& reader, uint32_t offset, QmPRCIdentifier& id,
                             QmPRCIdentifier& application, uint32_t& uncompressedFiles) {
  QmgInputStream* stream = reader.GetStream();
  uint8_t bytes[kQmPRCFileStructureHeaderBytes];
  // The offset is absolute, and the fixed block is read in one go, including the file count behind
  // the two identifiers. The three results are set only after all checks, so a failure leaves the
  // caller's values alone.
  if (stream == nullptr || !stream->Seek(offset) || !reader.ReadBytes(sizeof(bytes), bytes) ||
      std::memcmp(bytes, "PRC", 3) != 0) {
    reader.SetErrorOnce(kQmgStreamCorrupt);
    TraceLayout(__LINE__);
    return false;
  }
  // The versions are checked as in the file header but not stored: the options keep what the file
  // header gave.
  const uint32_t minimal = QmKGeomDecodeUnsigned32(bytes + 3);
  const uint32_t authoring = QmKGeomDecodeUnsigned32(bytes + 7);
  if (minimal < kQmKGeomDataStreamVersion || authoring < minimal) {
    reader.SetErrorOnce(kQmgStreamCorrupt);
    TraceLayout(__LINE__);
    return false;
  }
  if (minimal > QmKGeomGetCurrentPRCVersion()) {
    reader.SetErrorOnce(kQmgStreamLaterVersion);
    TraceLayout(__LINE__);
    return false;
  }
  id = GetIdentifierBytes(bytes + 11);
  application = GetIdentifierBytes(bytes + 27);
  // Only the number of files is taken; the stream is left right behind it, in front of whatever
  // the files occupy.
  uncompressedFiles = QmKGeomDecodeUnsigned32(bytes + 43);
  return true;
}

// ---- identifiers in bit data --------------------------------------------------------------

void WriteIdentifier(const QmPRCIdentifier& id, QmSerialization& writer) {
  // Here the words go through the UnsignedInteger coding of bit data, not the plain 32-bit words
  // of the table, so only ReadIdentifier can read them back.
  writer.WriteUnsignedInteger(id.m_auiWords[0], nullptr, 1);
  writer.WriteUnsignedInteger(id.m_auiWords[1], nullptr, 1);
  writer.WriteUnsignedInteger(id.m_auiWords[2], nullptr, 1);
  writer.WriteUnsignedInteger(id.m_auiWords[3], nullptr, 0);
}

bool ReadIdentifier(QmPRCIdentifier& id, QmDeserialization& reader) {
  // A failure part way leaves the words already read in id.
  for (uint32_t& w : id.m_auiWords) {
    if (!reader.ReadUnsignedInteger(&w)) {
      reader.SetErrorOnce(kQmgStreamCorrupt);
      return false;
    }
  }
  return true;
}

// ---- header below 6300 ------------------------------------------------------------------

void WriteLegacyHeader(QmSerialization& writer) {
  QmSerializationHelper* data = writer.GetFileWriteData();
  if (data == nullptr) return;
  const QmPRCWriteOptions& options = data->GetOptions();
  const uint32_t version = options.m_uiVersion;
  // In this case neither key nor scrambler is set up, as the reader would find no header to take
  // the key from.
  if (writer.GetSaveParameterByte() != 0 && version < kStreamModeHeaderVersion) return;
  writer.WriteUnsignedInteger(kQmPRCLegacyMagic);
  const uint32_t key = CurrentTimeWord();
  // The key in the header record and the one in the stream must be the same value, hence a single
  // call for the time: a second call could give a later second.
  writer.GetHeaderRecord().SetKey(key);
  writer.WriteUnsignedInteger(key);
  writer.WriteUnsignedInteger(version);
  if (version >= kCompressedBrepFieldVersion) {
    const bool compressed = options.TestFlag(QmPRCWriteOptions::kCompressedBrep);
    writer.WriteBoolean(compressed);
    // The extra version is present only when the boolean is true; the reader keeps it as the
    // legacy authoring version.
    if (compressed) writer.WriteUnsignedInteger(QmKGeomGetCurrentPRCVersion());
  }
  writer.WriteCharacter(static_cast<char>(options.m_ucSecondFlags));
  // The scrambler needs the key and is built behind the last header field, at the same point as in
  // ReadLegacyHeader.
  writer.GetHeaderRecord().BuildScrambler(false);
  if (version >= kCompressedStreamVersion && options.TestFlag(QmPRCWriteOptions::kCompressedStream) &&
      writer.GetStream() != nullptr) {
    // Compression starts last because the reader must get the version and the flags uncompressed
    // to know that it has to decompress at all.
    if (!writer.GetStream()->StartCompressedPart()) writer.SetError(kQmgStreamCompression);
  }
}

bool CheckFileStructureHeaders(QmDeserialization& reader) {
  QmDeserializationHelper* data = reader.GetFileReadData();
  // The loop below works on the offsets and sizes of the file-structure table, so the model file's
  // header has to be read first.
  if (data == nullptr || !data->m_bModelFileHeaderRead) {
    TraceLayout(__LINE__);
    return false;
  }
  for (uint32_t i = 0; i < data->GetFileStructureCount(); ++i) {
    QmFileStructureInfo& info = data->GetFileStructureReadData(i)->GetFileStructureInfo();
    if (!info.IsInFile()) continue;
    QmPRCIdentifier id;
    QmPRCIdentifier application;
    uint32_t files = 0;
    // Section 0 of a structure is its own header.
    if (!ReadFileStructureHeader(reader, info.m_aSectionOffsets[0], id, application, files)) return false;
    const int32_t size = info.m_aSectionSizes[0];
    // The size is signed and is compared with the header length first, so a negative or short one
    // never reaches the unsigned subtraction. Each file needs at least 4 bytes: a section 20 bytes
    // longer than the header can hold 5 files at most. The product is taken in 64 bits because a
    // large count times 4 would wrap in 32.
    const bool fits = size >= static_cast<int32_t>(kQmPRCFileStructureHeaderBytes) &&
                      static_cast<uint64_t>(files) * 4 <= static_cast<uint64_t>(size) - kQmPRCFileStructureHeaderBytes;
    // Comparing identifiers catches an offset that leads to a valid header of a different
    // structure.
    if (id != info.GetIdentifier() || !fits) {
      reader.SetErrorOnce(kQmgStreamCorrupt);
      TraceLayout(__LINE__);
      return false;
    }
  }
  // The checks have moved the stream from header to header, so it is put back to where the model
  // file's data begins.
  if (reader.GetStream() == nullptr || !reader.GetStream()->Seek(data->m_uiModelFileStart)) {
    reader.SetErrorOnce(kQmgStreamCorrupt);
    TraceLayout(__LINE__);
    return false;
  }
  return true;
}

bool ReadLegacyHeader(QmDeserialization& reader, bool fieldsOnly) {
  QmDeserializationHelper* data = reader.GetFileReadData();
  if (data == nullptr) return false;
  auto fail = [&reader](int line) {
    reader.SetErrorOnce(kQmgStreamCorrupt);
    TraceLayout(line);
    return false;
  };
  uint32_t magic = 0;
  uint32_t key = 0;
  uint32_t version = 0;
  if (!reader.ReadUnsignedInteger(&magic) || magic != kQmPRCLegacyMagic) return fail(__LINE__);
  if (!reader.ReadUnsignedInteger(&key) || !reader.ReadUnsignedInteger(&version)) return fail(__LINE__);
  QmPRCWriteOptions& options = data->GetOptions();
  options.m_uiVersion = version;
  options.m_uiMinimalVersion = version;
  options.m_uiKernelVersion = version;
  options.m_uiLegacyAuthoringVersion = version;
  // This tests the field as read, so a version that carries the offset always passes; the
  // compression test further down uses the reduced version.
  if (version >= kCompressedBrepFieldVersion) {
    bool compressed = false;
    if (!reader.ReadBoolean(&compressed)) return fail(__LINE__);
    if (compressed) {
      uint32_t authoring = 0;
      if (!reader.ReadUnsignedInteger(&authoring)) return fail(__LINE__);
      options.m_uiLegacyAuthoringVersion = authoring;
    }
    options.SetBrepCompressed(compressed);
  }
  if (version > kVersionOffsetThreshold) {
    // A field above the threshold carries the offset: one below it is no
    // version at all.
    if (version < kVersionOffset) return fail(__LINE__);
    options.m_uiVersion -= kVersionOffset;
    options.m_uiMinimalVersion -= kVersionOffset;
    options.m_uiKernelVersion -= kVersionOffset;
  }
  char flags = 0;
  if (!reader.ReadCharacter(&flags)) return fail(__LINE__);
  options.SetSecondFlags(static_cast<uint8_t>(flags));
  reader.GetHeaderRecord().SetKey(key);
  // With fieldsOnly the options and key are filled in, but neither scrambler nor decompression is
  // started, and the stream stays right behind the flags.
  if (fieldsOnly) return true;
  reader.GetHeaderRecord().BuildScrambler(true);
  // These are the writer's two conditions for starting compression; if they differed, the reader
  // would take compressed bytes for plain ones or the reverse.
  if (options.m_uiVersion < kCompressedStreamVersion || !options.TestFlag(QmPRCWriteOptions::kCompressedStream)) {
    return true;
  }
  if (reader.GetStream() == nullptr || !reader.GetStream()->StartCompressedPart()) {
    reader.SetErrorOnce(kQmgStreamDecompression);
    TraceLayout(__LINE__);
    return false;
  }
  return true;
}
