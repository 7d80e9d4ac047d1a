// Compile-time checks of the type catalogue: a row that breaks one stops
// the build of the kernel.
#include "core/QmTypeIdentityTable.h"

namespace qm::ident {

static_assert(FamiliesAreDisjoint(), "two id families overlap or one is empty");
static_assert(FirstRowOutsideItsFamily() == kRowCount,
              "a type id lies outside the family it is listed in");
static_assert(FirstRowWithUnmarkedSharing() == kRowCount,
              "an id is shared by two classes without QM_TYPE_SHARED on every row, "
              "or a row is marked shared alone");
static_assert(FirstRowWithBadReference() == kRowCount,
              "a row names a base or a chain parent of the wrong kind");

}  // namespace qm::ident
