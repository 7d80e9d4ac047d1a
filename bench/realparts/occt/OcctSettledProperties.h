#pragma once
// Open CASCADE's exact properties of a real part asked the question ours
// answer, for the check before the run (the timed rows keep BRepGProp's
// ordinary calls):
// - the volume properties across the plane through our reference point
//   normal to z (BRepGProp's Gauss-Kronrod volume against that plane), the
//   volume our side integrates along z from that point: a part whose faces
//   do not close exactly (gaps within its tolerance) has a volume that
//   moves with the axis and the point it is measured from, by more than
//   the agreement on some parts (screw, linkrods); where that figure moves
//   at a hundred times the accuracy by more than the share settled, its
//   estimate has understated (Top), and a Gauss sum of the same columns
//   over every face, along its parameter curves, doubled until two
//   successive sums agree, stands for it;
// - the surface properties of BRepGProp at the accuracy, but for a face
//   whose own error estimate stays above a hundred times the accuracy and
//   that spans its whole B-spline surface (terrain): there a Gauss sum over
//   every knot cell of the surface, the cells' rule doubled until two
//   successive sums agree to the share settled in the area and every
//   moment.
// How each figure was found is said in the text.
#include <string>

#include <TopoDS_Shape.hxx>

#include "../../physicalproperties/PropertiesFigures.h"

namespace realparts {

// The surface properties alone (their text in how), and the volume
// properties from the reference point into p (their text added to how): a
// part measured from another point asks the volume again only.
physbench::Properties SettledPeerSurface(const TopoDS_Shape& shape, double accuracy, double settled,
                                         std::string& how);
void SettledPeerVolume(const TopoDS_Shape& shape, double accuracy, double settled, const double reference[3],
                       physbench::Properties& p, std::string& how);
// Both, from the reference point.
physbench::Properties SettledPeerProperties(const TopoDS_Shape& shape, double accuracy, double settled,
                                            const double reference[3], std::string& how);

}  // namespace realparts
