/*
 * Collects pairs of written and decoded items and later moves the decoded geometry into the model.
 * The Add methods fill parallel lists by pushing to both sides of a pair or to neither, and
 * ApplyVJDecodedItems walks those lists by index. Bodies are swapped whole, while curve items and
 * wire bodies keep their identity and take over only the curve.
 */
#include "serialization/compressedbrep/QmVJDecodedItems.h"

#include <algorithm>

#include "representation/QmBrepModel.h"
#include "representation/QmCurve.h"
#include "serialization/stream/QmSerialization.h"
#include "topology/QmBrepData.h"
#include "topology/QmSingleWireBody.h"
#include "topology/QmTopoContext.h"
#include "topology/QmWireEdge.h"

namespace {

// Compares by address, not by content: two equal but separate items both get a pair. The search is
// linear in the number of items held.
template <class T>
bool Holds(const std::vector<QmCstPtr<T>>& list, const T* item) {
  return std::any_of(list.begin(), list.end(), [&](const QmCstPtr<T>& held) { return held.Get() == item; });
}

}  // namespace

QmVJDecodedItems::QmVJDecodedItems() = default;
QmVJDecodedItems::~QmVJDecodedItems() = default;

bool QmVJDecodedItems::AddBody(QmBrepData* written, QmBrepData* decoded) {
  if (written == nullptr || decoded == nullptr || Holds(m_aVerifiedBodies, written)) return false;
  m_aVerifiedBodies.emplace_back(written);
  // The flag is pushed with its body, so entry i of the flags belongs to entry i of both body
  // lists.
  m_aVerifiedFlags.push_back(1);
  m_aDecodedBodies.emplace_back(decoded);
  return true;
}

bool QmVJDecodedItems::AddCurve(QmCurve* written, QmCurve* decoded) {
  if (written == nullptr || decoded == nullptr || Holds(m_aWrittenCurves, written)) return false;
  m_aWrittenCurves.emplace_back(written);
  m_aDecodedCurves.emplace_back(decoded);
  return true;
}

bool QmVJDecodedItems::AddWireBody(QmSingleWireBody* written, QmSingleWireBody* decoded) {
  if (written == nullptr || decoded == nullptr || Holds(m_aWrittenWireBodies, written)) return false;
  m_aWrittenWireBodies.emplace_back(written);
  m_aDecodedWireBodies.emplace_back(decoded);
  return true;
}

int32_t ApplyVJDecodedItems(QmSerialization& writer) {
  QmVJDecodedItems& items = writer.GetVJDecodedItems();
  // The lists are public and could differ in length, so only indexes that have both halves of a
  // pair are visited.
  const size_t bodies = std::min(items.m_aVerifiedBodies.size(), items.m_aDecodedBodies.size());
  for (size_t i = 0; i < bodies; ++i) {
    QmBrepData* written = items.m_aVerifiedBodies[i].Get();
    QmBrepData* decoded = items.m_aDecodedBodies[i].Get();
    // Bodies of other owners (the legacy pure B-rep items among them) stay
    // as they are.
    auto* model = dynamic_cast<QmBrepModel*>(written->GetOwner());
    // The model must still hold the written body; one that has been given other data since then is
    // left alone. After a swap the written body has no owner, so a second call skips it here.
    if (model == nullptr || decoded == nullptr || model->GetBrepData() != written) continue;
    written->SetOwner(nullptr);
    model->SetBrepData(decoded);
    decoded->SetOwner(model);
    // The pure faces were made for the old body, so they are rebuilt only once the decoded body is
    // in the model and knows its owner.
    model->RebuildPureFaces(0xFFFFFFFFu);
  }
  const size_t curves = std::min(items.m_aWrittenCurves.size(), items.m_aDecodedCurves.size());
  for (size_t i = 0; i < curves; ++i) {
    QmCurve* written = items.m_aWrittenCurves[i].Get();
    const QmCurve* decoded = items.m_aDecodedCurves[i].Get();
    if (decoded != nullptr) written->SetCurve(decoded->GetCurve());
    // The context is marked even when the pair has no decoded curve.
    if (QmSingleWireBody* body = written->GetBody(); body != nullptr && body->GetTopoContext() != nullptr)
      body->GetTopoContext()->SetCompressed(1);
  }
  const size_t wires = std::min(items.m_aWrittenWireBodies.size(), items.m_aDecodedWireBodies.size());
  for (size_t i = 0; i < wires; ++i) {
    QmSingleWireBody* written = items.m_aWrittenWireBodies[i].Get();
    const QmSingleWireBody* decoded = items.m_aDecodedWireBodies[i].Get();
    if (decoded != nullptr && written->GetWireEdge() != nullptr && decoded->GetWireEdge() != nullptr)
      written->GetWireEdge()->SetCurve(decoded->GetWireEdge()->GetCurve());
    if (written->GetTopoContext() != nullptr) written->GetTopoContext()->SetCompressed(1);
  }
  return 0;
}
