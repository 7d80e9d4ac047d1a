/*
 * Reads a file's header, its table of file structures, and the strings, graphics, user data, type
 * codes and schema-described content inside it. The base class supplies the primitive reads; this
 * class adds the bound read data, m_pReadData, from which versions, options and the schema come.
 * ReadHeader or CopySetup binds that data, ReadModelFileHeader then fills one child read data per
 * file structure, and SeekFileStructure moves the reader to one of them. The stream error that a
 * failed read records is turned into a status and a message by GetReadStatus and ReportReadError.
 */
#include "serialization/stream/QmDeserialization.h"

#include <string>

#include "base/MessageCatalogue.h"
#include "base/TPrintFunctions.h"
#include "core/QmSessionTablesLock.h"
#include "model/QmFileStructure.h"
#include "model/QmModelFile.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmKGeomVersion.h"
#include "qmkgeom/QmgAdditionalDataBaseTypes.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSchema.h"
#include "qmkgeom/QmgSchemaDescription.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgInputStream.h"
#include "qmkgeom/QmgObjectWithAdditionalData.h"
#include "qmkgeom/QmgStream.h"
#include "readers/QmInfoLoadFile.h"
#include "readers/QmReadParameters.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/native/QmExternalFileTable.h"
#include "serialization/topology/QmGeometryBaseInformation.h"
#include "serialization/prc/QmPRCEntityFactory.h"
#include "serialization/prc/QmPRCFileLayout.h"
#include "serialization/schema/QmSchemaEntityReaders.h"
#include "serialization/schema/QmSchemaInterpreter.h"
#include "serialization/compressedbrep/QmVJAuthoringVersion.h"

namespace {

constexpr uint32_t kUtf8StringVersion = 4190;
constexpr uint32_t kHeaderBitFirst = 6103;
constexpr uint32_t kHeaderBitLast = 6173;
constexpr uint32_t kReferencedFilesVersion = 6003;
// From this kernel version a graphics record read outside nested data is
// not repeated.
constexpr uint32_t kGraphicsRepeatKernelVersion = 23256;
// Bytes reserved ahead of a string's reading; longer strings grow as
// their bytes arrive, so a hostile count cannot make us allocate it all.
constexpr uint32_t kReserveLimit = 1u << 16;
// The least room one file structure takes in a file: its entry in the
// table (identifier, reserved word, count and six offsets) and its own
// header.
constexpr uint64_t kTableEntryBytes = 16 + 4 + 4 + 6 * 4 + 47;

void TraceOverflow(int line) {
  QmKGeomTraceError(static_cast<uint32_t>(-1), u"serialization/serialize2", line, 0);
}

void TraceFailure(int line) { QmKGeomTraceError(1, u"serialization/deserialization", line, 0); }

const TPrintFunctions& Table(const TPrintFunctions* own) { return own != nullptr ? *own : g_PrintFunctions; }

struct ReadMessage {
  uint32_t code;
  int32_t status;
  const char16_t* id;
  const char16_t* text;
};

constexpr ReadMessage kReadMessages[] = {
    {kQmgStreamCorrupt, QmDeserialization::kReadFailure, u"STEP:2550", u"PRC file is corrupted\n"},
    {kQmgStreamNoMemory, QmDeserialization::kReadNoMemory, u"STEP:2551", u"Not enough memory to read PRC file\n"},
    {kQmgStreamSystem, QmDeserialization::kReadCannotOpen, u"STEP:2552", u"System error when reading file\n"},
    {kQmgStreamEndOfData, QmDeserialization::kReadFailure, u"STEP:2553", u"Unexpected end of file\n"},
    {kQmgStreamDecompression, QmDeserialization::kReadDecompression, u"STEP:2554", u"File decompression failed\n"},
    {kQmgStreamPassword, QmDeserialization::kReadFailure, u"STEP:2555", u"Invalid password\n"},
    {kQmgStreamLaterVersion, QmDeserialization::kReadUndocumented, u"STEP:2557",
     u"PRC file is from a later version\n"},
};

// Bytes left in the reader's source, or a bound that no real file passes
// when the source cannot tell.
uint64_t RemainingBytes(const QmDeserialization& reader) {
  uint64_t left = 0;
  if (reader.GetStream() != nullptr && reader.GetStream()->RemainingBytes(&left)) return left;
  return UINT32_MAX;
}

}  // namespace

QmDeserialization::QmDeserialization() = default;

QmDeserialization::QmDeserialization(QmgInputStream* stream, int reserved, bool olderThan6300)
    : QmgDeserialization(stream, reserved, olderThan6300) {}

QmDeserialization::QmDeserialization(const uint8_t* bytes, std::size_t count, bool olderThan6300)
    : QmgDeserialization(bytes, count, olderThan6300) {}

QmDeserialization::~QmDeserialization() = default;

// ---- versions and options ------------------------------------------------------------

uint32_t QmDeserialization::GetVersion() const {
  return m_pReadData != nullptr ? m_pReadData->GetVersion() : QmgDeserialization::GetVersion();
}

uint32_t QmDeserialization::GetKernelVersion() const {
  return m_pReadData != nullptr ? m_pReadData->GetKernelVersion() : QmgDeserialization::GetKernelVersion();
}

uint32_t QmDeserialization::GetMinimalVersion() const {
  return m_pReadData != nullptr ? m_pReadData->GetMinimalVersion() : 0;
}

// From kQmKGeomDataStreamVersion on, m_uiVersion itself is the answer; below it the authoring
// version is kept apart. 0 means no read data.
uint32_t QmDeserialization::GetAuthoringVersion() const {
  if (m_pReadData == nullptr) return 0;
  const QmPRCWriteOptions& options = m_pReadData->GetOptions();
  return options.m_uiVersion >= kQmKGeomDataStreamVersion ? options.m_uiVersion : options.m_uiLegacyAuthoringVersion;
}

bool QmDeserialization::TestReadParameterFlagA() const {
  if (m_pReadData == nullptr) return false;
  const uint32_t version = m_pReadData->GetVersion();
  return version >= 1 && version < kQmKGeomDataStreamVersion && (m_pReadData->GetOptions().m_ucSecondFlags & 1u) != 0;
}

bool QmDeserialization::TestReadParameterFlagB() const {
  return m_pReadData != nullptr && m_pReadData->GetOptions().TestFlag(QmPRCWriteOptions::kCompressedStream);
}

uint8_t QmDeserialization::GetReadParameterByte() const {
  return m_pReadData != nullptr ? m_pReadData->GetReadFlag(QmDeserializationHelper::kFlagReadParameter) : 0;
}

bool QmDeserialization::IsLinkedItemSuppressed() const {
  return m_pReadData != nullptr && m_pReadData->GetOptions().IsLinkedItemSuppressed();
}

bool QmDeserialization::IsForeignFile() const { return m_pReadData == nullptr || m_pReadData->IsForeignFile(); }

// ---- binding to a file ----------------------------------------------------------------

int QmDeserialization::ReadHeader(QmDeserializationHelper* readData, QmgCountedObjectWithType* callerData) {
  m_pReadData = readData;
  m_pCallerData = callerData;
  // For a data stream the binding alone is enough: nothing is read, and readData may be null.
  if (GetStream() != nullptr && GetStream()->IsDataStream()) return 1;
  if (readData == nullptr) {
    TraceFailure(__LINE__);
    return 0;
  }
  if (!ReadLegacyHeader(*this)) return 0;
  SetVJAuthoringVersion(this, GetAuthoringVersion());

  uint32_t count = 0;
  if (!ReadUnsignedInteger(&count)) {
    SetErrorOnce(kQmgStreamCorrupt);
    return 0;
  }
  auto& strings = m_oHeader.GetHeaderStrings();
  strings.clear();
  // count is not checked against the data: a string is stored only once it has been read, so a
  // false count ends at the first failed read.
  for (uint32_t i = 0; i < count; ++i) {
    QmString text;
    if (!ReadWideString(text)) return 0;
    strings.push_back(text);
  }
  const uint32_t version = readData->GetVersion();
  // Files of versions 6103 to 6173 carry one extra bit here that must be 0; if it were not taken,
  // all later reads would be shifted by a bit.
  if (version >= kHeaderBitFirst && version <= kHeaderBitLast) {
    bool bit = false;
    if (!ReadBit(&bit) || bit) {
      SetErrorOnce(kQmgStreamCorrupt);
      TraceFailure(__LINE__);
      return 0;
    }
  }
  if (version < kReferencedFilesVersion) return 1;
  uint32_t files = 0;
  if (!ReadUnsignedInteger(&files)) {
    SetErrorOnce(kQmgStreamCorrupt);
    return 0;
  }
  if (files == 0) return 1;
  auto list = std::make_shared<QmPRCReferencedFileList>();
  // Each file gets its entry in the external-file table; the model file
  // and read data it is read with come when it is found
  // (ReadReferencedFiles), so that names of nothing cost nothing.
  QmExternalFileTable& table = readData->GetExternalFileTable();
  for (uint32_t i = 0; i < files; ++i) {
    QmString name;
    if (!ReadWideString(name)) return 0;
    table.AddEntry(nullptr, name);
    list->AddFile(name);
  }
  if (!ReadWideString(list->m_oBaseName)) return 0;
  table.m_sBaseName = list->m_oBaseName;
  // Set only after all names and the base name were read, so a failed read here does not put a
  // partial list into the options.
  readData->GetOptions().m_pReferencedFiles = list;
  return 1;
}

// Makes the chosen part the reader's read data and moves the stream to its first section. With
// three file structures, 0 to 2 select them, 3 the model file itself, and 4 is refused. 0xFFFFFFFF
// means that there is no such part and leaves the reader untouched; 0 means that the seek failed.
uint32_t QmDeserialization::SeekFileStructure(uint32_t index) {
  QmDeserializationHelper* file = m_pReadData != nullptr ? m_pReadData->GetRoot() : nullptr;
  if (file == nullptr || index > file->GetFileStructureCount()) return 0xFFFFFFFFu;
  QmDeserializationHelper* target =
      index == file->GetFileStructureCount() ? file : file->GetFileStructureReadData(index);
  if (target == nullptr || target->GetFileStructureInfo().m_aSectionOffsets.empty()) return 0xFFFFFFFFu;
  m_pReadData = target;
  // The remembered string and graphics belong to the part being left, so a repeat bit in the new
  // part must not find them.
  Flush();
  QmgInputStream* stream = GetStream();
  return stream != nullptr && stream->Seek(target->GetFileStructureInfo().m_aSectionOffsets[0]) ? 1u : 0u;
}

// Reads the table once per read data: the file structures' offsets, the model file's start, the
// end of the file and the uncompressed files, and checks them against each other.
// m_bModelFileHeaderRead is set last, so only a complete read is remembered and a later call
// returns at once.
int QmDeserialization::ReadModelFileHeader() {
  QmDeserializationHelper* data = m_pReadData;
  if (data == nullptr) {
    TraceFailure(__LINE__);
    return 0;
  }
  if (data->m_bModelFileHeaderRead) return 1;
  auto fail = [this](int line) {
    SetErrorOnce(kQmgStreamCorrupt);
    SetStatus(kReadFailure);
    TraceFailure(line);
    return 0;
  };
  if (!ReadFileHeaderAndApplication(*this)) return 0;
  SetVJAuthoringVersion(this, GetAuthoringVersion());

  uint32_t count = 0;
  // The least size of an entry is 16 + 4 + 4 + 24 + 47 = 95 bytes, so with 950 bytes left a count
  // of 10 passes and 11 fails.
  if (!ReadUnsigned32(&count)) return fail(__LINE__);
  // Every file structure takes at least kTableEntryBytes: a count beyond
  // the data is corrupt, and nothing is allocated for it.
  if (count > RemainingBytes(*this) / kTableEntryBytes) return fail(__LINE__);
  // Clears what an earlier failed try may have left, so that the children made below match their
  // indexes from 0 on.
  data->ClearFileStructureReadData();
  data->GetIdentifierTable().Clear();
  for (uint32_t i = 0; i < count; ++i) {
    QmDeserializationHelper* child = data->MakeFileStructureReadData();
    child->SetFileStructureIndex(static_cast<int32_t>(i));
    QmFileStructureInfo& info = child->GetFileStructureInfo();
    info.SetFileStructure(new QmFileStructure, 0);
    if (!ReadFileStructureInformation(info, *this)) return fail(__LINE__);
    if (info.m_aSectionOffsets.size() < QmFileStructureInfo::kSectionCount) return fail(__LINE__);
    data->GetIdentifierTable().Insert(info.GetIdentifier(), static_cast<int32_t>(i));
  }
  uint32_t modelFileStart = 0;
  uint32_t endOfFile = 0;
  if (!ReadUnsigned32(&modelFileStart) || !ReadUnsigned32(&endOfFile)) return fail(__LINE__);
  data->m_uiModelFileStart = modelFileStart;
  data->m_uiEndOfFile = endOfFile;
  // The model file is a single section, and SeekFileStructure finds its start here.
  data->GetFileStructureInfo().m_aSectionOffsets.assign(1, modelFileStart);

  // Sections: each file structure runs to the next one, the last to the
  // model file, the model file to the end of the file.
  // A structure that the file describes but does not hold has no sections.
  for (uint32_t i = 0; i < count; ++i) {
    QmFileStructureInfo& info = data->GetFileStructureReadData(i)->GetFileStructureInfo();
    if (!info.IsInFile()) {
      info.m_aSectionSizes.assign(info.m_aSectionOffsets.size(), 0);
      continue;
    }
    // For example, with structures at 1000 and 5000, one between them that is not in the file, and
    // the model file at 9000, the first runs to 5000 and the last to 9000.
    uint32_t end = modelFileStart;
    for (uint32_t j = i + 1; j < count; ++j) {
      const QmFileStructureInfo& next = data->GetFileStructureReadData(j)->GetFileStructureInfo();
      if (!next.IsInFile()) continue;
      end = next.m_aSectionOffsets[0];
      break;
    }
    if (!info.ComputeSectionSizes(end)) return fail(__LINE__);
  }
  if (!data->GetFileStructureInfo().ComputeSectionSizes(endOfFile)) return fail(__LINE__);

  uint32_t files = 0;
  if (!ReadUnsigned32(&files)) return fail(__LINE__);
  // Each file has at least its 4-byte size, so this bounds the count before the loop; each size is
  // checked in turn before its bytes are allocated.
  if (files > RemainingBytes(*this) / 4) return fail(__LINE__);
  auto& list = data->GetUncompressedFiles();
  list.clear();
  for (uint32_t i = 0; i < files; ++i) {
    uint32_t size = 0;
    if (!ReadUnsigned32(&size) || size > RemainingBytes(*this)) return fail(__LINE__);
    QmDeserializationHelper::UncompressedFile file;
    file.m_aBytes.resize(size);
    if (size != 0 && !ReadBytes(size, file.m_aBytes.data())) return fail(__LINE__);
    list.push_back(std::move(file));
  }
  // The table ends before the first part it points to, and the end of the
  // file is where the data ends.
  const uint64_t tableEnd = GetStream()->Tell();
  const uint32_t first = count != 0 ? data->GetFileStructureReadData(0)->GetFileStructureInfo().m_aSectionOffsets[0]
                                    : modelFileStart;
  if (first < tableEnd) return fail(__LINE__);
  uint64_t left = 0;
  // Summed in 64 bits, so it cannot wrap; for a source that cannot tell its length this check is
  // passed over.
  if (GetStream()->RemainingBytes(&left) && endOfFile > tableEnd + left) return fail(__LINE__);
  data->m_bModelFileHeaderRead = true;
  return 1;
}

QmModelFile* QmDeserialization::GetModelFile() const { return dynamic_cast<QmModelFile*>(m_pCallerData); }

bool QmDeserialization::IsCancelled() const { return IsProgressStopRequested(&Table(m_pCallbacks)); }

void QmDeserialization::SetStatus(int32_t status) {
  if (m_pStatusRecord != nullptr) m_pStatusRecord->m_iStatus = status;
}

void QmDeserialization::SetReadParameterMode(bool on) {
  if (on && m_pStatusRecord != nullptr && m_pStatusRecord->m_pReadParameters != nullptr) {
    // The process-wide read parameters, shared by loads on other threads.
    const QmSessionTablesLock lock;
    m_pStatusRecord->m_pReadParameters->m_iReadMode = 2;
  }
}

// Gives this reader the parent's header, caller data, callbacks and status record, with a read
// data of its own. The record is the same object, so a status set here shows in the parent; font
// names and the remembered string and graphics are not taken over.
int QmDeserialization::CopySetup(const QmDeserialization& parent, QmDeserializationHelper* readData) {
  m_oHeader = parent.m_oHeader;
  m_pCallerData = parent.m_pCallerData;
  m_pCallbacks = parent.m_pCallbacks;
  m_pStatusRecord = parent.m_pStatusRecord;
  m_ucHasStatus = parent.m_ucHasStatus;
  m_ullSpare = parent.m_ullSpare;
  m_pReadData = readData;
  return 1;
}

// ---- status and messages --------------------------------------------------------------

int32_t QmDeserialization::GetReadStatus() const {
  const uint32_t code = GetError();
  if (code == kQmgStreamOk) return 0;
  for (const ReadMessage& m : kReadMessages) {
    if (m.code == code) return m.status;
  }
  return kReadUndocumented;
}

void QmDeserialization::ReportReadError() const {
  const TPrintFunctions& table = Table(m_pCallbacks);
  // A stop asked for through the callbacks is no read error, so neither status nor message is set
  // for it.
  if (IsProgressStopRequested(&table) || m_pStatusRecord == nullptr) return;
  const uint32_t code = GetError();
  if (code == kQmgStreamOk) return;
  m_pStatusRecord->m_iStatus = GetReadStatus();
  const char16_t* id = u"STEP:2556";
  const char16_t* text = u"Undocumented PRC read error\n";
  for (const ReadMessage& m : kReadMessages) {
    if (m.code == code) {
      id = m.id;
      text = m.text;
      break;
    }
  }
  const char16_t* message = LookUpMessageText(id, text);
  // A file of a later version is no error of the file: it is told through
  // the message slot.
  if (code == kQmgStreamLaterVersion) {
    // The text goes in as an argument, not as the format, so a percent sign in a catalogue message
    // is printed as it is.
    if (table.m_message != nullptr) table.m_message(u"%s", message);
  } else if (table.m_error != nullptr) {
    table.m_error(nullptr, u"%s", message);
  }
}

void QmDeserialization::BeginReadProgress() const {
  if (m_pStatusRecord == nullptr) return;
  m_pStatusRecord->m_oReadLog.m_ucProgressEntryOpen = 1;
  ++m_pStatusRecord->m_oReadLog.m_uiProgressEntries;
}

void QmDeserialization::EndReadProgress() const {
  // After an error the entry stays open, which marks the read as not completed.
  if (HasError() || m_pStatusRecord == nullptr) return;
  m_pStatusRecord->m_oReadLog.m_ucProgressEntryOpen = 0;
}

// ---- strings, names and graphics ----------------------------------------------------

int QmDeserialization::ReadWideString(QmString& out) {
  // A string is one presence bit, a byte count and that many bytes; the count is in bytes for
  // UTF-16 text too.
  uint32_t present = 0;
  if (!ReadBits(1, &present)) {
    SetErrorOnce(kQmgStreamCorrupt);
    return 0;
  }
  if (present == 0) {
    out = QmString();
    return 1;
  }
  uint32_t n = 0;
  if (!ReadUnsignedInteger(&n)) {
    SetErrorOnce(kQmgStreamCorrupt);
    return 0;
  }
  if (n == 0) {
    out.Empty();
    return 1;
  }
  const uint32_t version = GetVersion();
  const bool utf8 = version >= kUtf8StringVersion;
  // The terminator must fit in 32 bits: one byte for UTF-8, two for UTF-16.
  if (n > UINT32_MAX - (utf8 ? 1u : 2u)) {
    TraceOverflow(__LINE__);
    SetErrorOnce(kQmgStreamCorrupt);
    return 0;
  }
  std::string bytes;
  bytes.reserve(n < kReserveLimit ? n : kReserveLimit);
  for (uint32_t i = 0; i < n; ++i) {
    bool ok;
    char c = 0;
    if (utf8) {
      ok = ReadCharacter(&c);
    } else {
      uint32_t v = 0;
      ok = ReadUnsignedInteger(&v);
      c = static_cast<char>(v);
    }
    if (!ok) {
      SetErrorOnce(kQmgStreamCorrupt);
      return 0;
    }
    bytes.push_back(c);
  }
  // Descrambling works on the stored bytes, so it comes before they are decoded as UTF-8 or paired
  // into UTF-16 units.
  if (version < kQmKGeomDataStreamVersion) {
    m_oHeader.Descramble(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
  }
  if (utf8) {
    Utf8ToQmString(bytes.c_str(), out);
    return 1;
  }
  // Low byte first: the bytes 41 00 42 00 in hexadecimal give the two units 0041 and 0042. An odd
  // last byte is dropped, so 5 bytes also give 2 units.
  std::u16string units(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                     (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  }
  out.AssignWide(units.c_str());
  return 1;
}

// A set bit stands for the last string read in full through this function; strings read by
// ReadWideString alone do not change it, and Flush empties it.
int QmDeserialization::ReadRepeatableString(QmString& out) {
  bool same = false;
  if (!ReadBit(&same)) {
    SetErrorOnce(kQmgStreamCorrupt);
    return 0;
  }
  if (same) {
    out = m_oPreviousString;
    return 1;
  }
  if (!ReadWideString(out)) return 0;
  m_oPreviousString = out;
  return 1;
}

int QmDeserialization::DeserializeGraphics(QmPRCGraphicsRecord& out) {
  bool same = false;
  if (!ReadBit(&same)) {
    SetErrorOnce(kQmgStreamCorrupt);
    return 0;
  }
  if (same) {
    out = m_oPreviousGraphics;
    return 1;
  }
  uint32_t layer = 0;
  uint32_t style = 0;
  char low = 0;
  char high = 0;
  if (!ReadUnsignedInteger(&layer) || !ReadUnsignedInteger(&style) || !ReadCharacter(&low) || !ReadCharacter(&high)) {
    SetErrorOnce(kQmgStreamCorrupt);
    return 0;
  }
  // Stored values are one higher than the kept ones: 5 gives 4, and 0 wraps round to 65535.
  out.m_usLayer = static_cast<uint16_t>(layer - 1u);
  out.m_usStyle = static_cast<uint16_t>(style - 1u);
  // The casts to uint8_t stop a signed char from spreading its sign bit into the other byte: low
  // 0x80 and high 0x01 give 0x0180.
  out.m_usBehaviour = static_cast<uint16_t>(static_cast<uint8_t>(low) | (static_cast<uint8_t>(high) << 8));
  // A record that is not kept leaves the previous one in place, and a later set bit repeats that
  // one.
  const bool keep = !(m_pReadData != nullptr && m_pReadData->GetNestedReadData() == nullptr &&
                      GetKernelVersion() >= kGraphicsRepeatKernelVersion);
  if (keep) m_oPreviousGraphics = out;
  return 1;
}

// Takes the user data off the stream whether or not there is an entity to hold it, as the next
// item starts right behind it. An entity that already has data of this kind keeps it.
int QmDeserialization::ReadUserData(uint32_t kind, QmgObjectWithAdditionalData* entity) {
  uint32_t bits = 0;
  if (!ReadUnsignedInteger(&bits)) {
    SetErrorOnce(kQmgStreamCorrupt);
    TraceFailure(__LINE__);
    return 0;
  }
  if (bits == 0) return 1;
  // The words are kept as they arrive: memory follows the data actually
  // read, never the count the data claims.
  QmgArray<int32_t> words;
  // The first word is the bit count, the rest the bits in groups of 32: 70 bits give four words,
  // the number 70, two full groups and one of 6 bits.
  words.Append(static_cast<int32_t>(bits));
  for (uint32_t left = bits; left != 0;) {
    const uint32_t n = left < 32 ? left : 32;
    uint32_t word = 0;
    if (!ReadBits(n, &word) || words.Append(static_cast<int32_t>(word)) == 0xFFFFFFFFu) {
      SetErrorOnce(kQmgStreamCorrupt);
      TraceFailure(__LINE__);
      return 0;
    }
    left -= n;
  }
  if (entity == nullptr || entity->FindAdditionalData(kind).Get() != nullptr) return 1;
  auto* record = new QmgAdditionalDataBaseTypes(kind);
  record->m_aiIntegers = words;
  // A non-zero result means that the entity did not take the record, which is then still ours to
  // delete.
  if (entity->AddAdditionalData(record) != 0) delete record;
  return 1;
}

// Besides the base class's own flush, forgets what a repeat bit could refer to; this is done even
// when the base flush fails.
bool QmDeserialization::Flush() {
  const bool ok = QmgDeserialization::Flush();
  m_oPreviousString = QmString(u"");
  m_oPreviousGraphics = QmPRCGraphicsRecord();
  m_usCurrentPhysicsMaterial = 0xFFFF;
  m_usCurrentPhysicsValue = 0;
  return ok;
}

void QmDeserialization::AddFontName(const QmString& name) { m_oFontNames.push_back(name); }

QmString QmDeserialization::GetFontName(int32_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= m_oFontNames.size()) return QmString();
  return m_oFontNames[static_cast<std::size_t>(index)];
}

// ---- schema ---------------------------------------------------------------------------

int QmDeserialization::ReadSchemaSection() {
  if (m_pReadData == nullptr || GetVersion() < kQmgSchemaBaseVersion) return 1;
  if (QmgSchema::Deserialize(&m_pReadData->GetSchema(), *this)) return 1;
  // A half-read schema would describe later content wrongly, so it is emptied before the failure
  // is reported.
  m_pReadData->GetSchema().Clear();
  SetErrorOnce(kQmgStreamCorrupt);
  TraceFailure(__LINE__);
  return 0;
}

int QmDeserialization::SkipSchemaContent(uint32_t prcType) {
  if (m_pReadData == nullptr) return 1;
  return QmgSchema::SkipTypeContent(&m_pReadData->GetSchema(), prcType, *this) ? 1 : 0;
}

// Runs the type's description only if it has a version that the caller does not know. With
// knownVersion 100, versions 90 and 120 lead to a skip, 90 and 100 do not; a type without an entry
// has nothing to skip.
int QmDeserialization::SkipSchemaContentNewerThan(uint32_t prcType, uint32_t knownVersion) {
  if (m_pReadData == nullptr) return 1;
  const QmgSchemaDescription* entry = QmgSchema::FindTypeEntry(&m_pReadData->GetSchema(), prcType);
  if (entry == nullptr) return 1;
  bool newer = false;
  for (uint32_t version : entry->GetVersions()) newer = newer || version > knownVersion;
  return newer ? SkipSchemaContent(prcType) : 1;
}

// Runs the tokens on this same reader, so the stream moves past the data they describe. A nested
// entity can lead back here, which the interpreter counts against the outermost run.
bool QmDeserialization::ExecuteSchemaTokens(const uint32_t* tokens, uint32_t count) {
  if (!QmSchemaInterpreter::Execute(*this, tokens, count)) {
    SetErrorOnce(kQmgStreamCorrupt);
    QmKGeomTraceError(0xFFFFFFFFu, u"serialization/deserialization", __LINE__, 0);
    return false;
  }
  return true;
}

namespace {

// The type codes a kernel category holds.
bool InKernelCategory(uint32_t category, uint32_t type) {
  // The category's own code is not a member for 140 and 230, while 502 takes in the whole range
  // from 500 to 599.
  switch (category) {
    case 140: return type > 140 && type < 170;
    case 230: return type > 230 && type < 300;
    case 502: return type >= 500 && type < 600;
    default: return false;
  }
}

}  // namespace

// Reads and drops one entity whose type the data gives. Categories 140, 230 and 502 go to the
// kernel's readers, the others to ReadObjectOfCategory, with a curve holder for 10 and a surface
// holder for 75.
int QmDeserialization::ReadEntityOfCategory(uint32_t category) {
  if (category == 140 || category == 230 || category == 502) {
    uint32_t type = 0;
    if (!ReadUnsignedInteger(&type)) {
      SetErrorOnce(kQmgStreamCorrupt);
      TraceFailure(__LINE__);
      return 0;
    }
    // Type 0 stands for no entity, which is a successful read.
    if (type == 0) return 1;
    bool handled = false;
    // ReadAndDrop can succeed without having taken the type; the entity's data would then still be
    // unread, so handled has to be set too.
    if (InKernelCategory(category, type) && QmSchemaEntityReaders::ReadAndDrop(*this, type, handled) && handled)
      return 1;
    SetErrorOnce(kQmgStreamCorrupt);
    TraceFailure(__LINE__);
    return 0;
  }
  if (category == 10) {
    QmgCountedPtr<QmgCurve> curve;
    return ReadObjectOfCategory(category, &curve) ? 1 : 0;
  }
  if (category == 75) {
    QmgCountedPtr<QmgSurface> surface;
    return ReadObjectOfCategory(category, &surface) ? 1 : 0;
  }
  return ReadObjectOfCategory(category, nullptr) ? 1 : 0;
}

// ---- type codes, entities and user data --------------------------------------------

namespace {

struct TypeCodeRow {
  uint32_t prc;
  uint32_t typeId;
  bool written;
};

constexpr TypeCodeRow kTypeCodes[] = {
#define QM_PRC_TYPE_CODE(prc, typeId, written) {prc, typeId, written != 0},
#include "serialization/prc/QmPRCTypeCodes.def"
#undef QM_PRC_TYPE_CODE
};

}  // namespace

// Below kQmKGeomDataStreamVersion the stream holds the type id itself, from it on a PRC code that
// kTypeCodes translates. An unknown code or an id other than expected fails without setting a
// stream error here, and on a mismatch typeId has already been written; an expected of 0 accepts
// any id.
int QmDeserialization::ReadTypeCode(uint32_t& typeId, uint32_t expected) {
  if (GetVersion() < kQmKGeomDataStreamVersion) {
    if (!ReadTypeId(&typeId)) {
      SetErrorOnce(kQmgStreamCorrupt);
      TraceFailure(__LINE__);
      return 0;
    }
  } else {
    uint32_t code = 0;
    if (!ReadUnsignedInteger(&code)) {
      SetErrorOnce(kQmgStreamCorrupt);
      TraceFailure(__LINE__);
      return 0;
    }
    bool found = false;
    for (const TypeCodeRow& row : kTypeCodes) {
      if (row.prc == code) {
        typeId = row.typeId;
        found = true;
        break;
      }
    }
    if (!found) {
      TraceFailure(__LINE__);
      return 0;
    }
  }
  if (expected != 0 && typeId != expected) {
    TraceFailure(__LINE__);
    return 0;
  }
  return 1;
}

int QmDeserialization::DeserializeEntityByCode(uint32_t family, QmCstPtr<QmPRCAllBase>& out) {
  return QmPRCEntityFactory::ReadWithCode(*this, family, out);
}

bool QmDeserialization::IsUserDataForeign() const { return m_pReadData == nullptr || m_pReadData->IsForeignFile(); }

bool QmDeserialization::IsSingleStructure() const {
  return m_pReadData != nullptr && m_pReadData->m_ucSingleStructure != 0;
}

// Without a description in the schema nothing tells where the unknown entity ends, so reading
// cannot go on and the stream is marked corrupt.
int QmDeserialization::SkipUnknownEntity(uint32_t prcCode) {
  if (m_pReadData == nullptr || !QmgSchema::HasTypeDescription(&m_pReadData->GetSchema(), prcCode)) {
    SetErrorOnce(kQmgStreamCorrupt);
    TraceFailure(__LINE__);
    return 0;
  }
  if (SkipSchemaContent(prcCode) != 0) return 1;
  SetErrorOnce(kQmgStreamCorrupt);
  TraceFailure(__LINE__);
  return 0;
}

// The context belongs to the read data, not to the reader, so binding the reader to other data, as
// SeekFileStructure does, changes which context is seen.
QmFeatureSerializationContext* QmDeserialization::GetFeatureContext() const {
  return m_pReadData != nullptr ? m_pReadData->GetFeatureContext() : nullptr;
}

void QmDeserialization::SetFeatureContext(QmFeatureSerializationContext* context) {
  if (m_pReadData != nullptr) m_pReadData->SetFeatureContext(context);
}

bool QmDeserialization::DeserializeGeometryBaseInformation(QmgCountedObjectWithType* object) {
  return QmGeometryBaseInformation::Read(object, *this);
}
