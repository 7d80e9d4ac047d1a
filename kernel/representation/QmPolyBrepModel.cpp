/*
 * Keeps a faceted model in up to two forms, a computed tessellation and a stored one, and moves
 * between them: Tessellate makes the stored form from the computed one, ConvertTessellation goes
 * back. Face counts and boxes prefer the computed form and fall back to the stored one, while
 * styles and physical properties need the computed one. The work on the tessellation data is done
 * by a table of service functions, whose entries are tested for null before use. The Create
 * functions and CreateFromLegacy clear out first and fill it only on success.
 */
#include "representation/QmPolyBrepModel.h"

#include "base/CheckedAllocation.h"
#include "core/QmEntityRootServices.h"
#include "core/QmPointerAttribute.h"
#include "extract/QmExtractParameters.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgArrayOfAdditionalData.h"
#include "representation/QmOldFacetedCsgSolid.h"
#include "representation/QmOldFacetedModels.h"
#include "representation/QmTessPhysicalAccumulator.h"
#include "representation/QmTessellationRequest.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmPolyBrepData.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"

QM_CHECK_IDENTITY(QmPolyBrepModel, QmRepresentationItem);

namespace {
namespace id = qm::ident;
constexpr const char16_t* kSource = u"representation/polybrepmodel";
constexpr uint16_t kHasFaces = 0x01;
constexpr uint16_t kIsCalculated = 0x02;

constexpr QmKGeomUnitTrace<uint32_t> Traced{kSource};

QmRepresentationItemServices& Services() { return RepresentationItemServices(); }

// The stored class a computed tessellation is kept as; 0 for a kind that
// has none.
uint32_t StoredTypeFor(const QmBaseTessData& computed) {
  if (computed.IsKindOf(id::TypeOf<id::Qm3DTessData>())) {
    const auto& surface = static_cast<const Qm3DTessData&>(computed);
    // The has-faces flag decides before the record count: flags 0x03 give the calculated array and
    // 0x01 the stored array, even with one record. Without 0x01 the 0x02 flag has no effect: 0 or
    // 1 records give the raw class, 2 or more the stored array.
    if ((surface.m_usFlags & kHasFaces) != 0)
      return (surface.m_usFlags & kIsCalculated) != 0 ? id::TypeOf<id::QmCalcArrayOfSolidFaceTessData>()
                                                       : id::TypeOf<id::QmStoredArrayOfSolidFaceTessData>();
    return surface.m_uiFaceRecordCount <= 1 ? id::TypeOf<id::QmStoredSRawTessData>()
                                            : id::TypeOf<id::QmStoredArrayOfSolidFaceTessData>();
  }
  if (computed.IsKindOf(id::TypeOf<id::Qm3DWireTessData>())) return id::TypeOf<id::QmStoredWCalcTessData>();
  return 0;
}
}  // namespace

// The computed tessellation is shared with the source, not duplicated.
QmPolyBrepModel::QmPolyBrepModel(const QmPolyBrepModel& other)
    : QmRepresentationItem(other), m_pTessellation(other.m_pTessellation), m_uiLegacyType(other.m_uiLegacyType) {}

QmPolyBrepModel::~QmPolyBrepModel() { m_pTessellation = nullptr; }

QmPolyBrepModel* QmPolyBrepModel::Clone() const { return new QmPolyBrepModel(*this); }

uint32_t QmPolyBrepModel::GetPolyBrepModels(QmArrayBase<QmPolyBrepModel*>& out) {
  // The array is overwritten, not extended: one that held three models ends with a count of 1 and
  // this model in slot 0. Storage is allocated only when there is none.
  if (out.m_uiCapacity == 0) {
    out.m_pData = static_cast<QmPolyBrepModel**>(AllocateZeroed(sizeof(QmPolyBrepModel*)));
    out.m_uiCapacity = 1;
  }
  out.m_pData[0] = this;
  out.m_uiCount = 1;
  return 0;
}

// 0 is also the answer when the needed service is missing, so it does not prove that the model has
// no faces.
uint32_t QmPolyBrepModel::GetNumberOfGeometricEntities() const {
  QmRepresentationItemServices& s = Services();
  if (m_pTessellation) return s.computedFaceCount != nullptr ? s.computedFaceCount(*m_pTessellation) : 0;
  if (m_pStoredTessellation)
    return s.storedFaceRecordCount != nullptr ? s.storedFaceRecordCount(*m_pStoredTessellation) : 0;
  return 0;
}

uint32_t QmPolyBrepModel::ComputeBoundingBox(QmgBox& box, int32_t) {
  QmRepresentationItemServices& s = Services();
  // Starts as a failure, so having neither form, or no service for the form at hand, is reported
  // like a failing service. A failing computed box does not fall back to the stored form.
  uint32_t status = 0xFFFFFFFFu;
  if (m_pTessellation) {
    if (s.computedBox != nullptr) status = s.computedBox(*m_pTessellation, box);
  } else if (m_pStoredTessellation) {
    if (s.storedBox != nullptr) status = s.storedBox(*m_pStoredTessellation, box);
  }
  return status == 0 ? 0 : 0xFFFFFFFFu;
}

uint32_t QmPolyBrepModel::Tessellate(uint32_t, QmProductTessellation& job) {
  QmRepresentationItemServices& s = Services();
  // A stored form is only reported to the job, never rebuilt, so repeated calls do no conversion.
  if (m_pStoredTessellation) {
    if (s.addProducedTessellation != nullptr) s.addProducedTessellation(job, *m_pStoredTessellation);
    return 0;
  }
  if (!m_pTessellation) return 0;
  // From here each way out without a stored form still returns 0 and keeps the computed one; a
  // caller cannot tell from the status whether anything was produced.
  if (s.tessellationForm != nullptr && s.tessellationForm(job) != 0) return 0;
  const uint32_t type = StoredTypeFor(*m_pTessellation);
  if (type == 0 || s.makeStoredTessData == nullptr) return 0;
  QmAnyTessData* made = nullptr;
  if (s.makeStoredTessData(type, *m_pTessellation, made) != 0 || made == nullptr) return 0;
  // Must precede RemoveTessellation(false), which refuses to drop the computed form while no
  // stored one exists.
  m_pStoredTessellation = made;
  RemoveTessellation(false);
  if (s.addProducedTessellation != nullptr) s.addProducedTessellation(job, *m_pStoredTessellation);
  return 0;
}

uint32_t QmPolyBrepModel::ConvertTessellation(QmTessellationRequest& request) {
  if (m_pTessellation) return 0;
  if (!m_pStoredTessellation) return 0xFFFFFFFFu;
  QmRepresentationItemServices& s = Services();
  QmBaseTessData* computed = nullptr;
  if (s.storedToComputed == nullptr || s.storedToComputed(*m_pStoredTessellation, request, computed) != 0)
    return 0xFFFFFFFFu;
  // Holds a reference of its own, so a computed form that SetTessellation refuses is released on
  // return.
  QmCstPtr<QmBaseTessData> held(computed);
  // A computed form of the wrong kind is refused; the stored one stays.
  if (const uint32_t status = SetTessellation(computed); status != 0) return status;
  if (request.m_ucKeepStoredForm == 0) m_pStoredTessellation = nullptr;
  return 0;
}

uint32_t QmPolyBrepModel::SetTessellation(QmBaseTessData* tessellation) {
  // Null means an unforced removal, so it fails with 200 when the computed form is the only one.
  if (tessellation == nullptr) return RemoveTessellation(false);
  if (!tessellation->IsKindOf(id::TypeOf<id::Qm3DTessData>())) return Traced(200, __LINE__);
  m_pTessellation = static_cast<Qm3DTessData*>(tessellation);
  return 0;
}

uint32_t QmPolyBrepModel::RemoveTessellation(bool force) {
  if (!m_pTessellation) return 0;
  // Without force the last remaining form is protected; with force the model may end up with no
  // tessellation.
  if (!force && !m_pStoredTessellation) return Traced(200, __LINE__);
  m_pTessellation = nullptr;
  return 0;
}

uint32_t QmPolyBrepModel::Accept(ZRVQVisitor& visitor) {
  const HoldDuringCall hold(*this);
  // The base class visit comes first, and a nonzero code from it skips the visit as a poly B-rep
  // model.
  const uint32_t code = QmRepresentationItem::Accept(visitor);
  if (code != 0) return code;
  return AcceptAs(visitor, QmItemVisitKind::PolyBrepModel);
}

bool QmPolyBrepModel::HasPointerAttributeKind2013() const {
  // A model with geometry answers false whatever attributes it carries.
  if (!HasNoGeometry()) return false;
  const QmgArrayOfAdditionalData* data = GetAdditionalDataConst();
  if (data == nullptr) return false;
  for (uint32_t i = 0; i < data->GetCount(); ++i) {
    const QmgAdditionalData* entry = data->GetAt(i);
    if (entry != nullptr && entry->IsKindOf(id::TypeOf<id::QmPointerAttribute>()) &&
        entry->GetKind() == kQmKindParsedData)
      return true;
  }
  return false;
}

uint32_t QmPolyBrepModel::ComputeTessellationStyles(const QmCascadedAttributes* parent, uint32_t flags) {
  // A stored form alone is not enough: ConvertTessellation has to supply the computed one first.
  if (!m_pTessellation) return Traced(200, __LINE__);
  QmRepresentationItemServices& s = Services();
  return s.applyTessellationStyles != nullptr ? s.applyTessellationStyles(*this, *m_pTessellation, parent, flags)
                                              : kQmStatusNotImplemented;
}

uint32_t QmPolyBrepModel::ExtractParametersByKind(QmExtractParameters& parameters,
                                                  QmArrayBase<QmCstPtr<QmRepresentationItem>>& result) {
  // The result is emptied at every level; levels 1 and 3 succeed with no items, and the others
  // fail.
  ClearCountedPtrArray(result);
  return parameters.m_iLevel == 1 || parameters.m_iLevel == 3 ? 0 : 0xFFFFFFFFu;
}

uint32_t QmPolyBrepModel::Create(const QmCstPtr<QmAnyTessData>& stored, uint32_t legacyType,
                                 QmCstPtr<QmPolyBrepModel>& out) {
  out = nullptr;
  QmCstPtr<QmPolyBrepModel> model(new QmPolyBrepModel);
  model->ShareStoredTessellation(stored);
  model->SetLegacyType(legacyType);
  // Only this stored class is triangulated here. On failure the model is dropped with its local
  // pointer and out stays null.
  if (stored && stored->IsKindOf(id::TypeOf<id::QmStoredArrayOfSolidFaceTessDataPolyFace>()) &&
      model->TriangulateStoredPolyFaces() != 0)
    return 0xFFFFFFFFu;
  out = model;
  return 0;
}

namespace {
// Moves second moments about the reference point to the centroid (d, in
// the same relative coordinates) with the weight w.
void MoveToCentroid(double s[3][3], const double d[3], double w) {
  // Parallel axis step: each entry loses w * d[i] * d[j]. With w = 2 and d = (3, 0, 0), an s[0][0]
  // of 20 becomes 20 - 18 = 2 and the other entries stay.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) s[i][j] -= w * d[i] * d[j];
}

// Writes the inertia in the order xx, yy, zz, xy, xz, yz, the last three being negated products.
// Diagonal moments 1, 2, 3 give 5, 4, 3.
void InertiaOf(const double s[3][3], double out[6]) {
  out[0] = s[1][1] + s[2][2];
  out[1] = s[2][2] + s[0][0];
  out[2] = s[1][1] + s[0][0];
  out[3] = -s[0][1];
  out[4] = -s[0][2];
  out[5] = -s[1][2];
}
}  // namespace

uint32_t QmPolyBrepModel::ComputeTessellationPhysicalProperties(const double scale[3], double centreOfGravity[3],
                                                                double surfaceCentroid[3], double& area,
                                                                double& volume, bool& closed,
                                                                double surfaceInertia[6], double volumeInertia[6],
                                                                uint32_t* triangles, bool openSurface) {
  if (!m_pTessellation) return 0xFFFFFFFFu;
  // Only a faceted surface queried with openSurface set counts as open; any other legacy type is
  // treated as closed without looking at its triangles.
  closed = !openSurface || m_uiLegacyType != kFacetedSurface;
  QmRepresentationItemServices& s = Services();
  QmgBox box;
  if (s.computedBox == nullptr || s.computedBox(*m_pTessellation, box) != 0) return 0xFFFFFFFFu;
  // The sums are taken about the centre of the unscaled box. The services receive the scale
  // separately, so the centre has to be scaled when it is added back below.
  const double reference[3] = {(box.m_min.m_dX + box.m_max.m_dX) / 2, (box.m_min.m_dY + box.m_max.m_dY) / 2,
                               (box.m_min.m_dZ + box.m_max.m_dZ) / 2};
  const Qm3DTessData& tessellation = *m_pTessellation;
  area = 0.0;
  volume = 0.0;
  // A separate pass before any summing, so one failed face gives 404 with area and volume at 0
  // instead of partial sums. The centroids and inertias are not written then.
  for (uint32_t i = 0; i < tessellation.m_uiFaceRecordCount; ++i) {
    if (tessellation.m_pFaceRecords[i].IsFailed()) {
      if (triangles != nullptr) *triangles = 0;
      return 404;
    }
  }
  if (s.accumulateFaceProperties == nullptr) return kQmStatusNotImplemented;
  QmTessPhysicalAccumulator sums;
  for (uint32_t i = 0; i < tessellation.m_uiFaceRecordCount; ++i)
    s.accumulateFaceProperties(tessellation, tessellation.m_pFaceRecords[i], reference, scale, sums);
  area = sums.m_dArea;
  volume = sums.m_dVolume;
  double surfaceOffset[3], volumeOffset[3];
  for (int k = 0; k < 3; ++k) {
    // The accumulated centroid is weighted by area, or by volume on the next line, hence the
    // division; a zero total keeps the raw sum and avoids dividing by zero.
    surfaceOffset[k] = area != 0.0 ? sums.m_adSurfaceCentroid[k] / area : sums.m_adSurfaceCentroid[k];
    volumeOffset[k] = volume != 0.0 ? sums.m_adVolumeCentroid[k] / volume : sums.m_adVolumeCentroid[k];
    // Back to absolute coordinates: a box from 2 to 6 in x has its centre at 4, so with scale 0.5
    // and an offset of 0.25 the centroid is 0.25 + 2 = 2.25.
    surfaceCentroid[k] = surfaceOffset[k] + reference[k] * scale[k];
    centreOfGravity[k] = volumeOffset[k] + reference[k] * scale[k];
  }
  // Needs the offsets relative to the reference point, not the absolute centroids, because the
  // moments were summed about that point.
  if (area != 0.0) MoveToCentroid(sums.m_adSurfaceMoments, surfaceOffset, area);
  if (volume != 0.0) MoveToCentroid(sums.m_adVolumeMoments, volumeOffset, volume);
  InertiaOf(sums.m_adSurfaceMoments, surfaceInertia);
  InertiaOf(sums.m_adVolumeMoments, volumeInertia);
  // Replaced only now, because the centre of gravity and the volume inertia above use the summed
  // volume. For an open surface -1 marks the volume as not meaningful.
  if (!closed) volume = -1.0;
  if (triangles != nullptr) *triangles = sums.m_uiTriangles;
  return 0;
}

uint32_t QmPolyBrepModel::Create(const QmBaseTessData&, uint32_t, QmCstPtr<QmPolyBrepModel>& out) {
  out = nullptr;
  return Traced(0xFFFFFFFFu, __LINE__);
}

uint32_t QmPolyBrepModel::Create(QmPolyBrepData& data, uint32_t legacyType, QmCstPtr<QmPolyBrepModel>& out) {
  out = nullptr;
  QmRepresentationItemServices& s = Services();
  if (s.addRawTessData == nullptr) return kQmStatusNotImplemented;
  // Triangulation changes data in place, so it has to run before the raw tessellation is filled
  // from it.
  if ((data.m_ucEntityFlags & 0x11) != 0 && s.triangulatePolyBrepData != nullptr) s.triangulatePolyBrepData(data);
  QmCstPtr<QmAnyTessData> raw(new QmStoredSRawTessData);
  s.addRawTessData(*raw, data, 0xFFFF, 1);
  QmCstPtr<QmPolyBrepModel> model(new QmPolyBrepModel);
  model->ShareStoredTessellation(raw);
  model->SetLegacyType(legacyType);
  out = model;
  return 0;
}

uint32_t QmPolyBrepModel::CreateFromLegacy(QmRepresentationItem* legacy, QmCstPtr<QmPolyBrepModel>& out) {
  ReleaseCountedPtr(out);
  if (legacy == nullptr) return Traced(200, __LINE__);
  // The type id selects the static_cast below, so it must match the object's real class. Other
  // types return 20 without a trace.
  const uint32_t type = legacy->GetType();
  QmRepresentationItem* part = nullptr;
  QmBooleanOperand* tree = nullptr;
  if (type == kFacetedSolid) {
    part = static_cast<QmOldFacetedSolidBrep*>(legacy)->GetOldPolyBrep();
  } else if (type == kFacetedSurface) {
    part = static_cast<QmOldFacetedSurface*>(legacy)->GetOldPolyBrep();
  } else if (type == kFacetedCsgSolid) {
    auto* solid = static_cast<QmOldFacetedCsgSolid*>(legacy);
    part = solid->GetOldPolyBrep();
    // The tree is taken only once a part is known to exist, so the failure below leaves the
    // solid's tree where it was.
    if (part != nullptr) tree = solid->TakeCsgRoot();
  } else {
    return 20;
  }
  if (part == nullptr) return Traced(200, __LINE__);
  QmCstPtr<QmPolyBrepModel> model(new QmPolyBrepModel());
  // The model remembers which legacy class it came from; ComputeTessellationPhysicalProperties
  // later reads this to recognise a faceted surface.
  model->m_uiLegacyType = type;
  CopyGraphicsAttributesAndPlacement(*model, *legacy);
  // After the legacy item's additional data: attaching them replaces the
  // whole array, so in the other order a solid with additional data would
  // lose its tree.
  if (tree != nullptr) model->AdoptConstructionEntity(tree);
  model->TakeTessellationsOf(*part);
  out = model;
  return 0;
}
