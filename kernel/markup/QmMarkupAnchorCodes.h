#pragma once
// The anchor codes of a markup's layout frame: code = 10 x row + column
// (rows top, middle, bottom = 0, 1, 2; columns left, centre, right = 0, 1,
// 2); 3, 13 and 23 leave the column to be chosen in their row, 24 both.
// Each code pairs with a horizontal kind h (1 automatic, 2 left, 3 centre,
// 4 right) and a vertical kind v (1 automatic, 2 top, 3 middle, 4 bottom).
#include <cstdint>

#include "base/QmKernelExport.h"

class QM_KERNEL_API QmMarkupAnchorCodes {
 public:
  // The code of the pair, -1 when the pair names none.
  static int32_t GetAnchorCode(uint32_t h, uint32_t v);
  // The pair of the code, (0, 0) when the code is none of the table.
  static void GetAnchorGridPosition(uint32_t code, uint32_t& h, uint32_t& v);
  // The point of a code in a width x height frame whose origin is its
  // bottom-left corner; false for a code without point of its own.
  static bool GetAnchorPoint(uint32_t code, double width, double height, double& x, double& y);
};
