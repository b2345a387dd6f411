#pragma once

// All that the code of a COM class builds on.

#include <KVDataServices.h>

#include "foundation/com/Bstr.h"
#include "foundation/com/ComObject.h"
#include "foundation/com/CritSec.h"
#include "foundation/com/Result.h"
#include "foundation/com/Variant.h"
