#pragma once
// The real-parts checks of the bridge and the face classification
// (OcctRealPartBridge.cc), run by the program's agreement pass.
#include "../../OcctComparison.h"
#include "../RealPartData.h"

namespace realparts {

// The part through the library's B-rep and back against Open CASCADE's
// entities and properties (theirs: BRepGProp's at the exact rows'
// accuracy).
void CheckBridge(occtbench::Agreement& agreement, const Part& part, const Properties& theirs);
// The classification of points of the part's faces by the library's
// faces (made by CheckBridge) against BRepClass_FaceClassifier's; it
// registers both rows.
void CheckClassification(occtbench::Agreement& agreement, const Part& part);
// The totals of both checks over the parts.
void PrintBridgeSummary();

}  // namespace realparts
