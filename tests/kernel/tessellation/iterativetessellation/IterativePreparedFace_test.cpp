// The prepared face of the iterative tessellator records every loop piece
// that runs along an edge as a boundary segment, the first piece of each
// co-edge (from the vertex it shares with the previous co-edge) included:
// the edge-point splits and the loop orientation read these segments.
#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>

#include "QmSampleBodies.h"
#include "IterativeTessTestSupport.h"
#include "tessellation/iterativetessellation/IterativeFaceTessellation.h"
#include "tessellation/iterativetessellation/IterativeTessContext.h"
#include "tessellation/iterativetessellation/IterativeTessellationOptions.h"
#include "topology/QmBrepData.h"
#include "topology/QmFace.h"

TEST(IterativePreparedFace, EveryLoopPieceOnAnEdgeIsABoundarySegment) {
  struct Case {
    const char* name;
    QmBrepData* (*make)();
  };
  const Case cases[] = {{"cube", &CreateSampleUnitCube},
                        {"cylinder", &CreateSampleCylinder},
                        {"face with a hole", &CreateSampleFaceWithHole}};
  for (const Case& c : cases) {
    QmCstPtr<QmBrepData> body(c.make());
    ASSERT_TRUE(body) << c.name;
    IterativeTessContext context;
    context.body = body.Get();
    context.scale = 1.0;
    context.bodyTolerance = std::fmax(body->GetTolerance(), 0.0);
    ReadIterativeTessellationOptions(context.options);
    context.chordHeight = 0.01;
    context.angleRadians = 20.0 * 3.14159265358979323846 / 180.0;
    ASSERT_EQ(TessellateIterativeEdges(context), 0u) << c.name;
    QmTArray<QmFace*> faces;
    body->GetFaces(faces, nullptr);
    ASSERT_GT(faces.GetCount(), 0u) << c.name;
    for (uint32_t i = 0; i < faces.GetCount(); ++i) InsertIterativeSeamCrossings(context, *faces[i]);
    for (uint32_t i = 0; i < faces.GetCount(); ++i) {
      IterativePreparedFace prepared;
      ASSERT_EQ(PrepareIterativeFace(context, *faces[i], prepared), 0u) << c.name << " face " << i;
      size_t onEdges = 0;
      for (const IterativeBoundarySegment& s : prepared.segments)
        if (s.edge != nullptr) ++onEdges;
      EXPECT_GT(prepared.pieces.size(), 0u) << c.name << " face " << i;
      EXPECT_EQ(onEdges, prepared.pieces.size()) << c.name << " face " << i;
    }
  }
}
