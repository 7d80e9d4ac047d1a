#pragma once
// Shared by the standard tessellator's tests: the sample bodies and the
// B-rep bodies of both corpus folders, and the measure of a polyline against
// the curve it approximates.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "base/QmString.h"
#include "base/TPrintFunctions.h"
#include "core/QmCstPtr.h"
#include "model/QmModelFile.h"
#include "product/QmKernelStart.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "qmkgeom/QmgCurve.h"
#include "readers/QmInfoLoadFile.h"
#include "representation/QmBrepModel.h"
#include "representation/QmRepresentationItem.h"
#include "QmSampleBodies.h"
#include "serialization/prc/PrcReaderEntry.h"
#include "support/UntessellatedRead.h"
#include "tessellation/QmBrepTessellators.h"
#include "tessellation/tessellationi/QmEdgeTessPoint.h"
#include "tessellation/tessellationi/QmOwnedEdgeTessPoints.h"
#include "topology/QmBrepData.h"

namespace tesstest {

struct NamedBody {
  std::string m_sName;
  QmCstPtr<QmBrepData> m_pBody;
};

inline std::vector<NamedBody> SampleBodies() {
  return {{"block", CreateSampleUnitCube()},          {"cylinder", CreateSampleCylinder()},
          {"sphere", CreateSampleSphere()},           {"torus", CreateSampleTorus()},
          {"face with a hole", CreateSampleFaceWithHole()}, {"non-manifold", CreateSampleNonManifoldBody()},
          {"open shell", CreateSampleOpenShell()}};
}

// Each part the model's product tree reaches, once per occurrence that
// holds it, depth first from the last root.
template <class F>
void ForEachPart(const QmModelFile& model, F&& f) {
  std::vector<QmProductOccurrence*> pending;
  for (uint32_t r = 0; r < model.GetRootOccurrences().GetCount(); ++r)
    pending.push_back(model.GetRootOccurrences().GetAt(r));
  while (!pending.empty()) {
    QmProductOccurrence* o = pending.back();
    pending.pop_back();
    for (uint32_t s = 0; s < o->GetChildren().GetCount(); ++s) pending.push_back(o->GetChildren().GetAt(s));
    if (QmPartDefinition* part = o->GetPartDefinition()) f(*part);
  }
}

// Every B-rep body of every PRC file of both corpus folders (the kernel
// must be started), read as the files hold them (no product tessellation
// at read time). The models are kept alive with the bodies.
struct CorpusBodies {
  std::vector<QmCstPtr<QmModelFile>> m_aModels;
  std::vector<NamedBody> m_aBodies;
};

inline CorpusBodies LoadCorpusBodies() {
  CorpusBodies out;
  for (const char* folder : {"/prc/", "/prc-nanoprc/"}) {
    const std::string dir = std::string(QM_TEST_DATA_DIR) + folder;
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      if (entry.path().extension() == ".prc") files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) {
      QmCstPtr<QmModelFile> model(new QmModelFile);
      prctest::UntessellatedReadParameters parameters;
      QmInfoLoadFile info;
      info.m_pReadParameters = &parameters;
      info.m_oFileName = QmString(file.c_str());
      if (PrcLoad(info, *model) != 0) continue;
      uint32_t count = 0;
      ForEachPart(*model, [&](QmPartDefinition& part) {
        for (uint32_t i = 0; i < part.m_aRepresentationItems.GetCount(); ++i) {
          QmRepresentationItem* item = part.m_aRepresentationItems.GetAt(i);
          if (item == nullptr || !item->IsKindOf(qm::ident::QmBrepModel::id)) continue;
          QmBrepData* body = static_cast<QmBrepModel*>(item)->GetBrepData();
          if (body == nullptr || body->CountFaces() == 0) continue;
          out.m_aBodies.push_back({std::filesystem::path(file).filename().string() + " #" + std::to_string(count++),
                                   body});
        }
      });
      out.m_aModels.push_back(model);
    }
  }
  return out;
}

// The worst chord error of the polyline against the curve: the distance of
// the curve's point at each interval's parameter midpoint from the segment.
inline double WorstChordError(const QmgCurve& curve, const QmEdgeTessPointArray& points) {
  double worst = 0.0;
  for (uint32_t i = 0; i + 1 < points.m_uiCount; ++i) {
    const QmEdgeTessPoint& a = points.m_pData[i];
    const QmEdgeTessPoint& b = points.m_pData[i + 1];
    QmgVector3d m;
    if (curve.EvaluatePoint(0.5 * (a.m_dParameter + b.m_dParameter), &m) != 0) return 1e300;
    const QmgVector3d ab = b.m_oPoint - a.m_oPoint;
    const QmgVector3d am = m - a.m_oPoint;
    const double l2 = ab.SquaredLength();
    double s = l2 > 0.0 ? am.Dot(ab) / l2 : 0.0;
    s = std::fmin(1.0, std::fmax(0.0, s));
    worst = std::fmax(worst, std::sqrt((am - ab * s).SquaredLength()));
  }
  return worst;
}

// The largest turn (degrees) between the two halves of any interval.
inline double WorstHalfTurn(const QmgCurve& curve, const QmEdgeTessPointArray& points) {
  double worst = 0.0;
  for (uint32_t i = 0; i + 1 < points.m_uiCount; ++i) {
    const QmEdgeTessPoint& a = points.m_pData[i];
    const QmEdgeTessPoint& b = points.m_pData[i + 1];
    QmgVector3d m;
    if (curve.EvaluatePoint(0.5 * (a.m_dParameter + b.m_dParameter), &m) != 0) return 1e300;
    const QmgVector3d d1 = m - a.m_oPoint;
    const QmgVector3d d2 = b.m_oPoint - m;
    const double l = std::sqrt(d1.SquaredLength() * d2.SquaredLength());
    if (l < 1e-18) continue;
    const double c = std::fmin(1.0, std::fmax(-1.0, d1.Dot(d2) / l));
    worst = std::fmax(worst, std::acos(c) * 180.0 / 3.14159265358979323846);
  }
  return worst;
}

// A point array released at the end of the scope.
using ScopedPoints = QmOwnedEdgeTessPoints;

// Keeps the tessellator's per-thread settings of the test's start and gives
// them back at its end; the granularity is set small for exact tests.
class TessSettingsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    m_saved = TessellatorSettings();
    SetTessGranularity(1e-6);
  }
  void TearDown() override {
    SetTessGranularity(m_saved.m_dGranularity);
    SetTessSmallestFaceThickness(m_saved.m_dSmallestFaceThickness);
  }
  QmTessellatorSettings m_saved;
};

// The kernel started for a test (the session's tables) and stopped after.
class KernelScope {
 public:
  KernelScope() : m_saved(g_PrintFunctions) { m_bStarted = StartKernel(0, nullptr) == 0u; }
  ~KernelScope() {
    if (m_bStarted) StopKernel();
    g_PrintFunctions = m_saved;
  }
  bool Started() const { return m_bStarted; }

 private:
  TPrintFunctions m_saved;
  bool m_bStarted = false;
};

}  // namespace tesstest
