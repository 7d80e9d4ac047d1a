#pragma once
// QmCsgElementRecords: the native records of the construction elements
// that fillets, chamfers, thicknesses and hollows refer to, and of those
// primitives (the operand and primitive content, then their list of
// elements: UnsignedInteger n and n element fields, each a Boolean and,
// when true, the element's record; null entries keep their places).
//   element      QmStep base content, its list of context elements
//   1000150 fillet element: UnsignedInteger first value, Double radius,
//                UnsignedInteger second value
//   1000151 chamfer element: UnsignedInteger type, UnsignedInteger value,
//                two Double offsets
//   1000152 thickness element: Double thickness
//   1000153 hollow element: two Double offsets
//   1000133 context element on a variable: QmStep base content, three
//                Doubles
//   1000131 context element on an edge: QmStep base content, the edge
//                curve (entity field)
//   1000132 context element on a face: QmStep base content, Bit flag, the
//                face (a B-rep model)
//   1000145 sgen definition: QmStep base content, contour curves (list)
//   1000146 draft surface: QmStep base content, the drafted faces (list of
//                surface records, each a B-rep model of a face kind), the
//                operand (an operand record, a CSG select)
//   1000147 draft element: QmStep base content, Bit first flag, Bit parting
//                flag, Double angle, the direction (three Doubles), neutral
//                items (list), parting item, draft surfaces (list)
// Entity and list fields are those of QmCsgEntityFields.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmStep;
template <class T>
class QmCstPtr;
class QmDeserialization;

class QM_KERNEL_API QmCsgElementRecords {
 public:
  // One element record: type id (0: no element, success), a new element
  // of that class, its content. Another id fails with stream error 1; an
  // element that cannot be made with error 2. out holds the new element
  // even when its content fails. Non-zero on success.
  static int ReadCsgElement(QmDeserialization& reader, QmCstPtr<QmStep>& out);
};
