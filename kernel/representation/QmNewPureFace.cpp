#include "representation/QmNewPureFace.h"

#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "qmkgeom/QmgSurface.h"
#include "representation/CurveApproximationAndScaling.h"
#include "representation/QmBrepModel.h"
#include "topology/QmBrepData.h"
#include "topology/QmBrepDataServices.h"
#include "topology/QmFace.h"
#include "core/QmGraphics.h"
#include "topology/QmShell.h"
#include "topology/QmTopoContext.h"

namespace {
constexpr const char16_t* kSource = u"brep/qmnewpureface";

void Trace(uint32_t status, int line) { QmKGeomTraceError(status, kSource, line, 0); }

bool Flags(uint8_t* isPlanar, uint8_t planar, bool result) {
  if (isPlanar != nullptr) *isPlanar = planar;
  return result;
}

uint32_t Traced(uint32_t status, int line) {
  if (status != 0) Trace(status, line);
  return status;
}

// Scales each curve uniformly; the first failure is traced and returned.
uint32_t ScaleCurves(QmTArray<QmgCurve*>& curves, double scale) {
  for (uint32_t i = 0; i < curves.GetCount(); ++i) {
    if (curves[i] == nullptr) continue;
    if (const uint32_t status = ScaleGeometryUniformly(curves[i], scale); status != 0) return Traced(status, __LINE__);
  }
  return 0;
}

// The face at index over the connexes and shells in order, with its
// orientation in its shell (2 when the shell records none).
QmFace* FaceAt(const QmBrepData& body, int32_t index, uint8_t& orientation) {
  orientation = 2;
  if (index < 0) return nullptr;
  uint32_t remaining = static_cast<uint32_t>(index);
  for (uint32_t c = 0; c < body.m_aConnexes.m_uiCount; ++c) {
    const QmConnex* connex = body.m_aConnexes.m_pData[c].Get();
    if (connex == nullptr) continue;
    for (uint32_t s = 0; s < connex->m_aShells.m_uiCount; ++s) {
      const QmShell* shell = connex->m_aShells.m_pData[s].Get();
      if (shell == nullptr) continue;
      if (remaining < shell->m_aFaces.m_uiCount) {
        if (remaining < shell->m_aFaceOrientations.GetCount()) orientation = shell->m_aFaceOrientations[remaining];
        return shell->m_aFaces.m_pData[remaining].Get();
      }
      remaining -= shell->m_aFaces.m_uiCount;
    }
  }
  return nullptr;
}
}  // namespace

// The destructors only release the counted-object base.
QmNewPureFace::~QmNewPureFace() = default;
QmNewPureVoidFace::~QmNewPureVoidFace() = default;
QmNewPureTrimmedPlanarFace::~QmNewPureTrimmedPlanarFace() = default;
QmNewPureUntrimmedPlanarFace::~QmNewPureUntrimmedPlanarFace() = default;

bool QmNewPureFace::GetKindFlags(uint8_t* isPlanar) const { return Flags(isPlanar, 0, false); }
bool QmNewPureVoidFace::GetKindFlags(uint8_t* isPlanar) const { return Flags(isPlanar, 0, true); }
bool QmNewPureTrimmedPlanarFace::GetKindFlags(uint8_t* isPlanar) const { return Flags(isPlanar, 1, false); }
bool QmNewPureUntrimmedPlanarFace::GetKindFlags(uint8_t* isPlanar) const { return Flags(isPlanar, 1, true); }

double QmNewPureFace::GetScale() const { return m_pOwner != nullptr ? m_pOwner->GetScale() : 1.0; }

double QmNewPureFace::GetTolerance() const { return m_pOwner != nullptr ? m_pOwner->GetTolerance() : 1e-05; }

QmBrepData* QmNewPureFace::GetBrepData() const { return m_pOwner != nullptr ? m_pOwner->GetBrepData() : nullptr; }

QmFace* QmNewPureFace::GetFace(uint8_t* orientation) const {
  uint8_t found = 2;
  const QmBrepData* body = GetBrepData();
  QmFace* face = body != nullptr ? FaceAt(*body, m_iFaceIndex, found) : nullptr;
  if (orientation != nullptr) *orientation = found;
  return face;
}

QmgSurface* QmNewPureFace::GetFaceSurface() const {
  if (m_pOwner == nullptr) {
    Trace(200, __LINE__);
    return nullptr;
  }
  const QmFace* face = GetFace(nullptr);
  auto* surface = BrepDataServices().faceSurface;
  return face != nullptr && surface != nullptr ? surface(*face) : nullptr;
}

QmGraphics* QmNewPureFace::GetFaceGraphics() const {
  const QmFace* face = m_pOwner != nullptr ? GetFace(nullptr) : nullptr;
  if (face == nullptr) {
    Trace(200, __LINE__);
    return nullptr;
  }
  return face->GetGraphics();
}

QmGraphics* QmNewPureFace::GetFaceGraphicsByHandle() const {
  // The owner's body field directly (no read-back of a swapped context).
  const QmBrepData* body = m_pOwner != nullptr ? m_pOwner->m_pBrepData.Get() : nullptr;
  uint8_t orientation = 2;
  const QmFace* face = body != nullptr ? FaceAt(*body, m_iFaceIndex, orientation) : nullptr;
  if (face == nullptr) {
    Trace(200, __LINE__);
    return nullptr;
  }
  return face->GetGraphics();
}

uint32_t QmNewPureFace::GetEdgeCurves(QmTArray<uint32_t>& loopSizes, QmTArray<QmgCurve*>& curves,
                                      QmTArray<uint8_t>& sameSense, bool scaled) const {
  loopSizes.SetCapacity(0);
  curves.SetCapacity(0);
  sameSense.SetCapacity(0);
  if (m_pOwner == nullptr) return Traced(200, __LINE__);
  if (GetBrepData() == nullptr) return 0xFFFFFFFFu;
  const QmFace* face = GetFace(nullptr);
  if (face == nullptr) return Traced(200, __LINE__);
  auto* query = BrepDataServices().faceEdgeCurves;
  if (const uint32_t status = query != nullptr ? query(*face, loopSizes, curves, sameSense) : kQmBrepStatusNotAvailable;
      status != 0)
    return Traced(status, __LINE__);
  const double scale = GetScale();
  return scaled && scale != 1.0 ? ScaleCurves(curves, scale) : 0;
}

uint32_t QmNewPureFace::GetUVCurves(QmTArray<uint32_t>& loopSizes, QmTArray<QmgCurve*>& curves,
                                    QmTArray<uint8_t>& sameSense) const {
  loopSizes.SetCapacity(0);
  curves.SetCapacity(0);
  sameSense.SetCapacity(0);
  if (m_pOwner == nullptr) return Traced(200, __LINE__);
  if (GetBrepData() == nullptr) return 0xFFFFFFFFu;
  const QmFace* face = GetFace(nullptr);
  if (face == nullptr) return Traced(200, __LINE__);
  auto* query = BrepDataServices().faceUVCurves;
  return Traced(query != nullptr ? query(*face, loopSizes, curves, sameSense) : kQmBrepStatusNotAvailable, __LINE__);
}

uint32_t QmNewPureFace::GetCoEdgeCurves(QmTArray<uint32_t>& loopSizes, QmTArray<QmgCurve*>& curves,
                                        QmTArray<QmgCurve*>& uvCurves, QmTArray<uint8_t>& sameSense,
                                        QmTArray<uint8_t>& uvSameSense, bool scaled) const {
  loopSizes.SetCapacity(0);
  curves.SetCapacity(0);
  uvCurves.SetCapacity(0);
  sameSense.SetCapacity(0);
  uvSameSense.SetCapacity(0);
  if (m_pOwner == nullptr) return Traced(200, __LINE__);
  if (GetBrepData() == nullptr) return 0xFFFFFFFFu;
  const QmFace* face = GetFace(nullptr);
  if (face == nullptr) return Traced(200, __LINE__);
  auto* query = BrepDataServices().faceCoEdgeCurves;
  if (const uint32_t status = query != nullptr ? query(*face, loopSizes, curves, uvCurves, sameSense, uvSameSense)
                                               : kQmBrepStatusNotAvailable;
      status != 0)
    return Traced(status, __LINE__);
  const double scale = GetScale();
  return scaled && scale != 1.0 ? ScaleCurves(curves, scale) : 0;
}

QmgSurface* QmNewPureFace::CopyFaceSurface(bool scaled) const {
  const QmgSurface* surface = GetFaceSurface();
  if (surface == nullptr) {
    Trace(200, __LINE__);
    return nullptr;
  }
  QmgSurface* copy = surface->Clone();
  if (copy == nullptr) return nullptr;
  const double scale = GetScale();
  if (scaled && scale != 1.0 && ScaleGeometryUniformly(copy, scale) != 0) {
    const QmgCountedPtr<QmgSurface> drop(copy);
    return nullptr;
  }
  return copy;
}

uint32_t QmNewPureFace::CreateFaceModel(QmBrepModel*& out) const {
  out = nullptr;
  uint8_t orientation = 2;
  const QmFace* face = m_pOwner != nullptr ? GetFace(&orientation) : nullptr;
  if (face == nullptr) return Traced(200, __LINE__);
  QmTopoContext* context = GetBrepData()->GetTopoContext();
  if (context == nullptr) return Traced(200, __LINE__);
  QmBrepDataServices& services = BrepDataServices();
  QmBrepData* body = nullptr;
  const bool hasLoops = services.countLoops != nullptr && services.countLoops(*face) != 0;
  if (hasLoops) {
    const uint32_t status = services.createFromFace != nullptr
                                ? services.createFromFace(*face, orientation, *context, context->m_ucBehaviour, body)
                                : kQmBrepStatusNotAvailable;
    if (status != 0) {
      const QmCstPtr<QmBrepData> drop(body);
      return Traced(status, __LINE__);
    }
  } else {
    QmgSurface* surface = services.faceSurface != nullptr ? services.faceSurface(*face) : nullptr;
    if (surface == nullptr) return Traced(200, __LINE__);
    const uint32_t status = services.createFromSurfaceWithTolerance != nullptr
                                ? services.createFromSurfaceWithTolerance(*surface, context->m_dTolerance, body)
                                : kQmBrepStatusNotAvailable;
    if (status != 0) {
      const QmCstPtr<QmBrepData> drop(body);
      return Traced(status, __LINE__);
    }
  }
  if (body == nullptr) return Traced(200, __LINE__);
  const QmCstPtr<QmBrepData> hold(body);
  if (!hasLoops) {
    // The new body must be one connex, one shell, one face.
    const QmConnex* connex = body->m_aConnexes.m_uiCount != 0 ? body->m_aConnexes.m_pData[0].Get() : nullptr;
    if (connex == nullptr) return Traced(200, __LINE__);
    const QmShell* shell = connex->m_aShells.m_uiCount != 0 ? connex->m_aShells.m_pData[0].Get() : nullptr;
    if (shell == nullptr) return Traced(200, __LINE__);
    if (shell->m_aFaces.m_uiCount != 1) {
      Trace(200, __LINE__);
      return 0xFFFFFFFFu;
    }
    orientation = shell->m_aFaceOrientations.GetCount() != 0 ? shell->m_aFaceOrientations[0] : 2;
  }
  QmBrepModel* model = nullptr;
  if (const uint32_t status = QmBrepModel::Create(body, 1000058, model); status != 0) return Traced(status, __LINE__);
  if (QmTopoContext* target = body->GetTopoContext(); target != nullptr && target != context) {
    target->m_dGranularity = context->m_dGranularity;
    target->m_dTolerance = context->m_dTolerance;
    target->m_dSmallestFaceThickness = context->m_dSmallestFaceThickness;
    target->m_dScale = context->m_dScale;
  }
  if (const QmGraphics* graphics = face->GetGraphics(); graphics != nullptr) model->SetGraphics(new QmGraphics(*graphics));
  out = model;
  return 0;
}
