#pragma once
// The demo's markup report: every markup of the model that carries no
// drawing yet is tessellated (so that the files written carry its
// graphics), and the markups are counted with the triangles and polylines
// of their drawings.
class QmModelFile;

namespace qmdemo {

// One summary line; nothing when the model has no markups.
void TessellateAndReportMarkups(QmModelFile& model);

}  // namespace qmdemo
