#pragma once
// The steps the ways back from a GxBrep into kernel topology share: the
// whole-body conversion (QmCreateFromGxBrepFaces.cpp) and the face bridge
// (QmFaceGxTools.cpp).
#include <cstdint>

#include "geomlib/base/GxExtent.h"

class GxCurve;
class GxEdge;
class GxEdgeuse;
class QmCoEdge;
class QmEdge;

// The use's parameter curve, else its mate's; null when neither has one.
const GxCurve* GetGxEdgeuseUVCurve(const GxEdgeuse& use);
// The co-edge gets the kernel copy of the use's parameter curve (none when
// the copy is no B-spline curve) and the uv orientation of the use's
// sense; a use without parameter curve changes nothing. 0, or the
// conversion's status (the co-edge unchanged).
uint32_t SetCoEdgeUVCurveFromGx(const GxEdgeuse& use, QmCoEdge& coEdge);
// The kernel edge keeps its curve's whole interval unless the library
// edge runs over another one (an empty one stays empty).
void SetKernelEdgeIntervalFromGx(const GxEdge& edge, const GxCurve& curve, QmEdge& kernel);
// Whether a face's parameter box is a domain of its own: not empty,
// within the surface's natural domain and smaller than it on some side,
// each bound with a margin of (|a0| + |a1| + 1)·1e-12.
bool IsGxFaceBoxOwnDomain(const GxExtent2d& box, const GxExtent2d& natural);
