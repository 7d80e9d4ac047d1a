// Path helpers of TFileUtils. The AutoClose sections are in
// AutoCloseSection.cpp.
#include "base/TFileUtils.h"

#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "qmos/File.h"

namespace {

// A TString holding exactly these bytes (no encoding detection).
TString Bytes(std::string_view s) {
  TString t;
  t.Assign(std::string(s).c_str());
  return t;
}

std::string Text(const TStr& s) { return s.GetText() != nullptr ? s.GetText() : ""; }

void ToBackslashes(std::string& s) {
  for (char& c : s)
    if (c == '/') c = '\\';
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Whether the text reads as a decimal integer the way "%d" scans it:
// optional white space, an optional sign, at least one digit.
bool ScansAsInteger(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  return i < s.size() && s[i] >= '0' && s[i] <= '9';
}

// The folders of a path once its last component is gone, split at '\\'.
std::vector<std::string> DirectoryComponents(const TString& path) {
  std::string s = Text(path);
  ToBackslashes(s);
  std::vector<std::string> parts;
  const std::size_t last = s.rfind('\\');
  if (last == std::string::npos) return parts;
  s.resize(last);
  std::size_t start = 0;
  for (;;) {
    const std::size_t cut = s.find('\\', start);
    parts.push_back(s.substr(start, cut == std::string::npos ? std::string::npos : cut - start));
    if (cut == std::string::npos) break;
    start = cut + 1;
  }
  return parts;
}

}  // namespace

namespace TFileUtils {

int StatPath(const TString& path) {
  const char16_t* wide = path.IsEmpty() ? nullptr : path.GetUcs2Text();
  if (wide == nullptr) {
    errno = EFAULT;
    return -1;
  }
  qmos::FileInfo info;
  qmos::OsError err;
  if (qmos::StatPath(std::u16string_view(wide), info, &err) != qmos::Status::Ok) {
    errno = err.sysErrno;
    return -1;
  }
  return 0;
}

int GetFileSize(const TString& path, uint64_t& size) {
  size = 0;
  const char16_t* wide = path.IsEmpty() ? nullptr : path.GetUcs2Text();
  if (wide == nullptr) return -1;
  qmos::FileInfo info;
  qmos::OsError err;
  if (qmos::StatPath(std::u16string_view(wide), info, &err) != qmos::Status::Ok) {
    errno = err.sysErrno;
    return -1;
  }
  size = info.size;
  return 0;
}

void NormalizePath(TString& path, bool trailingSeparator) {
  path.ToBackslashes();
  path.Replace("\\\\", "\\", 1);
  if (trailingSeparator) {
    const int n = path.GetLength();
    if (n == 0 || path.GetText()[n - 1] != '\\') path.AppendChar('\\');
  }
}

std::FILE* OpenFile(const TString& path, const TString& mode, bool registerInSection) {
  if (path.IsEmpty() || mode.IsEmpty()) return nullptr;
  const char16_t* wide = path.GetUcs2Text();
  if (wide == nullptr) return nullptr;
  std::FILE* stream = qmos::OpenFile(std::u16string_view(wide), mode.GetText());
  if (stream != nullptr && registerInSection) RegisterOpenFile(stream);
  return stream;
}

int CloseFile(std::FILE* stream) {
  if (stream == nullptr) return 0;
  UnregisterOpenFile(stream);
  return qmos::CloseFile(stream);
}

TString CollapseParentReferences(const TString& path) {
  std::string s = Text(path);
  ToBackslashes(s);
  std::size_t from = 1;
  for (;;) {
    const std::size_t ref = s.find("..\\", from);
    if (ref == std::string::npos) break;
    // Only a whole component ".." is a parent reference.
    if (s[ref - 1] != '\\') {
      from = ref + 1;
      continue;
    }
    // The folder before it runs from the backslash before that folder (or
    // from the start) to the backslash just before "..".
    const std::size_t folderEnd = ref - 1;
    const std::size_t prev = folderEnd == 0 ? std::string::npos : s.rfind('\\', folderEnd - 1);
    const std::size_t folderStart = prev == std::string::npos ? 0 : prev + 1;
    if (folderStart == folderEnd || s.compare(folderStart, folderEnd - folderStart, "..") == 0) {
      from = ref + 1;  // "\\..\\" or "..\\..\\": nothing to cancel against
      continue;
    }
    if (prev == std::string::npos)
      s.erase(0, ref + 3);          // "b\\..\\c" -> "c"
    else
      s.erase(prev, ref + 2 - prev);  // "a\\b\\..\\c" -> "a\\c"
    from = prev == std::string::npos || prev == 0 ? 1 : prev;
  }
  ToBackslashes(s);
  return Bytes(s);
}

TError SplitPathParts(const TString& path, TString& drive, TString& directory, TString& name,
                      TString& extension) {
  drive = "";
  directory = "";
  name = "";
  extension = "";
  if (path.IsEmpty()) return TError(TError::kSplitPathFailure);
  const std::string s = Text(path);

  std::size_t firstSep = std::string::npos;
  std::size_t lastSep = std::string::npos;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (!IsSeparator(s[i])) continue;
    if (firstSep == std::string::npos) firstSep = i;
    lastSep = i;
  }
  const std::size_t fileStart = lastSep == std::string::npos ? 0 : lastSep + 1;
  std::size_t dirStart = 0;
  if (lastSep != std::string::npos && s.size() >= 2 && s[1] == ':') {
    // The code of a drive that is too long is 8, whatever its text says.
    if (firstSep > 2) return TError(TError::kAllocationError);
    drive = Bytes(std::string_view(s).substr(0, firstSep));
    dirStart = firstSep;
  }
  if (lastSep != std::string::npos)
    directory = Bytes(std::string_view(s).substr(dirStart, fileStart - dirStart));

  // The extension: scanning the dots from the end, a dot followed by a
  // number is part of a version suffix and the search goes on.
  const std::string_view file = std::string_view(s).substr(fileStart);
  std::size_t extStart = std::string::npos;
  std::size_t leftmost = std::string::npos;
  std::size_t segmentEnd = file.size();
  for (std::size_t i = file.size(); i-- > 0;) {
    if (file[i] != '.') continue;
    leftmost = i;
    if (!ScansAsInteger(file.substr(i + 1, segmentEnd - i - 1))) {
      extStart = i;
      break;
    }
    segmentEnd = i;
  }
  if (extStart == std::string::npos) extStart = leftmost;
  if (extStart == std::string::npos) {
    name = Bytes(file);
  } else {
    name = Bytes(file.substr(0, extStart));
    extension = Bytes(file.substr(extStart));
  }
  return TError(TError::kSuccess);
}

TString GetRelativeDirectory(const TString& from, const TString& to) {
  const std::vector<std::string> a = DirectoryComponents(from);
  const std::vector<std::string> b = DirectoryComponents(to);
  std::size_t common = 0;
  while (common < a.size() && common < b.size() && a[common] == b[common]) ++common;
  if (common == 0) return Bytes("");
  std::string result;
  for (std::size_t i = common; i < a.size(); ++i) result += "..\\";
  for (std::size_t i = common; i < b.size(); ++i) result += b[i] + "\\";
  return Bytes(result);
}

TString RebasePath(const TString& file, const TString& oldBase, const TString& newBase) {
  if (file.IsEmpty() || oldBase.IsEmpty() || newBase.IsEmpty()) return Bytes("");
  TString baseDrive, baseDir, baseName, baseExt;
  TString fileDrive, fileDir, fileName, fileExt;
  if (!SplitPathParts(newBase, baseDrive, baseDir, baseName, baseExt).IsSuccess() ||
      !SplitPathParts(file, fileDrive, fileDir, fileName, fileExt).IsSuccess())
    return Bytes("");
  TString result = baseDrive;
  result += baseDir;
  result += GetRelativeDirectory(oldBase, file);
  result += fileName;
  result += fileExt;
  return CollapseParentReferences(result);
}

}  // namespace TFileUtils
