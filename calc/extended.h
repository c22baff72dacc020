#pragma once

// The 80-bit extended value that every real-number step of the calculation uses: the x87
// double-extended format, computed in software on integers (SoftExtended), so that every
// processor gives the same bits and no floating-point mode of the caller changes one.

#include "calc/soft_extended.h"

namespace calc {

using Extended = SoftExtended;  // with its Narrow

}  // namespace calc
