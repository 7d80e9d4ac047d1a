/*
 * Edits a coordinate system's own transformation and derives its global one by walking the parent
 * chain. Clones share the transformation by reference count, so an edit must not reach the other
 * holders: ApplyTransformation changes the object in place only when this system is its sole
 * holder. Matrix access and comparison both go through GetGlobalTransformation.
 */
#include "representation/QmCoordinateSystem.h"

#include <unordered_set>
#include <vector>

#include "base/QmStrongAssertFailed.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "transformation/QmCartesianTransformation3d.h"
#include "transformation/QmMatrix.h"

QM_CHECK_IDENTITY(QmCoordinateSystem, QmRepresentationItem);

namespace {
constexpr const char16_t* kSource = u"representation/coordinatesystem";

bool stIsCartesian(const QmTransformation3d& t) {
  return t.GetType() == qm::ident::TypeOf<qm::ident::QmCartesianTransformation3d>();
}

// Deletes a transformation nobody has taken a reference to yet.
void stDropNew(QmTransformation3d* t) { QmgCountedObject::Release(t); }
}  // namespace

QmCoordinateSystem::~QmCoordinateSystem() = default;

uint32_t QmCoordinateSystem::ApplyTransformation(const QmTransformation3d& t) {
  if (stIsCartesian(t) && static_cast<const QmCartesianTransformation3d&>(t).GetBehaviour() == 0) return 0;
  // A singular transformation has no inverse and cannot place anything.
  QmMatrix m, inverse;
  // The inverse serves only as a test for singularity and is not used afterwards. The test comes
  // before any change, so a rejected t leaves the system as it was.
  if (t.GetMatrix(m) != 0 || !inverse.SetInverse(m)) {
    QmKGeomTraceError(200, kSource, __LINE__, 0);
    return 200;
  }
  QmTransformation3d* replacement = nullptr;
  if (m_pTransformation) {
    QmTransformation3d& s = *m_pTransformation;
    // In place only when the product keeps a Cartesian form; otherwise the
    // general product replaces it.
    if (stIsCartesian(s) && stIsCartesian(t) && s.GetReferenceCount() == 1 &&
        static_cast<QmCartesianTransformation3d&>(s).ComposeInPlace(static_cast<const QmCartesianTransformation3d&>(t)))
      return 0;
    // Compose puts t on the inner side. With S scaling by 2 and t shifting x by 3, x = 1 goes to
    // 4, then to 8.
    replacement = s.Compose(t);
  } else {
    replacement = t.Clone();
  }
  if (replacement == nullptr) {
    QmKGeomTraceError(200, kSource, __LINE__, 0);
    return 200;
  }
  // The counted assignment drops the reference to the old transformation, so s must not be used
  // from here on.
  m_pTransformation = replacement;
  return 0;
}

QmCoordinateSystem* QmCoordinateSystem::Clone() const { return new QmCoordinateSystem(*this); }

QmCoordinateSystem* QmCoordinateSystem::DeepClone() const { return QmCoordinateSystem::Clone(); }

QmTransformation3d* QmCoordinateSystem::GetGlobalTransformation() const {
  // The chain from this system up to its root; a chain that comes back to
  // a system already passed has no global transformation.
  std::vector<const QmCoordinateSystem*> chain;
  std::unordered_set<const QmCoordinateSystem*> seen;
  for (const QmCoordinateSystem* c = this; c != nullptr; c = c->GetCoordinateSystem()) {
    // A system placed in itself is caught on the second pass. Nothing has been allocated yet, so
    // there is nothing to release.
    if (!seen.insert(c).second) return nullptr;
    chain.push_back(c);
  }
  const QmCoordinateSystem* root = chain.back();
  QmTransformation3d* global =
      root->m_pTransformation ? root->m_pTransformation->Clone() : new QmCartesianTransformation3d();
  // The root's part is already in global, hence the + 1. For a system S under M under root R this
  // builds (R x M) x S. A failed Compose ends the loop and null is returned.
  for (auto it = chain.rbegin() + 1; it != chain.rend() && global != nullptr; ++it) {
    const QmCstPtr<QmTransformation3d>& own = (*it)->m_pTransformation;
    if (!own) continue;
    QmTransformation3d* composed = global->Compose(*own);
    stDropNew(global);
    global = composed;
  }
  return global;
}

int32_t QmCoordinateSystem::GetGlobalMatrix(QmMatrix& out) const {
  // The counted pointer takes the first reference, so the temporary is released on every way out.
  QmCstPtr<QmTransformation3d> global = GetGlobalTransformation();
  if (!global) ThrowStrongAssertFailed();
  return global->GetMatrix(out);
}

bool QmCoordinateSystem::IsEqual(const QmCoordinateSystem* a, const QmCoordinateSystem* b, double tol) {
  if (a == b) return true;
  if (a == nullptr || b == nullptr) return false;
  QmCstPtr<QmTransformation3d> ga = a->GetGlobalTransformation();
  QmCstPtr<QmTransformation3d> gb = b->GetGlobalTransformation();
  // A looping chain ends here too, except when a and b are the same object, which returned true
  // above.
  if (!ga || !gb) ThrowStrongAssertFailed();
  return ga->IsEqualWithin(*gb, tol);
}
