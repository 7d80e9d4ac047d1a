#pragma once
// Small B-rep models for the out-of-core store tests: a body of one connex
// and one shell with a given number of faces, in a given context.
#include <cstdint>

#include "core/QmCountedArrays.h"
#include "representation/QmBrepModel.h"
#include "topology/QmBrepData.h"
#include "topology/QmConnex.h"
#include "topology/QmFace.h"
#include "topology/QmShell.h"
#include "topology/QmTopoContext.h"

namespace swaptest {

inline QmBrepData* NewBody(QmTopoContext* context, uint32_t faces) {
  auto* shell = new QmShell;
  shell->m_aFaces.m_pData = NewCountedPtrBlock<QmFace>(faces);
  shell->m_aFaces.m_uiCount = shell->m_aFaces.m_uiCapacity = faces;
  for (uint32_t i = 0; i < faces; ++i) shell->m_aFaces.m_pData[i] = new QmFace;
  auto* connex = new QmConnex;
  connex->m_aShells.m_pData = NewCountedPtrBlock<QmShell>(1);
  connex->m_aShells.m_uiCount = connex->m_aShells.m_uiCapacity = 1;
  connex->m_aShells.m_pData[0] = shell;
  auto* body = new QmBrepData;
  body->m_aConnexes.m_pData = NewCountedPtrBlock<QmConnex>(1);
  body->m_aConnexes.m_uiCount = body->m_aConnexes.m_uiCapacity = 1;
  body->m_aConnexes.m_pData[0] = connex;
  body->SetTopoContext(context);
  return body;
}

inline QmBrepModel* NewModel(QmTopoContext* context, uint32_t faces) {
  auto* model = new QmBrepModel;
  model->m_pBrepData = NewBody(context, faces);
  return model;
}

}  // namespace swaptest
