#pragma once
// The set-up the compressed-body tests share: the face tessellator (which
// settles the outer loop of a face with several loops) is not built yet, so
// its entry is stood in for by one that takes the first loop; the fixture
// restores the preparation services and the coder tolerances it may change.
#include <gtest/gtest.h>

#include <cstdint>

#include "representation/QmCompressionPreparationServices.h"
#include "serialization/compressedbrep/QmVJCoderPrimitives.h"
#include "serialization/compressedbrep/QmVJCoderTolerances.h"
#include "topology/QmFace.h"

namespace cbreptest {

// Fills the face tessellator's entry with the first-loop stand-in when it is
// empty.
inline void StandInFaceTessellator() {
  if (CompressionPreparationServices().tessellateFace == nullptr)
    CompressionPreparationServices().tessellateFace = [](QmFace& face, uint32_t, QmShell&, QmBrepData&,
                                                         QmGraphicParameters&) -> uint32_t {
      face.SetOuterLoopIndex(0);
      return 0u;
    };
}

class CompressionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_savedBase = *GetVJBaseTolerance();
    m_savedServices = CompressionPreparationServices();
    StandInFaceTessellator();
  }
  void TearDown() override {
    SetVJCoderTolerances(m_savedBase);
    CompressionPreparationServices() = m_savedServices;
  }
  double m_savedBase = 0.0;
  QmCompressionPreparationServices m_savedServices;
};

}  // namespace cbreptest
