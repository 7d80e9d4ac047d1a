#pragma once
// QmGraphicsInMemory: the graphics of the entities of a topology context
// kept in memory while the context is on disk: a byte array and an array
// of graphics blocks (count and capacity). Empty by default. No type
// identity.
//
// The faces' graphics are kept as one code byte a face, in face order: 0
// the face has no graphics; 1 its graphics are the current ones; 3 they
// differ and are the next block (bit 0 has graphics, bit 1 new block). The
// current graphics start as the default block (layer and style 65535,
// behaviour 1) and become each new block in turn; two blocks are the same
// when layer, style and the low 14 behaviour bits agree.
//
// The graphics of the context's geometry (curves and surfaces that carry a
// graphics holder) are kept whole, name and identifiers included, by
// their position in the walk of the context's geometry that the swap-out
// and the reload make (serialization/topology/QmTopoContextSwapIO.cpp).
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmGraphics.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmGraphicsInMemory : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmGraphicsInMemory)

 public:
  QmGraphicsInMemory() = default;
  // The additional data cloned, the bytes copied, the graphics blocks made
  // anew with the layer, style and behaviour of the source's blocks.
  QmGraphicsInMemory(const QmGraphicsInMemory& other);
  QmGraphicsInMemory& operator=(const QmGraphicsInMemory&) = delete;
  // Frees the graphics blocks, then the bytes.
  ~QmGraphicsInMemory() override;

  // A new record of the faces' graphics (hasGraphics: a byte a face,
  // non-zero when the face has the graphics of records at the same
  // position), or null when no face has graphics.
  static QmGraphicsInMemory* Capture(const uint8_t* hasGraphics, const QmGraphics* records, uint32_t faceCount);
  // The faces back: both arrays sized to the number of codes; a face with
  // graphics gets its has-graphics byte 1 and its block, a face without
  // keeps its block as it was. Returns 0.
  uint32_t Expand(std::vector<uint8_t>& hasGraphics, std::vector<QmGraphics>& records) const;

  QmTArray<unsigned char> m_aBytes;
  QmGraphics* m_pGraphics = nullptr;
  uint32_t m_uiGraphicsCount = 0;
  uint32_t m_uiGraphicsCapacity = 0;

  // A geometry's graphics block and its position in the walk.
  struct GeometryGraphics {
    uint32_t m_uiPosition = 0;
    QmGraphics m_oGraphics;
  };
  // The geometry with graphics, in walk order, and the number of
  // positions the walk had.
  std::vector<GeometryGraphics> m_aGeometryGraphics;
  uint32_t m_uiGeometryCount = 0;
};
