#pragma once
// The exported plane section of a geometry-library B-rep: the kernel curves
// in which a plane meets the B-rep's faces and edges.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"

class GxBrep;
class QmMapPtrToPtr;
class QmgCurve;

// The angle value the kernel's planar cut passes (radians, 10 degrees).
inline constexpr double kQmSectionAngle = 0.17453292519943295;

// Sections the B-rep by the plane through the point with the unit normal
// (three doubles each) in the bridge's geometry context, with the
// tolerance factor times the B-rep's tolerance and the angle value.
// sourceIds maps the ids of the kernel edges already output to 1 (read and
// extended: several B-reps of one body sectioned in turn output a shared
// edge once). output receives the section curves appended, each holding
// a reference for the caller. 0 on success, -1 on any failure (traced; the
// curves appended before it are kept) or a missing argument.
QM_KERNEL_API int32_t SectionGxBrepByPlane(const GxBrep* brep, const double point[3], const double normal[3],
                                           double factor, double angle, QmMapPtrToPtr* sourceIds,
                                           QmTArray<QmgCurve*>* output);
