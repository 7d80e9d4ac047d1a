// The two exceptions a kernel call can let out (an index past the end, a
// buffer that cannot be allocated) are std::exceptions with a text: a host
// that catches std::exception catches them.
#include <gtest/gtest.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <typeinfo>

#include "base/CheckedAllocation.h"
#include "base/QmStrongAssertFailed.h"
#include "base/QmTArray.h"
#include "base/QmuMallocException.h"

TEST(KernelExceptions, AreCaughtAsStdExceptions) {
  struct Case {
    const char* what;
    std::function<void()> call;
    const std::type_info& type;
  };
  const Case cases[] = {
      {"an index past the end",
       [] {
         QmTArray<int32_t> a;
         a.Append(1);
         (void)a[1];
       },
       typeid(QmStrongAssertFailed)},
      // Under the address sanitizer the allocator returns null here too
      // (CheckedAllocation_test.cpp sets allocator_may_return_null).
      {"a block no heap can give", [] { SafeFree(AllocateZeroed(uint64_t{1} << 62)); }, typeid(QmuMallocException)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool caught = false;
    try {
      c.call();
    } catch (const std::exception& e) {
      caught = true;
      EXPECT_EQ(typeid(e), c.type);
      EXPECT_FALSE(std::string(e.what()).empty());
    }
    EXPECT_TRUE(caught);
  }
}
