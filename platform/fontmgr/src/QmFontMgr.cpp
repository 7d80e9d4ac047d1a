#include "qmfontmgr/QmFontMgr.h"

namespace {
// Plain global: the kernel creates and deletes the manager on the host's
// thread.
QmFontMgr* g_pFontMgr = nullptr;
}  // namespace

QmFontMgr* FontLibCreateFontMgr(const QmFontMgrInitializationData* data) {
  if (g_pFontMgr != nullptr) return g_pFontMgr;
  const QmFontMgrInitializationData defaults;
  if (data == nullptr) data = &defaults;
  g_pFontMgr = new QmFontMgr();
  g_pFontMgr->m_ucFlag = data->m_ucFlag;
  return g_pFontMgr;
}

void FontLibRemoveAllFonts() {
  if (g_pFontMgr != nullptr) g_pFontMgr->RemoveAllFonts();
}

void FontLibDeleteFontMgr() {
  delete g_pFontMgr;
  g_pFontMgr = nullptr;
}

QmFontMgr* FontLibGetFontMgr() { return g_pFontMgr; }
