#pragma once
// The demo's reports of one line per B-rep item: the items in tree order,
// one line for each path of the tree that leads to an item, with figures
// made once per item.
#include <string>

class QmBrepModel;
class QmModelFile;

namespace qmdemo {

// The figures of one item, appended to its line (", ..." by convention).
using BrepItemFigures = std::string (*)(QmBrepModel& item);

// The title, then a line per B-rep item and path; an item met on several
// paths gets its figures made once and printed on each. A tree with more
// paths than the walk's budget is cut, and the report says so.
void PrintBrepItemReport(QmModelFile& model, const char* title, BrepItemFigures figures);

// Appends the formatted text to out.
[[gnu::format(printf, 2, 3)]] void Append(std::string& out, const char* format, ...);

}  // namespace qmdemo
