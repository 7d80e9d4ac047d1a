/*
 * Takes the shells after the first out of each connex and later puts them back. DetachInnerShells
 * first gathers counted handles without touching the body, then saves the box, flags and father
 * map and removes the shells; RestoreInnerShells reverses this. A non-empty m_aHeld marks the held
 * state, which both methods test first.
 */
#include "accessor/validation/DetachedInnerShells.h"

#include <utility>

#include "core/QmCountedPtrLists.h"
#include "representation/QmBrepModel.h"
#include "topology/QmConnex.h"
#include "topology/QmShell.h"

bool DetachedInnerShells::DetachInnerShells(QmBrepModel& model) {
  if (IsHoldingShells()) return false;
  QmBrepData* body = model.GetBrepData();
  if (body == nullptr) return false;
  // The context stays in memory while the body is short of its shells: a
  // swap to disk now would store the incomplete body.
  m_oMemory.emplace(body->GetTopoContext());
  if (QmTopoContext* context = body->GetTopoContext()) context->LoadFromDisk();
  m_oProtection.emplace(&model);

  const QmArrayBase<QmCstPtr<QmConnex>>& connexes = body->GetConnexArray();
  for (uint32_t c = 0; c < connexes.m_uiCount; ++c) {
    QmConnex* connex = connexes.m_pData[c].Get();
    if (connex == nullptr || connex->m_aShells.m_uiCount < 2) continue;
    Held held;
    held.m_pConnex = connex;
    held.m_aShells.reserve(connex->m_aShells.m_uiCount - 1);
    for (uint32_t s = 1; s < connex->m_aShells.m_uiCount; ++s) held.m_aShells.push_back(connex->m_aShells.m_pData[s]);
    m_aHeld.push_back(std::move(held));
  }
  // No connex had a second shell, so the two guards are given up again and the body stays as it
  // was.
  if (m_aHeld.empty()) {
    m_oProtection.reset();
    m_oMemory.reset();
    return false;
  }
  m_pBody = body;
  for (int i = 0; i < 6; ++i) m_afBox[i] = body->m_afBox[i];
  m_ucFlags = body->GetFlags();
  m_oFatherMap.swap(body->m_oFatherMap);
  // Shells go from the end, so the first one stays in place; the handles in m_aHeld keep the
  // removed ones alive.
  for (Held& held : m_aHeld) {
    QmArrayBase<QmCstPtr<QmShell>>& shells = held.m_pConnex->m_aShells;
    while (shells.m_uiCount > 1) RemoveCountedPtrArrayAt(shells, shells.m_uiCount - 1);
  }
  return true;
}

void DetachedInnerShells::RestoreInnerShells() {
  if (!IsHoldingShells()) return;
  // A connex with shells A, B, C kept A and held B, C; adding them in that order gives A, B, C
  // again.
  for (Held& held : m_aHeld)
    for (const QmCstPtr<QmShell>& shell : held.m_aShells) held.m_pConnex->AddShell(shell);
  m_aHeld.clear();
  QmBrepData& body = *m_pBody;
  // A map built on the incomplete body lacks the inner shells' items.
  body.m_oFatherMap.swap(m_oFatherMap);
  m_oFatherMap.clear();
  for (int i = 0; i < 6; ++i) body.m_afBox[i] = m_afBox[i];
  body.SetFlags(m_ucFlags);
  m_pBody.Reset();
  // The guards go last, once the body is whole again and may leave memory.
  m_oProtection.reset();
  m_oMemory.reset();
}
