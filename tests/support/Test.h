#pragma once

// What every test of Windows code includes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

#include "foundation/com/Com.h"
#include "foundation/com/ComException.h"

/// Expect or assert exactly that HRESULT, and show it in hexadecimal.
#define EXPECT_HR(expected, ...) EXPECT_EQ(::kvds::test::Hr{(expected)}, ::kvds::test::Hr{(__VA_ARGS__)})
#define ASSERT_HR(expected, ...) ASSERT_EQ(::kvds::test::Hr{(expected)}, ::kvds::test::Hr{(__VA_ARGS__)})
#define EXPECT_OK(...) EXPECT_HR(S_OK, __VA_ARGS__)
#define ASSERT_OK(...) ASSERT_HR(S_OK, __VA_ARGS__)

namespace kvds::test {

struct Hr {
    HRESULT value;

    bool operator==(const Hr&) const = default;
    friend void PrintTo(Hr result, std::ostream* out) { *out << "0x" << std::hex << static_cast<ULONG>(result.value); }
};

// Functions that set a test up throw when they fail, which fails the test.

/// An object of a registered class.
template <class Interface>
ComPtr<Interface> Create(REFCLSID clsid) {
    ComPtr<Interface> object;
    ThrowIfFailed(CreateInstance(clsid, IID_PPV_ARGS(&object)));
    return object;
}

template <class Interface, class Object>
ComPtr<Interface> Query(const ComPtr<Object>& object) {
    ComPtr<Interface> answer;
    ThrowIfFailed(object ? object->QueryInterface(IID_PPV_ARGS(&answer)) : E_POINTER);
    return answer;
}

/// What DllCanUnloadNow of the registered DLL says; S_OK too when it is not loaded.
HRESULT CanUnloadNow(const wchar_t* dll = L"KVDataServices.dll");

}  // namespace kvds::test
