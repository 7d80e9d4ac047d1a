#pragma once
// The section of a B-rep by a plane, face by face: the edges that lie in
// the plane (each edge made from one kernel edge output once, by the id the
// bridge gave it), the boundaries of faces that lie in the plane, and the
// section of every other face's surface trimmed to the face, less the
// curves that run along edges already output. The curves are handed back
// as kernel curves.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxVector3d.h"
#include "qmkgeom/QmgArray.h"

class GxBrep;
class GxContext;
class GxMapPtrToPtr;
class QmgCurve;

// Sections the B-rep by the plane through the point with the unit normal;
// the B-rep is unchanged but for the tolerance of an edge that crosses the
// plane farther from a face's surface than it, which the trim raises to
// that distance. tolerance and angle (radians) go to each surface section;
// the removal of curves along in-plane edges works with the larger of the
// tolerance and the B-rep's. sourceIds maps the ids (as keys) of the
// source edges already output to 1: it is read and extended, so that the
// B-reps of one body sectioned in turn output a shared edge once. output
// (emptied first) receives counted kernel curves, each holding a reference
// for the caller (released with QmgCountedObject::Release).
//
// kGxSuccess (1000) when every face was handled; otherwise the status of
// the first conversion (traced), surface section or trim that failed, the
// curves appended before it kept.
QM_GEOMLIB_API uint32_t SectionGxBrepFaces(const GxBrep& brep, GxContext* context, const GxVector3d& planePoint,
                                           const GxVector3d& normal, double tolerance, double angle,
                                           GxMapPtrToPtr& sourceIds, QmgArray<QmgCurve*>& output);
