#include "readers/QmReadLogManager.h"

#include "base/MessageCatalogue.h"
#include "readers/QmInfoLoadFile.h"
#include "representation/QmBrepModel.h"
#include "representation/QmPolyBrepModel.h"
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

void QmReadLogManager::CountReadItem(const QmStep& item) {
  uint32_t kind = kOtherItems;
  int32_t faces = -1;
  if (const auto* poly = dynamic_cast<const QmPolyBrepModel*>(&item)) {
    if (poly->IsSolid()) kind = kSolidItems;
    else if (poly->IsShell()) kind = kShellItems;
  } else if (const auto* model = dynamic_cast<const QmBrepModel*>(&item)) {
    if (model->IsSolid() || model->IsShell()) {
      kind = model->IsSolid() ? kSolidItems : kShellItems;
      faces = static_cast<int32_t>(model->GetNumberOfFaces());
    } else if (model->IsSurface()) {
      kind = kSurfaceItems;
    }
  }
  AddCount(kind, 1, faces);
  AddTypeCount(kind, kind, 1, faces);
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
