/*
 * Prints one line per B-rep item and path by walking the product tree depth first from each root.
 * The caller supplies the function that makes the figures; ReportItem calls it the first time an
 * item turns up and prints the stored text on later paths. One ReportWalk carries that function,
 * the stored figures and the path budget through the recursion, so all roots draw on the same
 * budget.
 */
#include "BrepItemReport.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <map>

#include "ModelReport.h"
#include "WalkBudget.h"
#include "core/QmCstPtr.h"
#include "model/QmModelFile.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "representation/QmBrepModel.h"
#include "representation/QmRepresentationItem.h"

namespace qmdemo {

namespace {

// The figures of each item met so far: an item that several paths of the
// tree lead to (a shared sub-assembly or part) is measured once.
using ItemFigures = std::map<const QmBrepModel*, std::string>;

struct ReportWalk {
  BrepItemFigures make = nullptr;
  ItemFigures figures;
  PathBudget budget;
};

void ReportItem(QmBrepModel& item, const std::string& path, ReportWalk& walk) {
  const std::string name = Narrow(item.GetName());
  auto known = walk.figures.find(&item);
  // The key is the item's address, so two items with the same name are still measured separately.
  if (known == walk.figures.end()) known = walk.figures.emplace(&item, walk.make(item)).first;
  std::printf("  %s: B-rep %s%s\n", path.c_str(), name.empty() ? "(no name)" : ("\"" + name + "\"").c_str(),
              known->second.c_str());
}

void ReportOccurrence(QmProductOccurrence& o, const std::string& path, int depth, ReportWalk& walk) {
  // Asked before anything is printed: a refused occurrence drops its items and its whole sub-tree.
  if (!walk.budget.Enter(depth)) return;
  // Root A with son B gives /A, then /A/B; an occurrence without a name leaves an empty segment,
  // as in /A//C.
  const std::string here = path + "/" + Narrow(o.FindName());
  if (QmCstPtr<QmPartDefinition>* held = o.FindPartDefinition()) {
    if (QmPartDefinition* part = held->Get()) {
      for (uint32_t i = 0; i < part->m_aRepresentationItems.GetCount(); ++i) {
        QmRepresentationItem* item = part->m_aRepresentationItems.GetAt(i);
        if (item != nullptr && item->IsKindOf(qm::ident::TypeOf<qm::ident::QmBrepModel>()))
          ReportItem(*static_cast<QmBrepModel*>(item), here, walk);
      }
    }
  }
  QmCountedPtrArray<QmProductOccurrence> sons;
  o.CollectSons(sons);
  for (uint32_t i = 0; i < sons.GetCount(); ++i)
    if (QmProductOccurrence* son = sons.GetAt(i)) ReportOccurrence(*son, here, depth + 1, walk);
}

}  // namespace

void Append(std::string& out, const char* format, ...) {
  char buffer[512];
  va_list arguments;
  va_start(arguments, format);
  const int length = std::vsnprintf(buffer, sizeof buffer, format, arguments);
  va_end(arguments);
  // vsnprintf returns the length the whole text needs, not what it stored. For a text of 600
  // characters the buffer holds 511 and the terminator, so the length is capped at 511 and the
  // rest is cut. A negative length is a formatting error and appends nothing.
  if (length > 0) out.append(buffer, std::min<size_t>(static_cast<size_t>(length), sizeof buffer - 1));
}

void PrintBrepItemReport(QmModelFile& model, const char* title, BrepItemFigures figures) {
  std::printf("%s\n", title);
  ReportWalk walk;
  walk.make = figures;
  for (uint32_t i = 0; i < model.GetRootOccurrences().GetCount(); ++i)
    if (QmProductOccurrence* root = model.GetRootOccurrences().GetAt(i)) ReportOccurrence(*root, "", 0, walk);
  if (walk.budget.cut)
    std::printf("  (the tree has more than %llu occurrences along its paths: the paths after those are left out)\n",
                static_cast<unsigned long long>(kMaxPathVisits));
}

}  // namespace qmdemo
