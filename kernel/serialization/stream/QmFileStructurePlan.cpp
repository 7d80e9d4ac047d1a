/*
 * Lets the host decide through a callback where each file structure of a write goes, and works out
 * the lists and paths needed for that. Run collects one record per structure, passes them to the
 * plan callback with the dependency list and copies the answers into each structure's information,
 * from which GetRecord later reads them. NotifyWritten reports a structure to the second callback.
 * OrderDependencies and BuildOwnFilePath use neither callback; they determine what goes into a
 * structure's own file and where that file lies.
 */
#include "serialization/stream/QmFileStructurePlan.h"

#include <cstring>
#include <string_view>

#include "model/QmFileStructure.h"
#include "product/QmProductInformation.h"
#include "product/QmProductOccurrence.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "serialization/stream/QmFileStructureInfo.h"
#include "serialization/stream/QmSerializationHelper.h"

namespace {

constexpr const char16_t* kSource = u"serialization/serializeproducttree";
constexpr uint32_t kBadArgument = 200;

QmFileStructurePlanCallback g_pPlanCallback = nullptr;
QmFileStructureWrittenCallback g_pWrittenCallback = nullptr;

uint32_t Trace(uint32_t code, int line) {
  QmKGeomTraceError(code, kSource, line, 0);
  return code;
}

// The first root occurrence of the structure: its file structure's, else
// the first one its tree records as a root.
QmProductOccurrence* FirstRoot(QmSerializationHelper& data) {
  QmFileStructureInfo& info = data.GetFileStructureInfo();
  QmFileStructure* fs = info.GetFileStructure();
  if (fs != nullptr && fs->m_aRootOccurrences.GetCount() != 0) return fs->m_aRootOccurrences.GetAt(0);
  const auto& occurrences = data.GetTreeRecords().m_aOccurrences;
  // Root positions are indexes into the tree's occurrence records, so one past their end yields no
  // root instead of a read out of range.
  if (!info.m_aRootPositions.empty() && info.m_aRootPositions[0] < occurrences.size())
    return occurrences[info.m_aRootPositions[0]].Get();
  return nullptr;
}

// The file path of the product information that applies to the
// structure's first root occurrence; false when there is none or it is
// empty.
bool ProductPath(QmSerializationHelper& data, QmString& path) {
  QmProductOccurrence* root = FirstRoot(data);
  if (root == nullptr) return false;
  QmExclusivePtr<QmProductInformation>* information = root->FindProductInformation();
  if (information == nullptr || information->Get() == nullptr) return false;
  const QmString& held = (*information)->GetFilePath();
  if (held.IsNull() || held.IsEmpty()) return false;
  // path is assigned only here, so a failed call leaves the caller's string as it was.
  path = held;
  return true;
}

bool IsSeparator(char16_t c) { return c == u'/' || c == u'\\'; }

// The position after the last separator.
std::size_t NameStart(std::u16string_view path) {
  // Both separators count on every platform. For a/b.prc the result is 2; without a separator it
  // is 0, and for a path that ends in one it is the length, which makes the name part empty.
  std::size_t start = 0;
  for (std::size_t i = 0; i < path.size(); ++i)
    if (IsSeparator(path[i])) start = i + 1;
  return start;
}

}  // namespace

void QmSetFileStructurePlanCallback(QmFileStructurePlanCallback callback) { g_pPlanCallback = callback; }
void QmSetFileStructureWrittenCallback(QmFileStructureWrittenCallback callback) { g_pWrittenCallback = callback; }
QmFileStructurePlanCallback QmGetFileStructurePlanCallback() { return g_pPlanCallback; }
QmFileStructureWrittenCallback QmGetFileStructureWrittenCallback() { return g_pWrittenCallback; }

QmFileStructurePlanRecord QmFileStructurePlan::GetRecord(QmSerializationHelper& data) {
  QmFileStructurePlanRecord record;
  const QmFileStructureInfo& info = data.GetFileStructureInfo();
  const QmPRCIdentifier id = info.GetIdentifier();
  std::memcpy(record.m_auiIdentifier, id.m_auiWords, sizeof(record.m_auiIdentifier));
  record.m_oPath = info.m_oPlanPath;
  record.m_uiState = info.m_uiState;
  return record;
}

void QmFileStructurePlan::BuildDependencyList(QmSerializationHelper& top, QmTArray<uint32_t>& list) {
  list.SetCapacity(0);
  for (uint32_t k = 0; k < top.GetFileStructureCount(); ++k) {
    // If structure 0 refers to 1 and 2 and these refer to nothing, the list is 0, 2, 1, 2, 1, 0,
    // 2, 0.
    const std::vector<uint32_t>& referenced = top.GetFileStructureWriteData(k)->GetReferencedFileStructures();
    list.Append(k);
    list.Append(static_cast<uint32_t>(referenced.size()));
    for (uint32_t index : referenced) list.Append(index);
  }
}

uint32_t QmFileStructurePlan::Run(QmSerializationHelper& top) {
  if (g_pPlanCallback == nullptr) return 1;
  const uint32_t count = top.GetFileStructureCount();
  std::vector<QmFileStructurePlanRecord> records(count);
  for (uint32_t i = 0; i < count; ++i) {
    QmSerializationHelper* data = top.GetFileStructureWriteData(i);
    QmString path;
    // This loop ends before the callback runs or anything is stored, so a return of 0 leaves every
    // plan path and state as it was.
    if (data->GetFileStructureInfo().GetFileStructure() == nullptr || !ProductPath(*data, path)) return 0;
    records[i] = GetRecord(*data);
    records[i].m_oPath = path;
    // Starts at full whatever the information held, so a decision from an earlier plan does not
    // carry over.
    records[i].m_uiState = kStateFull;
  }
  QmTArray<uint32_t> dependencies;
  BuildDependencyList(top, dependencies);
  g_pPlanCallback(records.data(), count, dependencies);
  for (uint32_t i = 0; i < count; ++i) {
    QmSerializationHelper* data = top.GetFileStructureWriteData(i);
    QmFileStructureInfo& info = data->GetFileStructureInfo();
    // Host code has just run, so the file structure is tested again; SetIdentifier would silently
    // ignore a missing one.
    if (info.GetFileStructure() == nullptr) return Trace(kBadArgument, __LINE__);
    const QmPRCIdentifier id = QmPRCIdentifier::FromWords(records[i].m_auiIdentifier);
    info.SetIdentifier(id);
    // The identifier is held both by the file structure and by the write data, and both must take
    // the host's value to agree.
    data->SetSavedIdentifier(id);
    info.m_oPlanPath = records[i].m_oPath;
    info.m_uiState = records[i].m_uiState;
  }
  return 1;
}

uint32_t QmFileStructurePlan::AddDependencyListFile(QmSerializationHelper& top) {
  if (g_pPlanCallback == nullptr) return 1;
  QmTArray<uint32_t> list;
  BuildDependencyList(top, list);
  QmSerializationHelper::UncompressedFile file;
  file.m_aBytes.resize(static_cast<std::size_t>(list.GetCount()) * 4);
  // An empty list may have no data pointer, so the copy is skipped for it.
  if (list.GetCount() != 0) std::memcpy(file.m_aBytes.data(), list.GetData(), file.m_aBytes.size());
  top.GetUncompressedFiles().push_back(std::move(file));
  return 1;
}

uint32_t QmFileStructurePlan::NotifyWritten(QmSerializationHelper& data) {
  if (g_pWrittenCallback == nullptr) return 1;
  QmString path;
  if (!ProductPath(data, path)) return 0;
  // The first argument is the product information's path; the record carries the plan path, which
  // the host may have changed in Run.
  g_pWrittenCallback(path, GetRecord(data));
  return 1;
}

// If 0 refers to 1 and 2, and 1 refers to 2, then i = 0 gives the order 2, 1, 0. The positions are
// 0, 0 for structure 2, then 1, 1, 0 for structure 1, then 2, 2, 1, 0 for structure 0.
uint32_t QmFileStructurePlan::OrderDependencies(QmSerializationHelper& top, uint32_t i, std::vector<uint32_t>& order,
                                                std::vector<uint32_t>& positions) {
  const uint32_t count = top.GetFileStructureCount();
  order.clear();
  positions.clear();
  if (i >= count) {
    Trace(kBadArgument, __LINE__);
    return 0;
  }
  // Reaches the caller in positions when there is a cycle: if 0 and 1 refer to each other and i is
  // 0, structure 1 is placed first and its entry is 0, 1, 0xFFFFFFFF.
  constexpr uint32_t kNotPlaced = 0xFFFFFFFFu;
  std::vector<bool> visited(count, false);
  std::vector<uint32_t> placedAt(count, kNotPlaced);
  // Depth first with an explicit stack: a structure is placed once all
  // those it refers to are placed or being visited (a cycle).
  struct Frame {
    uint32_t structure;
    std::size_t next;
  };
  std::vector<Frame> stack{{i, 0}};
  visited[i] = true;
  while (!stack.empty()) {
    Frame& frame = stack.back();
    const std::vector<uint32_t>& referenced =
        top.GetFileStructureWriteData(frame.structure)->GetReferencedFileStructures();
    if (frame.next < referenced.size()) {
      // next moves on before the push below, because push_back can relocate the frames and leave
      // this reference dangling; the loop then fetches it anew.
      const uint32_t d = referenced[frame.next++];
      if (d >= count) {
        order.clear();
        positions.clear();
        Trace(kBadArgument, __LINE__);
        return 0;
      }
      if (!visited[d]) {
        // Marked when pushed, not when placed, so a structure reached by two routes or through a
        // cycle is stacked once.
        visited[d] = true;
        stack.push_back({d, 0});
      }
      continue;
    }
    // Copied out first, since pop_back ends the frame's life.
    const uint32_t s = frame.structure;
    stack.pop_back();
    placedAt[s] = static_cast<uint32_t>(order.size());
    order.push_back(s);
    positions.push_back(placedAt[s]);
    positions.push_back(static_cast<uint32_t>(referenced.size()));
    // A structure still being visited (a cycle) has no position yet.
    for (uint32_t d : referenced) positions.push_back(placedAt[d]);
  }
  return 1;
}

bool QmFileStructurePlan::BuildOwnFilePath(const QmString& mainPath, const QmString& planPath, QmString& out) {
  // out is emptied before the inputs are read, so it must not be the same object as either of
  // them.
  out = QmString();
  if (mainPath.IsNull() || planPath.IsNull()) return false;
  const std::u16string_view plan(planPath.GetText());
  const std::u16string_view name = plan.substr(NameStart(plan));
  if (name.empty() || name == u"." || name == u"..") return false;
  const std::u16string_view main(mainPath.GetText());
  const std::size_t folder = NameStart(main);
  // True for a main path that is empty or ends in a separator, which has no file name to sit
  // beside.
  if (folder == main.size()) return false;
  // C:/out/main.prc and x/part.prc give C:/out/part.prc; a main path without a folder gives just
  // part.prc.
  std::u16string path(main.substr(0, folder));
  path.append(name);
  // The main file itself is never replaced.
  if (path == main) return false;
  out = QmString(path.c_str());
  return true;
}
