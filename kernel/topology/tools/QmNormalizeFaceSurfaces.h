#pragma once
// Analytic and spline face surfaces rewritten in place into the normal form
// the rest of the kernel expects, keeping the faces' geometry: tori with
// negative radii or a major radius of the wrong sign for the face's side,
// cones with a negative radius, a semi-angle outside (-90, 90] degrees, of
// 0 or close to 90 degrees, cone domains across the apex, and spline
// surfaces whose boundary rows of control points almost collapse to a
// point. Each walks the body's faces in order.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmBrepData;

namespace QmBrepDataTools {

// Negative torus radii made positive (the parameter maps turned so that
// the points stay). 0.
QM_KERNEL_API uint32_t MakeTorusRadiiPositive(QmBrepData& body);
// A negative minor radius made positive, and on a self-intersecting torus
// the sign of the major radius chosen by the side of the torus the face
// lies on. 0.
QM_KERNEL_API uint32_t FixTorusOrientation(QmBrepData& body);
// Torus major radii below the minimum raised to it. 0.
QM_KERNEL_API uint32_t SetMinimumTorusMajorRadius(QmBrepData& body, double minimum);
// Cone radius, semi-angle and placement brought to the normal form (radius
// and semi-angle not negative, semi-angle below 90 degrees); a cone within
// 0.0001 radians of flat is converted to a spline over its face's domain.
// 0.
QM_KERNEL_API uint32_t NormalizeCones(QmBrepData& body);
// Cones of semi-angle 0 converted to splines over their faces' domains. 0.
QM_KERNEL_API uint32_t ConvertZeroAngleCones(QmBrepData& body);
// Cones within 5 degrees of flat rebuilt as the surface of revolution of
// their generatrix over the face; with onlyWithoutUVCurves, only faces that
// lack some parameter curve. 0.
QM_KERNEL_API uint32_t ReplaceFlatCones(QmBrepData& body, bool onlyWithoutUVCurves);
// Cone domains that run across the apex cut there, on the side of the
// face. 0, or a failing geometry call's status.
QM_KERNEL_API uint32_t TrimConeDomainsAtApex(QmBrepData& body);
// Boundary rows and columns of spline control points that span less than
// twice the body tolerance snapped to their first point. 0, or a failing
// definition read's status.
QM_KERNEL_API uint32_t CollapseBSplineBoundaryPoles(QmBrepData& body);

}  // namespace QmBrepDataTools
