#pragma once
// The process-wide font manager of the font library: created once when the
// kernel starts with fonts asked for, emptied and deleted when the kernel's
// session goes. It finds the fonts of its font directories (TrueType and
// OpenType files read with FreeType), resolves CAD font names to them
// through its own alias table, and gives keys, metrics and outlines.
// Unknown names are not found: the callers' fallbacks decide. All calls
// come from one thread.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "qmfontmgr/QmFontKey.h"
#include "qmfontmgr/QmFontMgrExport.h"

// How the font manager is set up. The texts are UTF-16, zero-terminated,
// owned by the caller; a null pointer is a null text. The default record
// (used when the host gives none) has no font directory, three null texts
// and the flag 0.
struct QmFontMgrInitializationData {
  const char16_t* const* m_ppFontDirectories = nullptr;  // m_uiFontDirectoryCount texts
  uint32_t m_uiFontDirectoryCount = 0;
  const char16_t* m_pDefaultFontName = nullptr;
  const char16_t* m_pSymbolFontName = nullptr;
  uint8_t m_ucFlag = 0;
  const char16_t* m_pCacheDirectory = nullptr;
};

class QmFontFace;

class QMFONTMGR_API QmFontMgr {
 public:
  QmFontMgr();
  QmFontMgr(const QmFontMgr&) = delete;
  QmFontMgr& operator=(const QmFontMgr&) = delete;
  ~QmFontMgr();

  // Number of fonts loaded (the built-in symbol fonts included); 0 until
  // the fonts are loaded.
  uint32_t GetFontCount() const { return static_cast<uint32_t>(m_aFaces.size()); }
  // Forgets every loaded font; the next use loads them again.
  void RemoveAllFonts();
  // The flag byte of the record the manager was created with.
  uint8_t GetFlag() const { return m_ucFlag; }

  // Reads the fonts of the font directories once. True when the fonts are
  // loaded (the built-in symbol fonts always are); false only when no
  // directory could be listed.
  bool LoadFonts();
  // The directories searched, in order.
  const std::vector<std::u16string>& GetFontDirectories() const { return m_aDirectories; }
  const std::u16string& GetDefaultFontName() const { return m_sDefaultFontName; }
  const std::u16string& GetSymbolFontName() const { return m_sSymbolFontName; }

  // The loaded font at an index, null outside the list.
  const QmFontFace* GetFace(int32_t index) const;
  // The font for a name (a family, a face's full name or an alias) in the
  // style asked for: its index or -1. substituted tells whether the family
  // found differs from the name.
  int32_t FindFace(const std::u16string& name, bool bold, bool italic, bool* substituted = nullptr);
  // The display name of the font at an index (its family and style).
  std::u16string GetFaceName(int32_t index) const;

 private:
  friend QMFONTMGR_API QmFontMgr* FontLibCreateFontMgr(const QmFontMgrInitializationData* data);
  int32_t FindFamily(const std::u16string& family, bool bold, bool italic) const;
  void AddInternalFonts();

  std::vector<std::unique_ptr<QmFontFace>> m_aFaces;
  std::vector<std::u16string> m_aDirectories;
  std::u16string m_sDefaultFontName;
  std::u16string m_sSymbolFontName;
  void* m_pLibrary = nullptr;  // the FreeType library of this manager
  bool m_bLoaded = false;
  uint8_t m_ucFlag = 0;
};

// Creates the process-wide font manager from the record (null: the default
// record) and returns it. A manager that exists already is kept and
// returned: the kernel starts one at a time.
QMFONTMGR_API QmFontMgr* FontLibCreateFontMgr(const QmFontMgrInitializationData* data);
// Removes every font of the process-wide manager; nothing without one.
QMFONTMGR_API void FontLibRemoveAllFonts();
// Deletes the process-wide manager; nothing without one.
QMFONTMGR_API void FontLibDeleteFontMgr();
// The process-wide manager, null when none exists.
QMFONTMGR_API QmFontMgr* FontLibGetFontMgr();

// Loads the fonts of the process-wide manager; false without manager or
// when its fonts can not be loaded.
QMFONTMGR_API bool FontLibLoadFonts();
// The default font name ("DejaVu Sans" unless the record names one; empty
// without manager) and whether callers should fall back to it (1 with a
// manager, else 0).
QMFONTMGR_API const std::u16string& FontLibGetDefaultFontName();
QMFONTMGR_API uint8_t FontLibGetUseDefaultFontName();
// The symbol font's name (the record's, else "DejaVu Sans"; never
// "TTF SYMBOLS") and its key at size 10.
QMFONTMGR_API const std::u16string& FontLibGetSymbolFontName();
QMFONTMGR_API bool FontLibGetSymbolFontKey(QmFontKey& key);
// True with a key when a font of that name exists: size (clamped to what a
// key holds), attributes (bold 2 and italic 4 choose the face) and
// character set are stored in the key.
QMFONTMGR_API bool FontLibFindFontKey(const char16_t* name, uint32_t size, uint32_t attributes, QmFontKey& key,
                                      uint32_t charSet);
// Whether a font of that name exists.
QMFONTMGR_API bool FontLibExistFontName(const char16_t* name);
// The name of the loaded font at an index; empty outside the list.
QMFONTMGR_API std::u16string FontLibGetFontName(uint32_t index);
// Completes a name to the family the manager resolves it to (unchanged when
// unknown) and tells whether that font is TrueType.
QMFONTMGR_API void FontLibGetFontNameWithPrefix(std::u16string& name, bool* trueType);
// The kind of font a name resolves to; kFontTypeNone when unknown.
QMFONTMGR_API EFontType FontLibGetTypeFontFromName(const char16_t* name);
// Output resolution in dots per inch.
QMFONTMGR_API double FontLibGetResolution();
// The advance width of a text in font units; missing tells whether some
// character has no glyph. With outline: the contours of the text in font
// units, each character's placed at the pen. 0 (missing set when the text
// is not empty) for a key without font.
QMFONTMGR_API float FontLibCreateTextByVector(const QmFontKey& key, const char16_t* text, bool* missing,
                                              QmFontContours* outline = nullptr);
// Bitmap text is not made by this library: nothing happens.
QMFONTMGR_API void FontLibCreateTextByBmp(const QmFontKey& key, const char16_t* text);
// The length estimate of a text from a font's published metrics. This
// library keeps no such metrics: it returns 0 and sets known to false,
// leaving the other outputs as they are (callers then measure the drawn
// text).
QMFONTMGR_API double FontLibEstimateLength(bool matched, const char16_t* text, const char16_t* fontName,
                                           EFontType fontType, double& descentRatio, double& charAdvance,
                                           double& lowerDescentRatio, double& ascentRatio, double& verticalScale,
                                           bool flag, uint32_t charSet, bool& known);
// The name a font takes in an RTF font table: the family it resolves to,
// else the name itself.
QMFONTMGR_API std::u16string FontLibGetFontNameForRTF(const char16_t* name);
// Whether a name is the symbol font's or one of the built-in symbol fonts.
QMFONTMGR_API bool FontLibIsSymbolFontName(const char16_t* name);
