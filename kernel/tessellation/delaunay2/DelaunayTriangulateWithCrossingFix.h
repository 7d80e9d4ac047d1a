#pragma once
// The face triangulation entry: one run of the face driver with the 3D/UV
// crossing check, and, when that run finds the mesh folded in 3D, a last
// run without the check so that the face is meshed rather than lost.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "qmkgeom/QmgVector2d.h"

class QmgSurface;
class QmSolidFaceTessData;
class TEnvSwitch;

namespace qmdelaunay {
struct FaceTriangulationSettings;
}

// 0 on success, -1 on failure. faceIndex and flag are not read. The
// optional outputs: parameter pair per point number, u v pairs of the
// written vertices and their index per corner, a byte asking for regions
// cut by the last interior polyline and the region number per triangle;
// skipGridStraightening keeps the diagonals of grid rectangles as found.
QM_KERNEL_API int DelaunayTriangulateWithCrossingFix(QmSolidFaceTessData* face, const QmgSurface* surface,
                                                     int32_t faceIndex, double scale, double chordHeight, bool flag,
                                                     QmTArray<QmgVector2d>* parameterByPoint, QmTArray<float>* uvPairs,
                                                     QmTArray<uint32_t>* uvIndices, const uint8_t* recordRegions,
                                                     QmTArray<uint32_t>* regionNumbers, bool skipGridStraightening);

// The switch "NQJW_TESSELLATION_STANDARD_NO_UV3DCROSSING_FIX": when set, no
// crossing check is made.
QM_KERNEL_API const TEnvSwitch& GetCrossingFixSwitch();

// What the face record tells the triangulation (tolerances, sense, output
// form, sample counts, parameter offsets).
QM_KERNEL_API qmdelaunay::FaceTriangulationSettings SettingsFromFaceRecord(const QmSolidFaceTessData& face);
