/*
 * Reads a style index out of an untyped record and asks the session's line styles for its
 * transparency, falling back to 255 wherever a link is missing.
 */
#include "tessellation/delaunay2/GetStyleIndexTransparency.h"

#include <cstring>

#include "graphic/QmCategory1LineStyle.h"
#include "graphic/QmCategory1LineStyles.h"
#include "product/QmKernelStart.h"
#include "product/QmStepSession.h"

uint8_t GetStyleIndexTransparency(const void* record) {
  if (record == nullptr) return 255;
  uint16_t index;
  // Copied bytewise, since an untyped record promises no alignment.
  std::memcpy(&index, static_cast<const uint8_t*>(record) + 8, sizeof index);
  const QmStepSession* session = GetGlobalSession();
  if (session == nullptr || index >= session->m_oLineStyles.GetCount()) return 255;
  const QmCategory1LineStyle* style = session->m_oLineStyles.GetStyle(index);
  return style != nullptr ? style->GetTransparency() : 255;
}
