/*
 * Settles loop orientations and outer loops of every face in a body, then runs the body checks.
 * The work goes through two tables of function pointers, and each entry is tested for null before
 * use, with a fallback that mostly leaves the matter undetermined. For each face the loop
 * orientations come first and the outer loop second; after each computation the face is read
 * again, and that reading decides whether to go on. The first face that cannot be settled ends the
 * run, and faces already handled keep their changes.
 */
#include "representation/PrepareBrepDataForCompression.h"

#include <algorithm>

#include "representation/QmCompressionPreparationServices.h"
#include "tessellation/QmBrepTessellators.h"
#include "tessellation/QmGraphicParameters.h"
#include "topology/QmBrepData.h"
#include "topology/QmBrepDataServices.h"
#include "topology/QmConnex.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmTopoContext.h"

namespace {
// Used for the orientation of a loop as well as for that of a face within its shell.
constexpr uint8_t kUndetermined = 2;
constexpr uint16_t kNoOuterLoop = 0xFFFF;

uint32_t LoopCount(const QmFace& face) {
  QmBrepDataServices& b = BrepDataServices();
  return b.countLoops != nullptr ? b.countLoops(face) : 0;
}

uint16_t OuterLoop(const QmFace& face) {
  QmCompressionPreparationServices& s = CompressionPreparationServices();
  // Without the service a face reads as having no outer loop, so in the preparation a face with
  // loops ends with status 14.
  return s.outerLoopIndex != nullptr ? s.outerLoopIndex(face) : kNoOuterLoop;
}

void SetOuterLoop(QmFace& face, uint16_t index) {
  QmCompressionPreparationServices& s = CompressionPreparationServices();
  if (s.setOuterLoopIndex != nullptr) s.setOuterLoopIndex(face, index);
}

// Whether some loop of the face has an undetermined orientation.
bool HasUndeterminedLoop(const QmFace& face) {
  QmBrepDataServices& b = BrepDataServices();
  QmCompressionPreparationServices& s = CompressionPreparationServices();
  const uint32_t loops = LoopCount(face);
  for (uint32_t i = 0; i < loops; ++i) {
    const QmLoop* loop = b.getLoop != nullptr ? b.getLoop(face, i) : nullptr;
    if (loop == nullptr) continue;
    // Without the orientation service each loop present counts as undetermined, whereas a null
    // loop is skipped.
    const uint8_t orientation = s.loopOrientation != nullptr ? s.loopOrientation(*loop) : kUndetermined;
    if (orientation == kUndetermined) return true;
  }
  return false;
}
}  // namespace

uint32_t ComputeFaceOuterLoopByTessellation(QmTopoContext& context, QmShell& shell, QmFace& face,
                                            uint32_t faceIndex, double tolerance, QmBrepData& body) {
  QmCompressionPreparationServices& s = CompressionPreparationServices();
  const uint32_t loops = LoopCount(face);
  if (loops == 0) {
    SetOuterLoop(face, kNoOuterLoop);
    return 0;
  }
  if (loops == 1) {
    SetOuterLoop(face, 0);
    return 0;
  }
  // Cleared before tessellating, so that a value found afterwards must come from the tessellation
  // and not from an earlier state.
  SetOuterLoop(face, kNoOuterLoop);
  // Has to precede the two calls below, which read the thickness and granularity from the context.
  if (context.m_ucTolerancesSet == 0 && s.setTolerancesFromSession != nullptr) s.setTolerancesFromSession(context);
  SetTessSmallestFaceThickness(context.m_dScale * context.m_dSmallestFaceThickness);
  SetTessGranularity(context.m_dScale * context.m_dGranularity);
  // With tolerance 0.001 and a face tolerance of 0.005, used is 0.005 and the chord height 0.5.
  const double used = std::max(tolerance, s.faceTolerance != nullptr ? s.faceTolerance(face) : 0.0);
  QmGraphicParameters parameters;
  parameters.m_dChordHeight = 100.0 * used;
  parameters.m_dAngle = 10.0;
  if (s.tessellateFace == nullptr) return 0xFFFFFFFFu;
  return s.tessellateFace(face, faceIndex, shell, body, parameters);
}

uint32_t PrepareBrepDataForCompression(QmBrepData& body, uint32_t& status) {
  QmCompressionPreparationServices& s = CompressionPreparationServices();
  QmBrepDataServices& b = BrepDataServices();
  QmTopoContext* context = body.GetTopoContext();
  // Set before the null test, so a body without context still resets the flag to 0.
  if (s.setTessContextFlag != nullptr) s.setTessContextFlag(context != nullptr && context->m_bCompressed ? 1 : 0);
  if (context == nullptr) {
    status = 0xFFFFFFFFu;
    return 0xFFFFFFFFu;
  }
  const double tolerance = b.getTolerance != nullptr ? b.getTolerance(body) : 0.0;
  bool undeterminedFace = false;
  uint32_t faceIndex = 0;
  QmArrayBase<QmCstPtr<QmConnex>>& connexes = body.GetConnexes();
  for (uint32_t c = 0; c < connexes.m_uiCount; ++c) {
    QmConnex* connex = connexes.m_pData[c].Get();
    if (connex == nullptr) continue;
    for (uint32_t h = 0; h < connex->m_aShells.m_uiCount; ++h) {
      QmShell* shell = connex->m_aShells.m_pData[h].Get();
      if (shell == nullptr) continue;
      // faceIndex runs on across shells and connexes. It also advances over null faces, because
      // continue still executes the loop's increment.
      for (uint32_t f = 0; f < shell->m_aFaces.m_uiCount; ++f, ++faceIndex) {
        QmFace* face = shell->m_aFaces.m_pData[f].Get();
        // The orientation array may be shorter than the face array, hence the bound. The test
        // comes before the null check, so a null face can also call for the second body check.
        if (f < shell->m_aFaceOrientations.GetCount() && shell->m_aFaceOrientations[f] == kUndetermined)
          undeterminedFace = true;
        if (face == nullptr) continue;
        if (HasUndeterminedLoop(*face)) {
          if (s.computeEdgeTessellation != nullptr) s.computeEdgeTessellation(*face, *context);
          if (HasUndeterminedLoop(*face)) {
            status = 4;
            return 0xFFFFFFFFu;
          }
        }
        // The index 0xFFFF is the regular state of a face without loops, so only faces that have
        // loops are treated here.
        if (OuterLoop(*face) == kNoOuterLoop && LoopCount(*face) != 0) {
          // The returned status is not used; the outer-loop index read back below decides.
          ComputeFaceOuterLoopByTessellation(*context, *shell, *face, faceIndex, tolerance, body);
          if (OuterLoop(*face) == kNoOuterLoop) {
            status = 14;
            return 0xFFFFFFFFu;
          }
        }
      }
    }
  }
  // A missing check service counts as a failed check. The second check runs only if the first
  // passed and some face orientation was undetermined.
  uint32_t check = s.firstBodyCheck != nullptr ? s.firstBodyCheck(body) : 0xFFFFFFFFu;
  if (check == 0 && undeterminedFace) check = s.secondBodyCheck != nullptr ? s.secondBodyCheck(body) : 0xFFFFFFFFu;
  if (check != 0) {
    status = check;
    return 0xFFFFFFFFu;
  }
  status = b.checkConsistency != nullptr ? b.checkConsistency(body, 4, nullptr) : 0xFFFFFFFFu;
  return 0;
}
