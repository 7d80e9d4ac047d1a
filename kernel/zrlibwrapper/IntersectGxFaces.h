#pragma once
// The meeting of two geometry-library faces: their surfaces intersected
// over the faces' parameter boxes, each transversal intersection curve
// classified against both faces and cut down to the pieces lying in both
// (inside either face, or along an edge of one where the other face runs
// off that edge to the side the first face's material lies on), handed
// back as kernel curves. A result word tells whether some piece was kept
// (the faces cross or overlap along a curve) or pieces were found only
// along edges and none was kept (the faces touch there).
//
// The steps are public so that the host and the tests may drive them on
// classifications of their own.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "geomlib/base/GxTA.h"
#include "geomlib/base/GxVector3d.h"
#include "qmkgeom/QmgVector3d.h"

class GxCurve;
class GxCurveClass;
class GxEdge;
class GxFace;
class QmgCurve;

// The result word: a piece lies in both faces; pieces ran only along
// edges and none was kept.
inline constexpr uint32_t kQmGxFacesCross = 1;
inline constexpr uint32_t kQmGxFacesTouch = 2;

// Intersects face a with face b within the tolerance and the angle
// (degrees). curves is emptied first (the references it held released),
// then receives one kernel curve per piece kept, each holding a reference
// for the caller (none when a piece cannot be converted, which answers
// -1). The middle points of the pieces along an edge that were
// judged a mere touch are appended to points when it is given. result is
// written only when a piece is judged: kQmGxFacesCross once a piece is
// kept, else kQmGxFacesTouch. With optionA set a piece along an edge is
// kept without testing the sides; with optionB the side test picks the
// faces' sides by the orientation flags (1: the side-1 use when it is
// one, else its mate; any other value the same for side 2). 0 (also when
// the surfaces meet in no transversal curve), -1 when the surface
// intersection or a piece step fails, 200 (traced) for a missing face,
// surface or result word, or a classifier that cannot be made.
QM_KERNEL_API int32_t IntersectGxFaces(GxFace* a, GxFace* b, uint32_t optionA, uint32_t optionB, uint32_t flagA,
                                       uint32_t flagB, double tolerance, double angleDegrees,
                                       QmTArray<QmgCurve*>& curves, QmTArray<QmgVector3d>* points,
                                       uint32_t* result);

// The pieces of the classifications (of one curve, against face a and
// face b) that lie in both faces, as new library curves trimmed to the
// pieces (the caller's, appended to the emptied pieces), with the side
// tests' contact points in the emptied points. The classifications are
// unified first. 0; 1006 when a copy cannot be made; -1 when the
// classifications cannot be unified or a side test fails. On failure the
// pieces made are deleted and pieces is left empty.
QM_KERNEL_API int32_t CollectCommonPieces(GxFace* a, GxFace* b, uint32_t optionA, uint32_t optionB, uint32_t flagA,
                                          uint32_t flagB, GxCurveClass& classA, GxCurveClass& classB,
                                          GxTA<GxCurve*>& pieces, GxTA<GxVector3d>& points, uint32_t& result);

// Whether the piece of edgeClass (the classification against edgeFace,
// in which the piece runs along an edge) leaves that edge into the other
// face's material side: with N the unit normal of otherFace at the
// piece's middle point P, M that of edgeFace and T the edge's unit
// tangent in the direction the edge face's loop runs it, accepted is
// set when N . (M x T) exceeds the threshold. P is appended to points
// when the piece is not accepted (once for a P the list already ends
// with). Both surfaces must be B-spline surfaces (planes are). 0, or -1
// with accepted false when a face-use, a projection or an evaluation
// cannot be had.
QM_KERNEL_API int32_t TestPieceSideOnEdge(double threshold, uint32_t optionB, GxFace* edgeFace, GxFace* otherFace,
                                          uint32_t edgeFlag, uint32_t otherFlag, const GxCurveClass& edgeClass,
                                          uint32_t piece, GxTA<GxVector3d>& points, bool& accepted);

// The use of the face to work with and, with an edge, its use of the
// edge. With a flag: 1 takes the face's first use when that is side 1,
// else its mate; any other value the same for side 2. Without: the first
// use, or its mate when the first lies in a void region. faceuseSide is
// that use's side; with an edge, loopuseRank is the rank of the loop-use
// holding the first of the use's edge-uses that is also among the edge's,
// and edgeuseSense its sense (both 0 without edge). 0, or -1 when the
// face has no such use, or the edge no such use in a loop.
QM_KERNEL_API int32_t FindFaceUseOnEdge(GxFace* face, GxEdge* edge, uint32_t& faceuseSide, uint32_t& loopuseRank,
                                        uint32_t& edgeuseSense, const uint32_t* flag);
