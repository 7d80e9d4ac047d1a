#pragma once
// QmModelFileServer: a model file that stands for another one (type id
// 1000049, PRC type 301) and hands that model out in pieces: the whole
// structure at once into a memory buffer (WriteToBuffer), then single
// served items (B-rep bodies and their tessellations) one request at a
// time, each into its own buffer (SerializeItem). The ordinary model-file
// operations listed below are answered by the served model file; one of
// them on a server that serves none is a broken invariant
// (QmStrongAssertFailed). The other model-file operations work on the
// server's own, empty, model-file part.
//
// Byte buffers handed out are allocated with QmKGeomAllocate; the caller
// owns them and releases them with QmKGeomFree.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"
#include "core/QmPRCAllBase.h"
#include "core/QmTypeIdentity.h"
#include "model/QmModelFile.h"
#include "serialization/prc/QmPRCFileReadData.h"
#include "serialization/prc/QmPRCFileWriteData.h"
#include "tessellation/QmGraphicParameters.h"

class QmBrepData;
class QmModellerInformation;
class QmProductInformationGeneric;

// One served item: the body, the file structure it belongs to
// (0xFFFFFFFF: none), the two reals handed to the compressed writer and the
// compressed form once made.
class QM_KERNEL_API QmServedItem {
 public:
  QmServedItem() = default;
  QmServedItem(const QmServedItem&) = delete;
  QmServedItem& operator=(const QmServedItem&) = delete;
  QmServedItem& operator=(QmServedItem&& other) noexcept;
  virtual ~QmServedItem();

  QmCstPtr<QmBrepData> m_pEntity;
  uint32_t m_uiFileStructureIndex = 0xFFFFFFFFu;
  double m_adReals[2] = {1.0, 1.0};
  QmTArray<uint8_t> m_aCompressedBytes;
};

// The modes of SerializeItem.
enum EQmServedItemMode : uint32_t {
  kQmServeTessellation = 0,
  kQmServeGeometryMode1 = 3,
  kQmServeGeometryMode2 = 4,
  kQmServeCompressedBody = 5,
  kQmServeGeometryMode0 = 6,
};

// A body entry of the server's read data: the entity read (a client body
// while its content waits) and the index of the record of the read data's
// topology-context table it belongs to.
struct QmServerBodyEntry {
  QmCstPtr<QmPRCAllBase> m_pEntity;
  uint32_t m_uiContextIndex = 0;
};

class QM_KERNEL_API QmModelFileServer : public QmModelFile {
  QM_IDENTITY(QmModelFileServer)

 public:
  // Serves no model file.
  QmModelFileServer() = default;
  // Serves the model file (counted) and marks both PRC file records.
  explicit QmModelFileServer(QmModelFile* served);
  QmModelFileServer(const QmModelFileServer&) = delete;
  QmModelFileServer& operator=(const QmModelFileServer&) = delete;
  ~QmModelFileServer() override;

  QmModelFile* GetServedModelFile() const { return m_pServed.Get(); }

  // ---- forwarded to the served model file ------------------------------------------
  // The PRC slots (SerializePRC, DeserializePRC) are the server's own.
  uint32_t PrepareSerialization(QmSerialization& writer) override;
  int32_t WriteByPlugin(QmModelFileWriterData* writerData) override;
  uint32_t Serialize(QmSerialization& writer) override;
  uint32_t Deserialize(QmDeserialization& reader) override;
  void SetNameOrDefault(const QmString& name) override;
  const char16_t* GetModelName() const override;
  void SetModellerAndSettings(QmModellerInformation* modeller, const QmString& name, double setting1,
                              double setting2, double unit, double setting8, double setting16, double setting32,
                              uint16_t shortSetting) override;
  double GetSetting1() const override;
  double GetSetting2() const override;
  double GetUnit() const override;
  double GetSetting8() const override;
  double GetSetting16() const override;
  double GetSetting32() const override;
  uint16_t GetShortSetting() const override;
  double GetModelSize() const override;
  QmgBox GetBoundingBox() const override;
  void UpdateProductDefinitions(bool flag) override;
  bool HasValidBoundingBoxes() const override;
  void ResetBoundingBoxes() override;
  QmgBox& ComputeBoundingBox(QmgBox& box) override;
  QmCountedPtrArray<QmProductDefinition>& GetProductDefinitions() override;
  void AddProductDefinition(QmProductDefinition* definition) override;
  void RemoveProductDefinition(const QmCstPtr<QmProductDefinition>& definition) override;
  uint32_t FindProductDefinitionIndex(const QmProductDefinition* definition) const override;
  uint32_t GetNumberOfGeometricEntities() override;
  uint32_t GetNumberOfItems() override;
  // The editable root occurrences of the served file (the read-only form
  // stays the server's own).
  using QmModelFile::GetRootOccurrences;
  QmCountedPtrArray<QmProductOccurrence>& GetRootOccurrences() override;
  bool HasNoGeometry() override;
  bool HasEmptyDrawings() override;
  bool IsEmpty() override;

  // ---- served items ------------------------------------------------------------------
  // Appends an item (the body counted) and gives its index. The server
  // writer fills the table while it writes the model.
  uint32_t AddServedItem(QmBrepData* entity, uint32_t fileStructureIndex, double real0, double real1);
  uint32_t GetServedItemCount() const { return m_aItems.m_uiCount; }
  // The item at the index; past the table a broken invariant.
  QmServedItem& GetServedItem(uint32_t index);

  // The whole served model (its native write) into a new buffer: the byte
  // count, out the
  // bytes (null and 0 when nothing could be written). serverMode selects
  // the server writer, which records the served items.
  uint32_t WriteToBuffer(bool serverMode, uint8_t** out);
  // One served item into a new buffer: the byte count, 0 for an unknown
  // mode, 0xFFFFFFFF when the item cannot be served (out then null). An
  // index past the table is a broken invariant.
  uint32_t SerializeItem(uint32_t index, uint32_t mode, QmGraphicParameters* request, double real, uint8_t** out);

  // ---- the served file's information (same as the four below) ------------------------
  void SetWrappedModellerInformation(QmModellerInformation* information) { SetModellerInformation(information); }
  QmModellerInformation* GetWrappedModellerInformation() { return *GetModellerInformationRef(); }
  void SetWrappedProductInformation(const QmProductInformationGeneric& information) {
    SetProductInformation(information);
  }
  QmProductInformationGeneric* GetWrappedProductInformation() { return GetProductInformation(); }

  // Sets the served file's modeller information: nothing when it is the
  // one held; otherwise the held one is deleted, and the argument is kept
  // itself when nobody counts it (count 0), else a copy of it; the kept
  // record is marked exclusively owned. Null leaves none.
  void SetModellerInformation(QmModellerInformation* information);
  // The address of the served file's modeller-information member.
  QmModellerInformation** GetModellerInformationRef();
  // Assigns the served file's product information (nothing when it is
  // that very record): the common part, then the generic values, the text
  // shared.
  void SetProductInformation(const QmProductInformationGeneric& information);
  // The address of the served file's product information.
  QmProductInformationGeneric* GetProductInformation();

  // Releases what the body entries no longer need of the read data. When
  // the last entry is not a client body still waiting for its content (or
  // there is none), the read data's topology is cleared (its context
  // table and context registry) and the entries go. Otherwise the
  // topology-context records of the entries before the first waiting
  // client body are deleted, except the records that the waiting entries
  // (from that one on) still name. 0.
  uint32_t ReleaseReadData();

  QmArrayBase<QmServedItem> m_aItems;
  std::vector<QmServerBodyEntry> m_aBodyEntries;
  QmCstPtr<QmModelFile> m_pServed;
  QmGraphicParameters m_oGraphicParameters;
  QmPRCFileWriteData m_oWriteData;
  QmPRCFileReadData m_oReadData;

 private:
  // The served model file; none is a broken invariant.
  QmModelFile& Served() const;
  // The item table with room for one more.
  void GrowItems();
  // Mode 0: the tessellation answer into the writer; the status written.
  uint32_t WriteTessellationAnswer(QmServedItem& item, uint32_t index, QmGraphicParameters* request,
                                   QmSerialization& writer);
};
