#pragma once
// QmSlwMissingFileRegistry: the components of an Slw assembly whose files
// were not found. The reader puts a placeholder occurrence (placement and
// substitute content) for each under a per-configuration container
// occurrence, keyed by its path of occurrence names below the
// configuration; once the tree is complete, CompleteConfiguration moves
// each placeholder's content and placement into the occurrence its path
// designates. Destroying the registry takes the containers out of the tree.
//
// The registry holds plain pointers: the tree owns the occurrences.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmString.h"

class QmModelFile;
class QmProductOccurrence;

class QM_KERNEL_API QmSlwMissingFileRegistry {
 public:
  using PathMap = std::unordered_map<std::string, QmProductOccurrence*>;

  QmSlwMissingFileRegistry() = default;
  QmSlwMissingFileRegistry(const QmSlwMissingFileRegistry&) = delete;
  QmSlwMissingFileRegistry& operator=(const QmSlwMissingFileRegistry&) = delete;
  // Empties every container and takes it from its parent.
  ~QmSlwMissingFileRegistry();

  // The container of the configuration id, made on first use under the
  // model's single root ("MissingFilesProdOccs-Config<id>"); null when the
  // model has not exactly one root.
  QmProductOccurrence* GetMissingFilesOccurrence(QmModelFile* model, uint32_t configurationId,
                                                 QmProductOccurrence* configuration);
  // Path -> placeholder for a configuration that has a path map; the last
  // registration of a path wins.
  void AddMissingFile(QmProductOccurrence* configuration, const QmString& path, QmProductOccurrence* placeholder);
  // The destination's path map becomes a copy of the source's.
  void CopyMissingFiles(QmProductOccurrence* destination, QmProductOccurrence* source);
  QmProductOccurrence* GetConfigurationOccurrence(QmProductOccurrence* container) const;
  PathMap GetMissingFiles(QmProductOccurrence* configuration) const;

  // Moves every placeholder of the configuration into the occurrence its
  // path designates (see MovePlaceholder).
  void CompleteConfiguration(QmProductOccurrence* configuration) const;
  // The placeholder's part items (cloned) and part graphics into the
  // target; a target without children of its own takes the placeholder's
  // placement carried by the locations along the path. -1 for a null
  // argument, else 0.
  static int32_t MovePlaceholder(QmProductOccurrence* placeholder, QmProductOccurrence* target,
                                 const class QmMatrix& pathLocation);

  std::unordered_map<QmProductOccurrence*, QmProductOccurrence*> m_oConfigurationsByContainer;
  std::unordered_map<QmProductOccurrence*, PathMap> m_oMissingFiles;
  std::unordered_map<uint32_t, QmProductOccurrence*> m_oContainersById;
};

// The components of an Slw path: the pieces between "/" separators, each
// cut before its first '@'.
class QM_KERNEL_API QmSlwPathIterator {
 public:
  explicit QmSlwPathIterator(const QmString& path);
  // The current component; false and the empty text at the end.
  bool GetCurrent(QmString& out) const;
  // False when the current component is the last or there is none.
  bool Next();
  bool IsLast() const;

  QmString m_oPath;
  std::vector<QmString> m_aComponents;
  size_t m_uiCurrent = 0;
};

// The first own child whose name equals the name exactly; null when none.
QM_KERNEL_API QmProductOccurrence* FindChildOccurrenceByName(QmProductOccurrence* occurrence, const QmString& name);
