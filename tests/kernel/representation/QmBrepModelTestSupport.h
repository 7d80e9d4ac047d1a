#pragma once
// Test support for the B-rep model tests: small bodies built from the
// topology classes, and a fixture that empties the service tables before
// and after each test so the doubles of one test never leak into another.
#include <cstdint>

#include <gtest/gtest.h>

#include "core/QmCountedArrays.h"
#include "representation/QmBrepModel.h"
#include "tessellation/QmBrepTessellators.h"
#include "topology/QmBrepData.h"
#include "topology/QmBrepDataServices.h"
#include "topology/QmConnex.h"
#include "topology/QmFace.h"
#include "topology/QmShell.h"
#include "topology/QmTopoContext.h"
#include "zrlibwrapper/QmBrepModelBridge.h"

namespace breptest {

// A body of one connex and one shell with the given number of faces, in
// the given context (or none). Count 0.
inline QmBrepData* NewBody(QmTopoContext* context, uint32_t faces) {
  auto* shell = new QmShell;
  if (faces != 0) {
    shell->m_aFaces.m_pData = NewCountedPtrBlock<QmFace>(faces);
    shell->m_aFaces.m_uiCount = shell->m_aFaces.m_uiCapacity = faces;
    for (uint32_t i = 0; i < faces; ++i) shell->m_aFaces.m_pData[i] = new QmFace;
  }
  auto* connex = new QmConnex;
  connex->m_aShells.m_pData = NewCountedPtrBlock<QmShell>(1);
  connex->m_aShells.m_uiCount = connex->m_aShells.m_uiCapacity = 1;
  connex->m_aShells.m_pData[0] = shell;
  auto* body = new QmBrepData;
  body->m_aConnexes.m_pData = NewCountedPtrBlock<QmConnex>(1);
  body->m_aConnexes.m_uiCount = body->m_aConnexes.m_uiCapacity = 1;
  body->m_aConnexes.m_pData[0] = connex;
  if (context != nullptr) body->SetTopoContext(context);
  return body;
}

// The scale the getScale double reports (1.0 unless a test changes it).
inline double g_scale = 1.0;

class BrepModelTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    BrepDataServices() = QmBrepDataServices();
    BrepTessellators() = QmBrepTessellators();
    RegisterBrepModelBridge(nullptr);
    g_scale = 1.0;
  }
  static void UseScale(double scale) {
    g_scale = scale;
    BrepDataServices().getScale = [](const QmBody&) { return g_scale; };
  }
};

}  // namespace breptest
