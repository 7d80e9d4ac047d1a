#include "readers/QmReadLogManager.h"

#include "base/MessageCatalogue.h"
#include "readers/QmInfoLoadFile.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCoordinateSystem.h"
#include "representation/QmCurve.h"
#include "representation/QmPlane.h"
#include "representation/QmPoint.h"
#include "representation/QmPointSet.h"
#include "representation/QmPolyBrepModel.h"
#include "representation/QmPolyWire.h"
#include "representation/QmSet.h"
#include "topology/QmBrepData.h"
#include "serialization/stream/QmDeserialization.h"

QmReadLogManager::~QmReadLogManager() { ReleaseMessageFiles(); }

uint32_t QmReadLogManager::OpenFileEntry(const QmString& name) {
  FileEntry entry;
  entry.m_oName = name;
  m_aFileEntries.push_back(entry);
  return static_cast<uint32_t>(m_aFileEntries.size() - 1);
}

void QmReadLogManager::CloseFileEntry(uint32_t position, int32_t state, int32_t result) {
  if (position >= m_aFileEntries.size()) return;
  m_aFileEntries[position].m_iState = state;
  m_aFileEntries[position].m_iResult = result;
}

namespace {

// The kind an item is counted under, or -1 for a set (its items count
// themselves).
int32_t KindOf(const QmStep& item) {
  if (dynamic_cast<const QmSet*>(&item) != nullptr) return -1;
  if (dynamic_cast<const QmPlane*>(&item) != nullptr) return QmReadLogManager::kPlaneItems;
  if (const auto* model = dynamic_cast<const QmBrepModel*>(&item)) {
    if (model->IsSolid()) return QmReadLogManager::kSolidItems;
    if (model->IsShell()) return QmReadLogManager::kShellItems;
    if (model->IsSurface()) return QmReadLogManager::kSurfaceItems;
    return QmReadLogManager::kOtherItems;
  }
  if (const auto* poly = dynamic_cast<const QmPolyBrepModel*>(&item))
    return poly->IsSolid() ? QmReadLogManager::kFacetedSolidItems : QmReadLogManager::kFacetedSurfaceItems;
  if (dynamic_cast<const QmCurve*>(&item) != nullptr || dynamic_cast<const QmPolyWire*>(&item) != nullptr)
    return QmReadLogManager::kCurveItems;
  if (dynamic_cast<const QmPoint*>(&item) != nullptr || dynamic_cast<const QmPointSet*>(&item) != nullptr)
    return QmReadLogManager::kPointItems;
  if (dynamic_cast<const QmCoordinateSystem*>(&item) != nullptr) return QmReadLogManager::kCoordinateSystemItems;
  return QmReadLogManager::kOtherItems;
}

// The faces of a solid's or shell's body; -1 while it has none.
int32_t FacesOf(const QmBrepModel& model) {
  const QmBrepData* body = model.GetBrepData();
  return body != nullptr ? static_cast<int32_t>(body->CountFaces()) : -1;
}

}  // namespace

void QmReadLogManager::CountReadItem(const QmStep& item) {
  const int32_t kind = KindOf(item);
  if (kind < 0) return;
  int32_t faces = -1;
  if (kind == kSolidItems || kind == kShellItems) faces = FacesOf(static_cast<const QmBrepModel&>(item));
  const auto k = static_cast<uint32_t>(kind);
  AddCount(k, 1, faces);
  AddTypeCount(k, k, 1, faces);
}

void QmReadLogManager::CountReadFaces(const QmBrepModel& model) {
  const int32_t kind = KindOf(model);
  if (kind != kSolidItems && kind != kShellItems) return;
  const int32_t faces = FacesOf(model);
  if (faces < 0) return;
  const auto k = static_cast<uint32_t>(kind);
  AddCount(k, 0, faces);
  AddTypeCount(k, k, 0, faces);
}

void QmReadLogManager::CountReadFaces(const QmDeserialization& reader, const QmBrepModel& model) {
  QmInfoLoadFile* record = reader.GetStatusRecord();
  if (record == nullptr || reader.GetFileReadData() == nullptr) return;
  record->m_oReadLog.CountReadFaces(model);
}

void QmReadLogManager::CountReadItem(const QmDeserialization& reader, const QmStep* item) {
  QmInfoLoadFile* record = reader.GetStatusRecord();
  if (item == nullptr || record == nullptr || reader.GetFileReadData() == nullptr) return;
  record->m_oReadLog.CountReadItem(*item);
}

void QmReadLogManager::AssignLog(const QmReadLogManager& other) {
  if (this == &other) return;
  CopyCountsFrom(other);
  m_bNoFileInformation = other.m_bNoFileInformation;
  m_aAssemblyEntries = other.m_aAssemblyEntries;
  m_iCurrentEntry = other.m_iCurrentEntry;
  m_bNoFilePath = other.m_bNoFilePath;
  m_uiProgressEntries = other.m_uiProgressEntries;
  m_ucProgressEntryOpen = other.m_ucProgressEntryOpen;
  m_aFileEntries = other.m_aFileEntries;
}
