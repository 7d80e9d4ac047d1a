#pragma once
// QmFaceParameterDomain: the parameter domain of a face's surface as the
// iterative tessellator sees it, per direction (u, v): the range, whether
// the direction is periodic or closed (repeating after a closure period
// without being declared periodic), and the range width. The st* helpers
// bring parameter points into the domain and shift grid vertices by one
// period.
#include <cstdint>

#include "base/QmKernelExport.h"

struct QM_KERNEL_API QmFaceParameterDomain {
  struct Direction {
    double m_dMin = 0.0;
    double m_dMax = 1.0;
    uint8_t m_ucPeriodic = 0;
    uint8_t m_ucClosed = 0;
    double m_dClosurePeriod = 0.0;
    double m_dWidth = 1.0;  // max - min, at least 1e-12
  };
  // Sets the range and width of a direction (the width at least 1e-12).
  static void SetRange(Direction& direction, double min, double max);

  Direction m_aDirections[2];
};

// A grid vertex (its (u, v) the first two doubles of the vertex) and the
// periodic directions in which it stands shifted by one period.
struct QmShiftedVertex {
  const double* m_pVertex = nullptr;
  uint8_t m_ucShiftU = 0;
  uint8_t m_ucShiftV = 0;
};

// The point brought into the domain, per direction: periodic, wrapped into
// [min, min + width); neither periodic nor closed, clamped to [min, max];
// closed, a point at or past an end goes to the end nearest modulo the
// closure period (max on a tie). out may be point.
QM_KERNEL_API double* stWrapParameterPoint(const QmFaceParameterDomain& domain, double out[2], const double point[2]);
// Shifted in each periodic direction where the query lies beyond the vertex.
QM_KERNEL_API QmShiftedVertex& stMakeShiftedVertex(QmShiftedVertex& out, const double* vertex, const double query[2],
                                                   const QmFaceParameterDomain& domain);
QM_KERNEL_API QmShiftedVertex& stSetShiftedVertex(QmShiftedVertex& out, const double* vertex, uint8_t shiftU,
                                                  uint8_t shiftV);
// The vertex's point plus one width in each shifted direction.
QM_KERNEL_API double* stGetShiftedVertexPoint(const QmShiftedVertex& reference, double out[2],
                                              const QmFaceParameterDomain& domain);
