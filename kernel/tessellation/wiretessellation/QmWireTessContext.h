#pragma once
// QmWireTessContext: the working context of one drawing tessellation: the
// point buffer every curve sampling refills, the request in use (chord
// height and angle), the target coordinate array, the map from a drawing
// block to its wire record, and the two coordinate-count switches (points
// of 2D curves written with three floats; points of 3D curves with two).
#include <cstdint>

#include "base/QmMapPtrToPtr.h"
#include "base/QmTArray.h"
#include "tessellation/tessellationi/QmEdgeTessPoint.h"

class QmGraphicParameters;

struct QmWireTessContext {
  QmWireTessContext(const QmGraphicParameters& parameters, QmTArray<float>& coordinates)
      : m_pParameters(&parameters), m_pCoordinates(&coordinates) {}
  ~QmWireTessContext() { FreeEdgeTessPoints(m_aPoints); }
  QmWireTessContext(const QmWireTessContext&) = delete;
  QmWireTessContext& operator=(const QmWireTessContext&) = delete;

  QmEdgeTessPointArray m_aPoints;
  const QmGraphicParameters* m_pParameters;
  QmTArray<float>* m_pCoordinates;
  QmMapPtrToPtr m_oBlocks{10};
  uint8_t m_ucThreeCoordinates = 0;
  uint8_t m_ucTwoCoordinates = 0;
};
