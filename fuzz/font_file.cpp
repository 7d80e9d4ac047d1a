// Font files are outside input: a damaged font in a font directory must be
// refused or give metrics and outlines without crashing, reading out of
// bounds or leaking.
//
// The input damages a real font: it is read as (offset: 3 bytes, value:
// 1 byte) pairs written over the bytes of DejaVu Sans (or, when that font is
// not installed, the input itself is the font file). The result goes into
// a private folder that a font manager loads; then text is measured and
// outlined with every font found.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "qmfontmgr/QmFontMgr.h"
#include "qmos/File.h"
#include "qmos/Text.h"

namespace {

std::vector<uint8_t> ReadAll(const char16_t* path) {
  std::vector<uint8_t> bytes;
  std::FILE* f = qmos::OpenFile(std::u16string_view(path), "rb");
  if (f == nullptr) return bytes;
  uint8_t buffer[65536];
  for (size_t n; (n = qmos::ReadFile(f, buffer, sizeof buffer)) > 0;) bytes.insert(bytes.end(), buffer, buffer + n);
  qmos::CloseFile(f);
  return bytes;
}

const std::vector<uint8_t>& BaseFont() {
  static const std::vector<uint8_t> base = ReadAll(u"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  return base;
}

// Made once and kept to the end of the process (the exit handler removes
// the folder after static objects are gone).
const std::u16string& Folder() {
  static const std::u16string* folder = [] {
    auto* dir = new std::u16string(qmos::TempDirectory() + u"qm_fuzz_fonts_" +
                                   qmos::Utf8ToUtf16(std::to_string(getpid())));
    qmos::MakeDirectory(*dir);
    std::atexit([] { qmos::RemoveDirectory(Folder()); });
    return dir;
  }();
  return *folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  std::vector<uint8_t> font = BaseFont();
  if (font.empty()) {
    font.assign(data, data + size);
  } else {
    for (size_t i = 0; i + 4 <= size; i += 4) {
      const size_t offset = (size_t{data[i]} << 16 | size_t{data[i + 1]} << 8 | data[i + 2]) % font.size();
      font[offset] = data[i + 3];
    }
  }
  const std::u16string path = Folder() + u"/font.ttf";
  if (std::FILE* f = qmos::OpenFile(std::u16string_view(path), "wb")) {
    qmos::WriteFile(f, font.data(), font.size());
    qmos::CloseFile(f);
  }
  const char16_t* dirs[] = {Folder().c_str()};
  QmFontMgrInitializationData init;
  init.m_ppFontDirectories = dirs;
  init.m_uiFontDirectoryCount = 1;
  QmFontMgr* mgr = FontLibCreateFontMgr(&init);
  if (mgr != nullptr && mgr->LoadFonts()) {
    for (uint32_t i = 0; i < mgr->GetFontCount(); ++i) {
      const std::u16string name = FontLibGetFontName(i);
      QmFontKey key;
      if (!FontLibFindFontKey(name.c_str(), 12, 0, key, kFontCharSetUnset)) continue;
      bool missing = false;
      QmFontContours outline;
      FontLibCreateTextByVector(key, u"Ag\u00e9\u2300 %", &missing, &outline);
      double box[4];
      key.GetTextBox(u"Wy", box);
      key.GetFontAscent(true);
      key.GetFontDescent(true);
    }
  }
  FontLibDeleteFontMgr();
  qmos::RemoveFile(path);
  return 0;
}
