// The planar section's entry and its exact path. The exact path cuts the
// geometry-library B-rep of each face (QmFaceMap) with the plane in the
// face's own frame, keeps one piece per curve found, and hands the pieces
// to the assembly of the section context; the faces of one body share one
// map of the edges already output, so that an edge lying in the plane
// comes out once.
#include "tools/section/QmPlanarCut.h"

#include <cmath>

#include "base/DebugStatistics.h"
#include "base/QmMapPtrToPtr.h"
#include "base/TPrintFunctions.h"
#include "core/QmCascadedAttributes.h"
#include "core/QmFatherList.h"
#include "core/QmGraphics.h"
#include "core/QmSessionGraphicsTables.h"
#include "core/QmSourceForQmg.h"
#include "graphic/QmCategory1LineStyles.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgTypeIds.h"
#include "qmkgeom/QmgTypeList.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCoordinateSystem.h"
#include "representation/QmCopyAndConvertOptions.h"
#include "representation/QmCurve.h"
#include "representation/QmPolyBrepModel.h"
#include "representation/QmReferenceOnTopoItem.h"
#include "topology/QmBrepData.h"
#include "topology/QmFace.h"
#include "topology/QmShell.h"
#include "topology/tools/QmPlanarFacesFromCurves.h"
#include "topology/tools/QmSectionContext.h"
#include "topology/tools/QmTessellationSection.h"
#include "topology/tools/QmToolGuard.h"
#include "transformation/QmCartesianTransformation3d.h"
#include "transformation/QmMatrix.h"
#include "zrlibwrapper/QmFaceMap.h"
#include "zrlibwrapper/SectionGxBrepByPlane.h"

namespace {

using QmKernelTools::Section::kNoSectionStyle;
using QmKernelTools::Section::SectionContext;
using QmKernelTools::Section::SectionPiece;

constexpr const char16_t* kUnit = u"topology/tools/sectiontools";
constexpr uint32_t kBrepDataType = 1000012;
constexpr uint32_t kFaceCutTwiceFailed = static_cast<uint32_t>(-11);
constexpr double kPlanarFacesTolerance = 1e-7;

uint32_t Fail(uint32_t status, int32_t line) { return QmToolTrace(status, kUnit, line); }

void RecordEvent(const char* name) {
  if (AreDebugStatisticsEnabled())
    RecordDebugStatistic(nullptr, g_PrintFunctions.m_message, nullptr, name, nullptr, nullptr);
}

// A plane moved by the inverse of an affine matrix: the origin as a point;
// the normal by the transpose of the linear part, so that the moved plane
// holds exactly the points the matrix maps onto the plane (for a rotation
// with a uniform scale this is the normal moved as a direction).
bool MovePlaneByInverse(const QmMatrix& matrix, QmgVector3d& origin, QmgVector3d& normal) {
  QmMatrix inverse;
  if (!inverse.SetInverse(matrix)) return false;
  QmgVector3d moved;
  inverse.TransformPoint(origin, moved);
  origin = moved;
  const double* m = matrix.m_ad;
  normal = QmgVector3d(m[0] * normal.m_dX + m[1] * normal.m_dY + m[2] * normal.m_dZ,
                       m[4] * normal.m_dX + m[5] * normal.m_dY + m[6] * normal.m_dZ,
                       m[8] * normal.m_dX + m[9] * normal.m_dY + m[10] * normal.m_dZ);
  return true;
}

// The unit normal; false for a normal of squared length 1e-24 or less.
bool Normalise(QmgVector3d& normal) {
  const double squared = normal.SquaredLength();
  if (!(squared > 1e-24)) return false;
  const double length = std::sqrt(squared);
  normal = QmgVector3d(normal.m_dX / length, normal.m_dY / length, normal.m_dZ / length);
  return true;
}

// The build options of the face map of a section: the analytic kinds the
// library cuts exactly stay as they are.
struct SectionKinds {
  QmgTypeList surfaces;
  QmgTypeList curves;
  SectionKinds() {
    for (uint32_t kind : {kQmgTypeCone, kQmgTypeCylinder, kQmgTypeTorus, kQmgTypeSphere, kQmgTypeRevolutionSurface,
                          kQmgTypeExtrusionSurface})
      surfaces.Add(kind);
    for (uint32_t kind : {kQmgTypeCircle, kQmgTypeLine, kQmgTypeEllipse}) curves.Add(kind);
  }
};

// The Cartesian placement of the model when it has one and the face map
// does not apply it to its geometry (a placement that does not scale).
const QmCartesianTransformation3d* UnscaledPlacement(const QmBrepModel& model, const QmFaceMap& map) {
  const QmCoordinateSystem* system = model.GetCoordinateSystem();
  if (system == nullptr || map.GetTransformation() != nullptr) return nullptr;
  return dynamic_cast<const QmCartesianTransformation3d*>(system->GetTransformation().Get());
}

// The style of face index in the session's line-style table, when the face
// has graphics of its own or the item's attributes carry references.
uint16_t FaceStyle(const QmBrepData& body, const QmFace& face, uint32_t index, const QmCascadedAttributes& attributes) {
  const bool referenced = (attributes.m_pOverrides != nullptr && attributes.m_pOverrides->GetCount() != 0) ||
                          attributes.m_pPathA != nullptr || attributes.m_pPathB != nullptr;
  if (face.GetGraphics() == nullptr && !referenced) return kNoSectionStyle;
  QmCstPtr<QmReferenceOnTopoItem> reference(new QmReferenceOnTopoItem());
  if (!reference) return kNoSectionStyle;
  reference->m_pBody = const_cast<QmBrepData*>(&body);
  reference->m_uiKind = kBrepDataType;
  QmCascadedAttributes father(attributes);
  QmCascadedAttributes state;
  state.ComputeFromFatherWithPath(face.GetGraphics(), reference.Get(), index, father, false, false);
  QmCategory1LineStyles* styles = SessionGraphicsTables().lineStyles;
  return styles != nullptr ? styles->AddLineStyle(state.m_oLineStyle) : kNoSectionStyle;
}

// One face cut by the plane through the bridge, first at the face's own
// tolerance, then at ten times it; one piece per curve. 0 (also with no
// curve), or kFaceCutTwiceFailed.
uint32_t IntersectFaceWithPlane(SectionContext& context, const GxBrep& brep, const QmShell* shell, const QmFace& face,
                                const QmgVector3d& origin, const QmgVector3d& normal, QmMapPtrToPtr& shared) {
  const double point[3] = {origin.m_dX, origin.m_dY, origin.m_dZ};
  const double direction[3] = {normal.m_dX, normal.m_dY, normal.m_dZ};
  QmTArray<QmgCurve*> curves;
  const auto release = [&curves] {
    for (uint32_t k = 0; k < curves.GetCount(); ++k) QmgCountedObject::Release(curves[k]);
    curves.SetCapacity(0);
  };
  if (SectionGxBrepByPlane(&brep, point, direction, 1.0, kQmSectionAngle, &shared, &curves) != 0 ||
      curves.GetCount() == 0) {
    release();
    if (SectionGxBrepByPlane(&brep, point, direction, 10.0, kQmSectionAngle, &shared, &curves) != 0) {
      release();
      return Fail(kFaceCutTwiceFailed, __LINE__);
    }
  }
  uint32_t status = 0;
  for (uint32_t k = 0; k < curves.GetCount() && status == 0; ++k) {
    SectionPiece piece;
    if (QmKernelTools::Section::MakeSectionPiece(curves[k], shell, &face, piece) != 0) continue;
    if (context.m_bWithStyles && context.m_usStyle != kNoSectionStyle) {
      QmCstPtr<QmSourceForQmg> source(new QmSourceForQmg());
      if (!source) {
        status = Fail(kQmToolOutOfMemory, __LINE__);
        break;
      }
      source->m_oGraphics.m_usStyle = context.m_usStyle;
      SetPointerAttribute10000(piece.m_pCurve.Get(), source.Get());
    }
    context.m_aPieces.push_back(std::move(piece));
  }
  release();
  return status;
}

// Whether the face is planar and lies wholly on one side of the plane,
// farther than the margin: a plane region lies within the box of its
// boundary, so no corner of that box coming nearer proves it. Any other
// face, or one without a boundary box, may meet the plane.
bool PlanarFaceMissesPlane(const QmFace& face, const QmgVector3d& origin, const QmgVector3d& normal, double margin) {
  const QmgSurface* surface = face.GetSurface();
  if (surface == nullptr || surface->GetType() != kQmgTypePlane) return false;
  QmgBox box;
  if (face.ComputeBoundingBox(box) != 0 || !box.IsValid()) return false;
  bool below = true, above = true;
  for (int corner = 0; corner < 8; ++corner) {
    const QmgVector3d p((corner & 1) != 0 ? box.m_max.m_dX : box.m_min.m_dX,
                        (corner & 2) != 0 ? box.m_max.m_dY : box.m_min.m_dY,
                        (corner & 4) != 0 ? box.m_max.m_dZ : box.m_min.m_dZ);
    const double height = (p - origin).Dot(normal);
    below = below && height < -margin;
    above = above && height > margin;
  }
  return below || above;
}

// Every face of the model cut, the pieces joined into the results.
uint32_t SectionFaces(SectionContext& context, QmBrepModel& model, QmFaceMap& map,
                      const QmCascadedAttributes& attributes, QmCountedPtrArray<QmCurve>& output) {
  context.m_aResults.Clear();
  context.m_aPieces.clear();
  output.Clear();
  QmMapPtrToPtr shared(10);
  const double tolerance = model.GetTolerance();
  QmBrepData* body = model.GetBrepData();
  // The plane in the frame of the model's own placement, when the map's
  // geometry is not already placed.
  QmgVector3d origin = context.m_oOrigin, normal = context.m_oNormal;
  bool placementUsed = false;
  if (const QmCartesianTransformation3d* placement = UnscaledPlacement(model, map)) {
    QmMatrix matrix;
    if (placement->GetMatrix(matrix) != 0 || !MovePlaneByInverse(matrix, origin, normal)) {
      origin = context.m_oOrigin;
      normal = context.m_oNormal;
    }
    if (!Normalise(normal)) normal = QmgVector3d(0, 0, 0);
    placementUsed = true;
  }
  // A planar face far from the plane is not converted, where the plane is
  // in the frame of the body's own geometry: the margin is ten times the
  // coarsest tolerance a face's cut takes (ten times the converted face's,
  // which is the model's but at least a thousandth over the placement's
  // scale).
  const QmCoordinateSystem* system = model.GetCoordinateSystem();
  const QmTransformation3d* placed = system != nullptr ? system->GetTransformation().Get() : nullptr;
  const double scale = placed != nullptr ? placed->GetMaxScale() : 1.0;
  const bool bodyFrame = map.GetTransformation() == nullptr && (placed == nullptr || placementUsed) &&
                         std::isfinite(scale) && scale > 0.0;
  const double margin = 100.0 * std::fmax(tolerance, 0.001 / scale);
  uint32_t failed = 0;
  for (int32_t i = 0; i < map.GetFaceCount(); ++i) {
    QmShell* shell = nullptr;
    const QmFace* face = body->GetFace(static_cast<uint32_t>(i), nullptr, &shell);
    if (face != nullptr && bodyFrame && PlanarFaceMissesPlane(*face, origin, normal, margin)) continue;
    GxBrep* brep = nullptr;
    if (face == nullptr || map.GetGxBrep(i, brep) != 0) {
      ++failed;
      continue;
    }
    if (brep == nullptr) continue;
    context.m_usStyle = kNoSectionStyle;
    if (context.m_bWithStyles) context.m_usStyle = FaceStyle(*body, *face, static_cast<uint32_t>(i), attributes);
    if (IntersectFaceWithPlane(context, *brep, shell, *face, origin, normal, shared) != 0) ++failed;
  }
  const uint32_t status = QmKernelTools::Section::AssembleSectionCurves(
      context, model, tolerance, placementUsed ? model.GetCoordinateSystem() : nullptr);
  for (uint32_t k = 0; k < context.m_aResults.GetCount(); ++k) output.Append(context.m_aResults.GetAt(k));
  if (status != 0) return Fail(status, __LINE__);
  return failed != 0 ? Fail(QmKernelTools::Section::kQmSectionFacesFailed, __LINE__) : 0;
}

uint32_t PlanarCutBrepModelUnguarded(QmBrepModel& model, const QmgVector3d& origin, const QmgVector3d& normal,
                                     bool withStyles, const QmCascadedAttributes& attributes,
                                     QmCountedPtrArray<QmCurve>& output) {
  const QmBrepData* body = model.GetBrepData();
  if (body == nullptr || body->GetNumberOfConnexes() == 0)
    return QmKernelTools::Section::PlanarCutTessellation(model, origin, normal, output);
  const SectionKinds kinds;
  QmCopyAndConvertOptions options;
  options.surfaceKinds = &kinds.surfaces;
  options.curveKinds = &kinds.curves;
  QmCstPtr<QmFaceMap> map(new QmFaceMap(model, &options));
  if (!map) return Fail(kQmToolOutOfMemory, __LINE__);
  map->SetToleranceFactors(1.0, 1.0);
  SectionContext context;
  context.m_oOrigin = origin;
  context.m_oNormal = normal;
  context.m_bWithStyles = withStyles;
  return SectionFaces(context, model, *map, attributes, output);
}

// The curves of the results, in the frame the results are placed in
// before the caller's transformation, made into planar faces.
void MakeFacesOfResults(const QmCountedPtrArray<QmCurve>& results, const QmgVector3d& origin,
                        const QmgVector3d& normal, QmCountedPtrArray<QmRepresentationItem>& faces) {
  QmTArray<QmgCurve*> curves;
  for (uint32_t k = 0; k < results.GetCount(); ++k) {
    const QmCurve* item = results.GetAt(k);
    const QmgCurve* curve = item != nullptr ? item->GetCurve() : nullptr;
    QmgCurve* copy = curve != nullptr ? curve->Clone() : nullptr;
    if (copy == nullptr) continue;
    copy->AddReference();
    const QmCoordinateSystem* system = item->GetCoordinateSystem();
    const auto* placement =
        system != nullptr ? dynamic_cast<const QmCartesianTransformation3d*>(system->GetTransformation().Get())
                          : nullptr;
    if (placement != nullptr && !placement->IsIdentity()) {
      QmgVector3d scale;
      placement->GetSignedScale(scale);
      if (copy->Transform(placement->GetPlacement(), &scale) != 0) {
        QmgCountedObject::Release(copy);
        continue;
      }
    }
    curves.Append(copy);
  }
  MakePlanarFacesFromCurves(origin, normal, curves, kPlanarFacesTolerance, faces);
  for (uint32_t k = 0; k < curves.GetCount(); ++k) QmgCountedObject::Release(curves[k]);
}

uint32_t PlanarCutUnguarded(QmRepresentationItem& item, const double plane[6], bool withStyles,
                            const QmCascadedAttributes* given, const QmCartesianTransformation3d* transformation,
                            QmCountedPtrArray<QmCurve>& output, QmCountedPtrArray<QmRepresentationItem>* faces) {
  RecordEvent("QMKERNEL_QMKERNELTOOLS_SECTION_PLANARCUT");
  if (plane == nullptr) return Fail(kQmToolRefused, __LINE__);
  QmgVector3d origin(plane[0], plane[1], plane[2]);
  QmgVector3d normal(plane[3], plane[4], plane[5]);
  if (!Normalise(normal)) return Fail(kQmToolRefused, __LINE__);
  auto* model = dynamic_cast<QmBrepModel*>(&item);
  const bool exact = model != nullptr && model->GetBrepData() != nullptr && model->GetBrepData()->GetNumberOfConnexes() != 0;
  if (model == nullptr && dynamic_cast<QmPolyBrepModel*>(&item) == nullptr) {
    RecordEvent("QMKERNEL_QMKERNELTOOLS_SECTION_PLANARCUT_FAILURE");
    return Fail(kQmToolBadArgument, __LINE__);
  }

  QmCascadedAttributes attributes;
  if (given != nullptr) {
    attributes = *given;
  } else {
    QmCascadedAttributes root;
    attributes.ComputeFromFather(&item, root, false, false);
  }
  // The placement: the caller's; else the item's global one, which the
  // exact path applies itself through the model's own placement.
  // The caller's is not counted here (it may live on the caller's stack).
  QmCstPtr<QmTransformation3d> global;
  if (transformation == nullptr && !exact && item.GetCoordinateSystem() != nullptr)
    global = item.GetCoordinateSystem()->GetGlobalTransformation();
  const QmTransformation3d* placement = transformation != nullptr ? transformation : global.Get();
  if (placement != nullptr) {
    QmMatrix matrix;
    if (placement->GetMatrix(matrix) != 0 || !MovePlaneByInverse(matrix, origin, normal) || !Normalise(normal))
      return Fail(kQmToolRefused, __LINE__);
  }

  uint32_t status = 0;
  if (model != nullptr)
    status = PlanarCutBrepModelUnguarded(*model, origin, normal, withStyles, attributes, output);
  else
    status = QmKernelTools::Section::PlanarCutTessellation(item, origin, normal, output);
  if (faces != nullptr) MakeFacesOfResults(output, origin, normal, *faces);
  if (placement != nullptr) {
    for (uint32_t k = 0; k < output.GetCount(); ++k) output.GetAt(k)->ApplyTransformation(*placement);
    for (uint32_t k = 0; faces != nullptr && k < faces->GetCount(); ++k) faces->GetAt(k)->ApplyTransformation(*placement);
  }
  if (status != 0) RecordEvent("QMKERNEL_QMKERNELTOOLS_SECTION_PLANARCUT_FAILURE");
  return status;
}

}  // namespace

namespace QmKernelTools::Section {

uint32_t PlanarCut(QmRepresentationItem& item, const double plane[6], bool withStyles,
                   const QmCascadedAttributes* attributes, const QmCartesianTransformation3d* transformation,
                   QmCountedPtrArray<QmCurve>& output, QmCountedPtrArray<QmRepresentationItem>* faces) {
  return QmToolGuarded(kUnit, __LINE__, [&] {
    return PlanarCutUnguarded(item, plane, withStyles, attributes, transformation, output, faces);
  });
}

uint32_t PlanarCutBrepModel(QmBrepModel& model, const QmgVector3d& origin, const QmgVector3d& normal, bool withStyles,
                            const QmCascadedAttributes& attributes, QmCountedPtrArray<QmCurve>& output) {
  return QmToolGuarded(kUnit, __LINE__, [&] {
    return PlanarCutBrepModelUnguarded(model, origin, normal, withStyles, attributes, output);
  });
}

}  // namespace QmKernelTools::Section
