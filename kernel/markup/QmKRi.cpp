/*
 * Supplies the defaults a markup item falls back on when its class overrides nothing: colours
 * taken from the tessellation parameters, no anchor and no 2D position. The two flag setters each
 * touch one bit of the shared flag word, and SetEndPoints stores a leader's ends with a direction
 * derived from them.
 */
#include "markup/QmKRi.h"

#include <cmath>

#include "markup/QmMarkupDrawingState.h"
#include "markup/QmMarkupTessParam.h"

QM_CHECK_IDENTITY(QmKRi, QmMemoryManageableObject);

QmKRi::~QmKRi() = default;

QmKRi* QmKRi::Clone() const { return new QmKRi(*this); }

// The result points into parameters, so it must not outlive them.
const QmKRi::Colour* QmKRi::GetSecondaryColor(const QmMarkupTessParam& parameters) const {
  return &parameters.m_aSecondaryColor;
}

const QmKRi::Colour* QmKRi::GetColor(const QmMarkupTessParam& parameters) const {
  return &parameters.m_aDefaultMarkupColor;
}

// Takes the parameters' colour directly, not through GetColor, so overriding GetColor alone does
// not change what is written here.
void QmKRi::ApplyColor(QmMarkupTessData& tess, const QmMarkupTessParam& parameters, QmMarkupDrawingState& state,
                       bool force) {
  state.WriteColor(tess, parameters.m_aDefaultMarkupColor, force);
}

bool QmKRi::GetAnchorPoint(double[3], const QmMarkupTessParam&) const { return false; }

bool QmKRi::GetPosition2d(double[2]) const { return false; }

void QmKRi::SetHidden(bool hidden) {
  if (hidden)
    m_uiItemFlags |= kQmKRiHidden;
  else
    m_uiItemFlags &= ~kQmKRiHidden;
}

void QmKRi::SetNotShown(bool notShown) {
  if (notShown)
    m_uiItemFlags |= kQmKRiNotShown;
  else
    m_uiItemFlags &= ~kQmKRiNotShown;
}

void QmKRi::SetEndPoints(QmCstPtr<QmgCountedObjectWithType>& slot, const QmgVector3d& start,
                         const QmgVector3d& end) {
  m_oEndStart = start;
  m_oEndPoint = end;
  const QmgVector3d d = end - start;
  const double n2 = d.Dot(d);
  // The limit applies to the squared length, so ends closer than 1e-12 give a zero direction, as
  // does an overflow or NaN. From (0,0,0) to (3,0,4), n2 is 25 and the direction (0.6, 0, 0.8).
  m_oEndDirection = n2 > 1e-24 && std::isfinite(n2) ? d * (1.0 / std::sqrt(n2)) : QmgVector3d(0.0, 0.0, 0.0);
  slot.Reset();
}
