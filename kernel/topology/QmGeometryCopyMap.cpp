/*
 * Records which curve or surface stands in for which source object; the maps hold untyped
 * pointers, so sources lose their const going in and copies are cast back coming out.
 */
#include "topology/QmGeometryCopyMap.h"

QmGeometryCopyMap::QmGeometryCopyMap() : m_curveMap(10), m_surfaceMap(10) { Clear(); }

QmGeometryCopyMap::~QmGeometryCopyMap() { Clear(); }

void QmGeometryCopyMap::Clear() {
  m_curveMap.RemoveAll();
  m_surfaceMap.RemoveAll();
}

uint32_t QmGeometryCopyMap::SetCurveCopy(const QmgCurve* source, QmgCurve* copy) {
  m_curveMap.SetAt(const_cast<QmgCurve*>(source), copy);
  return 0;
}

QmgCurve* QmGeometryCopyMap::GetCurveCopy(const QmgCurve* source) const {
  return static_cast<QmgCurve*>(m_curveMap.GetValueAt(const_cast<QmgCurve*>(source)));
}

bool QmGeometryCopyMap::LookupSurfaceCopy(const QmgSurface* source, QmgSurface*& copy) const {
  void* value = nullptr;
  // copy keeps its earlier value when nothing is recorded, so the result must be tested first.
  if (!m_surfaceMap.Lookup(const_cast<QmgSurface*>(source), value)) return false;
  copy = static_cast<QmgSurface*>(value);
  return true;
}
