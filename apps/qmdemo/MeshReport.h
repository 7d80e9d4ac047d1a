#pragma once
// The demo's mesh report: every B-rep item of a model meshed by the default
// method, with its triangles, points and the largest distance of its
// triangles from the faces' surfaces.
class QmModelFile;

namespace qmdemo {

// One line per B-rep item in tree order, for each path of the tree that
// leads to it; an item met on several paths is meshed and measured once and
// its figures printed on each. The meshes are built apart from the items:
// an item keeps the tessellation it had.
void PrintMeshReport(QmModelFile& model);

}  // namespace qmdemo
