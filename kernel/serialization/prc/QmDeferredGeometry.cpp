/*
 * Reads geometry sections that an earlier PRC read passed over, from the same file and into the
 * same read data. CanDefer and Keep run while a structure is being read: the first decides, the
 * second leaves a DeferredSection with the section's position. Load later reopens the file,
 * compares its header with the old read data and runs LoadStructure for each structure whose item
 * is still in the deferred state. That state is what FindDeferred and CountDeferred look at, so a
 * structure drops out of the count once it is loaded. The overloads taking a model file do the
 * same through a DeferredGeometryState stored as its read state.
 */
#include "serialization/prc/QmDeferredGeometry.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "base/QmStringView.h"
#include "base/TFileUtils.h"
#include "core/QmCstPtr.h"
#include "core/QmPRCAllBase.h"
#include "model/QmDelayedItem.h"
#include "model/QmFileStructure.h"
#include "model/QmFileStructureSection.h"
#include "model/QmFileStructureSectionServices.h"
#include "model/QmModelFile.h"
#include "model/QmModelFileReadState.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgArrayOfAdditionalData.h"
#include "qmkgeom/QmgDataInputStream.h"
#include "qmkgeom/QmgFileInputStream.h"
#include "qmkgeom/QmgStream.h"
#include "qmos/File.h"
#include "readers/QmInfoLoadFile.h"
#include "readers/QmReadParameters.h"
#include "serialization/topology/QmContextSerialData.h"
#include "serialization/topology/QmContextSerializationHelper.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/stream/QmFileDataScope.h"
#include "serialization/stream/QmFileStructureInfo.h"
#include "topology/QmTopoContext.h"

namespace {

constexpr const char16_t* kSource = u"serialization/deferredgeometry";
// The codes EnterSection expects at the start of the two sections. The class uses the same two
// numbers separately as the states of a delayed item.
constexpr uint32_t kGeometryCode = 306;
constexpr uint32_t kExtraGeometryCode = 307;
constexpr uint32_t kExtraGeometryVersion = 7045;
constexpr uint32_t kToleranceKind = 110;
// Zero-based positions in m_aSectionOffsets and m_aSectionSizes, so a structure needs at least
// five entries to have a geometry section.
constexpr uint32_t kGeometrySection = 4;
constexpr uint32_t kExtraGeometrySection = 5;

// Traces the failure with the caller's line and hands the status back, so that a caller can trace
// and return in one statement.
int32_t Failed(int line, int32_t status = QmDeserialization::kReadFailure) {
  QmKGeomTraceError(static_cast<uint32_t>(status), kSource, line, 0);
  return status;
}

// Closes the file and leaves the auto-close section on every path.
class OpenedFile {
 public:
  explicit OpenedFile(std::u16string_view path) {
    TFileUtils::BeginAutoCloseSection();
    m_pFile = qmos::OpenFile(path, "rb");
  }
  ~OpenedFile() {
    if (m_pFile != nullptr) qmos::CloseFile(m_pFile);
    TFileUtils::EndAutoCloseSection();
  }
  // A copy would close the same file and end the auto-close section a second time.
  OpenedFile(const OpenedFile&) = delete;
  OpenedFile& operator=(const OpenedFile&) = delete;
  std::FILE* Get() const { return m_pFile; }

 private:
  std::FILE* m_pFile = nullptr;
};

// The delayed item of an unread geometry section. It also keeps the items
// that received the tolerance of their body when the section was left
// unread: they are found by the records of the extra-geometry section,
// which a load that fails half way has replaced already.
class DeferredSection : public QmDelayedItem {
 public:
  // Tells a list that was taken and is empty from one that was not taken yet; the size of
  // m_aTolerated alone cannot.
  bool m_bItemsTaken = false;
  std::vector<QmCstPtr<QmPRCAllBase>> m_aTolerated;
};

// The read data of a read into a model file whose geometry is partly
// unread, and the file it was read from.
class DeferredGeometryState : public QmModelFileReadState {
 public:
  // Takes over the read data; the path is kept because a later Load opens the file again by name.
  DeferredGeometryState(std::unique_ptr<QmDeserializationHelper> fileData, const QmString& path)
      : m_pFileData(std::move(fileData)), m_oPath(path) {}

  std::unique_ptr<QmDeserializationHelper> m_pFileData;
  QmString m_oPath;
};

// Null when the model file has no read state or one of another class; the callers treat both as
// nothing left unread.
DeferredGeometryState* StateOf(QmModelFile& model) {
  return dynamic_cast<DeferredGeometryState*>(model.GetReadState());
}

// Whether the header read now describes the file that was read.
bool SameLayout(QmDeserializationHelper& now, QmDeserializationHelper& then) {
  // The section tables have to match because LoadStructure seeks with the offsets held in the old
  // read data, not with those of the header just read.
  if (now.GetVersion() != then.GetVersion() || now.GetMinimalVersion() != then.GetMinimalVersion() ||
      now.m_uiModelFileStart != then.m_uiModelFileStart || now.m_uiEndOfFile != then.m_uiEndOfFile || now.GetFileStructureCount() != then.GetFileStructureCount())
    return false;
  for (uint32_t i = 0; i < now.GetFileStructureCount(); ++i) {
    const QmFileStructureInfo& a = now.GetFileStructureReadData(i)->GetFileStructureInfo();
    const QmFileStructureInfo& b = then.GetFileStructureReadData(i)->GetFileStructureInfo();
    if (!(a.GetIdentifier() == b.GetIdentifier()) || a.m_aSectionOffsets != b.m_aSectionOffsets ||
        a.m_aSectionSizes != b.m_aSectionSizes)
      return false;
  }
  return true;
}

// Positions the reader at a section and reads its code.
bool EnterSection(QmDeserialization& reader, const QmFileStructureInfo& info, uint32_t index, uint32_t expected) {
  // The index is tested first because a structure may list fewer sections. The code read after the
  // seek confirms that the offset really leads to the expected section; the reader is then placed
  // just behind that code, where the section's deserializer starts.
  if (index >= info.m_aSectionOffsets.size()) return false;
  reader.Flush();
  if (reader.GetStream() == nullptr || !reader.GetStream()->Seek(info.m_aSectionOffsets[index])) return false;
  uint32_t code = 0;
  return reader.ReadUnsignedInteger(&code) && code == expected;
}

// The items that received the tolerance of their body when the geometry
// was left unread (one additional data of kind 110 each, added last).
std::vector<QmPRCAllBase*> ItemsWithDeferredTolerance(QmContextSerializationHelper& helper) {
  std::vector<QmPRCAllBase*> items;
  for (const QmContextSerializationHelper::PendingLink& link : helper.GetPendingLinks()) {
    // Context indices in links count from one and 0 means no context: index 3 reads record 2.
    const QmContextSerialData* record = link.m_uiContextIndex != 0 ? helper.GetRecord(link.m_uiContextIndex - 1) : nullptr;
    if (record == nullptr || link.m_pItem == nullptr) continue;
    uint32_t serialType = 0;
    double tolerance = -1.0;
    // Only the serial type decides; the tolerance is fetched because the call returns both. An
    // item with two such links is listed twice, so that one tolerance is removed for each link.
    if (record->GetBodySerialInfo(link.m_uiBodyIndex, serialType, tolerance) && serialType != 0)
      items.push_back(link.m_pItem);
  }
  return items;
}

// Removes a single entry, searching from the end, so an earlier entry of the same kind stays on
// the item. With three entries the loop visits 2, 1, 0; with none it does not run.
void RemoveLastTolerance(QmPRCAllBase& item) {
  QmgArrayOfAdditionalData* array = item.GetAdditionalData();
  if (array == nullptr) return;
  for (uint32_t i = array->GetCount(); i-- > 0;)
    if (const QmgAdditionalData* data = array->GetAt(i); data != nullptr && data->GetKind() == kToleranceKind) {
      array->RemoveAt(i);
      return;
    }
}

// Reads one structure's geometry, then its extra geometry again, as a
// full read would have.
bool LoadStructure(QmDeserialization& reader, QmDeserializationHelper& data, QmDelayedItem& kept) {
  QmFileStructure* fs = data.GetFileStructureInfo().GetFileStructure();
  const QmFileStructureSectionServices& s = FileStructureSectionServices();
  // This test and the offset test below come before helper.Clear(), so failing here leaves the
  // links and records as they were.
  if (fs == nullptr || s.geometryDeserializePRC == nullptr || s.extraGeometryDeserializePRC == nullptr) return false;
  const QmFileStructureInfo& info = data.GetFileStructureInfo();
  // The cast undoes the one in Keep: an offset of 3000000000 is stored as -1294967296 and compares
  // equal again as unsigned.
  if (info.m_aSectionOffsets.size() <= kGeometrySection ||
      info.m_aSectionOffsets[kGeometrySection] != static_cast<uint32_t>(kept.m_iOffset))
    return false;
  QmReadDataScope scope(reader, &data);
  QmContextSerializationHelper& helper = data.GetContextHelper();
  std::vector<QmPRCAllBase*> stripped;
  if (auto* section = dynamic_cast<DeferredSection*>(&kept)) {
    // Taken on the first attempt only. The items are found through records that helper.Clear()
    // drops further down, so a second attempt after a failure has to use the saved list.
    if (!section->m_bItemsTaken) {
      for (QmPRCAllBase* item : ItemsWithDeferredTolerance(helper)) section->m_aTolerated.emplace_back(item);
      section->m_bItemsTaken = true;
    }
    for (const QmCstPtr<QmPRCAllBase>& item : section->m_aTolerated) stripped.push_back(item.Get());
  } else {
    // A delayed item of another class has no place for the list, so it is computed from the
    // present records.
    stripped = ItemsWithDeferredTolerance(helper);
  }
  // The records of the unread geometry (empty contexts) go; the item
  // links are taken over again from the read data.
  helper.Clear();
  // Geometry comes before extra geometry, as in the file; the second section refers to the
  // contexts and bodies that the first one creates.
  if (!EnterSection(reader, info, kGeometrySection, kGeometryCode) ||
      s.geometryDeserializePRC(*fs->GetGeometry(), reader) == 0)
    return false;
  // Files older than version 7045 are complete after the geometry section. For the others the
  // section is read for its effect on the read data, and the temporary object is dropped at the
  // end of the block.
  if (reader.GetVersion() >= kExtraGeometryVersion) {
    // The section's own content was read with the structure.
    QmFileStructureExtraGeometry again;
    if (!EnterSection(reader, info, kExtraGeometrySection, kExtraGeometryCode) ||
        s.extraGeometryDeserializePRC(again, reader) == 0)
      return false;
  }
  reader.Flush();
  // Done only after both sections were read: a failure above returns with the tolerances still on
  // the items, which keep needing them beside their empty bodies.
  for (QmPRCAllBase* item : stripped) RemoveLastTolerance(*item);
  if (auto* section = dynamic_cast<DeferredSection*>(&kept)) section->m_aTolerated.clear();
  // From here FindDeferred returns null for this structure, so a repeated Load passes over it.
  kept.m_uiState = QmDeferredGeometry::kStateLoaded;
  return true;
}

}  // namespace

int32_t QmDeferredGeometry::GetLoadingLevel(const QmDeserialization& reader) {
  const QmInfoLoadFile* record = reader.GetStatusRecord();
  // A load record without read parameters falls back to the process-wide ones, just as a missing
  // record does.
  const QmReadParameters* parameters =
      record != nullptr && record->m_pReadParameters != nullptr ? record->m_pReadParameters
                                                                : GetCurrentReadParameters();
  return parameters != nullptr ? parameters->m_iLoadingLevel : 0;
}

bool QmDeferredGeometry::CanDefer(QmDeserialization& reader, QmDeserializationHelper& structureData) {
  if (GetLoadingLevel(reader) < 2) return false;
  const QmFileStructureInfo& info = structureData.GetFileStructureInfo();
  // An empty section is not deferred, since there would be nothing to read later.
  if (info.m_aSectionOffsets.size() <= kGeometrySection || info.m_aSectionSizes.size() <= kGeometrySection ||
      info.m_aSectionSizes[kGeometrySection] <= 0)
    return false;
  QmContextSerializationHelper& helper = structureData.GetContextHelper();
  // The links have to be imported before CanDeferGeometry can judge the items. The cheaper tests
  // come first, so a refusal by them leaves the helper untouched.
  helper.ImportBodyLinks(reader);
  return helper.CanDeferGeometry();
}

uint32_t QmDeferredGeometry::Keep(QmDeserializationHelper& structureData, uint32_t offset, int32_t size) {
  auto* item = new DeferredSection;
  item->m_uiState = kStateDeferred;
  // Offsets above 2147483647 become negative here; LoadStructure casts back to unsigned before
  // comparing.
  item->m_iOffset = static_cast<int32_t>(offset);
  item->m_iSize = size;
  structureData.SetDeferredGeometry(item);
  return 0;
}

QmDelayedItem* QmDeferredGeometry::FindDeferred(QmDeserializationHelper& structureData) {
  QmDelayedItem* item = structureData.GetDeferredGeometry();
  // The item stays in the read data after its section was loaded, so its presence alone does not
  // mean unread geometry.
  return item != nullptr && item->m_uiState == kStateDeferred ? item : nullptr;
}

uint32_t QmDeferredGeometry::CountDeferred(QmDeserializationHelper& fileData) {
  uint32_t count = 0;
  for (uint32_t i = 0; i < fileData.GetFileStructureCount(); ++i)
    if (QmDeserializationHelper* child = fileData.GetFileStructureReadData(i);
        child != nullptr && FindDeferred(*child) != nullptr)
      ++count;
  return count;
}

int32_t QmDeferredGeometry::Load(QmDeserializationHelper& fileData, const QmString& path) {
  // Returns before the path is looked at, so a missing file is no error when nothing is unread.
  if (CountDeferred(fileData) == 0) return 0;
  const std::u16string_view name = QmStringView(path);
  qmos::FileInfo info;
  if (name.empty() || qmos::StatPath(name, info) != qmos::Status::Ok || !info.isRegular)
    return Failed(__LINE__, QmDeserialization::kReadCannotOpen);
  // Declared before the streams and the reader, so it is destroyed after them and the file stays
  // open for as long as they exist.
  OpenedFile opened(name);
  if (opened.Get() == nullptr) return Failed(__LINE__, QmDeserialization::kReadCannotOpen);
  QmgFileInputStream file(opened.Get());
  QmgDataInputStream layer(&file, info.size, true);
  QmDeserialization reader(&layer, 0, false);
  // A separate helper receives the header, which keeps the old read data unchanged for the
  // comparison.
  QmDeserializationHelper now;
  if (reader.ReadHeader(&now, nullptr) != 1) return Failed(__LINE__);
  if (!reader.ReadModelFileHeader()) return Failed(__LINE__);
  if (!SameLayout(now, fileData)) return Failed(__LINE__);
  // Structures loaded before a failure stay loaded. If the second of three unread structures
  // fails, CountDeferred gives 2 and the next Load starts with that second one.
  for (uint32_t i = 0; i < fileData.GetFileStructureCount(); ++i) {
    QmDeserializationHelper* child = fileData.GetFileStructureReadData(i);
    QmDelayedItem* kept = child != nullptr ? FindDeferred(*child) : nullptr;
    if (kept == nullptr) continue;
    if (!LoadStructure(reader, *child, *kept)) return Failed(__LINE__);
  }
  return 0;
}

void QmDeferredGeometry::KeepWithModel(QmModelFile& model, std::unique_ptr<QmDeserializationHelper> fileData,
                                       const QmString& path) {
  // Also keeps a read with nothing unread from replacing a state the model file already holds.
  if (fileData == nullptr || CountDeferred(*fileData) == 0) return;
  model.SetReadState(std::make_unique<DeferredGeometryState>(std::move(fileData), path));
}

uint32_t QmDeferredGeometry::CountDeferred(QmModelFile& model) {
  DeferredGeometryState* state = StateOf(model);
  return state != nullptr ? CountDeferred(*state->m_pFileData) : 0;
}

int32_t QmDeferredGeometry::Load(QmModelFile& model) {
  DeferredGeometryState* state = StateOf(model);
  if (state == nullptr) return 0;
  const int32_t status = Load(*state->m_pFileData, state->m_oPath);
  // Once read, the read data has nothing more to give.
  if (status == 0) model.SetReadState(nullptr);
  // After a successful load the state has been released with the model's read state, so only the
  // status may be used here.
  return status;
}
