#include "graphic/QmPictureFile.h"

#include <cstdio>
#include <string>

#include "base/SplitPath.h"
#include "graphic/QmPicture.h"
#include "graphic/QmPictures.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmos/File.h"

namespace {

// Sub-directories deeper than this are not searched, so that a cycle of
// links cannot hold the search.
constexpr int kMaxSearchDepth = 32;

std::u16string Text(const QmString& s) { return s.GetText() != nullptr ? std::u16string(s.GetText()) : u""; }

bool IsFile(const std::u16string& path) {
  qmos::FileInfo info;
  return !path.empty() && qmos::StatPath(path, info) == qmos::Status::Ok && info.isRegular;
}

std::u16string Lower(std::u16string text) {
  for (char16_t& c : text)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return text;
}

// Folders joined with one separator.
std::u16string Join(const std::u16string& directory, const std::u16string& leaf) {
  if (directory.empty()) return leaf;
  const char16_t last = directory.back();
  return (last == u'/' || last == u'\\') ? directory + leaf : directory + u"/" + leaf;
}

// The file name under the directory or one of its sub-directories, in
// name order; empty when none is found.
std::u16string FindUnder(const std::u16string& directory, const std::u16string& fileName, int depth) {
  const std::u16string here = Join(directory, fileName);
  if (IsFile(here)) return here;
  if (depth >= kMaxSearchDepth) return u"";
  std::vector<qmos::DirEntry> entries;
  if (qmos::ListDirectory(directory, entries) != qmos::Status::Ok) return u"";
  for (const qmos::DirEntry& entry : entries) {
    if (!entry.isDirectory) continue;
    std::u16string found = FindUnder(Join(directory, entry.name), fileName, depth + 1);
    if (!found.empty()) return found;
  }
  return u"";
}

// Single separators throughout (doubled ones collapse).
std::u16string Collapsed(const std::u16string& path) {
  std::u16string out;
  for (char16_t c : path) {
    const bool separator = c == u'/' || c == u'\\';
    if (separator && !out.empty() && out.back() == u'\\') continue;
    out.push_back(separator ? u'\\' : c);
  }
  return out;
}

}  // namespace

uint32_t GetPictureFileFormat(const QmString& path) {
  QmString directory, name, extension;
  SplitPath(path.GetText(), directory, name, extension);
  const std::u16string e = Lower(Text(extension));
  if (e == u"png") return kQmPicturePng;
  if (e == u"jpg") return kQmPictureJpeg;
  if (e == u"bmp") return kQmPictureBmp;
  if (e == u"psd") return kQmPicturePsd;
  if (e == u"tga" || e == u"targa") return kQmPictureTga;
  if (e == u"tif" || e == u"tiff") return kQmPictureTiff;
  return kQmPictureUnknown;
}

int32_t LoadPictureFile(const QmString& path, const QmString& referenceFile,
                        const std::vector<QmString>& directories, uint32_t& index) {
  const uint32_t format = GetPictureFileFormat(path);
  if (format == kQmPictureUnknown) {
    QmKGeomTraceError(20, u"graphic/picture", __LINE__, 0);
    return 20;
  }
  QmString directory, name, extension;
  SplitPath(path.GetText(), directory, name, extension);
  const std::u16string fileName = Text(name) + u"." + Text(extension);

  std::u16string found;
  if (IsFile(Text(path))) found = Text(path);
  if (found.empty() && IsFile(fileName)) found = fileName;
  if (found.empty() && !referenceFile.IsEmpty()) {
    QmString referenceDirectory, referenceName, referenceExtension;
    SplitPath(referenceFile.GetText(), referenceDirectory, referenceName, referenceExtension);
    if (!referenceDirectory.IsEmpty()) found = FindUnder(Text(referenceDirectory), fileName, 0);
  }
  for (size_t i = 0; found.empty() && i < directories.size(); ++i) {
    const std::u16string candidate = Collapsed(Text(directories[i]) + u"/" + fileName);
    if (IsFile(candidate)) found = candidate;
  }
  if (found.empty()) return -1;

  std::FILE* file = qmos::OpenFile(found, "rb");
  if (file == nullptr) return -1;
  qmos::FileInfo info;
  if (qmos::StatPath(found, info) != qmos::Status::Ok || info.size > 0xFFFFFFFFu) {
    qmos::CloseFile(file);
    return -1;
  }
  QmTArray<unsigned char> bytes;
  const auto size = static_cast<uint32_t>(info.size);
  bytes.SetSize(size);
  const std::size_t read = size != 0 ? qmos::ReadFile(file, bytes.GetData(), size) : 0;
  qmos::CloseFile(file);
  if (read != size) return -1;
  return AddEncodedPicture(format, bytes, index);
}
