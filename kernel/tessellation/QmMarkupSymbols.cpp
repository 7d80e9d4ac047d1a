#include "tessellation/QmMarkupSymbols.h"

#include <new>
#include <vector>

#include "base/QmuMallocException.h"
#include "tessellation/QmMarkupTessCodes.h"
#include "tessellation/QmMarkupTessData.h"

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
  tessellation.m_aCodes.Append(QmMarkupTessCode::TypedCode(QmMarkupTessCode::kSymbol) | 1u);
  tessellation.AddPointFloats(x, y, z);
  tessellation.m_aCodes.Append(3);
  return tessellation.m_aCodes.Append(patternIndex);
}
