#pragma once
// Surfaces of a topology context parametrized anew, with the topology that
// lives in their parameter space (face UV domains, co-edge UV curves and,
// on request, edge parameter ranges) carried along. Both tools work on
// every body of the context.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmTopoContext;
class QmgSurface;

// What the re-parametrization aims at: the 3D length one parameter unit
// should cover along each direction of a surface (and along an edge curve).
struct QmReparametrizeOptions {
  double m_dLength = 1.0;
};

// Chooses the surfaces NormalizeSurfaceDomains works on.
class QM_KERNEL_API QmSurfaceFilter {
 public:
  virtual ~QmSurfaceFilter() = default;
  virtual bool Accepts(const QmgSurface& surface) const = 0;
};

namespace QmTopoContextTools {

// Every surface of the context re-parametrizes itself by the factors that
// bring its mean parameter speed to options.m_dLength
// (QmgSurface::Reparametrize); the face domains and the UV curves on it are
// scaled by the same factors (a surface whose factors are (1, 1) is left
// as it is). edges: the edge curves are re-parametrized the same way, and
// the edge ranges and the UV-curve ranges follow. 0; 20 for null options;
// the first failing status (what was changed before stays changed).
QM_KERNEL_API uint32_t Reparametrize(QmTopoContext& context, const QmReparametrizeOptions* options, bool edges);

// The domain of every surface the filter accepts (all without filter) is
// mapped onto [0, 1] x [0, 1] on a private copy of the surface, and the
// face domains and UV curves on it follow. A surface with a direction of
// zero width is left as it is. 0, or the first failing status.
QM_KERNEL_API uint32_t NormalizeSurfaceDomains(QmTopoContext& context, const QmSurfaceFilter* filter);

}  // namespace QmTopoContextTools
