// read_tree: reads a PRC file and prints its product tree: every
// occurrence with its name, the representation items of its part with their
// kind, and the number of faces of each B-rep item.
//
//   read_tree model.prc
//
// Exit codes: 0 read and printed, 1 usage, 2 the file could not be read.
#include <cstdint>
#include <cstdio>
#include <string>

#include "ExampleSupport.h"
#include "core/QmCstPtr.h"
#include "model/QmModelFile.h"
#include "product/QmKernelStart.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "representation/QmBrepModel.h"
#include "representation/QmRepresentationItem.h"
#include "topology/QmBrepData.h"

namespace {

// A damaged tree may lead back to an occurrence on the path; the walk
// stops this deep.
constexpr int kMaxDepth = 256;

// [walk]
void PrintItem(QmRepresentationItem& item, int depth) {
  const std::string name = example::Narrow(item.GetName());
  std::printf("%*s- %s \"%s\"", 2 * depth + 2, "", item.GetClassName(), name.c_str());
  // Kind test, then a static cast: IsKindOf is true for the class and
  // every class derived from it.
  if (item.IsKindOf(qm::ident::TypeOf<qm::ident::QmBrepModel>())) {
    const QmBrepData* body = static_cast<QmBrepModel&>(item).GetBrepData();
    std::printf(": %u face(s)", body != nullptr ? body->CountFaces() : 0u);
  }
  std::printf("\n");
}

void PrintOccurrence(QmProductOccurrence& occurrence, int depth) {
  if (depth > kMaxDepth) return;
  std::printf("%*s%s\n", 2 * depth, "", example::Narrow(occurrence.FindName()).c_str());
  // The part an occurrence shows may be its own or its prototype's.
  if (QmCstPtr<QmPartDefinition>* held = occurrence.FindPartDefinition()) {
    if (QmPartDefinition* part = held->Get()) {
      for (uint32_t i = 0; i < part->m_aRepresentationItems.GetCount(); ++i)
        if (QmRepresentationItem* item = part->m_aRepresentationItems.GetAt(i)) PrintItem(*item, depth);
    }
  }
  // The sons the occurrence shows: its own, or its prototype's.
  QmCountedPtrArray<QmProductOccurrence> sons;
  occurrence.CollectSons(sons);
  for (uint32_t i = 0; i < sons.GetCount(); ++i)
    if (QmProductOccurrence* son = sons.GetAt(i)) PrintOccurrence(*son, depth + 1);
}
// [walk]

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: read_tree model.prc\n");
    return 1;
  }
  // [start]
  QmKernelStarter kernel;  // the kernel runs while this object lives
  QmModelFile model;
  std::string message;
  const int32_t status = example::ReadPrcFile(argv[1], model, false, message);
  if (status != 0) {
    std::fprintf(stderr, "%s: read status %d%s%s\n", argv[1], status, message.empty() ? "" : ": ", message.c_str());
    return 2;
  }
  // [start]
  std::printf("%s\n", argv[1]);
  for (uint32_t i = 0; i < model.GetRootOccurrences().GetCount(); ++i)
    if (QmProductOccurrence* root = model.GetRootOccurrences().GetAt(i)) PrintOccurrence(*root, 1);
  return 0;
}
