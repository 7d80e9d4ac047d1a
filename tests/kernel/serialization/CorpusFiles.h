/*
 * Reads the manifest.json of both folders on each CorpusFiles call and keeps the folder beside the
 * entry, so that CorpusPath can later join data directory, folder and file name without searching
 * again.
 */
#pragma once
// The PRC files that the manifests of both corpus folders describe, each
// with its manifest entry.
#include <string>
#include <vector>

#include "MiniJson.h"

namespace prctest {

struct CorpusFile {
  std::string folder;
  minijson::Value entry;
};

inline const std::string& CorpusDataDirectory() {
  static const std::string directory = std::string(QM_TEST_DATA_DIR) + "/";
  return directory;
}

inline std::vector<CorpusFile> CorpusFiles() {
  std::vector<CorpusFile> files;
  for (const char* folder : {"prc", "prc-nanoprc"}) {
    const minijson::Value manifest = minijson::ParseFile(CorpusDataDirectory() + folder + "/manifest.json");
    for (const minijson::Value& entry : manifest["files"].items) {
      const std::string& name = entry["file"].text;
      // The size test keeps size() - 4 from wrapping around; the comparison is case sensitive.
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".prc") == 0) files.push_back({folder, entry});
    }
  }
  return files;
}

inline std::string CorpusPath(const CorpusFile& file) {
  return CorpusDataDirectory() + file.folder + "/" + file.entry["file"].text;
}

}  // namespace prctest
