#pragma once
// Open CASCADE's side of reading a real part (OcctPartReader.cc).
#include <TopoDS_Shape.hxx>

#include <string>

#include "../RealPartData.h"

namespace realparts {

// The part's shape as BRepTools reads it from occt-misc's folder (read
// once per name); null when the file is missing or does not read.
const TopoDS_Shape* PartShape(const std::string& name);

// The diagonal of the box of the part's vertices.
double PartDiagonal(const Part& part);

}  // namespace realparts
