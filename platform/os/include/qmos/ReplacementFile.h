#pragma once
// ReplacementFile: a file written under a temporary name beside its final
// path and renamed onto it only once it is complete, so that a write that
// fails leaves nothing under the final name (and an existing file there
// stays as it was until the rename replaces it at once).
//
// The temporary file is created exclusively (never an existing name, never
// through a link) in the final path's folder, named "." + the final name +
// ".tmp" + random characters, with the permissions a new file gets (0666
// less the umask). A ReplacementFile that is not committed removes it.
// Paths are kernel paths (UTF-16, '\' or '/').
#include <cstdio>
#include <string>
#include <string_view>

#include "qmos/Export.h"
#include "qmos/Status.h"

namespace qmos {

class QMOS_API ReplacementFile {
 public:
  ReplacementFile() = default;
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;
  // Closes and removes a temporary file that was not committed.
  ~ReplacementFile();

  // Creates the temporary file for the final path, open for writing in
  // binary mode. Null on failure (no folder, no right to create, a final
  // name that is empty or ends in a separator), err filled.
  std::FILE* Open(std::u16string_view finalPath, OsError* err = nullptr);
  std::FILE* Get() const { return m_pFile; }

  // Flushes and closes the stream, then renames the temporary file onto the
  // final path. On failure (the final path is a directory, a full disk;
  // Invalid when nothing is open) the temporary file is removed and the
  // final path left as it was.
  Status Commit(OsError* err = nullptr);
  // Closes and removes the temporary file.
  void Discard();

 private:
  std::FILE* m_pFile = nullptr;
  std::string m_sTemporary;  // native
  std::string m_sFinal;      // native
};

}  // namespace qmos
