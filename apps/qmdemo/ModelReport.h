#pragma once
// What the demo prints of a model and what it compares after a round trip:
// the product tree with names, placements, representation items and
// bounding boxes, and the same facts as comparable lines.
#include <string>
#include <vector>

class QmModelFile;
class QmgBox;

namespace qmdemo {

// The tree, one occurrence per line, indented by depth; each occurrence
// with its placement in its father, the box of its sub-tree in the father's
// frame, and its part's representation items (kind, name, box in the
// item's own coordinates and, for an item with a coordinate system, that
// box placed in the part's frame); first the model's box in its own frame.
// Values within the model's tolerance of zero are printed as 0: a
// billionth of its size, or the largest tolerance of its bodies, or for a
// tessellated model a millionth of its size (single-precision points).
// box: the model's box (ModelBox), or null when it was not computed.
void PrintModel(QmModelFile& model, const QmgBox* box);

// One line per fact (model name and unit, each occurrence's path, sons,
// placement and part, each item's kind and name), in tree order; box as
// for PrintModel (it sets the tolerance of the placements' values).
std::vector<std::string> CollectFacts(QmModelFile& model, const QmgBox* box);

// The box of the model's visible geometry in its own frame (the kernel's
// box walk, every shared part counted under each of its occurrences):
// false, and nothing, when the walk failed or met more occurrences along its
// paths than the demo's bound (WalkBudget.h). The tree printed and the facts
// stop after a bounded number of occurrences along paths, with a note.
bool ModelBox(QmModelFile& model, QmgBox& out);

// Narrow text of a kernel string (UTF-8).
std::string Narrow(const char16_t* text);

}  // namespace qmdemo
