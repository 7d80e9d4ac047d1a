#include "representation/QmBrepPrimitive.h"

#include <type_traits>

#include "base/QmStrongAssertFailed.h"
#include "base/QmuMallocException.h"

QM_CHECK_IDENTITY(QmBrepPrimitive, QmCsgPrimitive);

namespace {

// The model's copy comes with the B-rep model itself; until it has one, a
// model cannot be copied, and the copy fails loudly instead of sharing
// the model between two exclusive owners.
template <class Model>
Model* CopyThroughConstructor(const Model& model) {
  if constexpr (std::is_copy_constructible_v<Model>) {
    auto* copy = new Model(model);
    if (copy == nullptr) throw QmuMallocException{static_cast<uint32_t>(sizeof(Model))};
    return copy;
  } else {
    (void)model;
    ThrowStrongAssertFailed();
  }
}

}  // namespace

QmBrepModel* CopyBrepModel(const QmBrepModel& model) { return CopyThroughConstructor(model); }

QmBrepPrimitive::QmBrepPrimitive(const QmBrepPrimitive& other) : QmCsgPrimitive(other) {
  if (other.m_pBrepModel) m_pBrepModel.Adopt(CopyBrepModel(*other.m_pBrepModel.Get()));
}

QmBrepPrimitive::~QmBrepPrimitive() = default;

void QmBrepPrimitive::TransformByPlacement(const QmTransformation3d& t) {
  PlaceRepresentationItem(RequiredCsgMember(m_pBrepModel.Get()), t);
}
