/*
 * Owns the loaded faces and resolves names to indexes into their list, which font keys then carry.
 * The FontLib functions work on one global manager and answer with empty, false or zero values
 * while there is none. Creation only stores settings; the first lookup by name triggers LoadFonts,
 * which puts the built-in fonts first and then reads the font directories. FindFace tries family
 * names, then full names, then the alias table. Indexes and face pointers hold only until the
 * fonts are removed.
 */
#include "qmfontmgr/QmFontMgr.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>

#include "QmFontFace.h"
#include "qmos/File.h"

namespace {

// Plain global: the kernel creates and deletes the manager on the host's
// thread.
QmFontMgr* g_pFontMgr = nullptr;

// Used when the record names no directory.
constexpr const char16_t* kDefaultFontDirectory = u"/usr/share/fonts/truetype/dejavu";
constexpr const char16_t* kDefaultFontName = u"DejaVu Sans";
// Font files larger than this are not read.
constexpr uint64_t kMaxFontFileBytes = 64u * 1024u * 1024u;

// A name that may be asked for and the two families to try for it, in this order.
struct Alias {
  const char16_t* name;
  const char16_t* first;
  const char16_t* second;
};

// The table is generated by including the list with the macro defined. FindFace stops at the first
// entry whose name matches, so a later entry with the same name would have no effect.
constexpr Alias kAliases[] = {
#define QM_FONT_ALIAS(name, first, second) {name, first, second},
#include "QmFontAliases.def"
};

// The order here is the order of the first face indexes, because LoadFonts adds these fonts before
// any file.
constexpr const char16_t* kInternalFonts[] = {
#define QM_INTERNAL_FONT(name) name,
#include "QmInternalFonts.def"
};

// The length test comes first because size() - 4 would wrap around for shorter names. Case is
// ignored, so "ARIAL.TTF" passes.
bool HasFontExtension(const std::u16string& name) {
  if (name.size() < 4) return false;
  std::u16string ext = name.substr(name.size() - 4);
  for (char16_t& c : ext)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return ext == u".ttf" || ext == u".otf" || ext == u".ttc";
}

// Size limits are checked before the buffer is allocated; a file of exactly 64 MiB is still read.
// A short read counts as failure, so a truncated file is not passed to FreeType. On false, bytes
// may hold partial data and must not be used.
bool ReadFontFile(const std::u16string& path, std::vector<uint8_t>& bytes) {
  qmos::FileInfo info;
  if (qmos::StatPath(path, info) != qmos::Status::Ok || !info.isRegular) return false;
  if (info.size == 0 || info.size > kMaxFontFileBytes) return false;
  std::FILE* f = qmos::OpenFile(path, "rb");
  if (f == nullptr) return false;
  bytes.resize(static_cast<size_t>(info.size));
  const size_t got = qmos::ReadFile(f, bytes.data(), bytes.size());
  qmos::CloseFile(f);
  if (got != bytes.size()) return false;
  return true;
}

// Constructing a string from a null pointer is undefined, so null becomes the empty text here.
std::u16string Text(const char16_t* s) { return s != nullptr ? std::u16string(s) : std::u16string(); }

}  // namespace

// If FreeType does not start, m_pLibrary stays null. Open then returns null for every file and the
// manager has only its built-in fonts.
QmFontMgr::QmFontMgr() {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) == 0) m_pLibrary = library;
  m_aDirectories.emplace_back(kDefaultFontDirectory);
  m_sDefaultFontName = kDefaultFontName;
  m_sSymbolFontName = kDefaultFontName;
}

// FT_Done_FreeType also frees the faces still open in the library. Left to the member destructors,
// the faces would be closed a second time after that.
QmFontMgr::~QmFontMgr() {
  m_aFaces.clear();  // faces go before their library
  if (m_pLibrary != nullptr) FT_Done_FreeType(static_cast<FT_Library>(m_pLibrary));
}

// Destroys the faces, so pointers from GetFace end here. Keys keep their index and resolve again
// only after a reload, to whatever face then stands at that place.
void QmFontMgr::RemoveAllFonts() {
  m_aFaces.clear();
  m_bLoaded = false;
}

void QmFontMgr::AddInternalFonts() {
  for (const char16_t* name : kInternalFonts) m_aFaces.emplace_back(QmFontFace::Internal(name));
}

// Looks only at the files directly in each directory, not in subdirectories. One directory that
// can be listed is enough for true, even if it holds no font; a directory that fails is skipped.
bool QmFontMgr::LoadFonts() {
  if (m_bLoaded) return true;
  // A failed attempt leaves the built-in faces in the list; without this a retry would add them
  // twice.
  m_aFaces.clear();
  AddInternalFonts();
  bool listed = false;
  for (const std::u16string& dir : m_aDirectories) {
    std::vector<qmos::DirEntry> entries;
    if (qmos::ListDirectory(dir, entries) != qmos::Status::Ok) continue;
    listed = true;
    for (const qmos::DirEntry& e : entries) {
      if (e.isDirectory || !HasFontExtension(e.name)) continue;
      std::u16string path = dir;
      // Adds the separator only when needed: "/fonts" and "/fonts/" both give "/fonts/a.ttf".
      if (!path.empty() && path.back() != u'/') path.push_back(u'/');
      path += e.name;
      std::vector<uint8_t> bytes;
      if (!ReadFontFile(path, bytes)) continue;
      // A file FreeType can not use is left out without failing the load. The list takes over the
      // raw pointer Open returns.
      if (QmFontFace* face = QmFontFace::Open(m_pLibrary, std::move(bytes), path)) m_aFaces.emplace_back(face);
    }
  }
  // Stays false when nothing could be listed, so the next lookup tries the directories again.
  m_bLoaded = listed;
  return listed;
}

// The sign is tested before the cast, so the -1 of a failed FindFace gives null and callers can
// pass its result straight in. This does not load fonts.
const QmFontFace* QmFontMgr::GetFace(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= m_aFaces.size()) return nullptr;
  return m_aFaces[static_cast<size_t>(index)].get();
}

std::u16string QmFontMgr::GetFaceName(int32_t index) const {
  const QmFontFace* face = GetFace(index);
  return face != nullptr ? face->GetFullName() : std::u16string();
}

int32_t QmFontMgr::FindFamily(const std::u16string& family, bool bold, bool italic) const {
  // The face of the style asked for, else the closest: same weight, then
  // the family's regular face, then any face of the family. Among faces
  // alike in bold and italic the plain one (not light, condensed ...) wins.
  int32_t best = -1;
  // Starts below the lowest score, so a face that matches in nothing but its family (score 0) is
  // still taken.
  int bestScore = -1;
  for (size_t i = 0; i < m_aFaces.size(); ++i) {
    const QmFontFace& f = *m_aFaces[i];
    if (!QmFontNamesEqual(f.GetFamily(), family)) continue;
    int score = 0;
    // Weight counts more than slant and plainness together (4 against 2 + 1). For bold upright, a
    // family with only Regular and Bold Oblique scores 3 and 5, so Bold Oblique is chosen.
    if (f.IsBold() == bold) score += 4;
    if (f.IsItalic() == italic) score += 2;
    if (f.IsPlainStyle()) score += 1;
    // Strictly greater, so on a tie the face loaded first stays.
    if (score > bestScore) {
      best = static_cast<int32_t>(i);
      bestScore = score;
    }
  }
  return best;
}

// Loads the fonts if needed, so even a query may read the disk. substituted is cleared before any
// return and set only by an alias; a match on family or full name leaves it false.
int32_t QmFontMgr::FindFace(const std::u16string& name, bool bold, bool italic, bool* substituted) {
  if (substituted != nullptr) *substituted = false;
  if (name.empty() || !LoadFonts()) return -1;
  int32_t found = FindFamily(name, bold, italic);
  if (found >= 0) return found;
  // A face's full name ("DejaVu Sans Bold") names that face.
  for (size_t i = 0; i < m_aFaces.size(); ++i)
    if (QmFontNamesEqual(m_aFaces[i]->GetFullName(), name)) return static_cast<int32_t>(i);
  // The first entry with this name ends the search, with -1 if neither of its families is loaded.
  // Targets are looked up as families only, so an alias can not lead to another alias.
  for (const Alias& a : kAliases) {
    if (!QmFontNamesEqual(a.name, name)) continue;
    found = FindFamily(a.first, bold, italic);
    if (found < 0) found = FindFamily(a.second, bold, italic);
    if (found >= 0 && substituted != nullptr) *substituted = true;
    return found;
  }
  return -1;
}

// With a manager in place the new record is ignored. The texts are copied into the manager's
// strings, so the caller may free them afterwards.
QmFontMgr* FontLibCreateFontMgr(const QmFontMgrInitializationData* data) {
  if (g_pFontMgr != nullptr) return g_pFontMgr;
  const QmFontMgrInitializationData defaults;
  if (data == nullptr) data = &defaults;
  g_pFontMgr = new QmFontMgr();
  g_pFontMgr->m_ucFlag = data->m_ucFlag;
  // Given directories replace the default one instead of adding to it. Null and empty entries are
  // dropped; if nothing remains, the list is empty and LoadFonts returns false.
  if (data->m_ppFontDirectories != nullptr && data->m_uiFontDirectoryCount > 0) {
    g_pFontMgr->m_aDirectories.clear();
    for (uint32_t i = 0; i < data->m_uiFontDirectoryCount; ++i)
      if (data->m_ppFontDirectories[i] != nullptr && data->m_ppFontDirectories[i][0] != 0)
        g_pFontMgr->m_aDirectories.emplace_back(data->m_ppFontDirectories[i]);
  }
  // A null or empty name keeps the default set by the constructor.
  if (data->m_pDefaultFontName != nullptr && data->m_pDefaultFontName[0] != 0)
    g_pFontMgr->m_sDefaultFontName = data->m_pDefaultFontName;
  // The kernel replaces the name "TTF SYMBOLS" by the symbol font's: that
  // name itself can not be the symbol font.
  if (data->m_pSymbolFontName != nullptr && data->m_pSymbolFontName[0] != 0 &&
      std::u16string(data->m_pSymbolFontName) != u"TTF SYMBOLS")
    g_pFontMgr->m_sSymbolFontName = data->m_pSymbolFontName;
  return g_pFontMgr;
}

void FontLibRemoveAllFonts() {
  if (g_pFontMgr != nullptr) g_pFontMgr->RemoveAllFonts();
}

// The pointer is reset so that font keys find no manager instead of a deleted one, and a new one
// can be created.
void FontLibDeleteFontMgr() {
  delete g_pFontMgr;
  g_pFontMgr = nullptr;
}

QmFontMgr* FontLibGetFontMgr() { return g_pFontMgr; }

bool FontLibLoadFonts() { return g_pFontMgr != nullptr && g_pFontMgr->LoadFonts(); }

const std::u16string& FontLibGetDefaultFontName() {
  // The function returns a reference, so the empty name needs an object that outlives the call.
  static const std::u16string empty;
  return g_pFontMgr != nullptr ? g_pFontMgr->GetDefaultFontName() : empty;
}

uint8_t FontLibGetUseDefaultFontName() { return g_pFontMgr != nullptr ? 1 : 0; }

const std::u16string& FontLibGetSymbolFontName() {
  static const std::u16string empty;
  return g_pFontMgr != nullptr ? g_pFontMgr->GetSymbolFontName() : empty;
}

// Null is tested before the name becomes a string. Attributes 6 (2 + 4) ask for bold italic. The
// key is written only on success; the mask leaves the upper half of word 3 to the character set.
bool FontLibFindFontKey(const char16_t* name, uint32_t size, uint32_t attributes, QmFontKey& key,
                        uint32_t charSet) {
  if (g_pFontMgr == nullptr || name == nullptr) return false;
  const bool bold = (attributes & kFontAttributeBold) != 0;
  const bool italic = (attributes & kFontAttributeItalic) != 0;
  const int32_t index = g_pFontMgr->FindFace(name, bold, italic);
  if (index < 0) return false;
  key = QmFontKey::FromWords(index, 0, size, attributes & 0xFFFFu);
  key.SetCharSet(charSet);
  return true;
}

// Without a manager the name is empty and the lookup returns false, leaving the key as it was.
bool FontLibGetSymbolFontKey(QmFontKey& key) {
  return FontLibFindFontKey(FontLibGetSymbolFontName().c_str(), 10, 0, key, kFontCharSetUnset);
}

// Names known only through an alias count as existing too, provided one of their families is
// loaded.
bool FontLibExistFontName(const char16_t* name) {
  return g_pFontMgr != nullptr && name != nullptr && g_pFontMgr->FindFace(name, false, false) >= 0;
}

std::u16string FontLibGetFontName(uint32_t index) {
  // Loads explicitly because GetFaceName does not. An index of 2^31 or more turns negative in the
  // cast and gives the empty name.
  if (g_pFontMgr == nullptr || !g_pFontMgr->LoadFonts()) return {};
  return g_pFontMgr->GetFaceName(static_cast<int32_t>(index));
}

void FontLibGetFontNameWithPrefix(std::u16string& name, bool* trueType) {
  if (trueType != nullptr) *trueType = false;
  if (g_pFontMgr == nullptr) return;
  // An unknown name passes -1 to GetFace, which gives null, so the name stays. "DejaVu Sans Bold"
  // is found by its full name and becomes the family "DejaVu Sans".
  const QmFontFace* face = g_pFontMgr->GetFace(g_pFontMgr->FindFace(name, false, false));
  if (face == nullptr) return;
  name = face->GetFamily();
  if (trueType != nullptr) *trueType = face->GetType() == kFontTypeTrueType;
}

EFontType FontLibGetTypeFontFromName(const char16_t* name) {
  if (g_pFontMgr == nullptr || name == nullptr) return kFontTypeNone;
  const QmFontFace* face = g_pFontMgr->GetFace(g_pFontMgr->FindFace(name, false, false));
  return face != nullptr ? face->GetType() : kFontTypeNone;
}

double FontLibGetResolution() { return 96.0; }

// Walks the text once with a pen in font units. The key supplies only the font; its size is not
// applied. A null text has no characters and gives 0 with missing false.
float FontLibCreateTextByVector(const QmFontKey& key, const char16_t* text, bool* missing, QmFontContours* outline) {
  if (missing != nullptr) *missing = false;
  if (outline != nullptr) outline->clear();
  const QmFontFace* face = g_pFontMgr != nullptr ? g_pFontMgr->GetFace(key.GetFontIndex()) : nullptr;
  const std::u32string points = QmFontCodePoints(text);
  if (face == nullptr) {
    if (missing != nullptr) *missing = !points.empty();
    return 0.0f;
  }
  double pen = 0.0;
  for (char32_t c : points) {
    // Stays set once one character lacks a glyph; the walk goes on so that width and outline cover
    // the whole text.
    if (!face->HasGlyph(c) && missing != nullptr) *missing = true;
    if (outline != nullptr) {
      QmFontContours glyph;
      if (face->Contours(c, glyph))
        for (QmFontContour& contour : glyph) {
          // Contours are flat x, y pairs, so steps of two move only the x values: with the pen at
          // 600, the point (0,0) becomes (600,0).
          for (size_t i = 0; i < contour.size(); i += 2) contour[i] += pen;
          outline->push_back(std::move(contour));
        }
    }
    // Moves on after the glyph is placed, and also for characters without outline, so later glyphs
    // keep their position.
    pen += face->Advance(c);
  }
  return static_cast<float>(pen);
}

void FontLibCreateTextByBmp(const QmFontKey&, const char16_t*) {}

double FontLibEstimateLength(bool, const char16_t*, const char16_t*, EFontType, double&, double&, double&, double&,
                             double&, bool, uint32_t, bool& known) {
  known = false;
  return 0.0;
}

std::u16string FontLibGetFontNameForRTF(const char16_t* name) {
  // Null becomes the empty name, which FindFace does not resolve, so the result is empty.
  std::u16string out = Text(name);
  FontLibGetFontNameWithPrefix(out, nullptr);
  return out;
}

// The comparison is exact, case included, unlike the font lookups. Built-in names are recognised
// even without a manager.
bool FontLibIsSymbolFontName(const char16_t* name) {
  if (name == nullptr || name[0] == 0) return false;
  const std::u16string n(name);
  for (const char16_t* internal : kInternalFonts)
    if (n == internal) return true;
  return g_pFontMgr != nullptr && n == g_pFontMgr->GetSymbolFontName();
}
