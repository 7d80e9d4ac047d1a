#pragma once
// What the parts of one sewing call share: the source file their failures
// are traced with, the legacy kinds of the models they make, and the
// questions they ask of co-edges and of the host's progress.
#include <cstdint>
#include <optional>

#include "base/TProgress.h"
#include "topology/QmCoEdge.h"
#include "topology/QmFace.h"
#include "topology/QmShell.h"

namespace QmKernelTools::Sewing {

inline constexpr const char16_t* kSewUnit = u"tools/sew/sewtools";
inline constexpr uint32_t kSewLegacySolid = 1000026;
inline constexpr uint32_t kSewLegacyOpen = 1000028;

// The co-edge shares its edge with another co-edge.
inline bool SewHasNeighbour(const QmCoEdge& coEdge) {
  const QmCoEdge* next = coEdge.GetNextNeighbour();
  return next != nullptr && next != &coEdge;
}

// The side the face at the index takes in the shell, as the consistency
// check reads it: the shell's byte, turned when the face lies against its
// surface (surface sense 0), so that both kinds of face spread and compare
// alike. Unknown (2) stays unknown.
inline uint8_t SewFaceSide(const QmShell& shell, uint32_t index) {
  const uint8_t byte = shell.GetFaceOrientation(index);
  const QmFace* face = shell.GetFace(index);
  if (byte > 1 || face == nullptr || face->GetSurfaceSense() != 0) return byte;
  return static_cast<uint8_t>(1 - byte);
}
// Gives the face at the index the side: the byte that SewFaceSide reads
// as it.
inline void SewSetFaceSide(QmShell& shell, uint32_t index, uint8_t side) {
  const QmFace* face = shell.GetFace(index);
  const uint8_t byte =
      side <= 1 && face != nullptr && face->GetSurfaceSense() == 0 ? static_cast<uint8_t>(1 - side) : side;
  if (shell.GetFaceOrientation(index) != byte) shell.SetFace(index, QmCstPtr<QmFace>(shell.GetFace(index)), byte);
}

// A range of ticks of the parent's (none when the parent is null), sized
// to count steps.
inline void SewOpenRange(std::optional<TProgress>& range, TProgress* parent, int32_t ticks, int32_t count) {
  if (parent == nullptr) return;
  range.emplace(parent, ticks, 0);
  range->SetRange(count > 0 ? count : 1);
}
inline TProgress* SewRange(std::optional<TProgress>& range) { return range ? &*range : nullptr; }

// The host's progress (may be null) asks to stop.
inline bool SewStopRequested(TProgress* progress) { return progress != nullptr && progress->Increment(0); }

}  // namespace QmKernelTools::Sewing
