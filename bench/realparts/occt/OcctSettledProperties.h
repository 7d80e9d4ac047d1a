#pragma once
// Open CASCADE's exact properties of a real part asked the question ours
// answer, for the check before the run (the timed rows keep BRepGProp's
// ordinary calls):
// - the volume properties across the plane through our reference point
//   normal to z (BRepGProp's Gauss-Kronrod volume against that plane), the
//   volume our side integrates along z from that point: a part whose faces
//   do not close exactly (gaps within its tolerance) has a volume that
//   moves with the axis and the point it is measured from, by more than
//   the agreement on some parts (screw, linkrods);
// - the surface properties of BRepGProp at the accuracy, but for a face
//   whose own error estimate stays above a hundred times the accuracy and
//   that spans its whole B-spline surface (terrain): there a Gauss sum over
//   every knot cell of the surface, the cells' rule doubled until two
//   successive sums agree to the share settled.
// How each figure was found is said in the text.
#include <string>

#include <TopoDS_Shape.hxx>

#include "../../physicalproperties/PropertiesFigures.h"

namespace realparts {

physbench::Properties SettledPeerProperties(const TopoDS_Shape& shape, double accuracy, double settled,
                                            const double reference[3], std::string& how);

}  // namespace realparts
