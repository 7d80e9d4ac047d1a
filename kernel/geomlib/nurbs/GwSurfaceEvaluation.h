#pragma once
// Evaluation of C-level B-spline surfaces: the point from the stored
// homogeneous net, and the point with its partial derivatives up to order
// 5 in each direction from the coefficients with which each local control
// point enters each derivative (products of the basis derivatives, or the
// rational basis derivatives of a rational net); higher orders, up to 32,
// from the homogeneous partials by the quotient rule. Rows of the net run
// with u (degree p), columns with v (degree q). The coefficient table and the
// local net live in the context's third evaluation workspace, so the
// derivative routine allocates nothing once that is large enough (it is
// made for the surface's larger degree at first use and grows with the
// degrees met); one thread at a time evaluates in a context.
//
// Every routine checks what it reads: the records and their sizes, the
// degrees (at most kGwMaxDegree), the parameters, the knots around the
// spans (GwBasisFunctions), the local control points (finite, non-zero
// weights) and the result; a failure answers 1 with the error recorded.
#include <cstddef>
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxVector3d.h"
#include "geomlib/nurbs/GwRecords.h"

class GxContext;

// Cartesian points of a part of a net: lastRow + 1 row pointers.
struct GwCartesianNet {
  uint32_t lastRow;
  uint32_t lastColumn;
  GxVector3d** rows;
};

// The coefficients T[k][l][i][j] of local control point (i, j) in the
// derivative of order k in u and l in v, laid out for i < rows, j <
// columns (at least p + 1 and q + 1), so that the table of one evaluation
// stays compact.
struct GwBasisProductTable {
  uint32_t rows;
  uint32_t columns;
  double* data;
  double& At(uint32_t k, uint32_t l, uint32_t i, uint32_t j) const {
    return data[((std::size_t{k} * (kGwMaxDerivativeOrder + 1) + l) * rows + i) * columns + j];
  }
};

QM_GEOMLIB_API int GwEvaluateSurfacePoint(const GwSurface* surface, double u, double v, uint16_t sideU,
                                          uint16_t sideV, double point[3]);
// out[k][l] for k <= du, l <= dv (with totalOrder 1 and du == dv only the
// pairs with k + l <= du; the others are not written). Orders above the
// degree give zero vectors.
QM_GEOMLIB_API int GwEvaluateSurfaceDerivatives(GxContext* context, const GwSurface* surface, double u, double v,
                                                uint16_t sideU, uint16_t sideV, uint16_t totalOrder, uint32_t du,
                                                uint32_t dv, GxVector3d* const* out);
// The same to orders up to kGwMaxDegree each way (rows du + 1 of dv + 1),
// from the homogeneous partials of the span's net and, for a rational
// surface, the quotient rule; needs no context (its table is the
// thread's). The routine of higher orders: GwEvaluateSurfaceDerivatives
// is the faster one to order 5.
QM_GEOMLIB_API int GwEvaluateSurfaceDerivativesToDegree(const GwSurface* surface, double u, double v, uint16_t sideU,
                                                        uint16_t sideV, uint16_t totalOrder, uint32_t du, uint32_t dv,
                                                        GxVector3d* const* out);
// The coefficient tables of a non-rational and of a rational surface over
// the same pairs of orders, with the spans found.
QM_GEOMLIB_API int GwSurfaceBasisProducts(const GwSurface* surface, double u, double v, uint16_t sideU, uint16_t sideV,
                                          uint16_t totalOrder, uint32_t du, uint32_t dv,
                                          const GwBasisProductTable* table, uint32_t* spanU, uint32_t* spanV);
QM_GEOMLIB_API int GwSurfaceRationalBasisProducts(const GwSurface* surface, double u, double v, uint16_t sideU,
                                                  uint16_t sideV, uint16_t totalOrder, uint32_t du, uint32_t dv,
                                                  const GwBasisProductTable* table, uint32_t* spanU,
                                                  uint32_t* spanV);
// The Cartesian points of rows firstRow..lastRow and columns
// firstColumn..lastColumn (planar z = 0); 1 for a range outside the net or
// a destination without rows.
QM_GEOMLIB_API int GwGetCartesianSubNet(const GwSurface* surface, uint32_t firstRow, uint32_t lastRow,
                                        uint32_t firstColumn, uint32_t lastColumn, GwCartesianNet* out);
// The records, sizes and degrees a surface routine reads, without the
// points: 0, or 1 with kGwErrorBadCurve.
QM_GEOMLIB_API int GwCheckSurfaceShape(const GwSurface* surface);
// The whole surface: its shape, both knot vectors finite and sorted with
// non-empty ranges, every net point finite with a non-zero weight, all
// rational or all not. 0, or 1 with the error recorded.
QM_GEOMLIB_API int GwCheckSurface(const GwSurface* surface);
