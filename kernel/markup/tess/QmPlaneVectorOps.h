/*
 * Stateless helpers that return new values and leave their operands unchanged, so calls nest
 * freely, as Mid does with Mul and Add.
 */
#pragma once
// Arithmetic on plane vectors for the markup layouts.
#include <cmath>

#include "qmkgeom/QmgVector2d.h"

namespace qm::plane {

inline QmgVector2d Add(const QmgVector2d& a, const QmgVector2d& b) { return {a.m_dX + b.m_dX, a.m_dY + b.m_dY}; }
inline QmgVector2d Sub(const QmgVector2d& a, const QmgVector2d& b) { return {a.m_dX - b.m_dX, a.m_dY - b.m_dY}; }
inline QmgVector2d Mul(const QmgVector2d& a, double k) { return {a.m_dX * k, a.m_dY * k}; }
inline QmgVector2d Mid(const QmgVector2d& a, const QmgVector2d& b) { return Mul(Add(a, b), 0.5); }
inline double Dot(const QmgVector2d& a, const QmgVector2d& b) { return a.m_dX * b.m_dX + a.m_dY * b.m_dY; }
// std::hypot avoids the intermediate overflow or underflow that sqrt(Dot(a, a)) could hit; (3, 4)
// gives 5.
inline double Length(const QmgVector2d& a) { return std::hypot(a.m_dX, a.m_dY); }

}  // namespace qm::plane
