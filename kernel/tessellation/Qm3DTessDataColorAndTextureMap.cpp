/*
 * Collects the vertex colours and textured line styles of a tessellation's face records into two
 * sorted lists without duplicates. Compute clears the old result, walks the records once to see
 * whether there is anything to collect, then again to gather, sort and copy it. FindColor and
 * GetColor work on what Compute left: the search needs the ascending order, and m_bHasAlpha
 * decides how its key is built. Styles are judged against the global session, so the result
 * depends on the session's tables at the time of the call.
 */
#include "tessellation/Qm3DTessDataColorAndTextureMap.h"

#include <algorithm>
#include <vector>

#include "core/QmCstPtr.h"
#include "graphic/QmCategory1LineStyle.h"
#include "graphic/QmMaterial.h"
#include "product/QmKernelStart.h"
#include "product/QmStepSession.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFacePrimitiveWalk.h"
#include "tessellation/QmFaceTessData.h"

namespace {

// Whether the session's style s names an existing material that is a
// texture application.
bool IsTexturedStyle(uint16_t s) {
  const QmStepSession* session = GetGlobalSession();
  if (session == nullptr || s >= session->m_oLineStyles.GetCount()) return false;
  const QmCategory1LineStyle* style = session->m_oLineStyles.GetStyle(s);
  if (style == nullptr || !style->IsMaterial()) return false;
  // The material index is checked against the session's table before the material is fetched; a
  // negative one is refused before the cast could make it large.
  const int32_t material = style->GetMaterialIndex();
  if (material < 0 || static_cast<uint32_t>(material) >= session->m_oMaterials.GetCount()) return false;
  QmCstPtr<QmMaterial> out;
  style->GetMaterial(out);
  return out.Get() != nullptr && out->IsTextureApplication();
}

// Red sits in the highest byte, so sorting the packed values orders by red, then green, blue and
// alpha. The bytes 1, 2, 3, 255 give 0x010203FF. Widening before the shift keeps a red of 128 or
// more out of an int's sign bit.
uint32_t Pack(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  return (uint32_t{r} << 24) | (uint32_t{g} << 16) | (uint32_t{b} << 8) | a;
}

// The input must be sorted, since std::unique drops only equal neighbours: 5, 5, 7 becomes 5, 7.
template <class T>
void CopyDistinct(const std::vector<T>& sorted, QmTArray<T>& out) {
  std::vector<T> unique(sorted.begin(), sorted.end());
  unique.erase(std::unique(unique.begin(), unique.end()), unique.end());
  out.SetCapacity(static_cast<uint32_t>(unique.size()));
  for (const T& v : unique) out.Append(v);
}

}  // namespace

uint32_t Qm3DTessDataColorAndTextureMap::Compute(const Qm3DTessData& tessellation) {
  m_auiColors.SetCapacity(0);
  m_ausTexturedStyles.SetCapacity(0);
  m_bHasAlpha = 0;
  m_bHasTexturedEntities = 0;
  uint32_t faces = 0;
  const QmFaceTessData* records = tessellation.GetFaceTessDataArray(faces);
  if (records == nullptr || faces == 0) return 0xFFFFFFFFu;
  // Both totals serve only to tell whether anything was found; no array is sized from them.
  uint64_t colourCount = 0;
  uint64_t styleCount = 0;
  for (uint32_t f = 0; f < faces; ++f) {
    const QmFaceTessData& r = records[f];
    const uint32_t n = r.m_aucRGBAVertices.GetCount();
    if (n >= 5 && r.m_aucRGBAVertices[0] != 0)
      colourCount += n - 1;
    else if (n >= 4)
      colourCount += (n - 1) / 3;
    if (qmtess::IsTexturedKind(r.m_usUsedEntitiesFlag)) m_bHasTexturedEntities = 1;
    // The flag stays set once a textured face is met, so the styles of later faces are tested even
    // if those faces are untextured.
    if (m_bHasTexturedEntities != 0)
      for (uint32_t s = 0; s < r.m_aStyles.GetCount(); ++s)
        if (IsTexturedStyle(r.m_aStyles[s])) ++styleCount;
  }
  if (colourCount == 0 && styleCount == 0) return 0xFFFFFFFFu;
  std::vector<uint32_t> colours;
  std::vector<uint16_t> styles;
  for (uint32_t f = 0; f < faces; ++f) {
    const QmFaceTessData& r = records[f];
    for (uint32_t s = 0; s < r.m_aStyles.GetCount(); ++s)
      if (IsTexturedStyle(r.m_aStyles[s])) styles.push_back(r.m_aStyles[s]);
    const uint32_t n = r.m_aucRGBAVertices.GetCount();
    if (n == 0) continue;
    const uint8_t* b = r.m_aucRGBAVertices.GetData();
    if (b[0] == 0) {
      // The bound drops a cut last colour: with n = 8, colours start at 1 and 4, and byte 7 is
      // ignored.
      for (uint32_t i = 1; i + 3 <= n; i += 3) colours.push_back(Pack(b[i], b[i + 1], b[i + 2], 255));
    } else {
      // One record with alpha switches the whole map to four-byte lookups. Colours from three-byte
      // records then match only with an alpha of 255.
      m_bHasAlpha = 1;
      for (uint32_t i = 1; i + 4 <= n; i += 4) colours.push_back(Pack(b[i], b[i + 1], b[i + 2], b[i + 3]));
    }
  }
  std::sort(colours.begin(), colours.end());
  if (!colours.empty()) CopyDistinct(colours, m_auiColors);
  // styles can hold entries even when styleCount is 0, because the gathering pass doesn't look at
  // the textured flag; they are then left out.
  if (styleCount != 0) {
    std::sort(styles.begin(), styles.end());
    CopyDistinct(styles, m_ausTexturedStyles);
  }
  return 0;
}

uint32_t Qm3DTessDataColorAndTextureMap::FindColor(const uint8_t* bytes) const {
  if (bytes == nullptr || m_auiColors.GetCount() == 0) return 0xFFFFFFFFu;
  // Without alpha in the map, the fourth byte is never read, so three bytes are enough, and 255
  // matches what Compute packed.
  const uint32_t key = Pack(bytes[0], bytes[1], bytes[2], m_bHasAlpha != 0 ? bytes[3] : 255);
  const unsigned int* begin = m_auiColors.GetData();
  const unsigned int* end = begin + m_auiColors.GetCount();
  const unsigned int* found = std::lower_bound(begin, end, key);
  return found != end && *found == key ? static_cast<uint32_t>(found - begin) : 0xFFFFFFFFu;
}

void Qm3DTessDataColorAndTextureMap::GetColor(uint32_t index, uint8_t& red, uint8_t& green, uint8_t& blue,
                                              uint8_t& alpha) const {
  if (index >= m_auiColors.GetCount()) return;
  const uint32_t c = m_auiColors[index];
  red = static_cast<uint8_t>(c >> 24);
  green = static_cast<uint8_t>(c >> 16);
  blue = static_cast<uint8_t>(c >> 8);
  alpha = static_cast<uint8_t>(c);
}

void Qm3DTessDataColorAndTextureMap::GetColor(uint32_t index, uint8_t& red, uint8_t& green, uint8_t& blue) const {
  uint8_t alpha = 0;
  GetColor(index, red, green, blue, alpha);
}
