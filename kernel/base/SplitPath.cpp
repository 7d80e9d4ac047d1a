#include "base/SplitPath.h"

#include <string>
#include <string_view>

#include "base/QmString.h"

namespace {

// Component limits of the C runtime's path splitter, terminators included.
constexpr std::size_t kMaxDrive = 3;
constexpr std::size_t kMaxDir = 256;
constexpr std::size_t kMaxName = 256;
constexpr std::size_t kMaxExt = 256;

bool IsSeparator(char16_t c) { return c == u'/' || c == u'\\'; }

std::u16string Bounded(std::u16string_view part, std::size_t limit) {
  return std::u16string(part.substr(0, limit - 1));
}

}  // namespace

void SplitPath(const char16_t* path, QmString& directory, QmString& name, QmString& extension) {
  directory = u"";
  name = u"";
  extension = u"";
  if (path == nullptr) return;
  std::u16string_view rest(path);

  std::u16string drive;
  if (rest.size() >= 2 && rest[1] == u':') {
    drive = Bounded(rest.substr(0, 2), kMaxDrive);
    rest.remove_prefix(2);
  }
  std::size_t fileStart = 0;
  for (std::size_t i = 0; i < rest.size(); ++i)
    if (IsSeparator(rest[i])) fileStart = i + 1;
  std::u16string folders = Bounded(rest.substr(0, fileStart), kMaxDir);
  std::u16string_view file = rest.substr(fileStart);
  const std::size_t dot = file.rfind(u'.');
  std::u16string_view base = dot == std::u16string_view::npos ? file : file.substr(0, dot);
  std::u16string_view ext = dot == std::u16string_view::npos ? std::u16string_view() : file.substr(dot);

  std::u16string dir = drive + folders;
  if (!dir.empty() && IsSeparator(dir.back())) dir.pop_back();
  std::u16string extText = Bounded(ext, kMaxExt);
  if (!extText.empty()) extText.erase(0, 1);  // the dot

  directory = dir.c_str();
  name = Bounded(base, kMaxName).c_str();
  extension = extText.c_str();
}
