#include "foundation/com/Result.h"

#include <new>
#include <stdexcept>

#include "foundation/com/ComException.h"

namespace kvds {

HRESULT ResultFromCaughtException() noexcept try { throw; } catch (const CComException& exception) {
    return exception.GetResult();
} catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
} catch (const std::length_error&) {
    return E_OUTOFMEMORY;
} catch (...) {
    return E_UNEXPECTED;
}

}  // namespace kvds
