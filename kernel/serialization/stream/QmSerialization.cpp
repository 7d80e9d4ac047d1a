/*
 * Writes the PRC level of a model over the base bit stream: the file start, strings, names,
 * graphics records, user data and type codes, each in the form the file version asks for.
 * BeginFile comes first, since it attaches the write data from which GetVersion and the option
 * tests answer. Below 6300 it writes the header itself; from 6300 SerializeFileStructureIndexes
 * writes the header and the tables. Names and graphics are written against the previous ones, a
 * state that Flush resets. Errors stay in the stream, and GetWriteStatus, ReportWriteError and
 * FinishWriteLog turn them into a status, a message or the end of the log.
 */
#include "serialization/stream/QmSerialization.h"

#include <cmath>
#include <cstring>
#include <string>

#include "base/MessageCatalogue.h"
#include "base/TPrintFunctions.h"
#include "model/QmModelFile.h"
#include "qmkgeom/QmKGeomMemory.h"
#include "qmkgeom/QmKGeomVersion.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgAdditionalDataBaseTypes.h"
#include "qmkgeom/QmgSchema.h"
#include "qmkgeom/QmgDeflater.h"
#include "qmkgeom/QmgObjectWithAdditionalData.h"
#include "qmkgeom/QmgStream.h"
#include "qmos/Text.h"
#include "serialization/stream/QmEntityKey.h"
#include "serialization/topology/QmGeometryBaseInformation.h"
#include "serialization/prc/QmPRCFileLayout.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/stream/QmSerializationNestedBlock.h"
#include "serialization/compressedbrep/QmVJDecodedItems.h"
#include "writers/QmModelFileWriterData.h"
#include "writers/QmWriteLogManager.h"

namespace {

// The presence bit of a wide string is a one-bit field with tag 9.
constexpr uint32_t kPresenceTag = 9;
// From this version wide strings are UTF-8.
constexpr uint32_t kUtf8StringVersion = 4190;
// Versions 6103 to 6173 write a 0 bit after the header strings; from 6003
// the header lists the referenced files.
constexpr uint32_t kHeaderBitFirst = 6103;
constexpr uint32_t kHeaderBitLast = 6173;
constexpr uint32_t kReferencedFilesVersion = 6003;

// The writer's own callback table, or the global one when none was set, so callers get a usable
// reference without a null test. The slots inside may still be null and are tested before each use
// here.
const TPrintFunctions& Table(const TPrintFunctions* own) { return own != nullptr ? *own : g_PrintFunctions; }

// One stream error code with the catalogue id of its message and the text handed to the lookup
// with it.
struct WriteMessage {
  uint32_t code;
  const char16_t* id;
  const char16_t* text;
};

// Codes without a row here fall back to STEP:2506 in ReportWriteError, so a new stream error is
// still reported before it gets its own text.
constexpr WriteMessage kWriteMessages[] = {
    {kQmgStreamCorrupt, u"STEP:2502", u"Data are corrupted\n"},
    {kQmgStreamNoMemory, u"STEP:2503", u"Not enough memory to write PRC file\n"},
    {kQmgStreamSystem, u"STEP:2504", u"System error when writing file\n"},
    {kQmgStreamCompression, u"STEP:2505", u"File compression failed\n"},
};

}  // namespace

QmSerialization::QmSerialization() = default;

QmSerialization::QmSerialization(QmgOutputStream* stream) : QmgSerialization(stream) {}

QmSerialization::QmSerialization(QmgCountedObjectWithType* root) : QmgSerialization(root) {}

// Defined here and not in the header because the unique_ptr member needs the complete
// QmVJDecodedItems type to delete it; the header only declares that class.
QmSerialization::~QmSerialization() = default;

// The reference stays valid for the life of this writer, since the object is made once and kept by
// the unique_ptr.
QmVJDecodedItems& QmSerialization::GetVJDecodedItems() {
  if (!m_pVJDecodedItems) m_pVJDecodedItems = std::make_unique<QmVJDecodedItems>();
  return *m_pVJDecodedItems;
}

// ---- versions and options ------------------------------------------------------------

uint32_t QmSerialization::GetVersion() const {
  // The attached write data wins over the base's version. SetFileWriteData and CopySetup can
  // therefore change the form of everything written afterwards, strings and type codes included.
  return m_pFileWriteData != nullptr ? m_pFileWriteData->GetVersion() : QmgSerialization::GetVersion();
}

uint32_t QmSerialization::GetKernelVersion() const {
  return m_pFileWriteData != nullptr ? m_pFileWriteData->GetKernelVersion() : QmgSerialization::GetKernelVersion();
}

// The version must be in 1 to 6299, so a version of 0 gives false even when the option bit is set.
bool QmSerialization::TestSaveParameterFlagA() const {
  if (m_pFileWriteData == nullptr) return false;
  const uint32_t version = m_pFileWriteData->GetVersion();
  return version >= 1 && version < kQmKGeomDataStreamVersion && (m_pFileWriteData->GetOptions().m_ucSecondFlags & 1u) != 0;
}

bool QmSerialization::TestSaveParameterFlagB() const {
  return m_pFileWriteData != nullptr && m_pFileWriteData->GetOptions().TestFlag(QmPRCWriteOptions::kCompressedStream);
}

uint8_t QmSerialization::GetSaveParameterByte() const {
  return m_pFileWriteData != nullptr ? m_pFileWriteData->m_ucStreamMode : 0;
}

bool QmSerialization::IsBrepCompressed() const {
  return m_pFileWriteData != nullptr && m_pFileWriteData->GetOptions().TestFlag(QmPRCWriteOptions::kCompressedBrep);
}

bool QmSerialization::IsLinkedItemSuppressed() const {
  return m_pFileWriteData != nullptr && m_pFileWriteData->GetOptions().IsLinkedItemSuppressed();
}

bool QmSerialization::IsBrepRemoved() const {
  return m_pFileWriteData != nullptr && m_pFileWriteData->GetOptions().TestFlag(QmPRCWriteOptions::kNoBrep);
}

bool QmSerialization::IsTessellationCompressed() const {
  return m_pFileWriteData != nullptr &&
         m_pFileWriteData->GetOptions().TestFlag(QmPRCWriteOptions::kCompressedTessellation);
}

bool QmSerialization::IsTessellationWritten() const {
  return m_pFileWriteData != nullptr && m_pFileWriteData->GetOptions().TestFlag(QmPRCWriteOptions::kTessellationWritten);
}

bool QmSerialization::IsUncompressedCurrentVersionWrite() const {
  return m_pFileWriteData != nullptr && m_pFileWriteData->IsUncompressedCurrentVersionWrite();
}

// ---- binding to a file ----------------------------------------------------------------

int QmSerialization::BeginFile(QmSerializationHelper* writeData, QmgCountedObjectWithType* root,
                               const std::vector<QmString>* headerStrings) {
  // The root and the write data are bound before the null test, so a call with null write data
  // detaches the writer from its file and writes nothing.
  SetRoot(root);
  m_pFileWriteData = writeData;
  if (writeData == nullptr) return 1;
  QmPRCWriteOptions& options = writeData->GetOptions();
  options.m_uiLegacyAuthoringVersion = options.m_uiVersion;
  if (root != nullptr) {
    // A served item is written with the data of the file structure it
    // belongs to.
    m_pCurrentWriteData = writeData->GetCurrentFileStructureWriteData();
  } else {
    // Without a root the compressed stream is switched off. The stream-mode test below must come
    // after this, because it may switch the option on again.
    options.SetCompressedStream(false);
  }
  // Stream mode overrides the caller's options: the stream is compressed as a whole, B-rep and
  // tessellation are not compressed on their own, and the tessellation is written. The change is
  // made in the write data's options, so all later option tests see it.
  if (writeData->m_ucStreamMode != 0) {
    options.SetCompressedStream(true);
    options.SetBrepCompressed(false);
    options.SetTessellationCompressed(false);
    options.SetTessellationWritten(true);
  }
  // From 6300, or without a root, only the options are prepared here and no byte is written.
  if (root == nullptr || options.m_uiVersion >= kQmKGeomDataStreamVersion) return 1;

  // Below 6300: the header, the header strings and the referenced files.
  WriteLegacyHeader(*this);
  // A null list is written like an empty one, as count 0, so the count is present in every header
  // below 6300.
  const uint32_t count = headerStrings != nullptr ? static_cast<uint32_t>(headerStrings->size()) : 0;
  WriteUnsignedInteger(count);
  for (uint32_t i = 0; i < count; ++i) WriteQmString((*headerStrings)[i]);
  const uint32_t version = options.m_uiVersion;
  // Both ends of the range are included, and the bit sits between the header strings and the file
  // list. Version 6000 writes neither bit nor list, 6003 the list alone, 6150 the bit and the
  // list, 6200 the list alone again.
  if (version >= kHeaderBitFirst && version <= kHeaderBitLast) WriteBit(false);
  if (version < kReferencedFilesVersion) return 1;
  const QmPRCReferencedFileList* files = options.m_pReferencedFiles.get();
  // A missing list still writes its count of 0, which keeps the header in step with one whose list
  // is empty.
  if (files == nullptr) {
    WriteUnsignedInteger(0);
    return 1;
  }
  WriteUnsignedInteger(files->GetCount());
  for (uint32_t i = 0; i < files->GetCount(); ++i) WriteQmString(files->GetFileName(i));
  // The base name follows only a list with at least one file. After a count of 0 nothing more is
  // written, so a reader has to decide by the count.
  if (files->GetCount() != 0) WriteQmString(files->m_oBaseName);
  return 1;
}

QmModelFile* QmSerialization::GetModelFile() const {
  return dynamic_cast<QmModelFile*>(GetRoot());
}

int32_t QmSerialization::SetPassword(const char* text) {
  // The text must fit the header's fixed text field with its terminating zero, so a length equal
  // to kTextBytes is already refused.
  if (text == nullptr || text[0] == 0 || std::strlen(text) >= QmPRCStreamHeader::kTextBytes) return -1;
  // The stream is asked before the header record changes; a refused password leaves the old one in
  // place.
  if (GetStream() == nullptr || !GetStream()->SetPassword(text)) return -1;
  m_oHeader.SetPassword(text);
  return 0;
}

// Prepares a nested writer. The previous name, the previous graphics and the font names are not
// copied, so the nested writer starts its own repeat state and cannot refer to a record written in
// the parent's stream.
void QmSerialization::CopySetup(const QmSerialization& parent, QmSerializationHelper* writeData) {
  // Copying the whole record also brings the scrambler, so strings of the nested stream are
  // treated like those of the parent.
  m_oHeader = parent.m_oHeader;
  SetRoot(parent.GetRoot());
  m_pCurrentWriteData = parent.m_pCurrentWriteData;
  m_pWriterData = parent.m_pWriterData;
  m_pWriteLog = parent.m_pWriteLog;
  m_pCallbacks = parent.m_pCallbacks;
  m_oProgress.SetCallbacks(parent.m_pCallbacks);
  // Takes the pointer and not the record: a writer nested in a nested writer also counts in the
  // outermost record. The writer that owns the record must therefore outlive this one.
  m_pProgress = parent.m_pProgress;
  m_dBrepCompressionTolerance = parent.m_dBrepCompressionTolerance;
  m_adBodyValues[0] = parent.m_adBodyValues[0];
  m_adBodyValues[1] = parent.m_adBodyValues[1];
  m_adCompressionScales[0] = parent.m_adCompressionScales[0];
  m_adCompressionScales[1] = parent.m_adCompressionScales[1];
  // The nested writer gets the write data passed in, not the parent's. A null here makes its
  // option tests answer false and its version come from the base.
  m_pFileWriteData = writeData;
}

// With a tolerance of 0.01, a body factor of 10 and a shared factor of 2 the result is 0.01 / 20 =
// 0.0005.
double QmSerialization::GetBodyCompressionTolerance() const {
  // Zero, negative, tiny, infinite and NaN factors become 1, so the division cannot be by zero or
  // yield NaN through a factor.
  auto factor = [](double value) { return std::isfinite(value) && value > 1e-12 ? value : 1.0; };
  return m_dBrepCompressionTolerance / (factor(m_adBodyValues[0]) * factor(m_adBodyValues[1]));
}

// ---- status and messages --------------------------------------------------------------

bool QmSerialization::IsCancelledOrFailed() const {
  return IsProgressStopRequested(&Table(m_pCallbacks)) || HasError();
}

// Corrupt data and failed compression have no status of their own and both give kWriteOtherError;
// the exact code remains available from GetError.
int32_t QmSerialization::GetWriteStatus() const {
  switch (GetError()) {
    case kQmgStreamOk: return 0;
    case kQmgStreamNoMemory: return kWriteNoMemory;
    case kQmgStreamSystem: return kWriteSystemError;
    default: return kWriteOtherError;
  }
}

void QmSerialization::SetWriterData(QmWriterData* writerData) {
  QmWriteLogManager* log = nullptr;
  // Both casts give null for a null or different object. Null writer data thus clears the log as
  // well, and the reporting methods then print nothing.
  if (const auto* modelFileData = dynamic_cast<const QmModelFileWriterData*>(writerData))
    log = dynamic_cast<QmWriteLogManager*>(modelFileData->m_pLogManager.Get());
  SetWriterData(writerData, log);
}

// Const although it remembers that it has reported: the flag is mutable. It is set only once an
// error is really found, so a call made before the error, or while stopped, does not use up the
// one report.
void QmSerialization::ReportWriteError() const {
  if (m_pWriterData == nullptr || m_pWriteLog == nullptr || m_bWriteErrorReported) return;
  const TPrintFunctions& table = Table(m_pCallbacks);
  if (IsProgressStopRequested(&table)) return;
  const uint32_t code = GetError();
  if (code == kQmgStreamOk) return;
  m_bWriteErrorReported = true;
  const char16_t* id = u"STEP:2506";
  const char16_t* text = u"Undocumented PRC write error\n";
  for (const WriteMessage& m : kWriteMessages) {
    if (m.code == code) {
      id = m.id;
      text = m.text;
      break;
    }
  }
  // The text is passed as an argument of "%s" and not as the format, so a percent sign in a
  // translated message is not interpreted.
  if (table.m_error != nullptr) table.m_error(nullptr, u"%s", LookUpMessageText(id, text));
}

// A result of 0 means either that the log was printed or that there was no log to print; a caller
// that needs the difference must look at GetWriteLog.
uint32_t QmSerialization::FinishWriteLog() const {
  if (m_pWriterData == nullptr || m_pWriteLog == nullptr) return 0;
  if (const uint32_t code = GetError(); code != kQmgStreamOk) return code;
  const TPrintFunctions& table = Table(m_pCallbacks);
  m_pWriteLog->PrintSummary(&table);
  m_pWriteLog->PrintWriterReport(&table);
  return 0;
}

void QmSerialization::PrintWriteStatistics(const QmString& modelName) const {
  if (m_pWriterData == nullptr || m_pWriteLog == nullptr) return;
  const TPrintFunctions& table = Table(m_pCallbacks);
  const auto* modelFileData = dynamic_cast<const QmModelFileWriterData*>(m_pWriterData);
  m_pWriteLog->PrintWriterHeader(u"PRC", modelName, modelFileData != nullptr ? modelFileData->m_oOutputPath : QmString(),
                                 &table);
  m_pWriteLog->PrintWriterOptions(&table);
  if (table.m_message != nullptr) {
    const bool noBrep = IsBrepRemoved();
    if (noBrep) {
      table.m_message(u"%s", LookUpMessageText(u"STEP:2512", u"No Brep\n"));
    } else if (IsBrepCompressed()) {
      // This text holds a %lf and has to be the format itself, hence LookUpMessageFormat where the
      // plain lines use LookUpMessageText with "%s".
      table.m_message(LookUpMessageFormat(u"STEP:2511", u"Brep compressed, tolerance (mm)\t: %lf\n"),
                      GetBrepCompressionTolerance());
    } else {
      table.m_message(u"%s", LookUpMessageText(u"STEP:2510", u"Brep uncompressed\n"));
    }
    table.m_message(u"\n");
    // The tessellation lines also appear when the B-rep is removed, even if the tessellation
    // option is not set.
    if (noBrep || IsTessellationWritten()) {
      if (IsTessellationCompressed()) {
        table.m_message(LookUpMessageFormat(u"STEP:2508", u"Tessellation compressed, tolerance (mm)\t: %lf\n"), 0.01);
      } else {
        table.m_message(u"%s", LookUpMessageText(u"STEP:2507", u"Tessellation uncompressed\n"));
      }
      table.m_message(u"\n");
    }
    if (m_pFileWriteData != nullptr) {
      table.m_message(u"Save Attributes\t: %d\n",
                      m_pFileWriteData->GetOptions().TestFlag(QmPRCWriteOptions::kSaveAttributes) ? 1 : 0);
    }
  }
  m_pWriteLog->PrintWritingPhase(&table);
}

// ---- strings, names and graphics ------------------------------------------------------

void QmSerialization::WriteQmString(const QmString& text) { WriteWideString(text.GetText()); }

// Null and empty text stay distinct: null is the single bit 0, empty is the bit 1 followed by a
// count of 0. The count is in bytes, not characters: from 4190 "é" has count 2, and below 4190
// "AB" has count 4 with the bytes 41 00 42 00.
void QmSerialization::WriteWideString(const char16_t* text) {
  if (text == nullptr) {
    WriteBitField(0, 1, kPresenceTag);
    return;
  }
  WriteBitField(1, 1, kPresenceTag);
  const std::u16string_view units(text, qmos::U16Len(text));
  const uint32_t version = GetVersion();
  if (version >= kUtf8StringVersion) {
    // An unpaired surrogate is written as U+FFFD rather than dropping the
    // whole text.
    std::string utf8 = qmos::Utf16ToUtf8(units);
    // Scrambling works in place on the finished bytes, so it must follow the conversion and
    // precede the output. The count is written plain. An empty string is skipped, as it has no
    // bytes to scramble.
    if (version < kQmKGeomDataStreamVersion && !utf8.empty()) {
      m_oHeader.Scramble(reinterpret_cast<uint8_t*>(utf8.data()), utf8.size());
    }
    WriteUnsignedInteger(static_cast<uint32_t>(utf8.size()));
    for (char c : utf8) WriteCharacter(c);
    return;
  }
  std::string bytes;
  bytes.reserve(2 * units.size());
  for (char16_t u : units) {
    // The bytes are split by hand, low byte first, so the result does not depend on the byte order
    // of the machine.
    bytes.push_back(static_cast<char>(u & 0xFFu));
    bytes.push_back(static_cast<char>(u >> 8));
  }
  if (!bytes.empty()) m_oHeader.Scramble(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
  WriteUnsignedIntegerWithBitCount(static_cast<uint32_t>(bytes.size()), 8);
  for (char c : bytes) WriteUnsignedIntegerWithBitCount(static_cast<uint8_t>(c), 8);
}

// The previous name starts empty, so an empty or null name written first, or first after a Flush,
// is already a repeat and takes a single bit. In the else case the name is remembered after it is
// written.
void QmSerialization::WriteRepeatableString(const QmString& text) {
  const char16_t* now = text.IsNull() ? u"" : text.GetText();
  const char16_t* before = m_oPreviousString.IsNull() ? u"" : m_oPreviousString.GetText();
  if (std::u16string_view(now) == std::u16string_view(before)) {
    WriteBit(true);
    return;
  }
  WriteBit(false);
  WriteQmString(text);
  m_oPreviousString = text;
}

void QmSerialization::SerializeGraphics(const QmPRCGraphicsRecord& graphics) {
  // Without nested write data no record repeats and none is remembered; each is then written in
  // full after a 0 bit.
  const bool repeats = m_pFileWriteData != nullptr && m_pFileWriteData->GetNestedWriteData() != nullptr;
  // The reader of a repeat takes the whole previous record, all sixteen
  // behaviour bits included: only a record equal in all of them repeats.
  if (repeats && graphics.m_usLayer == m_oPreviousGraphics.m_usLayer &&
      graphics.m_usStyle == m_oPreviousGraphics.m_usStyle &&
      graphics.m_usBehaviour == m_oPreviousGraphics.m_usBehaviour) {
    WriteBit(true);
    return;
  }
  WriteBit(false);
  // Indexes are stored plus one, so that the "none" value 0xFFFF is 0.
  WriteUnsignedInteger(static_cast<uint16_t>(graphics.m_usLayer + 1u));
  // The sum is made in int and cut to 16 bits: 3 is written as 4, and 0xFFFF becomes 0x10000 and
  // then 0.
  WriteUnsignedInteger(static_cast<uint16_t>(graphics.m_usStyle + 1u));
  // A behaviour of 0x1234 is written as 0x34, then 0x12.
  WriteCharacter(static_cast<char>(graphics.m_usBehaviour & 0xFFu));
  WriteCharacter(static_cast<char>(graphics.m_usBehaviour >> 8));
  if (repeats) m_oPreviousGraphics = graphics;
}

// The key is built at this writer's version, so its bytes match the stream that holds them. They
// go into a buffer first because the count precedes them.
void QmSerialization::SerializeEmbedded(const QmPRCAllBase* entity) {
  std::vector<uint8_t> bytes;
  SerializeEntityToBytes(entity, GetVersion(), bytes);
  WriteUnsignedInteger(static_cast<uint32_t>(bytes.size()));
  for (uint8_t byte : bytes) WriteCharacter(static_cast<char>(byte));
}

namespace {

// The entity's stored user data of the kind when WriteUserData writes it:
// a record of base types marked written, long enough for its bit count.
const QmgAdditionalDataBaseTypes* StoredUserData(const QmgCountedPtr<QmgAdditionalData>& found) {
  // The cast also covers a kind that was not found, since it gives null for a null pointer.
  const auto* record = dynamic_cast<const QmgAdditionalDataBaseTypes*>(found.Get());
  if (record == nullptr || !record->IsWrittenWithOwner() || record->m_aiIntegers.Count() == 0) return nullptr;
  const auto bits = static_cast<uint32_t>(record->m_aiIntegers[0]);
  const uint32_t words = bits / 32;
  const uint32_t rest = bits % 32;
  // Integer 0 is the bit count and the words follow from index 1. For 70 bits there are 2 full
  // words and 6 bits left, so at least 1 + 2 + 1 = 4 integers are needed. A shorter record is
  // refused here, before WriteUserData would read past its end.
  if (static_cast<uint64_t>(record->m_aiIntegers.Count()) < 1ull + words + (rest != 0 ? 1 : 0)) return nullptr;
  return record;
}

}  // namespace

// Uses the same test as WriteUserData, so a caller can learn beforehand which way the write will
// go.
bool QmSerialization::KeepsUserData(uint32_t kind, const QmgObjectWithAdditionalData* entity) {
  return entity != nullptr && StoredUserData(entity->FindAdditionalData(kind)) != nullptr;
}

bool QmSerialization::WriteUserData(uint32_t kind, const QmgObjectWithAdditionalData* entity) {
  if (entity == nullptr) return false;
  // The counted pointer is kept in a local because record is a plain pointer to the same object
  // and is used until the end of the method.
  const QmgCountedPtr<QmgAdditionalData> found = entity->FindAdditionalData(kind);
  const QmgAdditionalDataBaseTypes* record = StoredUserData(found);
  // Returning before the first write matters: the caller may then write its own block at this very
  // place in the stream.
  if (record == nullptr) return false;
  const auto bits = static_cast<uint32_t>(record->m_aiIntegers[0]);
  const uint32_t words = bits / 32;
  const uint32_t rest = bits % 32;
  WriteUnsignedInteger(bits);
  for (uint32_t i = 0; i < words; ++i) WriteBitField(static_cast<uint32_t>(record->m_aiIntegers[1 + i]), 32, 11);
  // The leftover bits come from the word after the last full one. With 64 bits rest is 0 and this
  // word is not read, as the record need not have it.
  if (rest != 0) WriteBitField(static_cast<uint32_t>(record->m_aiIntegers[1 + words]), rest, 11);
  ++m_ullStoredUserDataWritten;
  return true;
}

// The base ends the output first, and the repeat state is reset even when that fails. Without the
// reset, the next record could be written as a repeat of one from before the flush.
bool QmSerialization::Flush() {
  const bool ok = QmgSerialization::Flush();
  m_oPreviousString = QmString(u"");
  m_oPreviousGraphics = QmPRCGraphicsRecord();
  m_usCurrentPhysicsMaterial = 0xFFFF;
  m_usCurrentPhysicsValue = 0;
  return ok;
}

// ---- file layout from version 6300 ------------------------------------------------------

bool QmSerialization::SerializeFileStructureIndexes(uint32_t endOfFileOffset) {
  if (m_pFileWriteData == nullptr) return false;
  QmSerializationHelper& data = *m_pFileWriteData;
  if (!WriteFileHeader(*this)) return false;
  const uint32_t count = data.GetFileStructureCount();
  WriteUnsigned32(count, nullptr, 0);
  for (uint32_t i = 0; i < count; ++i) {
    WriteFileStructureInformation(data.GetFileStructureWriteData(i)->GetFileStructureInfo(), *this);
  }
  // The first section offset of the file's own information; 0 is written when no section offset
  // has been recorded yet, which keeps the field in place.
  const auto& ownOffsets = data.GetFileStructureInfo().m_aSectionOffsets;
  WriteUnsigned32(ownOffsets.empty() ? 0 : ownOffsets[0], nullptr, 0);
  WriteUnsigned32(endOfFileOffset, nullptr, 0);
  // A nonzero end-of-file offset ends the output here. With 0 the uncompressed files follow
  // directly after the two offsets.
  if (endOfFileOffset != 0) return !HasError();
  WriteUncompressedFiles(data);
  return !HasError();
}

// Every file counted gets a size field, whichever branch it takes, so the entries stay aligned
// with the count written first.
void QmSerialization::WriteUncompressedFiles(QmSerializationHelper& data) {
  auto& files = data.GetUncompressedFiles();
  WriteUnsigned32(static_cast<uint32_t>(files.size()), nullptr, 0);
  for (const auto& file : files) {
    const auto size = static_cast<uint32_t>(file.m_aBytes.size());
    if (!file.m_bCompress) {
      WriteUnsigned32(size, nullptr, 0);
      WriteByteBlock(size, file.m_aBytes.data());
      continue;
    }
    uint8_t* packed = nullptr;
    uint32_t packedSize = 0;
    if (QmgDeflater::Deflate(file.m_aBytes.data(), size, &packed, &packedSize) != 0) {
      // A size of 0 without bytes stands for the file that could not be deflated, and the loop
      // goes on with the next one.
      WriteUnsigned32(0, nullptr, 0);
      continue;
    }
    WriteUnsigned32(packedSize, nullptr, 0);
    WriteByteBlock(packedSize, packed);
    QmKGeomFree(packed);
  }
}

// ---- font names ----------------------------------------------------------------------

void QmSerialization::AddFontName(const QmString& name) {
  // New names go to the end, so an index already given out by FindFontName keeps its name.
  if (FindFontName(name) < 0) m_oFontNames.push_back(name);
}

// A linear search that compares the text and returns the first match.
int32_t QmSerialization::FindFontName(const QmString& name) const {
  for (std::size_t i = 0; i < m_oFontNames.size(); ++i) {
    if (m_oFontNames[i].Compare(name.GetText()) == 0) return static_cast<int32_t>(i);
  }
  return -1;
}

void QmSerialization::WriteSchemaSection() {
  if (m_pFileWriteData == nullptr || GetVersion() < kQmgSchemaBaseVersion) return;
  QmgSchema::Write(&m_pFileWriteData->GetSchema(), *this);
}

// ---- type codes, entities and user data --------------------------------------------

namespace {

// A row links a PRC code to an internal type id; written tells whether the writer may use it for
// that id.
struct TypeCodeRow {
  uint32_t prc;
  uint32_t typeId;
  bool written;
};

// The rows come from the .def file through the macro, which is undefined again right after. The 0
// or 1 of its last column becomes a bool here.
constexpr TypeCodeRow kTypeCodes[] = {
#define QM_PRC_TYPE_CODE(prc, typeId, written) {prc, typeId, written != 0},
#include "serialization/prc/QmPRCTypeCodes.def"
#undef QM_PRC_TYPE_CODE
};

}  // namespace

void QmSerialization::WriteTypeCode(uint32_t typeId) {
  if (GetVersion() < kQmKGeomDataStreamVersion) {
    WriteTypeId(typeId);
    return;
  }
  // The first written row with the id decides, so the order of rows matters if an id occurs in
  // several of them. Rows not marked written are passed over.
  for (const TypeCodeRow& row : kTypeCodes) {
    if (row.written && row.typeId == typeId) {
      WriteUnsignedInteger(row.prc);
      return;
    }
  }
  // The trace carries the type id, because the 0 written to the stream no longer tells which type
  // had no code.
  QmKGeomTraceError(typeId, u"serialization/serialize3", __LINE__, 0);
  WriteUnsignedInteger(0);
}

bool QmSerialization::IsSingleStructure() const {
  return m_pFileWriteData != nullptr && m_pFileWriteData->m_ucSingleStructure != 0;
}

// Something is written in either case: the stored data or a nested block that is opened and ended
// with no content. An entity that is null takes the second way.
bool QmSerialization::WriteStoredUserDataOrEmptyBlock(const QmgObjectWithAdditionalData* entity) {
  if (WriteUserData(kQmPRCUserDataKind, entity)) return true;
  QmSerializationNestedBlock block(*this);
  block.End();
  return false;
}

QmFeatureSerializationContext* QmSerialization::GetFeatureContext() const {
  return m_pFileWriteData != nullptr ? m_pFileWriteData->GetFeatureContext() : nullptr;
}

void QmSerialization::SetFeatureContext(QmFeatureSerializationContext* context) {
  if (m_pFileWriteData != nullptr) m_pFileWriteData->SetFeatureContext(context);
}

bool QmSerialization::SerializeGeometryBaseInformation(const QmgCountedObjectWithType* object) {
  return QmGeometryBaseInformation::Write(object, *this);
}
