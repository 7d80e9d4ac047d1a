#pragma once
// QmFileStructureInfo: what the writer and the reader of a PRC file keep
// about one file structure (and about the model file itself): the file
// structure with its identifier, the offsets of its sections in the file
// and their sizes, the positions of its root occurrences and the state of
// its identifier.
//
// Each file structure has six section offsets: its own header and the
// globals, tree, tessellation, geometry and extra-geometry sections; the
// model file's information holds one, the start of the model-file data.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "core/QmCstPtr.h"
#include "serialization/prc/QmPRCIdentifier.h"

class QmFileStructure;

class QM_KERNEL_API QmFileStructureInfo {
 public:
  static constexpr uint32_t kSectionCount = 6;
  // States (serialization/stream/QmFileStructurePlan.h): 1 written in full (the
  // default), 4 and 6 written into a file of its own, 5 written as a stub
  // only; 3 after an external mark 2 was read.
  static constexpr uint32_t kStateWriting = 1;
  static constexpr uint32_t kStateReservedRead = 3;
  static constexpr uint32_t kStateWritten = 5;

  QmFileStructureInfo();
  QmFileStructureInfo(const QmFileStructureInfo&);
  QmFileStructureInfo& operator=(const QmFileStructureInfo&);
  ~QmFileStructureInfo();

  QmFileStructure* GetFileStructure() const { return m_pFileStructure.Get(); }
  void SetFileStructure(QmFileStructure* fileStructure, uint8_t flag);
  // The file structure's identifier; all zero without a file structure.
  QmPRCIdentifier GetIdentifier() const;
  // Stored in the file structure; ignored without one.
  void SetIdentifier(const QmPRCIdentifier& id);

  // The section sizes from the offsets: each section runs to the next
  // offset and the last to end. False (sizes left empty) when the offsets
  // do not ascend or pass end.
  bool ComputeSectionSizes(uint32_t end);
  // False for a structure that the file describes but does not hold (a
  // structure the writer left out: all its offsets are 0).
  bool IsInFile() const;

  std::vector<int32_t> m_aSectionSizes;
  QmCstPtr<QmFileStructure> m_pFileStructure;
  uint8_t m_ucFlag = 0;
  std::vector<uint32_t> m_aRootPositions;
  std::vector<uint32_t> m_aSectionOffsets;
  uint64_t m_ullValue = 0;
  // The path of the structure's own file, from its plan record.
  QmString m_oPlanPath;
  uint32_t m_uiState = kStateWriting;
};
