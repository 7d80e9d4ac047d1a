#pragma once
// QmSerialization: the kernel's PRC writer over the sibling library's
// bit-stream writer. It adds what the stream does not know: the versions
// and write options (held by the attached file write data), the header
// record with the string scrambler of older streams, the repeat state of
// names and graphics, nested user-data blocks, the callback table with its
// stop flag, the writer data and write log that receive the statistics,
// and the font-name table of the stream.
#include <cstdint>
#include <memory>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "qmkgeom/QmgSerialization.h"
#include "serialization/graphics/QmPRCGraphicsRecord.h"
#include "serialization/prc/QmPRCStreamHeader.h"
#include "serialization/stream/QmSerializationProgress.h"

class QmSerializationHelper;
class QmVJDecodedItems;
class QmWriterData;
class QmWriteLogManager;
class QmStep;
class QmPRCAllBase;
class QmModelFile;
class QmModelFileServer;
class QmgCountedObjectWithType;
class QmgObjectWithAdditionalData;
class TPrintFunctions;
class QmFeatureSerializationContext;

// The kind of additional data that carries an entity's PRC user data.
inline constexpr uint32_t kQmPRCUserDataKind = 10152;

class QM_KERNEL_API QmSerialization : public QmgSerialization {
 public:
  // Write statuses.
  static constexpr int32_t kWriteSystemError = -2002;
  static constexpr int32_t kWriteNoMemory = -2004;
  static constexpr int32_t kWriteOtherError = -2099;

  QmSerialization();
  // Writer over a stream (the top layer, not owned).
  explicit QmSerialization(QmgOutputStream* stream);
  // Writer of a root entity (kept, not owned).
  explicit QmSerialization(QmgCountedObjectWithType* root);
  ~QmSerialization() override;

  // ---- versions and options --------------------------------------------------------
  // The file write data's version; without write data the base's version
  // (SetVersion, by default the library's current one).
  uint32_t GetVersion() const override;
  uint32_t GetKernelVersion() const override;
  const char* GetPassword() const override { return m_oHeader.GetPassword(); }
  // Version 1 to 6299 and bit 0 of the second option byte.
  bool TestSaveParameterFlagA() const;
  // Option bit 1 (compressed stream).
  bool TestSaveParameterFlagB() const;
  // The stream-mode flag of the write data (0 without).
  uint8_t GetSaveParameterByte() const;
  bool IsBrepCompressed() const;
  // The current write data's linked-item suppression (false without one).
  bool IsLinkedItemSuppressed() const;
  bool IsBrepRemoved() const;
  bool IsTessellationCompressed() const;
  bool IsTessellationWritten() const;
  // Version at least 6300, the library's current one, neither compressed
  // B-rep nor B-rep removed.
  bool IsUncompressedCurrentVersionWrite() const;

  // ---- binding to a file --------------------------------------------------------------
  // Binds the writer to a file (see the file layout): the write data's
  // options, and below 6300 the header, its strings and the referenced
  // files. Returns 1.
  int BeginFile(QmSerializationHelper* writeData, QmgCountedObjectWithType* root,
                const std::vector<QmString>* headerStrings);
  QmSerializationHelper* GetFileWriteData() const { return m_pFileWriteData; }
  // The schema section of a file structure (before the type code of the
  // entity that opens its section): the file write data's schema, from
  // version 7094 on; nothing below it or without write data.
  void WriteSchemaSection();
  QmSerializationHelper* GetCurrentWriteData() const { return m_pCurrentWriteData; }
  // Replaces the file write data (nested blocks do so for their length).
  void SetFileWriteData(QmSerializationHelper* writeData) { m_pFileWriteData = writeData; }
  // The feature serialization context kept by the file write data; null
  // without file write data. Set leaves nothing changed without one.
  QmFeatureSerializationContext* GetFeatureContext() const;
  void SetFeatureContext(QmFeatureSerializationContext* context);
  // The root entity when it is a model file, else null.
  QmModelFile* GetModelFile() const;

  // Keeps the table (not owned); the stop flag of its last slot is polled.
  void SetCallbacks(TPrintFunctions* table) {
    m_pCallbacks = table;
    m_oProgress.SetCallbacks(table);
  }
  TPrintFunctions* GetCallbacks() const { return m_pCallbacks; }
  // The counting progress of the write (a nested writer shares its
  // parent's record).
  QmSerializationProgress& GetProgress() const { return *m_pProgress; }
  // The export's writer data and the write log that receives the
  // statistics (neither owned). Without a log given, the write log that
  // the writer data holds (a model-file writer data's log manager when it
  // is a write log), else none.
  void SetWriterData(QmWriterData* writerData);
  void SetWriterData(QmWriterData* writerData, QmWriteLogManager* writeLog) {
    m_pWriterData = writerData;
    m_pWriteLog = writeLog;
  }
  QmWriterData* GetWriterData() const { return m_pWriterData; }
  // Hands the text to the output stream; kept when the stream accepts it.
  // 0, or -1 when the stream refuses it, it is empty or 256 bytes or more.
  int32_t SetPassword(const char* text);

  // A writer for a sub-stream: copies the parent's header record, root,
  // current write data, writer data and callbacks, and attaches writeData.
  void CopySetup(const QmSerialization& parent, QmSerializationHelper* writeData);

  // ---- status and messages ------------------------------------------------------------
  // The stop flag is set or the stream reports an error.
  bool IsCancelledOrFailed() const;
  // The stream error as a write status: 0, -2004 (no memory), -2002
  // (system), else -2099.
  int32_t GetWriteStatus() const;
  // Reports the stream error's message through the error callback; not
  // without writer data or write log, when stopped, or without an error.
  // A writer reports its stream's error once: later calls print nothing.
  void ReportWriteError() const;
  // The end of the write log: only with writer data and a write log.
  // With a stream error, returns it and prints nothing; else the log
  // prints its summary and its report (the table of written entities)
  // and 0 is returned. 0 without writer data or write log.
  uint32_t FinishWriteLog() const;
  // The start of the write log, only with writer data and a write log:
  // the log's writer header ("PRC", the model's name, the writer data's
  // output path) and options title; the B-rep, tessellation and attribute
  // lines of the write options; the log's writing-phase title. All
  // through the writer's print callback.
  void PrintWriteStatistics(const QmString& modelName) const;
  // Counts one written representation item by kind in the write log (only
  // with a write log, and with file write data once it made its nested
  // data): 7 coordinate system, 6 point, 5 curve, 8 plane, 9 markup, 3 and
  // 4 faceted solid and shell, 0, 1, 2 exact solid (with its faces), shell
  // (with its faces) and surface B-rep models, 3 and 4 B-rep models without
  // exact geometry. QmNativeRepresentationItems.cpp.
  void CountWrittenItem(const QmStep& item) const;
  QmWriteLogManager* GetWriteLog() const { return m_pWriteLog; }
  // The scale factors of the body being written in a native unit: the
  // body's own factor and the factor shared by the unit's bodies (both 1.0
  // until a unit sets them).
  void SetBodyScaleFactors(double bodyFactor, double sharedFactor) {
    m_adBodyValues[0] = bodyFactor;
    m_adBodyValues[1] = sharedFactor;
  }
  double GetBodyScaleFactor() const { return m_adBodyValues[0]; }
  double GetSharedScaleFactor() const { return m_adBodyValues[1]; }
  // The B-rep compression tolerance (of the compressed coder).
  double GetBrepCompressionTolerance() const { return m_dBrepCompressionTolerance; }
  void SetBrepCompressionTolerance(double tolerance) { m_dBrepCompressionTolerance = tolerance; }
  // The compression tolerance in the units of the body being written: the
  // tolerance divided by the body factor times the shared factor (a factor
  // that is not a finite value above 1e-12 counts as 1).
  double GetBodyCompressionTolerance() const;
  // The compression scale and scale factor that bodies are registered
  // with (1.0 each by default; the export takes them from its options).
  void SetCompressionScales(double scale, double scaleFactor) {
    m_adCompressionScales[0] = scale;
    m_adCompressionScales[1] = scaleFactor;
  }
  double GetCompressionScale() const { return m_adCompressionScales[0]; }
  double GetCompressionScaleFactor() const { return m_adCompressionScales[1]; }
  // The read-back of compressed items: its switch and the decoded twins
  // of the items written (serialization/compressedbrep/QmVJDecodedItems.h), made on
  // first use.
  QmVJDecodedItems& GetVJDecodedItems();

  // ---- strings, names and graphics ------------------------------------------------------
  // Writes the string's text as a wide string.
  void WriteQmString(const QmString& text);
  // A wide string: a presence bit (a null text writes only that bit);
  // from version 4190 the UTF-8 byte count and bytes (scrambled below
  // 6300 when the header built a scrambler); below 4190 twice the unit
  // count and the UTF-16 bytes (little-endian), each byte in 8-bit groups.
  void WriteWideString(const char16_t* text) override;
  // A name with the repeat bit: 1 when it equals the previous name (null
  // and empty count as the empty name), else 0 and the string, which
  // becomes the previous name.
  void WriteRepeatableString(const QmString& text);
  // A graphics record with the repeat bit: 1 alone when the file write
  // data has nested data and the record equals the previous one (layer,
  // style, low 14 behaviour bits); else 0, the layer + 1, the style + 1
  // and the behaviour as two characters, low byte first.
  void SerializeGraphics(const QmPRCGraphicsRecord& graphics);
  // The base information of a curve or surface the library writes: its
  // graphics holder's attributes, name and CAD persistent identifier
  // (serialization/topology/QmGeometryBaseInformation.h). Always true.
  bool SerializeGeometryBaseInformation(const QmgCountedObjectWithType* object) override;

  // The entity's user data of the kind when it carries some (a record of
  // base types marked written, whose integers are the bit count and the
  // words): the bit count, each full 32-bit word, then the remaining bits
  // of the next word; true. Otherwise (also for a record too short for its
  // bit count) nothing is written and false returned: the caller writes
  // its own user data in a nested block.
  bool WriteUserData(uint32_t kind, const QmgObjectWithAdditionalData* entity);
  // True when WriteUserData would write the entity's stored user data of
  // the kind (the block another writer wrote, kept as it was read).
  static bool KeepsUserData(uint32_t kind, const QmgObjectWithAdditionalData* entity);
  // How many stored blocks WriteUserData has written through this writer:
  // a file structure that adds none holds only the kernel's own blocks.
  uint64_t GetStoredUserDataWritten() const { return m_ullStoredUserDataWritten; }

  // An entity of another file structure by its key at this writer's
  // version (QmEntityKey.h): UnsignedInteger the byte count, then each
  // byte as a Character.
  void SerializeEmbedded(const QmPRCAllBase* entity);

  // Ends the output; the previous name and graphics return to their
  // initial values.
  bool Flush() override;

  // ---- file layout from version 6300 ------------------------------------------------------
  // The file header, the file-structure table, the model-file start and
  // the end-of-file offset; with an end-of-file offset 0 also the
  // uncompressed files (deflated first when flagged).
  bool SerializeFileStructureIndexes(uint32_t endOfFileOffset);
  // The write data's uncompressed files: the count, then each file's size
  // and bytes (deflated first when flagged; size 0 when that fails).
  void WriteUncompressedFiles(QmSerializationHelper& data);

  QmPRCStreamHeader& GetHeaderRecord() { return m_oHeader; }

  // ---- type codes, entities and user data --------------------------------------------
  // Below version 6300 the internal type id as it is; from 6300 the PRC code
  // of the type-code table's written row for the id (QmPRCTypeCodes.def);
  // any other id is traced and written as 0, which no reader accepts.
  void WriteTypeCode(uint32_t typeId);
  // The single-structure flag of the attached file write data (false
  // without one).
  bool IsSingleStructure() const;
  // The entity's stored user data when it keeps some (WriteUserData with
  // the kind), else an empty nested block. True when stored data was
  // written.
  bool WriteStoredUserDataOrEmptyBlock(const QmgObjectWithAdditionalData* entity);
  // The graphics record that a converted item writes in place of its own,
  // or null (not owned).
  const QmPRCGraphicsRecord* GetPendingGraphics() const { return m_pPendingGraphics; }
  void SetPendingGraphics(const QmPRCGraphicsRecord* graphics) { m_pPendingGraphics = graphics; }

  // ---- the model-file server's writer ---------------------------------------------------
  // The server flag and the server written for: false, nothing and null
  // here; QmServerSerialization keeps them.
  virtual bool IsServerFlagSet() const { return false; }
  virtual void SetServerFlag(bool) {}
  virtual QmModelFileServer* GetServerData() const { return nullptr; }
  // Writers of single served items: geometry only (with the mode of the
  // B-rep data records: 1 face surfaces, 2 topology without surfaces, 0
  // everything) or tessellation only. False and -1 here.
  virtual bool IsGeometryOnly() const { return false; }
  virtual bool IsTessellationOnly() const { return false; }
  virtual int32_t GetGeometryOnlyMode() const { return -1; }

  // ---- font names ----------------------------------------------------------------------
  // The font-name table: AddFontName appends a name unless an equal one
  // is held; FindFontName gives the index of the equal name, or -1.
  void AddFontName(const QmString& name);
  int32_t FindFontName(const QmString& name) const;
  uint32_t GetFontNameCount() const { return static_cast<uint32_t>(m_oFontNames.size()); }
  const QmString& GetFontNameAt(uint32_t index) const { return m_oFontNames[index]; }

  // The current physics record of the repeat framing (material-properties
  // index 65535 and value 0 until a record is written or read; Flush resets
  // it).
  uint16_t m_usCurrentPhysicsMaterial = 0xFFFF;
  uint16_t m_usCurrentPhysicsValue = 0;

  // ---- native record form (QmNativeBaseContent.cpp) ----------------------------------
  // The current graphics record and name of the native graphics blocks
  // (the repeat state that Flush resets).
  QmPRCGraphicsRecord& GetCurrentGraphicsRecord() { return m_oPreviousGraphics; }
  QmString& GetCurrentName() { return m_oPreviousString; }
  // The additional-data items written inline so far (identity only).
  std::vector<const void*> m_apWrittenAdditionalData;

 private:
  QmPRCStreamHeader m_oHeader;
  QmSerializationHelper* m_pCurrentWriteData = nullptr;
  QmSerializationHelper* m_pFileWriteData = nullptr;
  QmWriterData* m_pWriterData = nullptr;
  QmWriteLogManager* m_pWriteLog = nullptr;
  mutable bool m_bWriteErrorReported = false;
  TPrintFunctions* m_pCallbacks = nullptr;
  mutable QmSerializationProgress m_oProgress;
  QmSerializationProgress* m_pProgress = &m_oProgress;
  double m_adBodyValues[2] = {1.0, 1.0};
  double m_adCompressionScales[2] = {1.0, 1.0};
  double m_dBrepCompressionTolerance = 0.0;
  QmString m_oPreviousString;
  QmPRCGraphicsRecord m_oPreviousGraphics;
  std::vector<QmString> m_oFontNames;
  const QmPRCGraphicsRecord* m_pPendingGraphics = nullptr;
  std::unique_ptr<QmVJDecodedItems> m_pVJDecodedItems;
  uint64_t m_ullStoredUserDataWritten = 0;
};
