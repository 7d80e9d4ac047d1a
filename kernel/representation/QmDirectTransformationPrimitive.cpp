/*
 * Gives a copied primitive its own transformation, so that two primitives never delete the same
 * one.
 */
#include "representation/QmDirectTransformationPrimitive.h"

QM_CHECK_IDENTITY(QmDirectTransformationPrimitive, QmTransformationPrimitive);

QmDirectTransformationPrimitive::QmDirectTransformationPrimitive(const QmDirectTransformationPrimitive& other)
    : QmTransformationPrimitive(other), m_iValue(other.m_iValue) {
  // A source without a transformation leaves the new pointer empty.
  if (other.m_pDirectTransformation)
    m_pDirectTransformation.Adopt(CopyCartesianTransformation(*other.m_pDirectTransformation.Get()));
}

QmDirectTransformationPrimitive::~QmDirectTransformationPrimitive() = default;
