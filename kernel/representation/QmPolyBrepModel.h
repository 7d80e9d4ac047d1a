#pragma once
// QmPolyBrepModel: a body that exists only as a tessellation (type id
// 1000066, PRC 237): its computed tessellation (counted), beside the
// stored one of the representation item, and the type id of the legacy
// faceted kind it stands for (0 when none; 1000029 faceted solid, 1000030
// faceted surface, 1000139 faceted CSG solid).
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmRepresentationItem.h"
#include "tessellation/Qm3DTessData.h"

class QmPolyBrepData;

class QM_KERNEL_API QmPolyBrepModel : public QmRepresentationItem {
  QM_IDENTITY(QmPolyBrepModel)

 public:
  static constexpr uint32_t kFacetedSolid = 1000029;
  static constexpr uint32_t kFacetedSurface = 1000030;
  static constexpr uint32_t kFacetedCsgSolid = 1000139;

  QmPolyBrepModel() = default;
  // The representation-item copy; the computed tessellation shared, the
  // legacy type copied.
  QmPolyBrepModel(const QmPolyBrepModel& other);
  QmPolyBrepModel& operator=(const QmPolyBrepModel&) = delete;
  // Releases the computed tessellation.
  ~QmPolyBrepModel() override;

  // The array becomes this model alone (not counted).
  uint32_t GetPolyBrepModels(QmArrayBase<QmPolyBrepModel*>& out) override;
  // The face count of the computed tessellation, else the face-record
  // count of the stored one, else 0.
  uint32_t GetNumberOfGeometricEntities() const override;
  // The box of the computed tessellation, else of the stored one (no
  // transformation, whatever the flag); 0xFFFFFFFF without either.
  uint32_t ComputeBoundingBox(QmgBox& box, int32_t flag) override;
  // Hands the stored tessellation to the job, making it from the computed
  // one first when the job wants the stored form. 0.
  uint32_t Tessellate(uint32_t options, QmProductTessellation& job) override;
  bool HasNoGeometry() const override { return true; }
  QmPolyBrepModel* Clone() const override;
  QmPolyBrepModel* DeepClone() const override { return Clone(); }
  // The stored form converted into the computed one (kept beside it when
  // the request says so). 0; 0xFFFFFFFF without stored form or when the
  // conversion fails.
  uint32_t ConvertTessellation(QmTessellationRequest& request) override;
  // Null: RemoveTessellation (not forced). Anything but a Qm3DTessData:
  // 200 (traced). 0.
  uint32_t SetTessellation(QmBaseTessData* tessellation) override;
  // Unless forced, refuses (200, traced) to leave the model without any
  // tessellation. 0.
  uint32_t RemoveTessellation(bool force) override;
  QmBaseTessData* GetTessellation() const override { return m_pTessellation.Get(); }
  uint32_t Accept(ZRVQVisitor& visitor) override;
  // An additional-data pointer attribute of kind 2013 (parsed data).
  bool HasPointerAttributeKind2013() const override;
  // 200 (traced) without computed tessellation.
  uint32_t ComputeTessellationStyles(const QmCascadedAttributes* parent, uint32_t flags) override;
  // Empties the result; 0 for the parameter kinds 1 and 3, else
  // 0xFFFFFFFF.
  virtual uint32_t ExtractParametersByKind(QmExtractParameters& parameters,
                                           QmArrayBase<QmCstPtr<QmRepresentationItem>>& result);

  // Area, volume, centroids and inertia of the computed tessellation, the
  // coordinates taken relative to the centre of its box and scaled per
  // axis. The closed flag is written first (an open faceted surface is not
  // closed when openSurface is set; its volume is then -1.0). 0xFFFFFFFF
  // without computed tessellation or box; 404 when a face record carries
  // its failure flag (triangle count 0, nothing else written); 22 while
  // the tessellation services are not there.
  virtual uint32_t ComputeTessellationPhysicalProperties(const double scale[3], double centreOfGravity[3],
                                                         double surfaceCentroid[3], double& area, double& volume,
                                                         bool& closed, double surfaceInertia[6],
                                                         double volumeInertia[6], uint32_t* triangles,
                                                         bool openSurface);

  // A new model over the stored tessellation (shared); a poly-face array
  // of solid faces is triangulated first, and a refused triangulation
  // gives 0xFFFFFFFF and no model.
  static uint32_t Create(const QmCstPtr<QmAnyTessData>& stored, uint32_t legacyType, QmCstPtr<QmPolyBrepModel>& out);

  // A new model whose stored tessellation is a raw one holding the data
  // (style 0xFFFF), its poly faces triangulated first when the entity
  // flags ask for it (0x01 or 0x10). 0; 22 while the tessellation services
  // are not there (no model).
  static uint32_t Create(QmPolyBrepData& data, uint32_t legacyType, QmCstPtr<QmPolyBrepModel>& out);
  // Any other tessellation is not supported: out cleared, 0xFFFFFFFF
  // (traced).
  static uint32_t Create(const QmBaseTessData& other, uint32_t legacyType, QmCstPtr<QmPolyBrepModel>& out);

  bool IsShell() const { return m_uiLegacyType == kFacetedSurface; }
  bool IsSolid() const { return m_uiLegacyType == kFacetedSolid || m_uiLegacyType == kFacetedCsgSolid; }
  // Only 1000029 and 1000030 are taken; any other value is ignored.
  // A new model from a legacy faceted solid (1000029), faceted surface
  // (1000030) or faceted CSG solid (1000139; its CSG tree moves out of it
  // and becomes the model's construction entity): the legacy item's
  // faceted part gives the tessellations, the item its type, graphics,
  // placement and additional data. 200 (traced) for null or a missing
  // part, 20 (untraced) for other kinds; nothing goes out on failure.
  static uint32_t CreateFromLegacy(QmRepresentationItem* legacy, QmCstPtr<QmPolyBrepModel>& out);

  void SetLegacyType(uint32_t type) {
    if (type == kFacetedSolid || type == kFacetedSurface) m_uiLegacyType = type;
  }

  QmCstPtr<Qm3DTessData> m_pTessellation;
  uint32_t m_uiLegacyType = 0;
};
