// The exact tools on many threads at once. Each of 16 threads takes a
// sample body or a corpus file of its own, then every sample body (the
// curved ones are those whose caches the threads would meet in), and runs
// on copies of each of their bodies: the exact properties; a planar section through the
// volume centre they gave; the split of the faces at their seams and
// loops; the bridge's conversion of every face and edge curve into the
// geometry library; and the sewing of the body's faces, detached and moved
// apart by small gaps, followed by the measure of what the sewing gave.
// The threads meet in the geometry library's contexts and caches and in
// whatever else the tools keep process-wide. Every status, count and
// number a job gives must equal, bit for bit, what the same job gives on
// one thread.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "geomlib/adapters/GxQmgCurveConversion.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/topology/GxFace.h"
#include "kernel/threads/ThreadTestSupport.h"
#include "kernel/tools/sew/DetachedFace.h"
#include "model/QmModelFile.h"
#include "product/QmKernelStart.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "qmkgeom/QmgCurve.h"
#include "QmSampleBodies.h"
#include "readers/QmInfoLoadFile.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCurve.h"
#include "serialization/prc/PrcReaderEntry.h"
#include "tools/physicalproperties/QmBrepPhysicalProperties.h"
#include "tools/section/QmPlanarCut.h"
#include "tools/sew/Sew.h"
#include "topology/QmBrepData.h"
#include "topology/QmCopyTopology.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmTopoContext.h"
#include "zrlibwrapper/QmFaceGxBridge.h"
#include "zrlibwrapper/QmSplitFaces.h"

namespace {

constexpr int kThreads = 16;
constexpr int kRounds = 2;
// Bodies of more faces are not sewn: the sewing of one detached face per
// model would make the job long in the sanitizer trees.
constexpr uint32_t kMostFacesSewn = 12;

// What one job gives, in the order the steps gave it: statuses, counts and
// the bits of every double.
struct JobResult {
  std::vector<uint64_t> words;
  void Add(uint64_t word) { words.push_back(word); }
  void Add(double value) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    words.push_back(bits);
  }
  void Add(const double* values, int count) {
    for (int i = 0; i < count; ++i) Add(values[i]);
  }
  bool operator==(const JobResult&) const = default;
};

std::string FirstDifference(const JobResult& got, const JobResult& expected) {
  std::size_t i = 0;
  while (i < got.words.size() && i < expected.words.size() && got.words[i] == expected.words[i]) ++i;
  return "word " + std::to_string(i) + " of " + std::to_string(got.words.size()) + " (" +
         std::to_string(expected.words.size()) + " on one thread)";
}

QmCstPtr<QmBrepModel> CopyAsModel(const QmBrepData& body) {
  QmCstPtr<QmBrepData> copy;
  if (CopyBrepData(body, copy) != 0) return {};
  QmBrepModel* model = nullptr;
  if (QmBrepModel::Create(copy.Get(), 0, model) != 0) return {};
  return QmCstPtr<QmBrepModel>(model);
}

// The status and the 20 doubles of a measure.
constexpr std::size_t kMeasureWords = 21;

QmPhysicalPropertiesRecord Measure(QmBrepModel& model, JobResult& result) {
  QmPhysicalPropertiesRecord record;
  result.Add(uint64_t{QmKernelTools::PhysicalProperties::ComputeBrepModelProperties(model, record, 1e-9)});
  result.Add(record.m_dArea);
  result.Add(record.m_dVolume);
  result.Add(record.m_adSurfaceCentre, 3);
  result.Add(record.m_adVolumeCentre, 3);
  result.Add(record.m_adSurfaceProducts, 3);
  result.Add(record.m_adVolumeProducts, 3);
  result.Add(record.m_adSurfaceDiagonal, 3);
  result.Add(record.m_adVolumeDiagonal, 3);
  return record;
}

void AddCurve(const QmgCurve* curve, JobResult& result) {
  if (curve == nullptr) {
    result.Add(uint64_t{0xC0});
    return;
  }
  QmgVector3d start, end;
  result.Add(uint64_t{curve->GetEndPoints(&start, &end)});
  result.Add(start.m_dX), result.Add(start.m_dY), result.Add(start.m_dZ);
  result.Add(end.m_dX), result.Add(end.m_dY), result.Add(end.m_dZ);
  double length = 0.0;
  result.Add(uint64_t{curve->ComputeLength(nullptr, 1e-9, &length)});
  result.Add(length);
}

// A plane through the centre the properties gave, slanted to every axis.
void Section(const QmBrepData& body, const QmPhysicalPropertiesRecord& measured,
             JobResult& result) {
  QmCstPtr<QmBrepModel> model = CopyAsModel(body);
  if (!model) return result.Add(uint64_t{0xE1});
  const double* centre = measured.m_dVolume != 0.0 ? measured.m_adVolumeCentre : measured.m_adSurfaceCentre;
  const double plane[6] = {centre[0], centre[1], centre[2], 0.3, 0.4, std::sqrt(0.75)};
  QmCountedPtrArray<QmCurve> curves;
  result.Add(uint64_t{QmKernelTools::Section::PlanarCut(*model, plane, false, nullptr, nullptr, curves, nullptr)});
  result.Add(uint64_t{curves.GetCount()});
  for (uint32_t i = 0; i < curves.GetCount(); ++i) AddCurve(curves.GetAt(i)->GetCurve(), result);
}

void SplitFaces(const QmBrepData& body, JobResult& result) {
  QmCstPtr<QmBrepData> copy;
  if (CopyBrepData(body, copy) != 0) return result.Add(uint64_t{0xE2});
  QmKernelTools::SplitFacesOptions options;
  options.m_bIgnoreSurfaceClosure = true;
  options.m_bSplitLoops = true;
  result.Add(uint64_t{QmKernelTools::SplitFaces(*copy, options, nullptr)});
  QmTArray<QmFace*> faces;
  result.Add(uint64_t{copy->GetFaces(faces, nullptr)});
  result.Add(uint64_t{faces.GetCount()});
  for (uint32_t i = 0; i < faces.GetCount(); ++i) {
    QmgDomain domain;
    faces[i]->GetUVDomain(domain);
    result.Add(domain.m_min.m_dX), result.Add(domain.m_min.m_dY);
    result.Add(domain.m_max.m_dX), result.Add(domain.m_max.m_dY);
    result.Add(uint64_t{faces[i]->GetNumberOfLoops()});
  }
}

// Each face as a one-face library B-rep, and each edge curve as a library
// curve: the point at the middle of the face's parameter box, the edge
// curve's length and middle point.
void Bridge(const QmBrepData& body, JobResult& result) {
  QmCstPtr<QmBrepData> copy;
  if (CopyBrepData(body, copy) != 0) return result.Add(uint64_t{0xE3});
  QmTArray<QmFace*> faces;
  copy->GetFaces(faces, nullptr);
  QmFaceGxBridge bridge(copy->GetTopoContext(), copy.Get());
  for (uint32_t i = 0; i < faces.GetCount(); ++i) {
    bridge.Reset();
    result.Add(uint64_t{bridge.Build(faces[i], 1, nullptr, nullptr, 0)});
    const GxFace* face = bridge.GetGxFace();
    if (face == nullptr || face->GetSurface() == nullptr) continue;
    const GxExtent2d& box = face->GetParameterBox();
    GxVector3d point{};
    result.Add(uint64_t{face->GetSurface()->EvaluatePoint(0.5 * (box.UMin() + box.UMax()),
                                                          0.5 * (box.VMin() + box.VMax()), &point)});
    result.Add(point.x), result.Add(point.y), result.Add(point.z);
  }
  bridge.Reset();
  QmTArray<QmEdge*> edges;
  copy->GetEdgesConst(edges, nullptr);
  for (uint32_t i = 0; i < edges.GetCount(); ++i) {
    if (edges[i]->GetCurve() == nullptr) continue;
    GxCurve* converted = nullptr;
    result.Add(uint64_t{ConvertKernelCurveToGx(QmgCountedPtr<QmgCurve>(edges[i]->GetCurve()), true, &converted)});
    if (converted == nullptr) continue;
    GxExtent1d interval;
    converted->GetNaturalInterval(&interval);
    double length = 0.0;
    result.Add(uint64_t{converted->ComputeLength(interval, 1e-9, &length)});
    result.Add(length);
    GxVector3d point{};
    result.Add(uint64_t{converted->EvaluatePoint(0.5 * (interval.m_dMin + interval.m_dMax), &point)});
    result.Add(point.x), result.Add(point.y), result.Add(point.z);
    delete converted;
  }
}

// Every face detached into a model of its own, every other one moved by a
// gap below the tolerance; what the sewing gives is measured.
void SewAndMeasure(const QmBrepData& body, JobResult& result) {
  const uint32_t count = body.CountFaces();
  if (count > kMostFacesSewn) return;
  std::vector<QmCstPtr<QmBrepModel>> pieces(count);
  QmTArray<QmBrepModel*> inputs;
  for (uint32_t i = 0; i < count; ++i) {
    const double gap = i % 2 == 0 ? 0.0 : 1e-5 * static_cast<double>(i);
    if (const uint32_t status = sewtest::DetachFace(body, i, QmgVector3d(gap, 0.0, 0.0), pieces[i]); status != 0)
      return result.Add(uint64_t{status});
    inputs.Append(pieces[i].Get());
  }
  QmCountedPtrArray<QmBrepModel> output;
  result.Add(uint64_t{QmKernelTools::Sewing::Sew(inputs, 1e-3, output, false, nullptr)});
  result.Add(uint64_t{output.GetCount()});
  std::vector<QmCstPtr<QmBrepModel>> made;
  for (uint32_t i = 0; i < output.GetCount(); ++i) {
    QmBrepModel* model = output.GetAt(i);
    bool given = false;
    for (const QmCstPtr<QmBrepModel>& piece : pieces) given = given || piece.Get() == model;
    if (!given) made.emplace_back(model);
    result.Add(uint64_t{model->GetBrepData() != nullptr ? model->GetBrepData()->CountFaces() : 0u});
    result.Add(static_cast<uint64_t>(sewtest::FreeCoEdges(*model)));
    Measure(*model, result);
  }
}

void RunSteps(const QmBrepData& body, JobResult& result) {
  QmCstPtr<QmBrepModel> measured = CopyAsModel(body);
  if (!measured) return result.Add(uint64_t{0xE0});
  const auto record = Measure(*measured, result);
  Section(body, record, result);
  SplitFaces(body, result);
  Bridge(body, result);
  SewAndMeasure(body, result);
}

// The B-rep items below an occurrence.
void CollectBodies(const QmProductOccurrence& occurrence, std::vector<QmBrepData*>& bodies, uint32_t depth) {
  if (depth > 64) return;
  if (const QmPartDefinition* part = occurrence.GetPartDefinition()) {
    for (uint32_t i = 0; i < part->m_aRepresentationItems.GetCount(); ++i)
      if (auto* model = dynamic_cast<QmBrepModel*>(part->m_aRepresentationItems.GetAt(i)))
        if (model->GetBrepData() != nullptr) bodies.push_back(model->GetBrepData());
  }
  const QmCountedPtrArray<QmProductOccurrence>& sons = occurrence.GetChildren();
  for (uint32_t i = 0; i < sons.GetCount(); ++i)
    if (const QmProductOccurrence* son = sons.GetAt(i)) CollectBodies(*son, bodies, depth + 1);
}

// A job's source: a sample body made anew, or a corpus file read anew, by
// the thread that runs it.
struct Source {
  std::string name;
  std::function<QmBrepData*()> make;  // null for a file
};

JobResult RunJob(const Source& source) {
  JobResult result;
  if (source.make) {
    QmCstPtr<QmBrepData> body(source.make());
    if (!body) {
      result.Add(uint64_t{0xEE});
      return result;
    }
    RunSteps(*body, result);
    return result;
  }
  QmModelFile file;
  QmInfoLoadFile info;
  Utf8ToQmString(source.name.c_str(), info.m_oFileName);
  result.Add(uint64_t{static_cast<uint32_t>(PrcLoad(info, file))});
  std::vector<QmBrepData*> bodies;
  const QmCountedPtrArray<QmProductOccurrence>& roots = file.GetRootOccurrences();
  for (uint32_t i = 0; i < roots.GetCount(); ++i)
    if (const QmProductOccurrence* root = roots.GetAt(i)) CollectBodies(*root, bodies, 0);
  result.Add(uint64_t{bodies.size()});
  for (QmBrepData* body : bodies) RunSteps(*body, result);
  return result;
}

// The sample bodies (kSamples: the cube and the closed curved bodies
// first), then the corpus files; the one large mesh is left out.
constexpr std::size_t kSamples = 8;
std::vector<Source> Sources() {
  std::vector<Source> sources = {
      {"cube", &CreateSampleUnitCube},
      {"cylinder", &CreateSampleCylinder},
      {"sphere", &CreateSampleSphere},
      {"torus", &CreateSampleTorus},
      {"tube with seams", [] { return CreateSampleTube(2.0, 1.0, 3.0, true); }},
      {"tube without seams", [] { return CreateSampleTube(2.0, 1.0, 3.0, false); }},
      {"trimmed patch", &CreateSampleTrimmedPatch},
      {"face with a hole", &CreateSampleFaceWithHole},
  };
  for (const std::string& file : threadtest::CorpusFiles()) sources.push_back({file, nullptr});
  return sources;
}

class ConcurrentExactTools : public threadtest::QuietKernelTest {};

TEST_F(ConcurrentExactTools, SixteenThreadsMeasureCutSplitBridgeAndSewAsOneThreadDoes) {
  const QmKernelStarter starter;
  const std::vector<Source> sources = Sources();
  ASSERT_GE(sources.size(), static_cast<std::size_t>(kThreads));

  std::vector<JobResult> expected;
  for (const Source& source : sources) expected.push_back(RunJob(source));
  // The samples are measured, cut and sewn: the comparison is not one of
  // failures alone.
  for (std::size_t s = 0; s < kSamples - 2; ++s) {
    ASSERT_GT(expected[s].words.size(), 2u) << sources[s].name;
    EXPECT_EQ(expected[s].words[0], 0u) << sources[s].name << ": the properties failed";
    // The section's status and count follow the 21 words of the measure.
    ASSERT_GT(expected[s].words.size(), kMeasureWords + 1) << sources[s].name;
    EXPECT_EQ(expected[s].words[kMeasureWords], 0u) << sources[s].name << ": the section failed";
    EXPECT_GE(expected[s].words[kMeasureWords + 1], 1u) << sources[s].name << ": no section curve";
  }
  {
    // The cube's six faces sew into one closed model, which is measured.
    const QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
    ASSERT_TRUE(cube);
    JobResult sewn;
    SewAndMeasure(*cube, sewn);
    ASSERT_GE(sewn.words.size(), 6u);
    EXPECT_EQ(sewn.words[0], 0u) << "status";
    EXPECT_EQ(sewn.words[1], 1u) << "models";
    EXPECT_EQ(sewn.words[2], 6u) << "faces";
    EXPECT_EQ(sewn.words[3], 0u) << "free co-edges";
    EXPECT_EQ(sewn.words[4], 0u) << "status of the measure";
  }

  for (int round = 0; round < kRounds; ++round) {
    std::vector<std::size_t> sourceOf(kThreads);
    std::vector<std::vector<JobResult>> got(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      sourceOf[t] = (static_cast<std::size_t>(t) + static_cast<std::size_t>(round) * kThreads) % sources.size();
      threads.emplace_back([&, t] {
        got[t].push_back(RunJob(sources[sourceOf[t]]));
        for (std::size_t s = 0; s < kSamples; ++s) got[t].push_back(RunJob(sources[s]));
      });
    }
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) {
      EXPECT_TRUE(got[t][0] == expected[sourceOf[t]])
          << "round " << round << ", thread " << t << ", " << sources[sourceOf[t]].name << ": "
          << FirstDifference(got[t][0], expected[sourceOf[t]]);
      for (std::size_t s = 0; s < kSamples; ++s)
        EXPECT_TRUE(got[t][s + 1] == expected[s]) << "round " << round << ", thread " << t << ", " << sources[s].name
                                                  << ": " << FirstDifference(got[t][s + 1], expected[s]);
    }
  }
}

}  // namespace
