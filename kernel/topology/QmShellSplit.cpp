// Splitting a shell into its connected parts: the faces are labelled by a
// walk over the co-edge rings (a face reaches the faces of the co-edges
// that share its edges within the shell); the parts other than the first
// face's move into new shells.
#include "topology/QmShellSplit.h"

#include "base/QmMapPtrToPtr.h"
#include "base/QmTArray.h"
#include "topology/QmShell.h"
#include "topology/QmTopoCheckSupport.h"

using namespace qm::topocheck;

uint32_t LabelConnectedFaces(QmShell& shell, QmTArray<uint32_t>& label) {
  label.m_uiCount = 0;
  const uint32_t count = shell.GetNumberOfFaces();
  QmMapPtrToPtr map(10);
  shell.BuildCoEdgeFaceIndexMap(map);

  constexpr uint32_t kUnlabelled = 0xFFFFFFFFu;
  for (uint32_t i = 0; i < count; ++i) label.Append(kUnlabelled);
  uint32_t labels = 0;
  QmTArray<uint32_t> work;
  for (uint32_t seed = 0; seed < count; ++seed) {
    if (label[seed] != kUnlabelled || shell.GetFace(seed) == nullptr) continue;
    label[seed] = labels;
    work.Append(seed);
    while (work.GetCount() != 0) {
      const uint32_t index = work[work.GetCount() - 1];
      --work.m_uiCount;
      ForEachCoEdgeOfFace(*Required(shell.GetFace(index)), [&](QmCoEdge& coEdge) {
        QmCountedPtrArray<QmCoEdge> neighbours;
        coEdge.GetNeighboursInShell(shell, &map, false, neighbours, nullptr);
        for (uint32_t k = 0; k < neighbours.GetCount(); ++k) {
          void* value = nullptr;
          if (!map.Lookup(neighbours.GetAt(k), value)) continue;
          const auto other = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(value));
          if (other < count && label[other] == kUnlabelled) {
            label[other] = labels;
            work.Append(other);
          }
        }
      });
    }
    ++labels;
  }
  return labels;
}

uint32_t SplitShellIntoConnectedShells(QmShell& shell, int, QmCountedPtrArray<QmShell>& parts) {
  parts.Clear();
  const uint32_t count = shell.GetNumberOfFaces();
  if (count < 2) return 0;
  constexpr uint32_t kUnlabelled = 0xFFFFFFFFu;
  QmTArray<uint32_t> label;
  const uint32_t labels = LabelConnectedFaces(shell, label);
  if (labels < 2) return 0;

  // Label 0 holds the first non-null face; it stays.
  for (uint32_t part = 1; part < labels; ++part) {
    QmCstPtr<QmShell> target(new QmShell(shell.IsClosed() ? 1 : 0));
    for (uint32_t i = 0; i < count; ++i)
      if (label[i] == part) target->AddFace(QmCstPtr<QmFace>(shell.GetFace(i)), shell.GetFaceOrientation(i));
    parts.Append(target.Get());
  }
  // Remove the moved faces from the back, so the indexes stay valid.
  for (uint32_t i = count; i-- > 0;) {
    if (label[i] == 0 || label[i] == kUnlabelled) continue;
    QmCstPtr<QmFace> held(shell.GetFace(i));
    RemoveCountedPtrArrayAt(shell.m_aFaces, i);
    QmTArray<uint8_t>& orientations = shell.m_aFaceOrientations;
    if (i < orientations.GetCount()) {
      for (uint32_t k = i + 1; k < orientations.GetCount(); ++k) orientations[k - 1] = orientations[k];
      --orientations.m_uiCount;
    }
  }
  return 0;
}
