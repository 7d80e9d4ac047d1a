/*
 * Defines the destructors of the three curve solvers, each defaulted.
 */
#include "geomlib/solvers/GxCurveGlobalSolvers.h"

GxCCGlobalSolver::~GxCCGlobalSolver() = default;
GxCCIGlobalSolver::~GxCCIGlobalSolver() = default;
GxCPGlobalSolver::~GxCPGlobalSolver() = default;
