/*
 * Creates folder paths and puts output files in place by renaming a temporary file. The caller
 * writes to the temporary path and then calls Commit. As long as m_committed is false, the
 * destructor removes the temporary file.
 */
#include "OutputFile.h"

#include "qmos/Clock.h"
#include "qmos/File.h"
#include "qmos/Text.h"

namespace qmdemo {

bool MakeFolders(const std::string& folder) {
  qmos::FileInfo info;
  // Starting at 1 skips a leading slash, which would give an empty prefix. For out/a/b the
  // prefixes are out, out/a and out/a/b.
  for (std::size_t at = folder.find('/', 1);; at = folder.find('/', at + 1)) {
    const std::string prefix = at == std::string::npos ? folder : folder.substr(0, at);
    const std::u16string wide = qmos::Utf8ToUtf16(prefix);
    if (!prefix.empty() && qmos::StatPath(wide, info) != qmos::Status::Ok) qmos::MakeDirectory(wide);
    if (at == std::string::npos) break;
  }
  // Results of MakeDirectory are not looked at; this last check alone decides.
  return qmos::StatPath(qmos::Utf8ToUtf16(folder), info) == qmos::Status::Ok && info.isDirectory;
}

OutputFile::OutputFile(std::string finalPath)
    : m_final(std::move(finalPath)), m_temporary(m_final + ".part" + std::to_string(qmos::ProcessId())) {}

OutputFile::~OutputFile() {
  if (!m_committed) qmos::RemoveFile(qmos::Utf8ToUtf16(m_temporary));
}

bool OutputFile::Commit() {
  qmos::FileInfo info;
  const std::u16string temporary = qmos::Utf8ToUtf16(m_temporary);
  if (qmos::StatPath(temporary, info) != qmos::Status::Ok || !info.isRegular || info.size == 0) return false;
  if (qmos::RenameFile(temporary, qmos::Utf8ToUtf16(m_final)) != qmos::Status::Ok) return false;
  m_committed = true;
  return true;
}

}  // namespace qmdemo
