#pragma once
// A file of the output folder written under a temporary name and renamed to
// its final name only when complete, so that a failed or interrupted write
// never leaves a half-written file under the final name.
#include <string>

namespace qmdemo {

// Creates the folder and the folders above it that are missing; whether
// the folder exists afterwards.
bool MakeFolders(const std::string& folder);

class OutputFile {
 public:
  // finalPath: UTF-8. The temporary name is the final one with a suffix
  // made of the process id.
  explicit OutputFile(std::string finalPath);
  // Removes the temporary file unless Commit succeeded.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  const std::string& TemporaryPath() const { return m_temporary; }
  const std::string& FinalPath() const { return m_final; }
  // Renames the temporary file; false (and the temporary removed) when it
  // is missing, empty or cannot be renamed.
  bool Commit();

 private:
  std::string m_final;
  std::string m_temporary;
  bool m_committed = false;
};

}  // namespace qmdemo
