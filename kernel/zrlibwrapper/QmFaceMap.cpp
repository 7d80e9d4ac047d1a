/*
 * Hands out one library B-rep per face of a kernel model, built when first asked for. The
 * constructor freezes the options and the placement and lays out null slots; GetGxBrep turns
 * exceptions into -1 around Build, which answers from the slot or converts, copies, moves and
 * stores. The slots own what they hold, so a pointer handed out is valid only while the map lives
 * and must not be deleted by the caller.
 */
#include "zrlibwrapper/QmFaceMap.h"

#include <cmath>

#include "geomlib/adapters/GxQmgValueConversion.h"
#include "geomlib/topology/GxBrep.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCoordinateSystem.h"
#include "topology/QmBrepData.h"
#include "topology/QmFace.h"
#include "zrlibwrapper/QmBuildFaceGxBrep.h"
#include "zrlibwrapper/TransformGxBrep.h"

namespace {

constexpr const char16_t* kSource = u"zrlibwrapper/facemap";

// The status goes to the trace alone; callers of the map see just -1.
int32_t Fail(uint32_t status, int line) {
  QmKGeomTraceError(status, kSource, line, 0);
  return -1;
}

const QmTransformation3d* PlacementOf(const QmBrepModel& model) {
  const QmCoordinateSystem* system = model.GetCoordinateSystem();
  return system != nullptr ? system->GetTransformation().Get() : nullptr;
}

// Restores the request's tolerance when the request ends.
class ToleranceRestore {
 public:
  explicit ToleranceRestore(double& tolerance) : m_rTolerance(tolerance), m_dSaved(tolerance) {}
  ToleranceRestore(const ToleranceRestore&) = delete;
  ToleranceRestore& operator=(const ToleranceRestore&) = delete;
  ~ToleranceRestore() { m_rTolerance = m_dSaved; }

 private:
  double& m_rTolerance;
  double m_dSaved;
};

}  // namespace

QmFaceMap::QmFaceMap(QmBrepModel& model, const QmCopyAndConvertOptions* options) : m_pModel(&model) {
  if (options != nullptr) m_oOptions = *options;
  m_oOptions.progress = nullptr;
  m_pKinds = new QmCurveSurfaceTypesHolder(m_oOptions);
  // The options read the map's own copies of the lists.
  if (m_pKinds) {
    // A list that was not given stays null, so that "no list" is still told apart from a list held
    // by the map.
    if (m_oOptions.surfaceKinds != nullptr) m_oOptions.surfaceKinds = &m_pKinds->m_oSurfaceKinds;
    if (m_oOptions.curveKinds != nullptr) m_oOptions.curveKinds = &m_pKinds->m_oCurveKinds;
    if (m_oOptions.thirdKinds != nullptr) m_oOptions.thirdKinds = &m_pKinds->m_oThirdKinds;
  } else {
    m_oOptions.surfaceKinds = m_oOptions.curveKinds = m_oOptions.thirdKinds = nullptr;
  }
  m_ucNeedsConversion = ModelNeedsFaceConversion(model) ? 1 : 0;
  // The cast gives null for a missing placement as well as for one that is not Cartesian, and the
  // map then moves nothing. A largest scale of 1.0000005 is within the limit, 1.00001 is not.
  if (auto* cartesian = dynamic_cast<QmCartesianTransformation3d*>(const_cast<QmTransformation3d*>(PlacementOf(model))))
    if (std::fabs(cartesian->GetMaxScale() - 1.0) > 1e-6) m_pTransformation = cartesian;
  m_iFaceCount = static_cast<int32_t>(model.GetNumberOfFaces());
  m_aFaceBreps.SetCapacity(static_cast<uint32_t>(m_iFaceCount));
  for (int32_t i = 0; i < m_iFaceCount; ++i) m_aFaceBreps.Append(nullptr);
}

QmFaceMap::~QmFaceMap() {
  for (uint32_t i = 0; i < m_aFaceBreps.GetCount(); ++i) delete m_aFaceBreps[i];
}

int32_t QmFaceMap::GetGxBrep(int32_t index, GxBrep*& out) {
  out = nullptr;
  try {
    return Build(index, out);
  } catch (...) {
    out = nullptr;
    return Fail(305, __LINE__);
  }
}

int32_t QmFaceMap::Build(int32_t index, GxBrep*& out) {
  if (index < 0 || index >= m_iFaceCount || static_cast<uint32_t>(index) >= m_aFaceBreps.GetCount())
    return Fail(200, __LINE__);
  // A filled slot is answered as it is: tolerance factors set after the first request no longer
  // affect this face.
  if (m_aFaceBreps[static_cast<uint32_t>(index)] != nullptr) {
    out = m_aFaceBreps[static_cast<uint32_t>(index)];
    return 0;
  }
  QmBrepData* body = m_pModel != nullptr ? m_pModel->GetBrepData() : nullptr;
  if (body == nullptr) return Fail(200, __LINE__);
  QmFace* face = body->GetFace(static_cast<uint32_t>(index), nullptr, nullptr);
  if (face == nullptr) return Fail(200, __LINE__);
  const ToleranceRestore restore(m_oOptions.tolerance);
  if (m_dToleranceFactor1 != 0.0 && m_dToleranceFactor2 != 0.0) {
    const QmTransformation3d* placement = PlacementOf(*m_pModel);
    const double scale = placement != nullptr ? placement->GetMaxScale() : 1.0;
    // With factors 2 and 5 and a placement scale of 10 the minimum is 0.001 / 100 = 0.00001: a
    // tolerance of 0.000001 is raised to it, one of 0.001 stays.
    const double minimum = 0.001 / (m_dToleranceFactor1 * scale * m_dToleranceFactor2);
    if (m_oOptions.tolerance < minimum) m_oOptions.tolerance = minimum;
  }
  const GxBrep* built = FindOrBuildFaceGxBrep(*body, *face, index, m_oOptions, m_pKinds.Get());
  if (built == nullptr) return Fail(1001, __LINE__);
  // The move below changes the B-rep in place, so it is done on a copy and the B-rep found or
  // built stays unmoved.
  GxBrep* copy = new (GxBridgeContext()) GxBrep(*built);
  if (copy == nullptr) return Fail(1006, __LINE__);
  if (copy->GetCopyStatus() != kGxSuccess || (m_pTransformation && TransformGxBrep(copy, *m_pTransformation) != 0)) {
    delete copy;
    return Fail(1001, __LINE__);
  }
  // The slot is filled only after every step has succeeded, so a failed face is tried afresh at
  // the next request.
  m_aFaceBreps[static_cast<uint32_t>(index)] = copy;
  out = copy;
  return 0;
}
