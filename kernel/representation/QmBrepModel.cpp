#include "representation/QmBrepModel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "base/CheckedAllocation.h"
#include "base/DebugStatistics.h"
#include "base/MessageCatalogue.h"
#include "base/QmStrongAssertFailed.h"
#include "base/TPrintFunctions.h"
#include "core/QmStepOnDisk.h"
#include "core/QmCountedArrays.h"
#include "core/QmPointerAttribute.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgArrayOfAdditionalData.h"
#include "qmos/Env.h"
#include "product/QmStepEntityReference.h"
#include "representation/QmBodyOwnership.h"
#include "representation/QmBrepModelExtractionServices.h"
#include "representation/QmCompressionPreparationServices.h"
#include "representation/QmReferenceOnTopoItem.h"
#include "representation/QmRepresentationItemServices.h"
#include "representation/QmTessellationRequest.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmBrepTessellators.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmNormalizedPoolOfPoints.h"
#include "tessellation/QmProductTessellation.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmTessData.h"
#include "topology/QmBrepDataServices.h"
#include "topology/QmConsistencyCodes.h"
#include "topology/QmConsistencyReport.h"
#include "topology/QmFace.h"
#include "topology/QmTopoContext.h"
#include "zrlibwrapper/QmBrepModelBridge.h"

QM_CHECK_IDENTITY(QmBrepModel, QmRepresentationItem);

namespace {

constexpr const char16_t* kSource = u"qmbrepmodel";
constexpr uint32_t kNotAvailable = 0xFFFFFFFFu;
// More than a fifth of the body's faces could not be meshed.
constexpr uint32_t kTessellationFailed = 1;
// The finest angle (degrees) a request may ask for; a finer one is refused.
constexpr double kMinimumAngleDegrees = 0.1;
constexpr int32_t kGeometryKindPlane = 15011;
constexpr double kDegreesToRadians = 0.017453292519943295;

constexpr QmKGeomUnitTrace<uint32_t> Traced{kSource};

uint32_t LoopCount(const QmFace& face) {
  auto* count = BrepDataServices().countLoops;
  return count != nullptr ? count(face) : 0;
}

// The wrapper a face of a one-face body gets.
QmNewPureFace* NewSingleFaceWrapper(QmBrepModel* model, QmFace* face) {
  auto* kindOf = BrepDataServices().faceSurfaceKind;
  if (face == nullptr || kindOf == nullptr) return new QmNewPureFace(model, 0);
  bool bounded = false;
  const int32_t kind = kindOf(*face, bounded);
  if (kind == 0) return new QmNewPureVoidFace(model, 0);
  if (kind != kGeometryKindPlane) return new QmNewPureFace(model, 0);
  if (LoopCount(*face) != 0 || !bounded) return new QmNewPureTrimmedPlanarFace(model, 0);
  return new QmNewPureUntrimmedPlanarFace(model, 0);
}

// A tessellation message names the item it concerns: the host's context
// is the item's name, or "unnamed B-rep model".
const char16_t* MessageContext(const QmBrepModel& item) {
  const char16_t* name = item.GetName();
  return name != nullptr && name[0] != u'\0' ? name : u"unnamed B-rep model";
}

void Warn(const QmBrepModel& item, const char16_t* text) {
  if (g_PrintFunctions.m_warning != nullptr) g_PrintFunctions.m_warning(MessageContext(item), u"%s", text);
}

// Removes element i of a counted array, keeping the order.
void RemoveAt(QmArrayBase<QmCstPtr<QmStepEntityReference>>& array, uint32_t i) {
  for (uint32_t j = i; j + 1 < array.m_uiCount; ++j) array.m_pData[j] = array.m_pData[j + 1];
  array.m_pData[array.m_uiCount - 1] = nullptr;
  --array.m_uiCount;
}

// The reference on topology items an entity reference points at, or null.
QmReferenceOnTopoItem* TopoReferenceOf(const QmStepEntityReference* reference) {
  if (reference == nullptr) return nullptr;
  QmPRCAllBase* target = reference->GetTarget();
  if (target == nullptr || !target->IsKindOf(qm::ident::TypeOf<qm::ident::QmReferenceOnTopoItem>())) return nullptr;
  return static_cast<QmReferenceOnTopoItem*>(target);
}

// The share of a body's size below which the tessellator's granularity
// does not follow a finer chord height down.
constexpr double kGranularityShareOfSize = 1e-6;

// The chord height (in body units) the faces are meshed at: one below the
// tessellator's granularity is raised to ten times the granularity, which
// is then a floor the mesh cannot go below.
double MeshedChordHeight(double chord) {
  const double granularity = TessellatorSettings().m_dGranularity;
  return chord < granularity ? 10.0 * granularity : chord;
}

}  // namespace

void CollectBrepFaces(const QmBrepData& body, QmTArray<QmFace*>& faces) {
  for (uint32_t c = 0; c < body.m_aConnexes.m_uiCount; ++c) {
    const QmConnex* connex = body.m_aConnexes.m_pData[c].Get();
    if (connex == nullptr) continue;
    for (uint32_t s = 0; s < connex->m_aShells.m_uiCount; ++s) {
      const QmShell* shell = connex->m_aShells.m_pData[s].Get();
      if (shell == nullptr) continue;
      for (uint32_t f = 0; f < shell->m_aFaces.m_uiCount; ++f) faces.Append(shell->m_aFaces.m_pData[f].Get());
    }
  }
}

namespace {

// The first entry CollectBrepFaces would list (null when it lists none),
// without the list.
QmFace* FirstBrepFace(const QmBrepData& body) {
  for (uint32_t c = 0; c < body.m_aConnexes.m_uiCount; ++c) {
    const QmConnex* connex = body.m_aConnexes.m_pData[c].Get();
    if (connex == nullptr) continue;
    for (uint32_t s = 0; s < connex->m_aShells.m_uiCount; ++s) {
      const QmShell* shell = connex->m_aShells.m_pData[s].Get();
      if (shell != nullptr && shell->m_aFaces.m_uiCount != 0) return shell->m_aFaces.m_pData[0].Get();
    }
  }
  return nullptr;
}

}  // namespace

// ---- construction ----------------------------------------------------------------

QmBrepModel::QmBrepModel(const QmBrepModel& other)
    : QmRepresentationItem(other), m_pBrepData(other.m_pBrepData), m_uiLegacyTypeId(other.m_uiLegacyTypeId) {
  RebuildPureFaces(0xFFFFFFFFu);
}

QmBrepModel::~QmBrepModel() {
  m_pFloatCache.reset();
  ClearCountedPtrArray(m_aPureFaces);
  ClearCountedPtrArray(m_aConstructionEntities);
  m_pTessellation = nullptr;
  ReleaseBodyOwnership(m_pBrepData.Get(), this);
  m_pBrepData = nullptr;
}

uint32_t QmBrepModel::Create(QmBrepData* body, uint32_t legacyTypeId, QmBrepModel*& out) {
  out = nullptr;
  if (body == nullptr) return Traced(200, __LINE__);
  auto* model = new QmBrepModel();
  if (const uint32_t status = model->SetBrepData(body); status != 0) {
    delete model;
    return Traced(status, __LINE__);
  }
  model->m_uiLegacyTypeId = legacyTypeId;
  model->RebuildPureFaces(0xFFFFFFFFu);
  out = model;
  return 0;
}

QmRepresentationItem* QmBrepModel::Clone() const { return new QmBrepModel(*this); }

QmRepresentationItem* QmBrepModel::DeepClone() const { return new QmBrepModel(*this); }

// ---- representation item ---------------------------------------------------------

uint32_t QmBrepModel::GetBrepModels(QmArrayBase<QmBrepModel*>& out) {
  // The new block is had before the old one goes, so a failure leaves the
  // array as it was.
  auto* block = static_cast<QmBrepModel**>(AllocateZeroed(sizeof(QmBrepModel*)));
  SafeFree(out.m_pData);
  out.m_pData = block;
  out.m_uiCapacity = 1;
  out.m_pData[0] = this;
  out.m_uiCount = 1;
  return 0;
}

uint32_t QmBrepModel::ComputeBoundingBox(QmgBox& box, int32_t flag) {
  if (QmAnyTessData* stored = GetStoredTessellation(); stored != nullptr) {
    if (auto* storedBox = RepresentationItemServices().storedBox; storedBox != nullptr) {
      QmgBox candidate;
      if (storedBox(*stored, candidate) == 0) {
        box = candidate;
        return 0;
      }
    }
  }
  QmBrepData* body = m_pBrepData.Get();
  if (body == nullptr) return Traced(200, __LINE__);
  auto* compute = BrepDataServices().computeBoundingBox;
  if (compute == nullptr) return Traced(kNotAvailable, __LINE__);
  if (const uint32_t status = compute(*body, box, flag); status != 0) return Traced(status, __LINE__);
  const double scale = GetScale();
  if (scale != 1.0) {
    box.m_min = QmgVector3d(box.m_min.m_dX * scale, box.m_min.m_dY * scale, box.m_min.m_dZ * scale);
    box.m_max = QmgVector3d(box.m_max.m_dX * scale, box.m_max.m_dY * scale, box.m_max.m_dZ * scale);
  }
  return 0;
}

bool QmBrepModel::HasNoGeometry() const {
  const QmBrepData* body = m_pBrepData.Get();
  if (body == nullptr) return true;
  if (const QmTopoContext* context = body->GetTopoContext(); context != nullptr && !context->IsInMemory())
    return false;
  return body->GetNumberOfConnexes() == 0;
}

uint32_t QmBrepModel::CollectGeometry(QmTArray<QmBody*>& geometry) {
  if (m_pBrepData) geometry.Append(m_pBrepData.Get());
  return 0;
}

bool QmBrepModel::HasPointerAttributeKind2013() const {
  if (HasNoGeometry() || !m_pBrepData) return false;
  const QmgArrayOfAdditionalData* data = m_pBrepData->GetAdditionalDataConst();
  if (data == nullptr) return false;
  for (uint32_t i = 0; i < data->GetCount(); ++i) {
    const QmgAdditionalData* entry = data->GetAt(i);
    if (entry != nullptr && entry->IsKindOf(qm::ident::TypeOf<qm::ident::QmPointerAttribute>()) &&
        entry->GetKind() == kQmKindParsedData)
      return true;
  }
  return false;
}

uint32_t QmBrepModel::ComputeTessellationStyles(const QmCascadedAttributes* parent, uint32_t flags) {
  if (!m_pTessellation) return Traced(200, __LINE__);
  auto* apply = RepresentationItemServices().applyTessellationStyles;
  return apply != nullptr ? apply(*this, *m_pTessellation, parent, flags) : 22u;
}

// ---- body ---------------------------------------------------------------------------

uint32_t QmBrepModel::SetBrepData(QmBrepData* body) {
  if (m_pBrepData.Get() != body) ReleaseBodyOwnership(m_pBrepData.Get(), this);
  m_pBrepData = body;
  if (body != nullptr) {
    if (auto* setOwner = BrepDataServices().setOwnerItem; setOwner != nullptr) setOwner(*body, this);
  }
  m_pFloatCache.reset();
  return 0;
}

double QmBrepModel::GetScale() const {
  const QmBrepData* body = m_pBrepData.Get();
  auto* getScale = BrepDataServices().getScale;
  if (body == nullptr || getScale == nullptr) return 1.0;
  return getScale(*body);
}

uint32_t QmBrepModel::SetScale(const double* scale) {
  QmBrepData* body = m_pBrepData.Get();
  if (body == nullptr || scale == nullptr) return Traced(200, __LINE__);
  auto* setScale = BrepDataServices().setScale;
  if (setScale == nullptr) return Traced(kNotAvailable, __LINE__);
  return Traced(setScale(*body, *scale), __LINE__);
}

double QmBrepModel::GetTolerance() const {
  const QmBrepData* body = m_pBrepData.Get();
  if (body == nullptr) return 0.0;
  auto* getTolerance = BrepDataServices().getTolerance;
  return (getTolerance != nullptr ? getTolerance(*body) : 0.0) * GetScale();
}

// ---- kind ---------------------------------------------------------------------------

uint32_t QmBrepModel::GetBrepKind() const {
  switch (m_uiLegacyTypeId) {
    case kQmLegacyManifoldSolidBrep:
      return kQmBrepKindSolid;
    case kQmLegacyShellBasedSurfaceModel:
      return kQmBrepKindShell;
    case kQmLegacyPlane:
    case kQmLegacyUntrimmedSurface:
      return kQmBrepKindUntrimmedSurface;
    case kQmLegacyTrimmedSurface:
      return kQmBrepKindTrimmedFace;
    default:
      break;
  }
  const QmBrepData* body = m_pBrepData.Get();
  if (body == nullptr) return kQmBrepKindUnknown;
  if (auto* isClosed = BrepDataServices().isClosed; isClosed != nullptr && isClosed(*body)) return kQmBrepKindSolid;
  QmTArray<QmFace*> faces;
  CollectBrepFaces(*body, faces);
  if (faces.GetCount() >= 2) return kQmBrepKindShell;
  if (faces.GetCount() == 0) return kQmBrepKindUnknown;
  return faces[0] != nullptr && LoopCount(*faces[0]) != 0 ? kQmBrepKindTrimmedFace : kQmBrepKindUntrimmedSurface;
}

bool QmBrepModel::IsBoundedTrimmedFace() const {
  return GetBrepKind() == kQmBrepKindTrimmedFace && (HasAnyUVCurve() || HasAny3DEdgeCurve());
}

namespace {
bool AskBody(const QmBrepData* body, bool (*query)(const QmBrepData&)) {
  return body != nullptr && query != nullptr && query(*body);
}
}  // namespace

bool QmBrepModel::HasAny3DEdgeCurve() const { return AskBody(m_pBrepData.Get(), BrepDataServices().hasAny3DEdgeCurve); }

bool QmBrepModel::HasAll3DEdgeCurves() const {
  return AskBody(m_pBrepData.Get(), BrepDataServices().hasAll3DEdgeCurves);
}

bool QmBrepModel::HasAllUVCurves() const {
  auto* query = BrepDataServices().hasAllUVCurves;
  return m_pBrepData && query != nullptr && query(*m_pBrepData, false);
}

bool QmBrepModel::HasAnyUVCurve() const { return AskBody(m_pBrepData.Get(), BrepDataServices().hasAnyUVCurve); }

bool QmBrepModel::HasComplexFace() const { return AskBody(m_pBrepData.Get(), BrepDataServices().hasComplexFace); }

uint32_t QmBrepModel::CheckConsistency(uint8_t options) {
  if (!m_pBrepData) return Traced(200, __LINE__);
  auto* check = BrepDataServices().checkConsistency;
  if (check == nullptr) return kNotAvailable;
  return check(*m_pBrepData, static_cast<uint32_t>(options) << 2, nullptr);
}

uint32_t QmBrepModel::ComputeLegacyTypeId() {
  switch (m_uiLegacyTypeId) {
    case kQmLegacyManifoldSolidBrep:
    case kQmLegacyShellBasedSurfaceModel:
    case kQmLegacyUntrimmedSurface:
    case kQmLegacyTrimmedSurface:
    case 1000105:
    case 1000200:
      return 0;
    default:
      break;
  }
  const QmBrepData* body = m_pBrepData.Get();
  if (body == nullptr) return Traced(200, __LINE__);
  if (auto* isClosed = BrepDataServices().isClosed; isClosed != nullptr && isClosed(*body)) {
    m_uiLegacyTypeId = kQmLegacyManifoldSolidBrep;
    return 0;
  }
  QmTArray<QmFace*> faces;
  CollectBrepFaces(*body, faces);
  if (faces.GetCount() == 0) return kNotAvailable;
  if (faces.GetCount() >= 2)
    m_uiLegacyTypeId = kQmLegacyShellBasedSurfaceModel;
  else
    m_uiLegacyTypeId = faces[0] != nullptr && LoopCount(*faces[0]) != 0 ? kQmLegacyTrimmedSurface
                                                                         : kQmLegacyUntrimmedSurface;
  return 0;
}

// ---- pure faces -------------------------------------------------------------------

void QmBrepModel::RebuildPureFaces(uint32_t n) {
  QmBrepData* body = m_pBrepData.Get();
  if (body == nullptr) return;
  if (n == 0xFFFFFFFFu) n = body->CountFaces();
  ResetCountedPtrArray(m_aPureFaces, n);
  if (n == 1) {
    m_aPureFaces.m_pData[0] = NewSingleFaceWrapper(this, FirstBrepFace(*body));
    return;
  }
  for (uint32_t i = 0; i < n; ++i) m_aPureFaces.m_pData[i] = new QmNewPureFace(this, static_cast<int32_t>(i));
}

bool QmBrepModel::GetFirstPureFaceFlags(uint8_t* isPlanar) const {
  const QmNewPureFace* first = m_aPureFaces.m_uiCount != 0 ? m_aPureFaces.m_pData[0].Get() : nullptr;
  if (first == nullptr) {
    if (isPlanar != nullptr) *isPlanar = 0;
    return true;
  }
  return first->GetKindFlags(isPlanar);
}

QmCstPtr<QmNewPureFace>& QmBrepModel::GetPureFace(QmCstPtr<QmNewPureFace>& out, uint32_t index) {
  if (index >= m_aPureFaces.m_uiCount && m_aPureFaces.m_uiCount == 0) RebuildPureFaces(0xFFFFFFFFu);
  if (index >= m_aPureFaces.m_uiCount)
    out = nullptr;
  else
    out = m_aPureFaces.m_pData[index];
  return out;
}

uint32_t QmBrepModel::GetNumberOfFaces() const {
  if (m_aPureFaces.m_uiCount != 0) return m_aPureFaces.m_uiCount;
  const QmRepresentationItemServices& services = RepresentationItemServices();
  if (QmAnyTessData* stored = GetStoredTessellation(); stored != nullptr) {
    return services.storedFaceRecordCount != nullptr ? services.storedFaceRecordCount(*stored) : 0;
  }
  if (m_pTessellation) {
    return services.computedFaceCount != nullptr ? services.computedFaceCount(*m_pTessellation) : 0;
  }
  return 0;
}

// ---- conversion -------------------------------------------------------------------

uint32_t QmBrepModel::CopyAndConvert(const uint8_t* options, QmBrepModel*& out, void* extra) {
  out = nullptr;
  if (const std::optional<std::string> holes = qmos::GetEnv("NQJ_REMOVE_HOLES"); holes.has_value()) {
    // A diagnostic switch: the holes go from this model's own body.
    const double scale = GetScale();
    double threshold = std::atof(holes->c_str());
    if (scale != 0.0) threshold /= scale;
    QmBrepData* body = m_pBrepData.Get();
    if (threshold != 0.0 && body != nullptr) {
      auto* removeHoles = BrepDataServices().removeHoles;
      const uint32_t status = removeHoles != nullptr ? removeHoles(*body, threshold) : kNotAvailable;
      if (status != 0) return Traced(status, __LINE__);
      RemoveTessellation(true);
    }
    return 0;
  }
  auto* model = new QmBrepModel();
  const uint32_t status = QmBrepModelConvertByBridge(*this, options, *model, extra);
  const bool partial = options != nullptr && options[0] != 0;
  if (status != 0 && (!partial || !model->m_pBrepData)) {
    delete model;
    return status;
  }
  CopyGraphicsAttributesAndPlacement(*model, *this);
  out = model;
  return status;
}

uint32_t QmBrepModel::Convert(const uint8_t* options, QmArrayBase<QmCstPtr<QmStepEntityReference>>& linkedItems,
                              QmArrayBase<QmCstPtr<QmStepEntityReference>>& references) {
  if (HasNoGeometry()) return 0;
  QmBrepModel* converted = nullptr;
  if (const uint32_t status = CopyAndConvert(options, converted, nullptr); status != 0) {
    QmCstPtr<QmBrepModel> drop(converted);
    return status;
  }
  if (converted == nullptr) return 0;
  QmCstPtr<QmBrepModel> hold(converted);
  QmCstPtr<QmBrepData> oldBody(m_pBrepData);
  QmCstPtr<QmBrepData> newBody(converted->m_pBrepData);
  SetBrepData(newBody.Get());
  ShareStoredTessellation(QmCstPtr<QmAnyTessData>());
  m_pTessellation = nullptr;
  // The wrappers name faces by index: they follow the new body.
  RebuildPureFaces(0xFFFFFFFFu);

  for (uint32_t i = 0; i < linkedItems.m_uiCount;) {
    QmReferenceOnTopoItem* reference = TopoReferenceOf(linkedItems.m_pData[i].Get());
    if (reference != nullptr && reference->m_pBody.Get() == oldBody.Get()) {
      reference->RemapFacesToBody(newBody);
      RemoveAt(linkedItems, i);
    } else {
      ++i;
    }
  }
  for (uint32_t i = 0; i < references.m_uiCount;) {
    QmReferenceOnTopoItem* reference = TopoReferenceOf(references.m_pData[i].Get());
    if (reference != nullptr) {
      reference->m_pBody = oldBody.Get();
      reference->RemapFacesToBody(newBody);
      RemoveAt(references, i);
    } else {
      ++i;
    }
  }
  return 0;
}

// ---- tessellation -----------------------------------------------------------------

uint32_t QmBrepModel::SetTessellation(QmBaseTessData* tessellation) {
  if (tessellation == nullptr) return RemoveTessellation(false);
  if (!tessellation->IsKindOf(qm::ident::TypeOf<qm::ident::Qm3DTessData>())) return Traced(200, __LINE__);
  m_pTessellation = static_cast<Qm3DTessData*>(tessellation);
  return 0;
}

uint32_t QmBrepModel::RemoveTessellation(bool force) {
  if (!m_pTessellation) return 0;
  if (!force && GetStoredTessellation() == nullptr) return Traced(200, __LINE__);
  m_pTessellation = nullptr;
  return 0;
}

uint32_t QmBrepModel::ConvertTessellation(QmTessellationRequest& request) { return TessellateBody(request, nullptr); }

uint32_t QmBrepModel::PrepareTessellationParameters(QmGraphicParameters& parameters, QmGraphicParameters& copy,
                                                    bool& derived, bool keepChord, bool* chordRaised) {
  if (chordRaised != nullptr) *chordRaised = false;
  parameters.m_pPreviousResult = nullptr;
  if (QmArrayOfTessData* faces = parameters.GetFaceTessellations(); faces != nullptr) {
    ClearCountedPtrArray(faces->m_aTessData);
    faces->m_oBoundingSphere.Reset();
  }
  SetTessOptionBytes(parameters.m_aucOptions[0], parameters.m_aucOptions[1]);

  // An angle finer than the curve tessellation's interval bound can follow
  // (a full turn in at most a thousand intervals) cannot be met: the request
  // is refused rather than meshed to millions of triangles that still miss it.
  if (std::isfinite(parameters.m_dAngle) && parameters.m_dAngle > 0.0 && parameters.m_dAngle < kMinimumAngleDegrees)
    return Traced(200, __LINE__);

  derived = false;
  if (parameters.m_dChordHeight == 0.0) {
    derived = true;
    QmgBox box;
    if (const uint32_t status = ComputeBoundingBox(box, 1); status != 0) return status;
    double diagonal = 1.0;
    if (box.IsValid()) diagonal = std::sqrt((box.m_max - box.m_min).SquaredLength());
    parameters.m_oReferenceBox = box;
    if ((parameters.m_uiFlags & kQmTessFlagAbsoluteChord) != 0) {
      const double absolute = parameters.m_dAbsoluteChordHeight;
      if (!(absolute > 0.0)) {
        Traced(200, __LINE__);
        return kNotAvailable;
      }
      const double ratio = diagonal / absolute;
      if (ratio < 50.0)
        Warn(*this, u"Very low level of detail for tessellation\n");
      else if (ratio > 10000.0)
        Warn(*this, u"Very high level of detail for tessellation\n");
      parameters.m_dChordHeight = absolute;
    } else {
      parameters.m_dChordHeight = diagonal / parameters.m_dDivisor;
    }
  }

  copy = parameters;
  const double scale = GetScale();
  if (scale != 0.0) {
    copy.m_dChordHeight /= scale;
    copy.m_dSecondChordValue /= scale;
  }

  QmBrepData* body = m_pBrepData.Get();
  if (body == nullptr || body->GetTopoContext() == nullptr) ThrowStrongAssertFailed();
  QmTopoContext* context = body->GetTopoContext();
  // A context without tolerances of its own takes the session's.
  if (context->m_ucTolerancesSet == 0) {
    auto* fromSession = CompressionPreparationServices().setTolerancesFromSession;
    if (fromSession != nullptr) fromSession(*context);
  }
  SetTessSmallestFaceThickness(context->m_dSmallestFaceThickness);
  SetTessGranularity(context->m_dGranularity);
  // A height the caller gave (or an absolute one); one derived from the
  // box's size is the chord rule's own.
  const bool given = !derived || (parameters.m_uiFlags & kQmTessFlagAbsoluteChord) != 0;
  // A chord height below the tessellator's granularity (the distance under
  // which its points are one) takes the granularity down with it for the
  // run, so that its chord tests tell the height, though not below a
  // millionth of the body's size (single-precision points keep no finer
  // height): a fine request is met on a small body. A height derived from
  // the box follows it too: raised to ten times the granularity, a body a
  // few hundredths of its units across would be meshed at an eighth of its
  // size.
  if (const double granularity = TessellatorSettings().m_dGranularity;
      !keepChord && copy.m_dChordHeight > 0.0 && copy.m_dChordHeight < granularity) {
    double floor = 0.0;
    QmgBox box;
    if (ComputeBoundingBox(box, 1) == 0 && box.IsValid()) {
      floor = kGranularityShareOfSize * std::sqrt((box.m_max - box.m_min).SquaredLength());
      if (scale != 0.0) floor /= scale;
    }
    SetTessGranularity(std::min(granularity, std::max(copy.m_dChordHeight, floor)));
  }

  // The floor is the tessellator's granularity just set (the context's value
  // capped): a context of a coarse granularity (1 on a body a few units
  // wide) would otherwise raise the chord height far above the body's own
  // size.
  if (const double meshed = MeshedChordHeight(copy.m_dChordHeight); !keepChord && meshed > copy.m_dChordHeight) {
    copy.m_dChordHeight = meshed;
    // A given height that is raised is a request the mesh does not meet; a
    // derived one stays silent.
    if (given) {
      Warn(*this, u"Chord height below the tessellation granularity: meshed at ten times the granularity\n");
      if (chordRaised != nullptr) *chordRaised = true;
    }
  }
  return 0;
}

uint32_t QmBrepModel::RecomputeParameterBox(QmGraphicParameters& parameters) {
  QmArrayOfTessData* faces = parameters.GetFaceTessellations();
  auto* faceBox = BrepTessellators().faceTessellationsBox;
  QmgBox box;
  if (faces == nullptr || faceBox == nullptr || faceBox(*faces, box) != 0) return kNotAvailable;
  parameters.m_oReferenceBox = box;
  return 0;
}

uint32_t QmBrepModel::ComputeTessellation(QmGraphicParameters& parameters) {
  if (!m_pBrepData) return Traced(200, __LINE__);
  if (parameters.GetFaceTessellations() == nullptr) parameters.m_pFaceTessellations = new QmArrayOfTessData();
  QmGraphicParameters prepared;
  bool derived = false, chordRaised = false;
  if (const uint32_t status = PrepareTessellationParameters(parameters, prepared, derived, false, &chordRaised);
      status != 0)
    return status;
  auto* tessellateFaces = BrepTessellators().tessellateFaces;
  if (tessellateFaces == nullptr) return kNotAvailable;
  QmArrayOfTessData& faces = *parameters.GetFaceTessellations();
  auto* takeCappedCurves = BrepTessellators().takeCappedCurves;
  if (takeCappedCurves != nullptr) takeCappedCurves();
  const uint32_t failed = tessellateFaces(*m_pBrepData, prepared, faces);
  if (failed == kNotAvailable) return failed;
  // An edge whose polyline stopped at the most intervals a curve is cut
  // into, short of the chord height or the angle, does not meet the request.
  const bool curvesCapped = takeCappedCurves != nullptr && takeCappedCurves() != 0;
  if (curvesCapped && g_PrintFunctions.m_warning != nullptr)
    g_PrintFunctions.m_warning(MessageContext(*this), u"%s", u"Edges cut short of the request\n");
  // Skipped faces are reported, never taken for a mesh: the status says the
  // request was not met and the parameters count the faces left out.
  parameters.m_uiFaceSkipStatus = failed != 0 ? 1u : 0u;
  parameters.m_uiFacesLeftOut = failed;
  bool tooManyFailed = false;
  if (failed != 0) {
    // The faces that did mesh stay in the array, but a body that lost more
    // than a fifth of its faces is not meshed: the caller gets a status,
    // not a partial mesh reported as done.
    parameters.m_uiFaceSkipStatus = 1;
    if (failed > faces.GetCount() / 5) {
      Warn(*this, LookUpMessageText(u"STEP:101", u"Tessellation failed\n"));
      tooManyFailed = true;
    } else if (g_PrintFunctions.m_warning != nullptr) {
      g_PrintFunctions.m_warning(MessageContext(*this),
                                 LookUpMessageText(u"STEP:102", u"Skip %d faces during tessellation\n"),
                                 static_cast<int>(failed));
    }
  }

  const QmBrepTessellators& tessellators = BrepTessellators();
  const double scale = GetScale();
  // The box of the face tessellations is taken while their points are still
  // in body units: it becomes the body's box as it is, and the reference
  // box once multiplied by the scale.
  if (derived && tessellators.faceTessellationsBox != nullptr) {
    QmgBox box;
    if (tessellators.faceTessellationsBox(faces, box) == 0) {
      parameters.m_oReferenceBox = box;
      // A tessellation that skipped faces does not give the body's box.
      if (auto* setBox = BrepDataServices().setBoundingBox; setBox != nullptr && failed == 0)
        setBox(*m_pBrepData, box, 0x20);
      if (scale != 1.0) {
        QmgBox& b = parameters.m_oReferenceBox;
        b.m_min = QmgVector3d(b.m_min.m_dX * scale, b.m_min.m_dY * scale, b.m_min.m_dZ * scale);
        b.m_max = QmgVector3d(b.m_max.m_dX * scale, b.m_max.m_dY * scale, b.m_max.m_dZ * scale);
      }
    }
  }
  // The points go back to model units with the spheres below.
  if (scale != 1.0) parameters.ScaleTessellationPoints(scale);
  // The spheres go back to model units.
  if (!derived && !faces.m_oBoundingSphere.IsEmpty()) {
    if (scale != 1.0) {
      faces.m_oBoundingSphere.Scale(static_cast<float>(scale));
      if (tessellators.scaleRecordSpheres != nullptr) tessellators.scaleRecordSpheres(faces, scale);
    }
  } else if (tessellators.recomputeSpheres != nullptr) {
    tessellators.recomputeSpheres(faces, derived || scale != 1.0);
  }

  OrientFaceRecords(faces);
  if (tooManyFailed) return Traced(kTessellationFailed, __LINE__);
  return failed != 0 || chordRaised || curvesCapped ? kQmTessRequestUnmet : 0;
}

bool QmBrepModel::FixFiliformFace(QmTessData& record, QmFace& face, const QmGraphicParameters& parameters) {
  const QmBrepTessellators& tessellators = BrepTessellators();
  const QmBrepDataServices& topology = BrepDataServices();
  if (tessellators.isOnClosedSurface == nullptr || !tessellators.isOnClosedSurface(record)) return false;
  if (LoopCount(face) != 1 || topology.getLoop == nullptr) return false;
  QmLoop* loop = topology.getLoop(face, 0);
  if (loop == nullptr) return false;
  if (topology.isVertexLoop == nullptr || topology.isVertexLoop(*loop)) return false;
  if (topology.neighboursInSameLoop == nullptr || topology.neighboursInSameLoop(*loop)) return false;
  if (topology.tessellateLoop == nullptr) return false;

  QmGraphicParameters local;
  const double scale = GetScale();
  local.m_dChordHeight = parameters.m_dChordHeight / (scale != 0.0 ? scale : 1.0) / 10.0;
  local.m_dAngle = parameters.m_dAngle;
  const uint8_t mode = topology.getLoopMode != nullptr ? topology.getLoopMode(*loop) : 0;
  if (topology.setLoopMode != nullptr) topology.setLoopMode(*loop, 2);
  double out = 0.0;
  const uint32_t status = topology.tessellateLoop(*loop, face, record, local, out);
  if (topology.setLoopMode != nullptr) topology.setLoopMode(*loop, mode);
  if (status != 0 || !(out < 1e-6)) return false;
  if (tessellators.clearRecordCounts != nullptr) tessellators.clearRecordCounts(record);
  if (AreDebugStatisticsEnabled())
    RecordDebugStatistic(nullptr, g_PrintFunctions.m_message, nullptr,
                         "QMKERNEL_TESS_STANDARD_FILIFORM_FACE_ON_CLOSED_SURFACE_FIXED", nullptr, nullptr);
  return true;
}

namespace {

// Whether some shell of the body has a face of undetermined orientation (2).
bool HasUndeterminedOrientation(const QmBrepData& body) {
  for (uint32_t c = 0; c < body.m_aConnexes.m_uiCount; ++c) {
    const QmConnex* connex = body.m_aConnexes.m_pData[c].Get();
    for (uint32_t s = 0; connex != nullptr && s < connex->m_aShells.m_uiCount; ++s) {
      const QmShell* shell = connex->m_aShells.m_pData[s].Get();
      if (shell == nullptr) continue;
      for (uint32_t f = 0; f < shell->m_aFaceOrientations.GetCount(); ++f)
        if (shell->m_aFaceOrientations.GetData()[f] == 2) return true;
    }
  }
  return false;
}

}  // namespace

void QmBrepModel::OrientFaceRecords(QmArrayOfTessData& faces) {
  QmBrepData& body = *m_pBrepData;
  if (!HasUndeterminedOrientation(body)) return;
  if (auto* recompute = BrepDataServices().recomputeShellOrientations; recompute != nullptr) recompute(body);
  // Each record takes its face's worked-out orientation in its shell: the
  // tessellator met the undetermined value and took it as the same sense.
  auto* setSameSense = BrepTessellators().setRecordSameSense;
  if (setSameSense == nullptr) return;
  uint32_t record = 0;
  for (uint32_t c = 0; c < body.m_aConnexes.m_uiCount; ++c) {
    const QmConnex* connex = body.m_aConnexes.m_pData[c].Get();
    for (uint32_t s = 0; connex != nullptr && s < connex->m_aShells.m_uiCount; ++s) {
      const QmShell* shell = connex->m_aShells.m_pData[s].Get();
      if (shell == nullptr) continue;
      for (uint32_t f = 0; f < shell->GetNumberOfFaces(); ++f, ++record) {
        QmTessData* tess = record < faces.GetCount() ? faces.GetAt(record) : nullptr;
        if (tess != nullptr) setSameSense(*tess, shell->GetFaceOrientation(f) != 0);
      }
    }
  }
}

uint32_t QmBrepModel::RunTessellator(QmGraphicParameters& parameters, const QmTArray<QmFace*>& faceList, bool forJob,
                                     std::vector<uint32_t>* threadLike) {
  QmBrepData* body = m_pBrepData.Get();
  if (body == nullptr) return Traced(200, __LINE__);
  const QmBrepTessellators& tessellators = BrepTessellators();
  const uint32_t flags = parameters.m_uiFlags;
  if ((flags & kQmTessFlagRefinementMesh) != 0) {
    if (tessellators.refinementMesh == nullptr) return kNotAvailable;
    if (parameters.GetFaceTessellations() == nullptr) parameters.m_pFaceTessellations = new QmArrayOfTessData();
    QmGraphicParameters prepared;
    bool derived = false, chordRaised = false;
    if (const uint32_t status = PrepareTessellationParameters(parameters, prepared, derived, false, &chordRaised);
        status != 0)
      return status;
    QmArrayOfTessData& faces = *parameters.GetFaceTessellations();
    faces.SetPoolOfPoints(new QmNormalizedPoolOfPoints());
    // The refinement needs every face's orientation in its shell: shells
    // of undetermined orientation are worked out first.
    if (HasUndeterminedOrientation(*body))
      if (auto* recompute = BrepDataServices().recomputeShellOrientations; recompute != nullptr) recompute(*body);
    // Its points and chord height are in model units: the request's chord
    // height as the chord rule made it.
    const double scale = GetScale();
    const double chord = prepared.m_dChordHeight * (scale != 0.0 ? scale : 1.0);
    const uint32_t refined = tessellators.refinementMesh(*body, faces, prepared.m_dThirdTolerance,
                                                        prepared.m_dAngle * kDegreesToRadians, chord);
    if (refined != 0 && faces.GetCount() == 0) return Traced(refined, __LINE__);
    parameters.m_uiFaceSkipStatus = refined != 0 ? 1u : 0u;
    if (refined != 0) {
      if (g_PrintFunctions.m_warning != nullptr)
        g_PrintFunctions.m_warning(MessageContext(*this), u"%s", u"Refinement mesh does not meet the request\n");
      return kQmTessRequestUnmet;
    }
    if (chordRaised) return kQmTessRequestUnmet;
  } else if ((flags & (kQmTessFlagIterative | kQmTessFlagIterativeAlt)) != 0) {
    if (tessellators.iterativeTessellate == nullptr) return kNotAvailable;
    if (parameters.GetFaceTessellations() == nullptr) parameters.m_pFaceTessellations = new QmArrayOfTessData();
    QmGraphicParameters prepared;
    bool derived = false;
    if (const uint32_t status = PrepareTessellationParameters(parameters, prepared, derived, true); status != 0)
      return status;
    QmArrayOfTessData& faces = *parameters.GetFaceTessellations();
    auto* pool = new QmNormalizedPoolOfPoints();
    faces.SetPoolOfPoints(pool);
    // The iterative tessellator marks its own parameters when it skips a
    // face (it still answers 0): the mark goes back to the caller, so that a
    // face left without triangles is not reported as meshed.
    prepared.m_uiFaceSkipStatus = 0;
    // It answers kQmTessRequestUnmet, with the mesh made, where the body's
    // tolerance is above the chord height and set how far its grid refines.
    const uint32_t ran = tessellators.iterativeTessellate(prepared, faces, *body, *pool);
    const bool failed = ran != 0 && ran != kQmTessRequestUnmet;
    if (failed && g_PrintFunctions.m_error != nullptr)
      g_PrintFunctions.m_error(MessageContext(*this), u"%s", u"Body Tessellation failed\n");
    parameters.m_uiFaceSkipStatus = failed && forJob ? 2 : (prepared.m_uiFaceSkipStatus != 0 ? 1u : 0u);
    if (ran == kQmTessRequestUnmet) return kQmTessRequestUnmet;
  } else {
    if (tessellators.tessellateFaces == nullptr || tessellators.triangulateFace == nullptr) return kNotAvailable;
    if (!forJob) {
      parameters.m_pFaceTessellations = new QmArrayOfTessData();
      parameters.m_pPreviousResult = nullptr;
    }
    parameters.m_uiFlags |= kQmTessFlagStandardA | kQmTessFlagStandardB;
    const uint32_t computed = ComputeTessellation(parameters);
    if (computed != 0 && computed != kQmTessRequestUnmet) return computed;
    QmArrayOfTessData& faces = *parameters.GetFaceTessellations();
    const double scale = GetScale();
    auto* takeSplitLoopFaces = tessellators.takeSplitLoopFaces;
    if (takeSplitLoopFaces != nullptr) takeSplitLoopFaces();
    // A face whose record gets no triangles is a skipped face, unless it is
    // a thread-like face on a closed surface made empty on purpose.
    bool skipped = false;
    // The triangulation refines to the chord height the edges were cut at:
    // a raised one for all, or the boundary keeps its coarse chords while
    // the inside refines, and the triangles between stand steep on the
    // surface (the mesh covers more than the face).
    double chord = parameters.m_dChordHeight;
    if (chord > 0.0) chord = scale != 0.0 ? MeshedChordHeight(chord / scale) * scale : MeshedChordHeight(chord);
    for (uint32_t i = 0; i < faces.GetCount() && i < faceList.GetCount(); ++i) {
      QmTessData* record = faces.GetAt(i);
      if (record == nullptr || faceList[i] == nullptr) continue;
      const bool meshed = tessellators.triangulateFace(*record, *faceList[i], i, scale, chord) == 0;
      const bool emptied = body->GetTopoContext() != nullptr && FixFiliformFace(*record, *faceList[i], parameters);
      if (emptied && threadLike != nullptr) threadLike->push_back(i);
      if (!emptied && (!meshed || (tessellators.recordHasTriangles != nullptr && !tessellators.recordHasTriangles(*record))))
        skipped = true;
    }
    if (skipped) parameters.m_uiFaceSkipStatus = 1;
    // A face whose loop segments took points on their way through its
    // triangulation (loops crossing in its parameters, or inner points on a
    // loop) keeps its triangles, but its neighbours lack those points: the
    // mesh leaves gaps there and the request is not met.
    if (takeSplitLoopFaces != nullptr && takeSplitLoopFaces() != 0) {
      if (g_PrintFunctions.m_warning != nullptr)
        g_PrintFunctions.m_warning(MessageContext(*this), u"%s", u"Faces meshed over points put on their loops\n");
      return kQmTessRequestUnmet;
    }
    return computed;
  }

  return 0;
}

uint32_t QmBrepModel::CountFacesLeftOut(const QmArrayOfTessData& faces, const QmTArray<QmFace*>& faceList,
                                        const std::vector<uint32_t>& threadLike) {
  uint32_t count = 0;
  for (uint32_t i = 0; i < faceList.GetCount(); ++i) {
    if (std::find(threadLike.begin(), threadLike.end(), i) != threadLike.end()) continue;
    const QmTessData* record = i < faces.GetCount() ? faces.GetAt(i) : nullptr;
    const auto* face = record != nullptr && record->IsKindOf(qm::ident::TypeOf<qm::ident::QmSolidFaceTessData>())
                           ? static_cast<const QmSolidFaceTessData*>(record)
                           : nullptr;
    if (face == nullptr || (face->m_aTriangles.GetCount() == 0 && face->m_aStripLengths.GetCount() == 0)) ++count;
  }
  return count;
}

QmBrepModel::TessellationMadeFor QmBrepModel::KeyOf(const QmGraphicParameters& p) {
  TessellationMadeFor key;
  const double values[7] = {p.m_dChordHeight, p.m_dAngle,           p.m_dDivisor,      p.m_dAbsoluteChordHeight,
                            p.m_dThirdTolerance, p.m_dMergeDistance, p.m_dSecondChordValue};
  for (int i = 0; i < 7; ++i) key.m_adValues[i] = values[i];
  key.m_uiFlags = p.m_uiFlags;
  return key;
}

bool QmBrepModel::SameRequest(const TessellationMadeFor& a, const TessellationMadeFor& b) {
  for (int i = 0; i < 7; ++i)
    if (!(a.m_adValues[i] == b.m_adValues[i])) return false;
  return a.m_uiFlags == b.m_uiFlags;
}

namespace {

// Whether the co-edge senses of the shell at the indexes cannot be judged
// before the meshing: it holds a face of undetermined orientation (2),
// which the meshing works out.
bool ShellSensesUnjudged(const QmBrepData& body, uint32_t connex, uint32_t shell) {
  if (connex >= body.m_aConnexes.m_uiCount) return false;
  const QmConnex* c = body.m_aConnexes.m_pData[connex].Get();
  if (c == nullptr || shell >= c->m_aShells.m_uiCount) return false;
  const QmShell* s = c->m_aShells.m_pData[shell].Get();
  if (s == nullptr) return false;
  for (uint32_t f = 0; f < s->m_aFaceOrientations.GetCount(); ++f)
    if (s->m_aFaceOrientations.GetData()[f] == 2) return true;
  return false;
}

// The first problem of the body's consistency check (read only) that the
// tessellators do not work out themselves, 0 when there is none: loops and
// faces of unknown orientation (codes 4 and 5) are oriented by the
// meshing, and the co-edges' senses (code 2) count only in shells where
// they can be judged (ShellSensesUnjudged); a reversed co-edge, a face
// turned inward, a broken link and the like give a mesh that cannot be
// trusted.
uint32_t ConsistencyProblem(QmBrepData& body) {
  auto* check = BrepDataServices().checkConsistency;
  if (check == nullptr) return 0;
  QmConsistencyReport report;
  if (check(body, 0, &report) == 0) return 0;
  // Record 0 is the check's path record.
  for (uint32_t i = 1; i < report.GetCount(); ++i) {
    const QmConsistencyRecord& record = report[i];
    const uint32_t code = record.m_uiCode;
    if (code == 0 || code == kQmConsistencyLoopOrientation || code == kQmConsistencyFaceOrientation) continue;
    if (code == kQmConsistencyOrientation && ShellSensesUnjudged(body, record.m_uiConnex, record.m_uiShell))
      continue;
    return code;
  }
  return 0;
}

// ConsistencyProblem, with a warning when there is one.
uint32_t ReportedConsistencyProblem(const QmBrepModel& model, QmBrepData& body) {
  const uint32_t problem = ConsistencyProblem(body);
  if (problem != 0 && g_PrintFunctions.m_warning != nullptr)
    g_PrintFunctions.m_warning(MessageContext(model),
                               u"The body fails its consistency check (code %d): its mesh does not meet the request\n",
                               static_cast<int>(problem));
  return problem;
}

}  // namespace

uint32_t QmBrepModel::TessellateBody(QmTessellationRequest& request, Qm3DTessData* target, bool* onlyCoarser) {
  if (onlyCoarser != nullptr) *onlyCoarser = false;
  QmGraphicParameters& parameters = request.m_oParameters;
  QmBrepData* body = m_pBrepData.Get();
  const bool hasFaces = body != nullptr && body->CountFaces() != 0;
  const TessellationMadeFor asked = KeyOf(parameters);
  if (target == nullptr) {
    // The same request again is answered by what it made.
    const TessellationMadeFor& made = m_oTessellationMadeFor;
    if (m_pTessellation && made.m_pTessellation == m_pTessellation.Get() && SameRequest(asked, made)) {
      parameters.m_uiFacesLeftOut = made.m_uiFacesLeftOut;
      return made.m_uiStatus;
    }
    if (!hasFaces) {
      // Nothing to mesh the request from: what the model holds is handed
      // back, as not meeting the request.
      if (m_pTessellation) return kQmTessRequestUnmet;
      auto* convert = RepresentationItemServices().storedToComputed;
      QmBaseTessData* computed = nullptr;
      if (GetStoredTessellation() != nullptr && convert != nullptr &&
          convert(*GetStoredTessellation(), request, computed) == 0 && computed != nullptr) {
        QmCstPtr<QmBaseTessData> hold(computed);
        if (SetTessellation(computed) == 0) return kQmTessRequestUnmet;
      }
      return body == nullptr ? Traced(200, __LINE__) : 1;
    }
  }
  if (body == nullptr) return Traced(200, __LINE__);
  QmTArray<QmFace*> faceList;
  CollectBrepFaces(*body, faceList);

  // A body its consistency check refuses is meshed all the same (the faces
  // may still be of use to the caller) but never reported as met.
  const uint32_t inconsistency = ReportedConsistencyProblem(*this, *body);

  parameters.m_uiFacesLeftOut = 0;
  std::vector<uint32_t> threadLike;
  const uint32_t run = RunTessellator(parameters, faceList, false, &threadLike);
  if (run != 0 && run != kQmTessRequestUnmet) return run;
  const QmBrepTessellators& tessellators = BrepTessellators();
  QmArrayOfTessData* faces = parameters.GetFaceTessellations();
  // Faces without triangles are counted whichever tessellator left them.
  const uint32_t leftOut = CountFacesLeftOut(*faces, faceList, threadLike);
  parameters.m_uiFacesLeftOut = leftOut;
  if (leftOut != 0) parameters.m_uiFaceSkipStatus = 1;
  const uint32_t status = run != 0 || leftOut != 0 || inconsistency != 0 ? kQmTessRequestUnmet : 0u;
  if (onlyCoarser != nullptr) *onlyCoarser = leftOut == 0 && inconsistency == 0 && parameters.m_uiFaceSkipStatus == 0;
  if (parameters.m_dMergeDistance > 0.0) {
    if (tessellators.mergeFaces == nullptr) return kNotAvailable;
    tessellators.mergeFaces(*faces, parameters.m_dMergeDistance);
  }
  if (tessellators.buildOutput == nullptr) return kNotAvailable;
  if (target != nullptr) {
    if (tessellators.buildOutput(*faces, *target) != 0) return 1;
    target->m_usFlags |= 0x2;
    return status;
  }
  QmCstPtr<Qm3DTessData> output(new Qm3DTessData());
  if (tessellators.buildOutput(*faces, *output) != 0) return 1;
  output->m_usFlags |= 0x2;
  SetTessellation(output.Get());
  m_oTessellationMadeFor = asked;
  m_oTessellationMadeFor.m_pTessellation = output.Get();
  m_oTessellationMadeFor.m_uiStatus = status;
  m_oTessellationMadeFor.m_uiFacesLeftOut = leftOut;
  return status;
}

namespace {
// The surface test of the B-rep models that the set items call.
const bool g_registered = [] {
  RepresentationItemServices().isSurfaceModel = [](const QmRepresentationItem& item) {
    return static_cast<const QmBrepModel&>(item).IsSurface();
  };
  return true;
}();
}  // namespace

uint32_t QmBrepModel::Tessellate(uint32_t options, QmProductTessellation& job) {
  const bool force = (options & 0xFFu) != 0;
  const QmBrepTessellators& tessellators = BrepTessellators();
  const int32_t mode = tessellators.jobMode != nullptr ? tessellators.jobMode(job) : 0;
  const QmRepresentationItemServices& services = RepresentationItemServices();
  const uint32_t outputKind = services.tessellationForm != nullptr ? services.tessellationForm(job) : 0;
  if (m_pTessellation && !force) {
    if (mode >= 2) DropTopology();
    return 0;
  }
  QmTessellationRequest request;
  request.m_oParameters = job.m_oSettings.m_oParameters;
  request.m_ucFirstFlag = 0;
  request.m_ucKeepStoredForm = 0;
  QmGraphicParameters& parameters = request.m_oParameters;

  if (QmAnyTessData* stored = GetStoredTessellation(); stored != nullptr && !force) {
    if (outputKind != 2) {
      if (services.addProducedTessellation != nullptr) services.addProducedTessellation(job, *stored);
      return 0;
    }
    // A conversion short of the request keeps the stored form beside its
    // computed mesh and says so.
    const uint32_t converted = ConvertTessellation(request);
    if (converted == 0) ShareStoredTessellation(QmCstPtr<QmAnyTessData>());
    return converted == kQmTessRequestUnmet ? kQmTessRequestUnmet : 0;
  }

  QmBrepData* body = m_pBrepData.Get();
  if (body == nullptr) return Traced(200, __LINE__);
  QmStepProtectedInMemory guard(this);
  QmTArray<QmFace*> faceList;
  CollectBrepFaces(*body, faceList);
  if (outputKind != 2) parameters.m_pFaceTessellations = new QmArrayOfTessData();
  // As in TessellateBody, a body its consistency check refuses is meshed
  // and stored all the same but not reported as met.
  const uint32_t inconsistency = ReportedConsistencyProblem(*this, *body);
  // A run that leaves faces out, or meshes at a raised chord height, still
  // stores what it meshed and answers kQmTessRequestUnmet; the request's
  // face-skip status and count tell which faces are missing.
  std::vector<uint32_t> threadLike;
  const uint32_t run = RunTessellator(parameters, faceList, true, &threadLike);
  if (run != 0 && run != kQmTessRequestUnmet) return run;
  QmArrayOfTessData* faces = parameters.GetFaceTessellations();
  parameters.m_uiFacesLeftOut = CountFacesLeftOut(*faces, faceList, threadLike);
  const bool unmet = run == kQmTessRequestUnmet || parameters.m_uiFacesLeftOut != 0 || inconsistency != 0;
  if (parameters.m_dMergeDistance > 0.0) {
    if (tessellators.mergeFaces == nullptr) return kNotAvailable;
    tessellators.mergeFaces(*faces, parameters.m_dMergeDistance);
  }
  uint32_t status = 0;
  if (outputKind == 0) {
    if (tessellators.makeStoredTessellation == nullptr) return kNotAvailable;
    QmAnyTessData* made = nullptr;
    status = tessellators.makeStoredTessellation(*faces, made);
    if (status == 0 && made != nullptr) {
      QmCstPtr<QmAnyTessData> stored(made);
      if (tessellators.takeStoredSettings != nullptr) tessellators.takeStoredSettings(*made, parameters);
      if (services.addProducedTessellation != nullptr) services.addProducedTessellation(job, *made);
      ShareStoredTessellation(stored);
    }
  } else if (outputKind == 1) {
    if (tessellators.tessellationHook == nullptr) return kNotAvailable;
    status = tessellators.tessellationHook(*this, parameters);
  }
  if (mode >= 2) DropTopology();
  return status == 0 && unmet ? kQmTessRequestUnmet : status;
}

void QmBrepModel::DropTopology() {
  if (QmBrepData* body = m_pBrepData.Get(); body != nullptr) ClearCountedPtrArray(body->m_aConnexes);
}

uint32_t QmBrepModel::ExtractParameters(QmExtractParameters& parameters) {
  auto extract = BrepModelExtractionServices().extractParameters;
  return extract ? extract(*this, parameters) : 22u;
}

uint32_t QmBrepModel::ExtractParameters(QmBrepExtractParameters& selection) {
  auto extract = BrepModelExtractionServices().extractSelection;
  return extract ? extract(*this, selection) : 22u;
}
