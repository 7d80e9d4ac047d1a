/*
 * Stores what is known of one file structure and derives its section sizes from the offsets. The
 * identifier lives in the file structure itself, so it can be set only after SetFileStructure has
 * attached one.
 */
#include "serialization/stream/QmFileStructureInfo.h"

#include "model/QmFileStructure.h"

// All offsets start at 0, so IsInFile is false until one is filled in.
QmFileStructureInfo::QmFileStructureInfo() : m_aSectionOffsets(kSectionCount, 0) {}

QmFileStructureInfo::QmFileStructureInfo(const QmFileStructureInfo&) = default;

QmFileStructureInfo& QmFileStructureInfo::operator=(const QmFileStructureInfo&) = default;

QmFileStructureInfo::~QmFileStructureInfo() = default;

void QmFileStructureInfo::SetFileStructure(QmFileStructure* fileStructure, uint8_t flag) {
  m_pFileStructure = fileStructure;
  m_ucFlag = flag;
}

QmPRCIdentifier QmFileStructureInfo::GetIdentifier() const {
  if (m_pFileStructure.Get() == nullptr) return QmPRCIdentifier();
  return QmPRCIdentifier::FromWords(m_pFileStructure->GetFileStructureIdentifier());
}

void QmFileStructureInfo::SetIdentifier(const QmPRCIdentifier& id) {
  if (m_pFileStructure.Get() != nullptr) m_pFileStructure->SetFileStructureIdentifier(id.m_auiWords);
}

bool QmFileStructureInfo::ComputeSectionSizes(uint32_t end) {
  m_aSectionSizes.clear();
  std::vector<int32_t> sizes;
  sizes.reserve(m_aSectionOffsets.size());
  for (std::size_t i = 0; i < m_aSectionOffsets.size(); ++i) {
    const uint32_t from = m_aSectionOffsets[i];
    const uint32_t to = i + 1 < m_aSectionOffsets.size() ? m_aSectionOffsets[i + 1] : end;
    // Offsets 10 and 30 with end 100 give the sizes 20 and 70. The order is tested before the
    // subtraction, which would wrap on unsigned values.
    if (to < from || to > end || to - from > static_cast<uint32_t>(INT32_MAX)) return false;
    sizes.push_back(static_cast<int32_t>(to - from));
  }
  // Swapped in only after every section has passed, so a failure leaves no partial list.
  m_aSectionSizes.swap(sizes);
  return true;
}

bool QmFileStructureInfo::IsInFile() const {
  for (uint32_t offset : m_aSectionOffsets)
    if (offset != 0) return true;
  return false;
}
