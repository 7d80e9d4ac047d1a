#pragma once
// The plan of a PRC write whose file structures may go into files of their
// own. The host takes part through two process-wide callbacks:
//
// - the plan callback, called once per written file before its header,
//   with one plan record per file structure (its identifier, the path of
//   its own file, its state) and the dependency list; the host may change
//   the records, which the structures then take back;
// - the written callback, called when a structure has been written into
//   its own file (and for the last structure written in full into the
//   main stream), with the file path of the product information of the
//   structure's first root occurrence and the structure's plan record.
//
// States: 1 written in full in the main stream; 4 or 6 written into a file
// of its own and as a stub in the main stream; 5 written only as a stub;
// any other value not written. A structure that holds a root occurrence of
// the model is always written in full.
//
// The dependency list: for each file structure k of the file, in order,
// k, the number n of file structures it refers to, then their n indexes.
//
// A structure's own file is written beside the main output file, under the
// file-name part of its plan path (a path whose name part is empty, "." or
// ".." gets no own file), so that no path can lead it elsewhere; a write into
// memory has no folder and writes no own files. The structure is then
// written as a stub only.
//
// The callbacks are plain process-wide pointers, read without a lock while
// a file is written; null switches a callback off.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "base/QmTArray.h"

class QmSerializationHelper;
class QmSerialization;

struct QM_KERNEL_API QmFileStructurePlanRecord {
  uint32_t m_auiIdentifier[4] = {0, 0, 0, 0};
  QmString m_oPath;
  uint32_t m_uiState = 1;
};

using QmFileStructurePlanCallback = void (*)(QmFileStructurePlanRecord* records, uint32_t count,
                                             const QmTArray<uint32_t>& dependencies);
using QmFileStructureWrittenCallback = void (*)(const QmString& path, const QmFileStructurePlanRecord& record);

QM_KERNEL_API void QmSetFileStructurePlanCallback(QmFileStructurePlanCallback callback);
QM_KERNEL_API void QmSetFileStructureWrittenCallback(QmFileStructureWrittenCallback callback);
QM_KERNEL_API QmFileStructurePlanCallback QmGetFileStructurePlanCallback();
QM_KERNEL_API QmFileStructureWrittenCallback QmGetFileStructureWrittenCallback();

class QM_KERNEL_API QmFileStructurePlan {
 public:
  static constexpr uint32_t kStateFull = 1;
  static constexpr uint32_t kStateOwnFile = 4;
  static constexpr uint32_t kStateStub = 5;
  static constexpr uint32_t kStateOwnFileToo = 6;

  // Runs the plan callback over the file structures of the top write data
  // (nothing without a callback): 1 also without a callback; 0 (callback
  // not called) when a structure has no file structure, no root
  // occurrence or no product information with a path; 200 when a
  // structure lost its file structure.
  static uint32_t Run(QmSerializationHelper& top);
  // The dependency list of the top write data's structures.
  static void BuildDependencyList(QmSerializationHelper& top, QmTArray<uint32_t>& list);
  // With a plan callback set: the dependency list's words (machine byte
  // order) become an uncompressed file of the top write data. 1 on
  // success (also without a callback), 0 on failure.
  static uint32_t AddDependencyListFile(QmSerializationHelper& top);
  // Calls the written callback for the structure: 1 when called or without
  // a callback; 0 when the structure has no root occurrence or no product
  // information with a path.
  static uint32_t NotifyWritten(QmSerializationHelper& data);
  // The structures to put into structure i's own file, the structures it
  // refers to first (each once, i last), as indexes of the top list; the
  // position list holds, per placed structure, its position, the number of
  // structures it refers to and their positions. 1 on success; 0 for an
  // index outside the list.
  static uint32_t OrderDependencies(QmSerializationHelper& top, uint32_t i, std::vector<uint32_t>& order,
                                    std::vector<uint32_t>& positions);
  // The plan record of a structure, as its write data holds it.
  static QmFileStructurePlanRecord GetRecord(QmSerializationHelper& data);
  // The path of a structure's own file: the folder of the main output path
  // and the file-name part of the plan path. False (empty) when either is
  // missing or the name is not a plain file name.
  static bool BuildOwnFilePath(const QmString& mainPath, const QmString& planPath, QmString& out);
};
