#pragma once
// Open CASCADE's side of the physical-properties rows: BRepGProp's surface
// and volume properties of a shape at an accuracy, as the compared figures.
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Mat.hxx>
#include <gp_Pnt.hxx>

#include "../PropertiesFigures.h"

namespace physbench {

inline Properties PropertiesOfShape(const TopoDS_Shape& shape, double accuracy) {
  Properties p;
  GProp_GProps surface, volume;
  BRepGProp::SurfaceProperties(shape, surface, accuracy);
  BRepGProp::VolumeProperties(shape, volume, accuracy);
  auto fill = [](const GProp_GProps& props, double& measure, std::array<double, 3>& centre,
                 std::array<double, 6>& inertia) {
    measure = props.Mass();
    const gp_Pnt g = props.CentreOfMass();
    centre = {g.X(), g.Y(), g.Z()};
    const gp_Mat m = props.MatrixOfInertia();
    inertia = {m(1, 1), m(2, 2), m(3, 3), m(1, 2), m(1, 3), m(2, 3)};
  };
  fill(surface, p.area, p.surfaceCentre, p.surfaceInertia);
  fill(volume, p.volume, p.volumeCentre, p.volumeInertia);
  p.ok = true;
  return p;
}

}  // namespace physbench
