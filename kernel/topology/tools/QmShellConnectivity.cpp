/*
 * Sorts faces into shells by the edges their co-edges share, either from a loose list of faces or
 * by splitting shells that already exist. The first path floods from face to face through a map of
 * edge uses and counts those uses to decide whether a shell is closed. The second leaves the
 * separation to a shared splitter, then finishes each new shell. The body-wide entry runs that
 * second path on the shells of each connex and hangs the resulting parts on the same connex.
 */
#include "topology/tools/QmShellConnectivity.h"

#include <map>
#include <vector>

#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmShellSplit.h"
#include "topology/QmStepDataCopy.h"
#include "topology/tools/QmToolGuard.h"

namespace {

constexpr const char16_t* kUnit = u"topology/tools/shellconnectivity";

// Takes the caller's line number, so the trace points at the step that failed.
uint32_t Fail(uint32_t status, int32_t line) { return QmToolTrace(status, kUnit, line); }

}  // namespace

namespace QmKernelTools {

uint32_t BuildShellsFromFaces(const QmCountedPtrArray<QmFace>& faces, const QmTArray<uint8_t>& orientations,
                              QmCountedPtrArray<QmShell>& shells) {
  shells.Clear();
  return QmToolGuarded(kUnit, __LINE__, [&]() -> uint32_t {
    const uint32_t count = faces.GetCount();
    std::vector<std::vector<QmCoEdge*>> coEdgesOf(count);
    // Holds one entry per co-edge, not per face: a seam enters its face twice, so the number of
    // entries under an edge is its use count.
    std::multimap<const QmEdge*, uint32_t> facesOfEdge;
    for (uint32_t i = 0; i < count; ++i) {
      if (faces.GetAt(i) == nullptr) continue;
      QmTArray<QmCoEdge*> coEdges;
      faces.GetAt(i)->GetCoEdgePointers(coEdges);
      for (uint32_t k = 0; k < coEdges.GetCount(); ++k) {
        // The degenerate edge of a point loop bounds nothing (as in the
        // shell's own closed flag).
        if (coEdges[k] == nullptr || coEdges[k]->GetEdge() == nullptr ||
            (coEdges[k]->GetLoop() != nullptr && coEdges[k]->GetLoop()->IsVertexLoop()))
          continue;
        coEdgesOf[i].push_back(coEdges[k]);
        facesOfEdge.emplace(coEdges[k]->GetEdge(), i);
      }
    }
    // 0 not reached, 1 waiting on the stack, 2 placed in a shell.
    std::vector<uint8_t> mark(count, 0);
    std::vector<uint32_t> stack;
    // Seeds rise by index, which fixes the shell order: with faces 0 and 2 connected and 1 apart,
    // the shells are {0, 2} and then {1}.
    for (uint32_t seed = 0; seed < count; ++seed) {
      if (mark[seed] != 0 || faces.GetAt(seed) == nullptr) continue;
      QmCstPtr<QmShell> shell(new QmShell(1));
      bool closed = true;
      stack.push_back(seed);
      while (!stack.empty()) {
        const uint32_t j = stack.back();
        stack.pop_back();
        if (mark[j] == 2) continue;
        mark[j] = 2;
        // The index is tested before the read because orientations may be shorter than faces;
        // values above 2 also become 2.
        const uint8_t orientation = j < orientations.GetCount() && orientations[j] <= 2 ? orientations[j] : 2;
        if (const uint32_t status = shell->AddFace(QmCstPtr<QmFace>(faces.GetAt(j)), orientation); status != 0)
          return Fail(status, __LINE__);
        for (const QmCoEdge* coEdge : coEdgesOf[j]) {
          const auto [first, last] = facesOfEdge.equal_range(coEdge->GetEdge());
          uint32_t uses = 0;
          for (auto entry = first; entry != last; ++entry, ++uses) {
            if (mark[entry->second] != 0) continue;
            // Marking on push keeps a neighbour that shares several edges from being stacked, and
            // so added, twice.
            mark[entry->second] = 1;
            stack.push_back(entry->second);
          }
          // Faces already placed are counted too, since uses advances even when the entry is
          // skipped. An open box of five faces has four rim edges with one use each, so it is not
          // closed.
          if (uses <= 1) closed = false;
        }
      }
      shell->SetClosed(closed);
      shells.Append(shell.Get());
    }
    return 0;
  });
}

uint32_t SplitShellIntoConnectedShells(QmShell* shell, bool testOnly, QmCountedPtrArray<QmShell>& parts) {
  parts.Clear();
  if (shell == nullptr) return Fail(kQmToolMissing, __LINE__);
  return QmToolGuarded(kUnit, __LINE__, [&]() -> uint32_t {
    if (shell->GetNumberOfFaces() < 2) return 0;
    // Only counts the connected groups; parts stays empty whatever the answer.
    if (testOnly) {
      QmTArray<uint32_t> labels;
      return LabelConnectedFaces(*shell, labels) > 1 ? kQmToolShellNotConnected : 0;
    }
    if (const uint32_t status = ::SplitShellIntoConnectedShells(*shell, 0, parts); status != 0)
      return Fail(status, __LINE__);
    for (uint32_t i = 0; i < parts.GetCount(); ++i) {
      QmShell& part = *parts.GetAt(i);
      QmCopyGraphicsOnly(*shell, part);
      QmCloneAdditionalData(*shell, part);
      if (const uint32_t status = part.UpdateClosedFlag(); status != 0) return Fail(status, __LINE__);
    }
    return 0;
  });
}

uint32_t SplitBodyShells(QmBrepData* body) {
  if (body == nullptr) return Fail(kQmToolMissing, __LINE__);
  return QmToolGuarded(kUnit, __LINE__, [&]() -> uint32_t {
    QmArrayBase<QmCstPtr<QmConnex>>& connexes = body->GetConnexes();
    for (uint32_t c = 0; c < connexes.m_uiCount; ++c) {
      QmConnex* connex = connexes.m_pData[c].Get();
      if (connex == nullptr) continue;
      // The count is taken before any part is added, so appended parts, already connected, are not
      // visited: if the first of two shells yields two parts, the loop still ends after the
      // second.
      const uint32_t shells = connex->GetNumberOfShells();
      for (uint32_t s = 0; s < shells; ++s) {
        if (connex->GetShell(s) == nullptr) continue;
        QmCountedPtrArray<QmShell> parts;
        if (const uint32_t status = SplitShellIntoConnectedShells(connex->GetShell(s), false, parts); status != 0)
          return Fail(status, __LINE__);
        for (uint32_t k = 0; k < parts.GetCount(); ++k) connex->AddShell(QmCstPtr<QmShell>(parts.GetAt(k)));
      }
    }
    body->ClearEdgeCoEdgeMap();
    return 0;
  });
}

}  // namespace QmKernelTools
