#pragma once
// The kernel's B-rep of a real part read into the plain form of
// RealPartData.h: Open CASCADE's geometry and parametrisation kept (angles
// mapped to degrees, a cone's generatrix parameter to its height), poles and
// apexes as vertex loops. Shared by the benchmarks that measure real parts.
#include <string>

#include "RealPartData.h"

class QmBrepData;

namespace realparts {

// The kernel's body of the part (its count 0, for a counted pointer to
// own); null with the reason.
QmBrepData* BuildBody(const Part& part, std::string& why);

// The kernel's parameters of a point of the surface given in Open
// CASCADE's.
void KernelParameters(const Surface& surface, double u, double v, double& kernelU, double& kernelV);

// The point our exact properties of a body are measured from: the centre
// of its box (false without one).
bool BodyBoxCentre(QmBrepData& body, Point& centre);

}  // namespace realparts
