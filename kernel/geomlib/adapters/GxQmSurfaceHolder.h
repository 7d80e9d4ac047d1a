#pragma once
// GxQmSurfaceHolder: a counted reference to an adapter surface held by the
// objects that look at it in kernel terms. Taking it raises the surface's
// count, to 2 when it would become 1, so that letting go never deletes a
// surface nobody counted before; letting go deletes the surface when its
// count comes back to 0.
#include "geomlib/surfaces/GxQmSurface.h"

class GxQmSurfaceHolder {
 public:
  explicit GxQmSurfaceHolder(const GxQmSurface* surface) : m_pSurface(const_cast<GxQmSurface*>(surface)) { Take(); }
  GxQmSurfaceHolder(const GxQmSurfaceHolder& source) : m_pSurface(source.m_pSurface) { Take(); }
  GxQmSurfaceHolder& operator=(const GxQmSurfaceHolder&) = delete;
  ~GxQmSurfaceHolder() {
    if (m_pSurface != nullptr) m_pSurface->ReleaseReference();
  }
  const GxQmSurface* Get() const { return m_pSurface; }
  const GxQmSurface* operator->() const { return m_pSurface; }
  explicit operator bool() const { return m_pSurface != nullptr; }

 private:
  void Take() {
    if (m_pSurface == nullptr) return;
    m_pSurface->AddReference();
    if (m_pSurface->GetReferenceCount() == 1) m_pSurface->AddReference();
  }
  GxQmSurface* m_pSurface;
};
