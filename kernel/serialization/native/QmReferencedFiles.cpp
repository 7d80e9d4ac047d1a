/*
 * Adds up the on-disk sizes of the files named by the product information of a model's
 * definitions. Paths are gathered first, reduced to distinct ones, and then looked up one by one.
 */
#include "serialization/native/QmReferencedFiles.h"

#include <algorithm>
#include <string>
#include <vector>

#include "model/QmModelFile.h"
#include "product/QmProductDefinition.h"
#include "qmos/File.h"

uint32_t GetReferencedFilesSize(QmModelFile& modelFile) {
  std::vector<QmString> paths;
  QmCountedPtrArray<QmProductDefinition>& definitions = modelFile.GetProductDefinitions();
  for (uint32_t i = 0; i < definitions.GetCount(); ++i) {
    const QmProductDefinition* definition = definitions.GetAt(i);
    const QmProductInformation* information = definition != nullptr ? definition->GetProductInformation() : nullptr;
    if (information == nullptr || information->GetFilePath().IsEmpty()) continue;
    paths.push_back(information->GetFilePath());
  }
  std::sort(paths.begin(), paths.end(), [](const QmString& a, const QmString& b) { return a.Compare(b.GetText()) < 0; });
  // unique drops adjacent equals only, so the sort above must come first. Equality is by path
  // text: two spellings of one file count twice.
  paths.erase(std::unique(paths.begin(), paths.end(),
                          [](const QmString& a, const QmString& b) { return a.Compare(b.GetText()) == 0; }),
              paths.end());
  // Unsigned, so it wraps: two files of 3000000000 bytes give 1705032704.
  uint32_t total = 0;
  for (const QmString& path : paths) {
    qmos::FileInfo info;
    if (qmos::StatPath(std::u16string_view(path.GetText()), info) == qmos::Status::Ok && !info.isDirectory)
      total += static_cast<uint32_t>(info.size);
  }
  return total;
}
