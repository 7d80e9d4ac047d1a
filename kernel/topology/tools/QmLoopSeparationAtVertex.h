#pragma once
// Pulling two loops of one face apart where they share a point: each loop
// forms a corner there (its two co-edges that meet at the point), and each
// corner moves inwards along its bisector in the face's parameter plane so
// that the two new corner points lie a given distance apart in space. The
// moves are made on the curves of every co-edge around each vertex, and
// each vertex is rebuilt.
#include <cstdint>

#include "core/QmCstPtr.h"

class QmBrepData;
class QmCoEdge;

namespace QmBrepDataTools::Healing {

// Internal to the touching-loops healing. Co-edge a at its edge side
// sideA (0 its edge's start vertex, 1 its end vertex) and co-edge b at
// sideB meet at the shared point; separation is the distance in space the
// two moved corners keep. changed: whether any curve end moved. 0; -1 when both bisectors map to almost no length on
// the surface (nothing changed; traced as 200); the traced failure of an
// evaluation, a projection or a curve edit (moves made before it stay).
uint32_t SeparateLoopsAtVertex(QmBrepData& body, const QmCstPtr<QmCoEdge>& a, uint8_t sideA, const QmCstPtr<QmCoEdge>& b,
                               uint8_t sideB, double separation, bool& changed);

}  // namespace QmBrepDataTools::Healing
