#pragma once
// The demo's report of the exact physical properties of every B-rep item:
// its area, volume and centre of gravity (of the volume for a closed body,
// of the surface otherwise), measured on the item's exact geometry.
class QmModelFile;

namespace qmdemo {

// One line per B-rep item and path, as the mesh report prints them; an
// item that cannot be measured gets its status and its text.
void PrintPropertiesReport(QmModelFile& model);

}  // namespace qmdemo
