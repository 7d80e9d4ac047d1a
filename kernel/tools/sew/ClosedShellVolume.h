#pragma once
// The volume a closed shell encloses with its faces' stored orientations,
// from the exact surfaces: the divergence theorem turns the volume into
// the sum over the faces of the integral of (z - c) n_z (n = Su x Sv, c a
// reference height), and Green's theorem turns each face's integral over
// its parameter domain into line integrals along its loops' parameter
// curves, whose integrand at a curve point is an integral along v (or u,
// where the integrand bends less that way) from the bottom (left) of the
// face's loops. Both run an adaptive Gauss-Kronrod rule, (3, 7) inside,
// (7, 15) outside. A face counts with its surface's normal when its
// orientation is 1, against it when 0. The sign of the result tells
// whether the faces point out of the solid.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmShell;

namespace QmKernelTools::Sewing {

struct QM_KERNEL_API ClosedShellVolume {
  double m_dVolume = 0.0;
  // A bound of the quadrature's error (the sum of the rules' estimates).
  double m_dError = 0.0;
  // The cube of the diagonal of the box of the faces (from a grid of
  // their surfaces' points over their loops' parameter boxes), the scale
  // that the tolerances of the quadrature follow.
  double m_dScale = 0.0;
  // The surface evaluations made.
  uint64_t m_uiEvaluations = 0;

  // Whether the sign of the volume stands beyond the quadrature's error
  // and the rounding of a volume of the scale.
  bool IsClear() const;
};

// 0 with the figures; -1 when the shell does not lend itself to the
// computation: a face without surface or loops, an orientation that is
// not 0 or 1 (face, loop or parameter curve), a co-edge without parameter
// curve, consecutive parameter curves of a loop that neither meet within
// a ten-thousandth of the face's parameter box nor are joined by a
// segment that the surface takes to one point within a thousandth of the
// face's size or of the shell's, or within the tolerance of the vertex
// where the two co-edges meet (as a pole, or the short side of a sliver
// sewn to a point; the sides of a closed surface without seam edges are
// not, unless the face is that small), an evaluation that fails, or more
// than `budget`
// surface evaluations.
QM_KERNEL_API int32_t ComputeClosedShellVolume(const QmShell& shell, uint64_t budget, ClosedShellVolume& out);

}  // namespace QmKernelTools::Sewing
