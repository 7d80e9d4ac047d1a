#pragma once
// The tessellated primitive builders: each fills a new, empty stored solid
// tessellation with the triangulated surface of a simple solid (points,
// normals, optional texture coordinates, triangulated indexes, the face
// outlines as wires when the parameters' state flags are exactly 32, and
// one face record per face), then gives it the parameters' state flags.
// They answer false, writing nothing, for degenerate dimensions and for a
// circle too fine for the 32-bit offsets of the arrays. A target that
// already holds faces keeps them: the new faces index only the points,
// normals and texture coordinates the builder appends. Every closed solid
// comes out as a consistently oriented surface whose normals point out of
// it (for positive dimensions). A face outline longer than a wire size
// holds goes on in further wires, the last of them closing.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"

class QmStoredSCalcTessData;
class QmStoredSRawTessData;
struct QmPrimitiveTessParameters;

// A box spanning origin +- (a, b, c): six faces of one strip each; with one
// extent zero, the rectangle of the other two (one face). False when all
// three are zero.
QM_KERNEL_API bool CreateBoxTessellation(QmStoredSCalcTessData& target, float a, float b, float c,
                                         const QmPrimitiveTessParameters& parameters);
// A cone of base radius r whose base circle lies parallel to the x-z
// plane; axis runs from the base centre to the apex (from the apex to the
// base centre with apexAtOrigin). Faces: the base disc, the lateral fan.
// False for |r| <= 1e-6 or fewer than 2 circle points.
QM_KERNEL_API bool CreateConeTessellation(QmStoredSCalcTessData& target, float r, const double axis[3],
                                          bool apexAtOrigin, const QmPrimitiveTessParameters& parameters);
// A cylinder or truncated cone of bottom radius r1 (at the origin) and top
// radius r2 (at origin + axis): top disc, bottom disc, lateral strip; a
// cone when one radius is zero. False for two zero radii, a zero axis or
// fewer than 2 circle points.
QM_KERNEL_API bool CreateCylinderTessellation(QmStoredSCalcTessData& target, float r1, float r2,
                                              const double axis[3], const QmPrimitiveTessParameters& parameters);
// A torus (sector) around the z axis: tube radius r, centre-circle radius
// R, sweep angle in degrees from +x towards +y; 72 strips of 37 tube steps
// and two end caps. Only the state flags are read. Always true.
QM_KERNEL_API bool CreateTorusTessellation(QmStoredSCalcTessData& target, float r, float R, float angleDegrees,
                                           const QmPrimitiveTessParameters& parameters);
// A pyramid over the w x h rectangle from the origin along +x and +z, the
// apex at the rectangle's centre + apex. Faces: the base, four triangles.
QM_KERNEL_API bool CreatePyramidTessellation(QmStoredSCalcTessData& target, float w, float h, float, float,
                                             const double apex[3], const QmPrimitiveTessParameters& parameters);
// The prism of a profile (x, y, z per point, from the origin) swept along
// direction: the two end caps (fans up to four corners, triangulated
// polygons beyond) and one strip per side; a profile whose last point
// repeats the first gets no closing side. False for fewer than 3 points.
QM_KERNEL_API bool CreateExtrusionTessellation(QmStoredSCalcTessData& target, float, float, const double direction[3],
                                               const QmTArray<float>& profile,
                                               const QmPrimitiveTessParameters& parameters);
// The solid between the c x d rectangle from the origin along +x and +z and
// the a x b rectangle moved by direction; with a = b = 0 the pyramid over
// the first one with direction as its apex. A base collapsed to a segment
// or a point still gives a closed solid facing out (a wedge, an inverted
// pyramid).
QM_KERNEL_API bool CreateTruncatedPyramidTessellation(QmStoredSCalcTessData& target, float a, float b, float c,
                                                      float d, float, float, const double direction[3],
                                                      const QmPrimitiveTessParameters& parameters);
// The transition from a circle of radius r at the origin's height to the
// 2A x 2B rectangle centred at origin + direction (dx and dz move the
// circle too): circle cap, rectangle cap, lateral strip; with r = 0 the
// pyramid over the A x B rectangle. False for fewer than 8 circle points.
QM_KERNEL_API bool CreateTransitionTessellation(QmStoredSCalcTessData& target, float r, float A, float B, float,
                                                float, const double direction[3],
                                                const QmPrimitiveTessParameters& parameters);
// A sphere of the radius (0: 1) in the one face record of a raw stored
// tessellation: pole triangles and four-vertex band strips. False for fewer
// than 5 circle points (no latitude ring). Its point count grows with the
// square of the circle's, so the 32-bit offsets bound it well below the
// circle limit of the parameters.
QM_KERNEL_API bool CreateSphereTessellation(QmStoredSRawTessData& target, float radius,
                                            const QmPrimitiveTessParameters& parameters);
// The lower half of an ellipsoid of radius a in x and z and depth b (0
// reads as 1), closed by a flat disc at the origin's height. The state
// flags become 16. Texture coordinates are written for the curved face
// only. False for fewer than 2 circle points.
QM_KERNEL_API bool CreateDomeTessellation(QmStoredSCalcTessData& target, float a, float b,
                                          const QmPrimitiveTessParameters& parameters);
