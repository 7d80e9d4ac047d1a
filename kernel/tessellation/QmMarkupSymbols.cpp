/*
 * Draws small signs as markup tessellations, registers them as fill patterns and writes symbol
 * entities that refer to them. AddSymbol picks a maker by kind; the maker builds the sign, wraps
 * it in a picture pattern and gets its index from the session's table, and AddMarkupSymbolEntity
 * stores that index with the position. The index therefore has a meaning only together with that
 * table.
 */
#include "tessellation/QmMarkupSymbols.h"

#include <new>
#include <vector>

#include "base/QmuMallocException.h"
#include "core/QmCstPtr.h"
#include "product/QmKernelStart.h"
#include "product/QmStepSession.h"
#include "tessellation/QmMarkupTessCodes.h"
#include "tessellation/QmMarkupTessData.h"
#include "view/QmPatterns.h"
#include "view/QmVPicturePattern.h"

QmMarkupTessData* MakeMarkupSymbolTessellation(int32_t kind) {
  QmMarkupTessData* sign = new QmMarkupTessData();
  if (sign == nullptr) return nullptr;
  try {
    switch (kind) {
      case 1:  // plus
        sign->AddPolyline({{-0.5, 0, 0}, {0.5, 0, 0}});
        sign->AddPolyline({{0, -0.5, 0}, {0, 0.5, 0}});
        break;
      case 2:  // star of three lines
        sign->AddPolyline({{-0.5, 0, 0}, {0.5, 0, 0}});
        sign->AddPolyline({{-0.5, 0.5, 0}, {0.5, -0.5, 0}});
        sign->AddPolyline({{0.5, 0.5, 0}, {-0.5, -0.5, 0}});
        break;
      case 3:  // cross
        sign->AddPolyline({{-0.5, -0.5, 0}, {0.5, 0.5, 0}});
        sign->AddPolyline({{-0.5, 0.5, 0}, {0.5, -0.5, 0}});
        break;
      default: {  // filled octagon, closed
        // Corners lie a sixth from the axes on the square's sides, so the edges along the square
        // are 1/3 long. The ninth point repeats the first to close the outline.
        const double t = 1.0 / 6.0;
        sign->AddPolygon({{-0.5, t, 0},
                          {-0.5, -t, 0},
                          {-t, -0.5, 0},
                          {t, -0.5, 0},
                          {0.5, -t, 0},
                          {0.5, t, 0},
                          {t, 0.5, 0},
                          {-t, 0.5, 0},
                          {-0.5, t, 0}});
        break;
      }
    }
  } catch (const QmuMallocException&) {
    // A half-drawn sign is deleted here, as no one else holds it yet.
    delete sign;
    return nullptr;
  } catch (const std::bad_alloc&) {
    delete sign;
    return nullptr;
  }
  sign->m_ucBehaviour &= static_cast<uint8_t>(~8u);
  return sign;
}

uint32_t AddMarkupSymbolEntity(QmMarkupTessData& tessellation, float x, float y, float z, uint32_t patternIndex) {
  // Type 9 shifted by 21 bits is 0x01200000; with the typed bit and one integer word the code is
  // 0x05200001.
  tessellation.m_aCodes.Append(QmMarkupTessCode::TypedCode(QmMarkupTessCode::kSymbol) | 1u);
  tessellation.AddPointFloats(x, y, z);
  // The count of the floats just added must come before the pattern index, as the stream's order
  // is code, float count, integers.
  tessellation.m_aCodes.Append(3);
  return tessellation.m_aCodes.Append(patternIndex);
}

namespace {

uint32_t MakeSymbolPattern(int32_t kind) {
  QmStepSession* session = GetGlobalSession();
  if (session == nullptr) return 0xFFFFFFFFu;
  // The counted pointer keeps a reference to the sign until the function returns.
  QmCstPtr<QmMarkupTessData> sign(MakeMarkupSymbolTessellation(kind));
  if (!sign) return 0xFFFFFFFFu;
  QmVPicturePattern* made = nullptr;
  if (QmVPicturePattern::CreateFromTessellation(sign, 1.0, 1.0, made) != 0) return 0xFFFFFFFFu;
  return session->m_oFillPatterns.AddPattern(QmCstPtr<QmPattern>(made));
}

}  // namespace

uint32_t MakeSymbolPlusPattern() { return MakeSymbolPattern(1); }
uint32_t MakeSymbolStarPattern() { return MakeSymbolPattern(2); }
uint32_t MakeSymbolCrossPattern() { return MakeSymbolPattern(3); }
uint32_t MakeSymbolOctagonPattern() { return MakeSymbolPattern(0); }

uint32_t QmMarkupTessData::AddSymbol(float x, float y, float z, int32_t kind) {
  uint32_t patternIndex = 0;
  switch (kind) {
    case 1:
      patternIndex = MakeSymbolPlusPattern();
      break;
    case 2:
      patternIndex = MakeSymbolStarPattern();
      break;
    case 3:
      patternIndex = MakeSymbolCrossPattern();
      break;
    default:
      patternIndex = MakeSymbolOctagonPattern();
      break;
  }
  return AddMarkupSymbolEntity(*this, x, y, z, patternIndex);
}
