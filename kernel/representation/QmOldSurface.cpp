#include "representation/QmOldSurface.h"

QM_CHECK_IDENTITY(QmOldSurface, QmOldPureBrep);
QM_CHECK_IDENTITY(QmOldTrimmedSurface, QmOldSurface);
QM_CHECK_IDENTITY(QmOldUntrimmedSurface, QmOldSurface);
QM_CHECK_BASE_IDENTITY(QmOldPlane, QmOldPlane, QmOldUntrimmedSurface);

QmOldSurface::~QmOldSurface() = default;

uint32_t QmOldSurface::DeepCloneInto(QmOldSurface& destination, const QmOldSurface& source) {
  CopyGraphicsAttributesAndPlacement(destination, source);
  destination.m_pBrepData = source.m_pBrepData;
  if (destination.m_pBrepData) destination.RebuildPureFaces(0xFFFFFFFFu);
  return 0;
}

QmOldTrimmedSurface::~QmOldTrimmedSurface() = default;

QmOldTrimmedSurface* QmOldTrimmedSurface::DeepClone() const {
  auto* clone = new QmOldTrimmedSurface();
  DeepCloneInto(*clone, *this);
  return clone;
}

QmOldUntrimmedSurface::~QmOldUntrimmedSurface() = default;

QmOldUntrimmedSurface* QmOldUntrimmedSurface::DeepClone() const {
  auto* clone = new QmOldUntrimmedSurface();
  DeepCloneInto(*clone, *this);
  return clone;
}

QmOldPlane::~QmOldPlane() = default;
