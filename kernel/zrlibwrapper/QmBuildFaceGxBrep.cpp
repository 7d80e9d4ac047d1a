/*
 * Builds a geometry-library B-rep from one face of a model and keeps it on the face for later
 * requests. The face is first lifted into a model of its own, which is either baked and translated
 * directly or converted to the requested kinds before translation. FindOrBuildFaceGxBrep adds the
 * reuse: it looks for a matching record on the face and otherwise forces a new build. Both
 * exported functions catch exceptions and trace them as 305.
 */
#include "zrlibwrapper/QmBuildFaceGxBrep.h"


#include "core/QmCstPtr.h"
#include "geomlib/adapters/GxQmgValueConversion.h"
#include "geomlib/topology/GxBrep.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTypeIds.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCopyAndConvertOptions.h"
#include "representation/QmNewPureFace.h"
#include "topology/QmBrepData.h"
#include "topology/QmFace.h"
#include "topology/QmTopoContext.h"
#include "zrlibwrapper/QmCopyAndConvertBrepModel.h"
#include "zrlibwrapper/QmCreateGxBrep.h"
#include "zrlibwrapper/QmCurveSurfaceTypesHolder.h"
#include "zrlibwrapper/QmGxBrepPointer.h"

namespace {

constexpr const char16_t* kSource = u"zrlibwrapper/buildfacegxbrep";

// The status goes only into the trace; callers see -1 whatever the cause.
int32_t Fail(uint32_t status, int line) {
  QmKGeomTraceError(status, kSource, line, 0);
  return -1;
}

// The options of one face's conversion: the caller's tolerance, scale,
// kinds and source-face flags, with the face cleaned up for the library.
QmCopyAndConvertOptions PerFaceOptions(const QmCopyAndConvertOptions& given) {
  QmCopyAndConvertOptions options;
  options.conversionWordC = 3;
  options.conversionWordD = 16;
  options.tolerance = given.tolerance;
  options.shrinkGeometry = 1;
  options.clampUVCurves = 1;
  options.splitWhenNeeded = 1;
  options.unitFactor = given.unitFactor;
  options.targetScale = given.targetScale;
  options.surfaceKinds = given.surfaceKinds;
  options.curveKinds = given.curveKinds;
  options.recordSourceFaces = given.recordSourceFaces;
  options.conversionByteF = given.conversionByteF;
  options.convertPlanes = 1;
  return options;
}

// The model's body as a new GxBrep, its outer loops put first when the
// context does not keep them so.
int32_t TranslateModel(QmBrepModel& model, GxBrep*& out) {
  QmBrepData* body = model.GetBrepData();
  if (body == nullptr || body->GetTopoContext() == nullptr) return Fail(200, __LINE__);
  if (!body->IsOuterLoopFirst()) body->TessellateWithContextTolerances();
  GxBrep* brep = nullptr;
  if (const uint32_t status = CreateGxBrepFromBrepData(body, body->IsNoSplit() ? 1 : 0, &brep); status != 0) {
    // A B-rep handed back together with an error status is still deleted here; out is written only
    // on success.
    delete brep;
    return Fail(status, __LINE__);
  }
  if (brep == nullptr) return Fail(200, __LINE__);
  out = brep;
  return 0;
}

}  // namespace

// Planes and B-spline surfaces need no conversion, so one cylinder among planes is enough for
// true. Faces without a surface are passed over, and a missing body or a failed face list answers
// false.
bool ModelNeedsFaceConversion(const QmBrepModel& model) {
  const QmBrepData* body = model.GetBrepData();
  if (body == nullptr) return false;
  QmTArray<QmFace*> faces;
  if (body->GetFaces(faces, nullptr) != 0) return false;
  for (uint32_t i = 0; i < faces.GetCount(); ++i) {
    const QmgSurface* surface = faces[i] != nullptr ? faces[i]->GetSurface() : nullptr;
    if (surface == nullptr) continue;
    const uint32_t type = surface->GetType();
    if (type != kQmgTypeBSplineSurface && type != kQmgTypePlane) return true;
  }
  return false;
}

namespace {

int32_t BuildUnguarded(QmBrepModel& model, int32_t index, bool force, const QmCopyAndConvertOptions& options,
                       GxBrep*& out) {
  // Indices start at 0: a model with 6 faces accepts 0 to 5.
  if (index < 0 || static_cast<uint32_t>(index) >= model.GetNumberOfFaces()) return Fail(200, __LINE__);
  QmCstPtr<QmNewPureFace> wrapper;
  model.GetPureFace(wrapper, static_cast<uint32_t>(index));
  if (!wrapper) return Fail(200, __LINE__);
  QmBrepModel* made = nullptr;
  if (const uint32_t status = wrapper->CreateFaceModel(made); status != 0 || made == nullptr) {
    // A model returned along with a failure is adopted, so that its reference is dropped on the
    // way out.
    const QmCstPtr<QmBrepModel> drop(made);
    return Fail(status != 0 ? status : 200, __LINE__);
  }
  QmCstPtr<QmBrepModel> oneFace(made);
  if (oneFace->GetBrepData() == nullptr) return Fail(200, __LINE__);
  // Applied to the one-face model before the choice below, so both routes start from shrunk
  // geometry.
  if (const uint32_t status = oneFace->GetBrepData()->ShrinkGeometry(0, 1); status != 0)
    return Fail(status, __LINE__);
  // The direct route uses none of the caller's options; a caller that depends on them has to set
  // force.
  if (!force && !ModelNeedsFaceConversion(*oneFace)) {
    if (const uint32_t status = BakeModelScale(*oneFace, 1.0); status != 0) return Fail(status, __LINE__);
    return TranslateModel(*oneFace, out);
  }
  QmCstPtr<QmBrepModel> converted(new QmBrepModel());
  if (!converted) return Fail(1006, __LINE__);
  if (const uint32_t status = CopyAndConvertBrepModel(*oneFace, PerFaceOptions(options), *converted, nullptr);
      status != 0)
    return Fail(status, __LINE__);
  // The source model is let go before translation, which reads only the converted one.
  oneFace.Reset();
  return TranslateModel(*converted, out);
}

}  // namespace

int32_t BuildFaceGxBrep(QmBrepModel& model, int32_t index, bool force, const QmCopyAndConvertOptions& options,
                        GxBrep*& out) {
  out = nullptr;
  try {
    return BuildUnguarded(model, index, force, options, out);
  } catch (...) {
    delete out;
    out = nullptr;
    return Fail(305, __LINE__);
  }
}

namespace {

GxBrep* FindOrBuildUnguarded(QmBrepData& body, QmFace& face, int32_t index, const QmCopyAndConvertOptions& options,
                             QmCurveSurfaceTypesHolder* kinds) {
  // At most one record is looked at: if it does not fit the request, the thread's context or the
  // expected type, it is removed and a new one takes its place.
  if (const QmgCountedPtr<QmgAdditionalData> found = face.FindAdditionalData(kQmGxBrepPointerKind)) {
    const auto* record = dynamic_cast<const QmGxBrepPointer*>(found.Get());
    // A B-rep made on another thread keeps that thread's context (and its
    // caches): it is built again in this thread's own.
    if (record != nullptr && record->m_pBrep != nullptr && record->m_pBrep->GetContext() == GxBridgeContext() &&
        QmGxBrepPointer::SameRequest(record->m_oOptions, record->m_pKinds.Get(), options, kinds))
      return record->m_pBrep;
    face.RemoveAdditionalData(kQmGxBrepPointerKind);
  }
  // The face index is resolved through the model that owns the body, so a body with another kind
  // of owner cannot be served.
  auto* model = dynamic_cast<QmBrepModel*>(body.GetOwner());
  if (model == nullptr) {
    Fail(200, __LINE__);
    return nullptr;
  }
  GxBrep* brep = nullptr;
  // Forced, so that the caller's options also shape a face made only of planes or B-splines; the
  // record's options would otherwise not describe what was built.
  if (BuildFaceGxBrep(*model, index, true, options, brep) != 0) return nullptr;
  auto* record = new QmGxBrepPointer(brep, options, kinds);
  if (record == nullptr) {
    delete brep;
    Fail(1006, __LINE__);
    return nullptr;
  }
  // Once attached, the record on the face holds the same pointer that is returned, and a later
  // call with an equal request in the same context gets that B-rep again.
  if (face.AddAdditionalData(record) != 0) {
    delete record;
    Fail(1006, __LINE__);
    return nullptr;
  }
  return brep;
}

}  // namespace

GxBrep* FindOrBuildFaceGxBrep(QmBrepData& body, QmFace& face, int32_t index, const QmCopyAndConvertOptions& options,
                              QmCurveSurfaceTypesHolder* kinds) {
  try {
    return FindOrBuildUnguarded(body, face, index, options, kinds);
  } catch (...) {
    Fail(305, __LINE__);
    return nullptr;
  }
}
