#pragma once
// QmSceneDisplayParameters: the scene of a view: activity, lights,
// camera, rotation centre, clipping planes, background style and the
// default styles per entity type. Type id 1001641 (shared with an IFC
// class), PRC type 741.
//
// The parameters own their lights (clones held with the exclusive count)
// and their clipping planes; the camera is shared by counting. Copies clone
// the lights and planes, share the camera and copy the centre.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"
#include "core/QmPRCBase.h"
#include "core/QmTypeIdentity.h"
#include "graphic/QmCamera.h"
#include "graphic/QmLight.h"

class QmgPlane;

class QM_KERNEL_API QmSceneDisplayParameters : public QmPRCBase {
  QM_IDENTITY(QmSceneDisplayParameters)

 public:
  // Not active; no light, camera, centre or clipping plane; background
  // and default style 0xFFFF (none); no default style per type.
  QmSceneDisplayParameters() = default;
  QmSceneDisplayParameters(const QmSceneDisplayParameters& other);
  QmSceneDisplayParameters& operator=(const QmSceneDisplayParameters& other);
  // Deletes the lights and planes, releases the camera, frees the centre.
  ~QmSceneDisplayParameters() override;

  uint32_t GetLightCount() const { return m_apLights.GetCount(); }
  // The light at index, null when out of range.
  QmLight* GetLight(uint32_t index) const { return index < m_apLights.GetCount() ? m_apLights[index] : nullptr; }
  // Keeps a clone of the light (nothing for null). A light nobody counts
  // (count 0) is handed over: it is deleted once cloned. A counted light
  // stays with its holders.
  void AddLight(QmLight* light);
  // Appends a copy of the plane; returns its index.
  uint32_t AddClippingPlane(const QmgPlane& plane);
  uint32_t GetClippingPlaneCount() const { return m_apClippingPlanes.GetCount(); }
  // The plane at index; past the count the process-wide default plane
  // (the XY plane of the identity placement, made on first use).
  const QmgPlane* GetClippingPlane(uint32_t index) const;
  // A copy of the point, or no centre for null.
  void SetRotationCentre(const double point[3]);
  const double* GetRotationCentre() const { return m_pRotationCentre; }

  bool m_bIsActive = false;
  bool m_bSecondFlag = false;
  QmTArray<QmLight*> m_apLights;  // owned
  QmCstPtr<QmCamera> m_pCamera;
  double* m_pRotationCentre = nullptr;  // owned, 3 doubles
  QmTArray<QmgPlane*> m_apClippingPlanes;  // owned
  uint16_t m_usBackgroundStyle = 0xFFFFu;
  uint16_t m_usDefaultStyle = 0xFFFFu;
  QmTArray<unsigned short> m_ausDefaultStyles;
  QmTArray<unsigned int> m_auiDefaultStyleTypes;

 private:
  void CopyContent(const QmSceneDisplayParameters& other);
  void FreeContent();
};
