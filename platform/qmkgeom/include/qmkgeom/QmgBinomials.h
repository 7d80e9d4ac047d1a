#pragma once
// Pascal's triangle made at compile time: kQmgBinomials<T, N>.c[n][k] holds
// n over k for 0 <= k <= n <= N and 0 above the diagonal, exact in any
// arithmetic type that holds the integers (a row that would overflow T
// does not compile).
#include <cstdint>

template <class T, uint32_t N>
struct QmgBinomials {
  T c[N + 1][N + 1] = {};
  constexpr QmgBinomials() {
    for (uint32_t n = 0; n <= N; ++n) {
      c[n][0] = T(1);
      for (uint32_t k = 1; k <= n; ++k) c[n][k] = c[n - 1][k - 1] + (k < n ? c[n - 1][k] : T(0));
    }
  }
};

template <class T, uint32_t N>
inline constexpr QmgBinomials<T, N> kQmgBinomials{};
