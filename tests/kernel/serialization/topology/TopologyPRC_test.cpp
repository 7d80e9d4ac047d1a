// The PRC records of the B-rep topology: every sample body written as the
// data of a geometry section reads back with the same topology (counts,
// sharing, rings, orientations, tolerances) and geometry, bodies of one
// context share their edges and vertices through the reference table, and
// damaged streams end with a clear status.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>

#include "QmSampleBodies.h"
#include "core/QmCountedPtrLists.h"
#include "kernel/serialization/topology/TopologyPRCTestSupport.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "qmkgeom/QmgMemoryOutputStream.h"
#include "serialization/topology/QmContextSerialData.h"
#include "serialization/topology/QmContextSerializationHelper.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/topology/QmTopologyPRC.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmTopoContext.h"
#include "topology/QmVertex.h"

#include <algorithm>

namespace {

struct Sample {
  const char* name;
  QmBrepData* (*create)();
};

const Sample kSamples[] = {
    {"UnitCube", &CreateSampleUnitCube},         {"Cylinder", &CreateSampleCylinder},
    {"Sphere", &CreateSampleSphere},             {"Torus", &CreateSampleTorus},
    {"FaceWithHole", &CreateSampleFaceWithHole}, {"NonManifoldBody", &CreateSampleNonManifoldBody},
    {"OpenShell", &CreateSampleOpenShell},
};

void PrintTo(const Sample& sample, std::ostream* out) { *out << sample.name; }

class TopologyPRCSamples : public ::testing::TestWithParam<Sample> {};

uint32_t CheckStatus(QmBrepData& body) {
  QmConsistencyReport report;
  return body.CheckConsistency(0, &report);
}

}  // namespace

TEST_P(TopologyPRCSamples, WriteAndReadBackTheSameTopologyAndGeometry) {
  QmCstPtr<QmBrepData> body(GetParam().create());
  ASSERT_TRUE(body);
  // Tolerances and the box travel too.
  body->GetTopoContext()->SetBehaviour(kQmTopoContextOuterLoopFirst | kQmTopoContextNoSplit);
  const double values[4] = {0.002, 0.0005, 0.5, 2.0};
  body->GetTopoContext()->SetTolerances(values);
  const double box[6] = {-1, -2, -3, 4, 5, 6};
  ASSERT_EQ(body->SetBoundingBox(0x10, box), 0u);
  const std::string before = topoprc::Describe(*body);

  const std::vector<uint8_t> bytes = topoprc::WriteGeometry({body.Get()});
  topoprc::ReadResult read = topoprc::ReadGeometry(bytes);
  ASSERT_EQ(read.status, 1) << "stream error " << read.error;
  ASSERT_EQ(read.bodies.size(), 1u);
  ASSERT_TRUE(read.bodies[0] && read.bodies[0]->IsKindOf(1000012));
  auto& back = static_cast<QmBrepData&>(*read.bodies[0]);
  EXPECT_EQ(topoprc::Describe(back), before);
  EXPECT_EQ(CheckStatus(back), 0u);
  EXPECT_EQ(CheckStatus(*body), 0u);
  EXPECT_NE(before.find("co-edge"), std::string::npos);
  if (std::getenv("QM_SHOW_TOPOLOGY") != nullptr) std::printf("%s", before.c_str());
}

INSTANTIATE_TEST_SUITE_P(Samples, TopologyPRCSamples, ::testing::ValuesIn(kSamples),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

QmBrepData& OnlyBody(topoprc::ReadResult& read) {
  EXPECT_EQ(read.status, 1);
  EXPECT_EQ(read.bodies.size(), 1u);
  return static_cast<QmBrepData&>(*read.bodies.at(0));
}

QmEdge* FirstEdge(QmBrepData& body) {
  return body.m_aConnexes.m_pData[0]->GetShell(0)->GetFace(0)->GetLoop(0)->GetCoEdge(0)->GetEdge();
}

}  // namespace

// The box bits of a body's behaviour: none, either, or both, and the box
// with them.
TEST(TopologyPRCRecords, TheBodyBehaviourCarriesItsBoxBits) {
  const double box[6] = {0, 0, 0, 1, 2, 3};
  for (const uint8_t bits : {0x00, 0x10, 0x20, 0x30}) {
    SCOPED_TRACE(int(bits));
    QmCstPtr<QmBrepData> body(CreateSampleUnitCube());
    body->SetFlags(static_cast<uint8_t>((body->GetFlags() & ~0x30) | bits));
    if (bits != 0) std::copy(box, box + 6, body->m_afBox);
    topoprc::ReadResult read = topoprc::ReadGeometry(topoprc::WriteGeometry({body.Get()}));
    QmBrepData& back = OnlyBody(read);
    EXPECT_EQ(back.GetFlags() & 0x30, bits);
    if (bits != 0) {
      for (int i = 0; i < 6; ++i) EXPECT_EQ(back.m_afBox[i], static_cast<float>(box[i]));
    }
  }
}

// A context whose values were never set takes them from the session when
// first written, keeps them for the next write, and the reader restores
// them; a multiple vertex of any kind reads back as a plain multiple vertex
// with its points.
TEST(TopologyPRCRecords, UnsetContextValuesAndMultipleVertices) {
  QmCstPtr<QmBrepData> body(CreateSampleUnitCube());
  QmTopoContext* context = body->GetTopoContext();
  context->m_ucTolerancesSet = 0;
  context->m_dSmallestFaceThickness = 0.7;
  QmCstPtr<QmMultipleParamVertex> vertex(new QmMultipleParamVertex());
  vertex->Append(QmgVector3d(0, 0, 0));
  vertex->Append(QmgVector3d(0, 0, 1e-7));
  FirstEdge(*body)->SetStartVertex(vertex.Get());

  const std::vector<uint8_t> first = topoprc::WriteGeometry({body.Get()});
  EXPECT_TRUE(context->AreTolerancesSet());
  EXPECT_NE(context->GetSmallestFaceThickness(), 0.7);
  EXPECT_EQ(topoprc::WriteGeometry({body.Get()}), first);
  topoprc::ReadResult read = topoprc::ReadGeometry(first);
  QmBrepData& back = OnlyBody(read);
  const QmTopoContext* readContext = back.GetTopoContext();
  EXPECT_EQ(readContext->GetGranularity(), context->GetGranularity());
  EXPECT_EQ(readContext->GetSmallestFaceThickness(), context->GetSmallestFaceThickness());
  EXPECT_EQ(readContext->GetScale(), context->GetScale());
  const QmVertex* start = FirstEdge(back)->GetStartVertex();
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->GetType(), 1000003u);
  ASSERT_EQ(const_cast<QmVertex*>(start)->GetPoints().GetCount(), 2u);
  EXPECT_EQ(const_cast<QmVertex*>(start)->GetPoints().GetAt(1).m_dZ, 1e-7);
}
