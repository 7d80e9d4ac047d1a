/*
 * Reduces each equation to one with leading coefficient 1 and solves that in closed form; the
 * cubic and quartic also shift x to remove the second-highest term and shift the roots back at the
 * end. The public solvers reject non-finite input, then call the internal ones, which pass an
 * equation down a degree when its leading coefficient is negligible. A quartic goes through a
 * cubic and two quadratics, or through the cubic alone when its shifted form has a root at 0.
 */
#include "geomlib/nurbs/GwPolynomialRoots.h"

#include <cmath>
#include <initializer_list>

namespace {

constexpr double kOneThird = 0.3333333333333333;
constexpr double kTwoTwentySevenths = 0.07407407407407407;
constexpr double kPiOverThree = 1.0471975511965976;

bool stFinite(const double* c, int n, double tol) {
  if (!std::isfinite(tol)) return false;
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(c[i])) return false;
  return true;
}

// The quadratic once its coefficients are known to be finite.
void stQuadratic(const double c[3], double tol, uint32_t* count, double roots[2]) {
  *count = 0;
  if (std::fabs(c[2]) < tol) {
    // Linear, or no isolated root at all.
    if (std::fabs(c[1]) >= tol) {
      roots[0] = -c[0] / c[1];
      *count = 1;
    }
    return;
  }
  // x factors out here; when c[1] is negligible too, 0 is a double root and is reported once.
  if (std::fabs(c[0]) < tol) {
    roots[0] = 0.0;
    *count = 1;
    if (std::fabs(c[1]) >= tol) {
      roots[1] = -c[1] / c[2];
      *count = 2;
    }
    return;
  }
  // The roots are -h ± sqrt(D): x^2 - 3x + 2 gives h = -1.5 and D = 0.25, hence 2 and 1.
  const double h = c[1] / (2.0 * c[2]);
  const double D = h * h - c[0] / c[2];
  if (std::fabs(D) >= tol && D >= 0.0) {
    const double s = std::sqrt(D);
    roots[0] = s - h;
    roots[1] = -s - h;
    *count = 2;
  } else if (std::fabs(D) >= tol && D < 0.0 && std::fabs(D) >= 1e-6) {
    *count = 0;
  } else {
    // A negative D smaller in size than 1e-6 also lands here, so a slightly negative discriminant
    // still yields the double root, counted once.
    roots[0] = -h;
    *count = 1;
  }
}

void stCubic(const double c[4], double tol, uint32_t* count, double roots[3]) {
  if (std::fabs(c[3]) < tol) {
    stQuadratic(c, tol, count, roots);
    return;
  }
  const double a = c[2] / c[3];
  const double b = c[1] / c[3];
  const double k = c[0] / c[3];
  // With x = y - a/3 the cubic becomes y^3 + 3py + 2q = 0, and the sign of D = q^2 + p^3 tells how
  // many real roots it has.
  const double p = (b - a * a * kOneThird) * kOneThird;
  const double q = (a * kTwoTwentySevenths * a * a - a * kOneThird * b + k) * 0.5;
  const double D = q * q + p * p * p;
  if (std::fabs(D) < tol) {
    if (std::fabs(q) < tol) {
      roots[0] = 0.0;
      *count = 1;
    } else {
      // The shifted cubic is (y - 2u)(y + u)^2 here, so the double root -u is stored once.
      const double u = std::cbrt(-q);
      roots[0] = 2.0 * u;
      roots[1] = -u;
      *count = 2;
    }
  } else if (D < 0.0) {
    // D < 0 forces p < 0, so the square root is of a positive number. Rounding can still push the
    // quotient past ±1, where acos has no value; the negated tests below also turn a NaN into 1.
    double argument = -q / std::sqrt(-p * p * p);
    if (!(argument <= 1.0)) argument = 1.0;
    if (!(argument >= -1.0)) argument = -1.0;
    const double phi = std::acos(argument) * kOneThird;
    const double t = 2.0 * std::sqrt(std::fmax(-p, 0.0));
    // For x^3 - 6x^2 + 11x - 6, p = -1/3 and q = 0 give phi = 30 degrees and y = 1, 0, -1; adding
    // 2 gives 3, 2, 1.
    roots[0] = t * std::cos(phi);
    roots[1] = -t * std::cos(phi + kPiOverThree);
    roots[2] = -t * std::cos(phi - kPiOverThree);
    *count = 3;
  } else {
    const double s = std::sqrt(D);
    roots[0] = std::cbrt(s - q) - std::cbrt(s + q);
    *count = 1;
  }
  for (uint32_t i = 0; i < *count; ++i) roots[i] -= a * kOneThird;
}

// A square of the quartic's factors: below the tolerance it is 0, below 0
// there is no real root.
bool stRootOfSquare(double square, double tol, double* root) {
  if (std::fabs(square) < tol) {
    *root = 0.0;
    return true;
  }
  if (square < 0.0) return false;
  *root = std::sqrt(square);
  return true;
}

}  // namespace

GxStatus GwSolveQuadratic(const double c[3], double tol, uint32_t* count, double roots[2]) {
  *count = 0;
  if (!stFinite(c, 3, tol)) return kGxBadArgument;
  stQuadratic(c, tol, count, roots);
  return kGxSuccess;
}

GxStatus GwSolveCubic(const double c[4], double tol, uint32_t* count, double roots[3]) {
  *count = 0;
  if (!stFinite(c, 4, tol)) return kGxBadArgument;
  stCubic(c, tol, count, roots);
  return kGxSuccess;
}

void GwAddDistinctRoot(double x, double tol, uint32_t* count, double* roots, uint32_t capacity) {
  for (uint32_t i = 0; i < *count; ++i)
    if (std::fabs(x - roots[i]) < tol) return;
  if (*count < capacity) roots[(*count)++] = x;
}

GxStatus GwSolveQuartic(const double c[5], double tol, uint32_t* count, double roots[4]) {
  *count = 0;
  if (!stFinite(c, 5, tol)) return kGxBadArgument;
  uint32_t found = 0;
  double partial[3];
  if (std::fabs(c[4]) < tol) {
    stCubic(c, tol, &found, partial);
    for (uint32_t i = 0; i < found; ++i) GwAddDistinctRoot(partial[i], tol, count, roots, 4);
    return kGxSuccess;
  }
  const double A = c[3] / c[4];
  const double B = c[2] / c[4];
  const double C = c[1] / c[4];
  const double D = c[0] / c[4];
  const double A2 = A * A;
  const double p = B - 0.375 * A2;
  const double q = 0.125 * A2 * A - 0.5 * A * B + C;
  const double r = 0.0625 * A2 * B - 0.01171875 * A2 * A2 - 0.25 * A * C + D;
  if (std::fabs(r) < tol) {
    // Without a constant term the quartic is y(y^3 + py + q), so the root 0 joins those of the
    // cubic unless one of them already lies there.
    const double cubic[4] = {q, p, 0.0, 1.0};
    stCubic(cubic, tol, &found, partial);
    for (uint32_t i = 0; i < found; ++i) GwAddDistinctRoot(partial[i], tol, count, roots, 4);
    GwAddDistinctRoot(0.0, tol, count, roots, 4);
  } else {
    // A root z of this cubic makes (y^2 + z)^2 minus the quartic a perfect square, which splits
    // the quartic into two quadratics. For y^4 - 5y^2 + 4, z = 2 gives u = 0 and v = 3, so the
    // factors are y^2 + 3y + 2 and y^2 - 3y + 2.
    const double resolvent[4] = {r * 0.5 * p - q * 0.125 * q, -r, -0.5 * p, 1.0};
    stCubic(resolvent, tol, &found, partial);
    const double z = partial[0];
    double u = 0.0;
    double v = 0.0;
    if (found == 0 || !stRootOfSquare(z * z - r, tol, &u) || !stRootOfSquare(2.0 * z - p, tol, &v)) {
      *count = 0;
      return kGxSuccess;
    }
    // The linear term of the product of the factors is ±2uv, so the sign of v must follow that of
    // q.
    const double first[3] = {z - u, q < 0.0 ? -v : v, 1.0};
    const double second[3] = {z + u, q < 0.0 ? v : -v, 1.0};
    for (const double* quadratic : {first, second}) {
      double pair[2];
      stQuadratic(quadratic, tol, &found, pair);
      for (uint32_t i = 0; i < found; ++i) GwAddDistinctRoot(pair[i], tol, count, roots, 4);
    }
  }
  for (uint32_t i = 0; i < *count; ++i) roots[i] -= 0.25 * A;
  return kGxSuccess;
}
