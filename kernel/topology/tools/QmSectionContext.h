#pragma once
// The records of one exact planar section of a B-rep and the assembly of
// the curves it found. Each face the plane crosses leaves one piece per
// curve; the assembly joins the pieces end to end into composite curves,
// first between pieces of one shell whose faces touch (the reach follows
// the face and edge tolerances), then between any pieces whose ends lie
// within the model tolerance, each time only between mutual best partners.
// Every curve left becomes a new curve item.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgVector3d.h"

class QmBrepModel;
class QmCoordinateSystem;
class QmCurve;
class QmFace;
class QmShell;

namespace QmKernelTools::Section {

// The style index of a piece or result without a style of its own.
inline constexpr uint16_t kNoSectionStyle = 65535;

// One curve found on one face. A piece joined into another loses its
// curve; a piece the proximity pass found no partner for is done.
struct SectionPiece {
  QmgCountedPtr<QmgCurve> m_pCurve;
  const QmShell* m_pShell = nullptr;
  // The faces at the start (0) and the end (1) of the piece.
  const QmFace* m_apFaces[2] = {nullptr, nullptr};
  // The start (0) and the end (1) of the curve.
  QmgVector3d m_aEnds[2];
  bool m_bDone = false;
};

// The plane, the pieces and the results of one section.
struct SectionContext {
  QmgVector3d m_oOrigin;
  QmgVector3d m_oNormal = QmgVector3d(0, 0, 1);
  QmCountedPtrArray<QmCurve> m_aResults;
  std::vector<SectionPiece> m_aPieces;
  // The style of the face being cut (kNoSectionStyle for none).
  uint16_t m_usStyle = kNoSectionStyle;
  // Whether the results get graphics.
  bool m_bWithStyles = false;
};

// A piece for the curve cut from the face of the shell, its ends taken
// from the curve. 0; 200 when the curve has no ends.
QM_KERNEL_API uint32_t MakeSectionPiece(QmgCurve* curve, const QmShell* shell, const QmFace* face,
                                        SectionPiece& out);

// Joins the context's pieces and appends one curve item per curve left to
// m_aResults. The model gives the scale of its body and its B-rep data
// (the results' topology context is made from the body's, its tolerances
// scaled); tolerance is the model tolerance; the results take the
// coordinate system (null: none). A single piece gives an item on the
// piece's own curve without topology context. A join that fails leaves its
// two pieces as they were. 0; 200 when an item cannot be made.
QM_KERNEL_API uint32_t AssembleSectionCurves(SectionContext& context, const QmBrepModel& model, double tolerance,
                                             const QmCoordinateSystem* coordinateSystem);

// The graphics of a result item when the context asks for styles and a
// face had one: the style the curve carries from its face (a curve that is
// not composite), else the context's current style. Replaces the item's
// graphics; nothing when the context's style is kNoSectionStyle.
QM_KERNEL_API void SetSectionCurveGraphics(const SectionContext& context, const QmgCurve& curve, QmCurve& item);

}  // namespace QmKernelTools::Section
