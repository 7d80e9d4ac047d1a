#pragma once
// QmWholeDomainGrid: the parameter grid of a face covered over its whole
// domain (a face without loops) on a free-form surface. The iso lines of
// the generic interior follow the surface's curvature along and across
// them but not its twist (on a saddle every iso line is straight), and the
// domain's straight sides keep their two ends: the flat triangles between
// them stray from the surface. The grid starts from the probes' parameters
// of both directions; every cell whose inside lies farther than the chord
// height from either pair of its triangles splits its column by the bend of
// its sides along u and its row by the bend of its sides along v, the twist
// shared by both (the sag of a cell falls with the square of its size), so
// that no lines are added in a direction the surface does not bend; a few
// passes. Such a face gets its sides split at the grid's parameters (no
// other face shares them) and the grid's inner points as its interior, so
// that every cell is two triangles within the height.
//
// Bounds: at most kMaxWholeDomainGridLines parameters per direction, each
// interval split into at most 8 parts a pass, 3 passes.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgDomain.h"

class QmgSurface;
class QmGraphicParameters;
class QmSolidFaceTessData;

inline constexpr uint32_t kMaxWholeDomainGridLines = 257;

// The grid's parameters (both ends included, ascending), when the surface is
// a free-form one; false (and nothing to add) otherwise, also when an
// evaluation fails.
QM_KERNEL_API bool ComputeWholeDomainGrid(const QmgSurface& surface, const QmgDomain& domain,
                                          const QmGraphicParameters& request, std::vector<double>& u,
                                          std::vector<double>& v);

// Whether the record is the outline of the surface's whole domain: one loop
// whose stripes start at the domain's four corners in order.
QM_KERNEL_API bool IsWholeDomainRecord(const QmSolidFaceTessData& face, const QmgDomain& domain);
