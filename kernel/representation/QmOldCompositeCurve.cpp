/*
 * Serves both clone calls through the copy constructor, since DeepClone forwards to Clone.
 */
#include "representation/QmOldCompositeCurve.h"

QM_CHECK_IDENTITY(QmOldCompositeCurve, QmCurve);

QmOldCompositeCurve::~QmOldCompositeCurve() = default;

QmOldCompositeCurve* QmOldCompositeCurve::Clone() const { return new QmOldCompositeCurve(*this); }
