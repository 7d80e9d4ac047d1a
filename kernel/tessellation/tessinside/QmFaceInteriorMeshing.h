#pragma once
// Interior points of one face of a B-rep tessellation: rows of surface
// points along iso-parameter lines of the face's surface and the points
// the sweep inserts between them, stored as stripe sets of the face record
// beside its loop stripes, with the record's two interior resolution
// counters (u, then v). No triangles are made here.
//
// Planes need nothing; cones and cylinders get fixed counters; tori and
// spheres get regular grids; every other surface gets the generic iso grid
// whose line counts come from probe lines across each parameter domain.
//
// Bounds: a probe or an iso line has at most about 1000 points (the
// interval limit of the parameter-line tessellation), so a domain adds at
// most about 1000 lines of 1000 points.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgVector2d.h"
#include "tessellation/tessellationi/QmEdgeTessPoint.h"
#include "tessellation/tessinside/TessellateFaceInside.h"

class QmgSurface;
class QmGraphicParameters;
class QmArrayOfStripes;
class QmSolidFaceTessData;

// TessellateFaceInside (declared with the driver's other face steps) and
// TessellateInsideOnSurface: 0 on success, 200 for a null face record
// (refused before any work), or the status of the step that failed
// (traced).
QM_KERNEL_API int TessellateInsideOnSurface(const QmgSurface& surface, const QmGraphicParameters& request,
                                            QmSolidFaceTessData* face);

// The iso parameters of one domain from six probe lines (three in each
// direction): each count becomes the largest point count of its probes,
// and its list the parameters of the first probe that reached it.
QM_KERNEL_API int ChooseInsideIsoParameters(const QmgSurface& surface, const QmgDomain& domain,
                                            const QmGraphicParameters& request, uint32_t& uCount, uint32_t& vCount,
                                            QmTArray<double>& uList, QmTArray<double>& vList);

// One probe line: its point count, and its parameters in the list when
// that count exceeds the threshold.
QM_KERNEL_API int ProbeIsoParameters(const QmgSurface& surface, const QmgDomain& domain, const QmgVector2d& start,
                                     const QmgVector2d& end, const QmGraphicParameters& request, uint32_t threshold,
                                     QmTArray<double>& list, uint32_t& count);

// One interior iso line (its ends ordered along it), its inner points as
// a stripe appended to lines, its two ends in the two end records.
QM_KERNEL_API int TessellateInsideIsoLine(QmSolidFaceTessData& face, const QmgSurface& surface, QmgVector2d start,
                                          QmgVector2d end, const QmGraphicParameters& request,
                                          QmArrayOfStripes& lines, QmEdgeTessPoint* endRecords);
