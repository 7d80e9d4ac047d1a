#pragma once
// Open CASCADE's side of reading a real part (OcctPartReader.cc).
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>

#include <string>
#include <vector>

#include "../RealPartData.h"

namespace realparts {

// The part's shape as Open CASCADE reads it from occt-misc's folder (the
// file of the part table's entry, a name the table has not as a .brep file
// of the occ folder; read once per name), converted to B-splines where its
// geometry has kinds the plain form has not; null when the file is missing
// or does not read.
const TopoDS_Shape* PartShape(const std::string& name);
// Whether the part's shape was converted to B-splines after reading.
bool PartConvertedToNurbs(const std::string& name);

// The plain form of a shape, as ReadPart gives a file's.
bool ReadShape(const TopoDS_Shape& shape, const std::string& name, Part& out, std::string& why);

// The shape's faces, with their orientations, in the order of its plain
// form's faces, and its edges (forward) in the order of its edges.
void PartFacesAndEdges(const TopoDS_Shape& shape, std::vector<TopoDS_Face>& faces, std::vector<TopoDS_Edge>& edges);

// The diagonal of the box of the part's vertices.
double PartDiagonal(const Part& part);

}  // namespace realparts
