#pragma once
// QmDeserialization: the kernel's PRC reader over the sibling library's
// bit-stream reader, the twin of QmSerialization. It adds the versions of
// the data (held by the attached file read data), the header record with
// the string descrambler of older streams, the repeat state of names and
// graphics, the caller's status record and callback table, the readers of
// the file header and file-structure table, the read statuses and their
// messages, and the font-name table of the stream.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "qmkgeom/QmgDeserialization.h"
#include "serialization/prc/QmPRCStreamHeader.h"
#include "serialization/stream/QmSerialization.h"

class QmDeserializationHelper;
class QmPRCAllBase;
template <class T>
class QmCstPtr;
class QmInfoLoadFile;
class QmModelFile;
class QmgObjectWithAdditionalData;
class QmStep;
class TPrintFunctions;
class QmgAdditionalData;
class QmFeatureSerializationContext;

class QM_KERNEL_API QmDeserialization : public QmgDeserialization {
 public:
  // Read statuses.
  static constexpr int32_t kReadCannotOpen = -1002;
  static constexpr int32_t kReadNoValidHeader = -1003;
  static constexpr int32_t kReadNoMemory = -1004;
  static constexpr int32_t kReadFailure = -1006;
  static constexpr int32_t kReadNewerVersion = -1007;
  static constexpr int32_t kReadDecompression = -1011;
  static constexpr int32_t kReadTooLarge = -1016;
  static constexpr int32_t kReadUndocumented = -1099;

  QmDeserialization();
  // Over a stream (the top layer, not owned); olderThan6300 as the base.
  QmDeserialization(QmgInputStream* stream, int reserved, bool olderThan6300);
  // Over bytes that a writer produced in memory.
  QmDeserialization(const uint8_t* bytes, std::size_t count, bool olderThan6300);
  ~QmDeserialization() override;

  // ---- versions and options --------------------------------------------------------
  // The read data's versions; without read data the base's version
  // (SetVersion, by default the library's current one).
  uint32_t GetVersion() const override;
  uint32_t GetKernelVersion() const override;
  uint32_t GetMinimalVersion() const;
  // 0 without read data; the version from 6300, else the legacy
  // authoring version.
  uint32_t GetAuthoringVersion() const;
  const char* GetPassword() const override { return m_oHeader.GetPassword(); }
  bool TestReadParameterFlagA() const;
  bool TestReadParameterFlagB() const;
  uint8_t GetReadParameterByte() const;
  // Whether the file was written by another application (true without
  // read data).
  bool IsForeignFile() const;
  // The current read data's linked-item suppression (false without one).
  bool IsLinkedItemSuppressed() const;

  // ---- binding to a file --------------------------------------------------------------
  // Keeps both; from 6300 (data stream) returns 1 at once: the header is
  // read with ReadModelFileHeader. Below 6300 reads the header and its
  // lists (strings, referenced files: from 6003 each name an entry of the
  // read data's external-file table, the list's base name the table's).
  // 1 on success, else 0.
  int ReadHeader(QmDeserializationHelper* readData, QmgCountedObjectWithType* callerData);
  // The header and file-structure table of a 6300 file (once per read
  // data): the header, N entries, the model-file start, the end-of-file
  // offset, the section sizes (checked against each other and the data
  // size) and the uncompressed files. 1 on success, else 0 with the status
  // record set.
  int ReadModelFileHeader();
  // Binds the reader to the read data of file structure index (the file's
  // own for index equal to the number of structures) and positions the
  // stream at its first offset: the structure's header, the model file
  // data. The stream's seek result (1 or 0); 0xFFFFFFFF without read data,
  // for an index beyond the count or a structure without offsets.
  virtual uint32_t SeekFileStructure(uint32_t index);
  QmDeserializationHelper* GetFileReadData() const { return m_pReadData; }
  void SetFileReadData(QmDeserializationHelper* readData) { m_pReadData = readData; }
  // A reader of the model-file server's geometry answers: B-rep data
  // records then carry their geometry-only mode, which the reader keeps
  // (-1 until one is read).
  bool IsGeometryOnly() const { return m_bGeometryOnly; }
  void SetGeometryOnly(bool geometryOnly) { m_bGeometryOnly = geometryOnly; }
  int32_t GetGeometryOnlyMode() const { return m_iGeometryOnlyMode; }
  void SetGeometryOnlyMode(int32_t mode) { m_iGeometryOnlyMode = mode; }
  // The feature serialization context kept by the file read data; null
  // without file read data. Set leaves nothing changed without one.
  QmFeatureSerializationContext* GetFeatureContext() const;
  void SetFeatureContext(QmFeatureSerializationContext* context);
  QmgCountedObjectWithType* GetCallerData() const { return m_pCallerData; }
  QmModelFile* GetModelFile() const;

  void SetCallbacks(TPrintFunctions* table) {
    m_pCallbacks = table;
    m_oProgress.SetCallbacks(table);
  }
  TPrintFunctions* GetCallbacks() const { return m_pCallbacks; }
  bool IsCancelled() const;
  // The counting progress of the read (off until started with a total):
  // the face records advance it.
  QmSerializationProgress& GetProgress() const { return m_oProgress; }

  // The caller's load record (not owned); its status receives -1006 and
  // -1007 and the read status of ReportReadError.
  void SetStatusRecord(QmInfoLoadFile* record) {
    m_pStatusRecord = record;
    m_ucHasStatus = record != nullptr ? 1 : 0;
  }
  QmInfoLoadFile* GetStatusRecord() const { return m_pStatusRecord; }
  // Stores the status in the status record, when there is one.
  void SetStatus(int32_t status);
  // With a status record that has read parameters and a true flag, sets
  // their read mode to 2.
  void SetReadParameterMode(bool on);

  // A reader for a sub-stream: the parent's header record, caller data,
  // callbacks, status record and spare value, with readData attached.
  int CopySetup(const QmDeserialization& parent, QmDeserializationHelper* readData);

  // ---- status and messages ------------------------------------------------------------
  // The stream error as a read status: 0; 1, 4 and 6 -1006; 2 -1004; 3
  // -1002; 5 -1011; others -1099.
  int32_t GetReadStatus() const;
  // Stores the read status in the status record and reports the message
  // of the stream error (a later version through the message callback,
  // the others through the error callback). Nothing when stopped, without
  // status record or without error.
  void ReportReadError() const;
  // The progress entry of the status record's read log: opened before
  // the model file reads itself, closed only when the stream has no error.
  // The host's progress callbacks are the native model-file record's to
  // call (once per read); these leave them alone. Nothing without status
  // record.
  void BeginReadProgress() const;
  void EndReadProgress() const;

  // ---- strings, names and graphics ----------------------------------------------------
  // Reads a wide string written by QmSerialization::WriteWideString into
  // out (a presence bit 0 gives the null text). Non-zero on success; a
  // failed read sets error 1 (corrupt data) when none is set yet.
  int ReadWideString(QmString& out);
  // The twin of QmSerialization::WriteRepeatableString.
  int ReadRepeatableString(QmString& out);
  // The twin of QmSerialization::SerializeGraphics: a 1 bit repeats the
  // previous graphics; a read record becomes the previous graphics unless
  // the read data has no nested data and the kernel version is 23256 or
  // more.
  int DeserializeGraphics(QmPRCGraphicsRecord& out);
  // User data: the bit count, then the bits as 32-bit words and the rest.
  // With an entity that has no additional data of the kind, the words
  // become its record (the bit count first); otherwise they are dropped.
  // 1 on success; 0 (traced) when the data ends first.
  int ReadUserData(uint32_t kind, QmgObjectWithAdditionalData* entity);

  // ---- schema ---------------------------------------------------------------------------
  // The twin of QmSerialization::WriteSchemaSection: from version 7094
  // the section replaces the read data's schema. Non-zero on success
  // (also below 7094 and without read data); a malformed section fails
  // with stream error 1 and leaves the schema empty.
  int ReadSchemaSection();
  // Reads and drops, by the schema of the file read data, the content of
  // a type that follows what the caller read of it (all of it for a type
  // the caller does not read). Non-zero on success, also when the schema
  // does not describe the type or there is no read data.
  int SkipSchemaContent(uint32_t prcType);
  // The same for a type whose content up to knownVersion the caller read
  // itself: nothing is passed over when the schema's description of the
  // type declares no version block newer than that.
  int SkipSchemaContentNewerThan(uint32_t prcType, uint32_t knownVersion);
  // Runs a token list (QmSchemaInterpreter). On failure traces, sets
  // stream error 1 when none is set, and returns false.
  bool ExecuteSchemaTokens(const uint32_t* tokens, uint32_t count) override;
  // The base information of a curve or surface the library reads: a new
  // graphics holder linked to it when the bit is set
  // (serialization/topology/QmGeometryBaseInformation.h). False on a failed read,
  // with the stream's error set.
  bool DeserializeGeometryBaseInformation(QmgCountedObjectWithType* object) override;
  // One entity of a category, its type code read first, dropped: 140
  // topology items, 230 representation items and 502 markups by the
  // kernel's readers; other categories by the library (curves 10,
  // surfaces 75). Type code 0 is no entity. Non-zero on success; an
  // unknown category or type fails with stream error 1.
  int ReadEntityOfCategory(uint32_t category);

  // ---- type codes, entities and user data --------------------------------------------
  // The twin of QmSerialization::WriteTypeCode: below 6300 a type id;
  // from 6300 a PRC code of the type-code table, mapped to its internal
  // id. Fails (0, traced) on a code outside the table and, when expected
  // is not 0, on an id other than expected.
  int ReadTypeCode(uint32_t& typeId, uint32_t expected);
  // One entity of a family, its PRC code read first: 230 representation
  // items, and any family whose classes registered with
  // QmPRCEntityFactory (topology 140, markups 502 ...). Code 0 gives
  // success and no entity; a code without a class is skipped through the
  // schema. Non-zero on success; out holds the entity (counted) or null.
  int DeserializeEntityByCode(uint32_t family, QmCstPtr<QmPRCAllBase>& out);
  // User data is kept raw: there is no read data, or its file structure's
  // user data is foreign (another application, a later version, or the
  // read parameters ask for it).
  bool IsUserDataForeign() const;
  // Passes over a whole entity of a code the caller does not read (its
  // code already read), by the file's schema. Fails (stream error 1) when
  // the schema does not describe the code: the entity's end cannot be
  // found, and reading on would take its content for what follows.
  int SkipUnknownEntity(uint32_t prcCode);
  // The single-structure flag of the read data (the caller's).
  bool IsSingleStructure() const;

  // Ends the current bit data; the previous name and graphics return to
  // their initial values.
  bool Flush() override;

  QmPRCStreamHeader& GetHeaderRecord() { return m_oHeader; }
  uint64_t m_ullSpare = 0;

  // The font-name table of the stream, filled while the file is read.
  void AddFontName(const QmString& name);
  // The entry shared as a string, or the null text for an index outside
  // the table.
  QmString GetFontName(int32_t index) const;
  uint32_t GetFontNameCount() const { return static_cast<uint32_t>(m_oFontNames.size()); }

  // The current physics record of the repeat framing (material-properties
  // index 65535 and value 0 until a record is written or read; Flush resets
  // it).
  uint16_t m_usCurrentPhysicsMaterial = 0xFFFF;
  uint16_t m_usCurrentPhysicsValue = 0;

  // ---- native record form ----------------------------------------------------------
  // The current graphics record and name of the native graphics blocks.
  QmPRCGraphicsRecord& GetCurrentGraphicsRecord() { return m_oPreviousGraphics; }
  QmString& GetCurrentName() { return m_oPreviousString; }
  // One additional-data record (type id, then content); out is null with
  // success for type id 0. Non-zero on success; else the stream error is
  // 1 (corrupt or unknown id) or 2 (id 12070). QmNativeAdditionalData.cpp.
  int ReadAdditionalData(QmCstPtr<QmgAdditionalData>& out);
  // The native entity factory (QmNativeEntityFactory.cpp): a type id, an
  // empty object of its class, its content, and the conversion of legacy
  // classes. out holds one reference, null for type id 0. Non-zero on
  // success; else stream error 1 (unknown id, bad content) or 2.
  int ReadNewEntity(QmCstPtr<QmStep>& out);
  // native: ReadNewEntity; else one PRC representation item.
  int ReadEmbeddedEntity(bool native, QmCstPtr<QmStep>& out);
  // The legacy surface parts of streams below 6300 (QmNativeLegacyItems.cpp):
  // a type id, then 0 (none), 1000032 (a QmOldBrep), 1000055 (an old plane,
  // QmOldPlane), 1000057 or 1000058 (untrimmed or trimmed old surface), each
  // read by its class's content reader; out holds the legacy item as read.
  // Non-zero on success; any other id is stream error 1, no memory 2.
  int ReadOldSurfaceRecord(QmCstPtr<QmStep>& out, uint32_t& typeId);
  // The same record as a current item: an old plane becomes a QmPlane
  // (CopyOldPlaneIntoPlane), every other item the QmBrepModel of its
  // conversion, registered with the file read data as the replacement of
  // the item read. A failed conversion is stream error 1.
  int ReadOldSurfaceAsBrepModel(QmCstPtr<QmStep>& out);

 private:
  QmPRCStreamHeader m_oHeader;
  QmgCountedObjectWithType* m_pCallerData = nullptr;
  QmDeserializationHelper* m_pReadData = nullptr;
  bool m_bGeometryOnly = false;
  int32_t m_iGeometryOnlyMode = -1;
  TPrintFunctions* m_pCallbacks = nullptr;
  mutable QmSerializationProgress m_oProgress;
  QmString m_oPreviousString;
  QmPRCGraphicsRecord m_oPreviousGraphics;
  QmInfoLoadFile* m_pStatusRecord = nullptr;
  uint8_t m_ucHasStatus = 0;
  std::vector<QmString> m_oFontNames;
};
