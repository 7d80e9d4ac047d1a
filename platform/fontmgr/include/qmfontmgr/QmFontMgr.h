#pragma once
// The process-wide font manager of the font library: created once when the
// kernel starts with fonts asked for, emptied and deleted when the kernel's
// session goes. This form holds the initialization record and an empty
// manager; font lookup, metrics and outlines come with the font subsystem.
#include <cstdint>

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

class QMFONTMGR_API QmFontMgr {
 public:
  QmFontMgr() = default;
  QmFontMgr(const QmFontMgr&) = delete;
  QmFontMgr& operator=(const QmFontMgr&) = delete;
  ~QmFontMgr() = default;

  // Number of fonts loaded; 0 until the font subsystem loads fonts.
  uint32_t GetFontCount() const { return m_uiFontCount; }
  // Forgets every loaded font.
  void RemoveAllFonts() { m_uiFontCount = 0; }
  // The flag byte of the record the manager was created with.
  uint8_t GetFlag() const { return m_ucFlag; }

 private:
  friend QMFONTMGR_API QmFontMgr* FontLibCreateFontMgr(const QmFontMgrInitializationData* data);
  uint32_t m_uiFontCount = 0;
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
