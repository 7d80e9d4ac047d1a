/*
 * Walks the connexes, shells and faces of a prepared body, has each face split into pieces and
 * puts these back into the face's own shell. The preparation must succeed before the walk begins,
 * and SplitFaces runs the whole of it inside QmToolGuarded. One QmFaceSplitContext and one pair of
 * output arrays serve all faces, which is why the context is reset before each of them. The
 * closing work on the no-split mark, the vertices and the edge map is done only when the walk
 * reaches its end.
 */
#include "zrlibwrapper/QmSplitFaces.h"

#include "base/TProgress.h"
#include "core/QmTypeIdentity.h"
#include "topology/QmBrepData.h"
#include "topology/QmConnex.h"
#include "topology/QmFace.h"
#include "topology/QmShell.h"
#include "topology/QmTopoContext.h"
#include "topology/tools/QmFaceSplitUnit.h"
#include "topology/tools/QmPrepareBrepForFaceSplit.h"
#include "topology/tools/QmToolGuard.h"
#include "topology/tools/QmToolStatus.h"
#include "zrlibwrapper/QmFaceSplitContext.h"
#include "zrlibwrapper/QmSplitFace.h"

namespace {

uint32_t Fail(uint32_t status, int32_t line) { return QmToolTrace(status, kQmFaceSplitUnit, line); }

void RecordFailure(QmTArray<QmTopoItemFailure>* failures, uint32_t connex, uint32_t shell, uint32_t face,
                   uint32_t status) {
  if (failures == nullptr) return;
  QmTopoItemFailure record;
  record.m_uiConnex = connex;
  record.m_uiShell = shell;
  record.m_uiFace = face;
  record.m_uiTypeId = qm::ident::QmFace::id;
  record.m_iStatus = static_cast<int32_t>(status);
  failures->Append(record);
}

// The face at the index replaced by the first piece, the others appended
// to the shell in order; no piece leaves the face as it is.
void PlacePieces(QmShell& shell, uint32_t index, const QmCountedPtrArray<QmFace>& pieces,
                 const QmTArray<uint8_t>& orientations) {
  // The two arrays run in parallel: orientations needs an entry for each piece. With three pieces
  // for face 2 of a shell of five, the first takes index 2 and the others become faces 5 and 6.
  for (uint32_t p = 0; p < pieces.m_uiCount; ++p) {
    if (p == 0)
      shell.SetFace(index, pieces.m_pData[p], orientations[p]);
    else
      shell.AddFace(pieces.m_pData[p], orientations[p]);
  }
}

uint32_t Split(QmBrepData& body, const QmKernelTools::SplitFacesOptions& options,
               QmTArray<QmTopoItemFailure>* failures) {
  if (const uint32_t status = QmKernelTools::PrepareBrepForFaceSplit(body, options); status != 0)
    return Fail(status, __LINE__);
  QmTopoContext* topoContext = body.GetTopoContext();
  TProgress* progress = options.m_pProgress;
  // Counted before any face is split, in keeping with the walk below, which advances the progress
  // once per original face.
  if (progress != nullptr) progress->SetRange(static_cast<int32_t>(body.CountFaces()));

  QmFaceSplitContext context(*topoContext, body);
  uint32_t firstFailure = 0;
  QmCountedPtrArray<QmFace> pieces;
  QmTArray<uint8_t> orientations;
  QmArrayBase<QmCstPtr<QmConnex>>& connexes = body.GetConnexes();
  for (uint32_t c = 0; c < connexes.m_uiCount; ++c) {
    QmConnex* connex = connexes.m_pData[c].Get();
    if (connex == nullptr) continue;
    for (uint32_t s = 0; s < connex->GetNumberOfShells(); ++s) {
      QmShell* shell = connex->GetShell(s);
      if (shell == nullptr) continue;
      // Pieces appended to the shell during its walk are not visited.
      const uint32_t count = shell->GetNumberOfFaces();
      for (uint32_t f = 0; f < count; ++f) {
        QmFace* face = shell->GetFace(f);
        context.Reset();
        // A null face counts as a failure and is recorded like one, unlike a null connex or shell,
        // which is passed over.
        const uint32_t status =
            face != nullptr
                ? QmKernelTools::SplitFace(context, options, *face, shell->GetFaceOrientation(f), pieces, orientations)
                : Fail(kQmToolFaceSplitFailed, __LINE__);
        if (status == 0) {
          PlacePieces(*shell, f, pieces, orientations);
        } else {
          RecordFailure(failures, c, s, f, status);
          if (!options.m_bContinueOnFailure) return Fail(status, __LINE__);
          // Later failures still reach the failures array, but they do not replace the status that
          // is returned at the end.
          if (firstFailure == 0) firstFailure = status;
        }
        // Asked only after the pieces are placed, so a stop never leaves the current face cut but
        // not yet stored in its shell.
        if (progress != nullptr && progress->Increment(1)) return Fail(kQmToolStopped, __LINE__);
      }
    }
  }
  if ((options.m_bIgnoreSurfaceClosure || options.m_bForce) && !options.m_bSkipFacesWithUVCurves)
    topoContext->SetNoSplit(false);
  body.ComputeVertices();
  if (progress != nullptr) progress->Finish();
  body.ClearEdgeCoEdgeMap();
  return firstFailure;
}

}  // namespace

namespace QmKernelTools {

uint32_t SplitFaces(QmBrepData& body, const SplitFacesOptions& options, QmTArray<QmTopoItemFailure>* failures) {
  return QmToolGuarded(kQmFaceSplitUnit, __LINE__, [&] { return Split(body, options, failures); });
}

}  // namespace QmKernelTools
