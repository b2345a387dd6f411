// Commits the memory error named by its argument, to show that the guarded build notices.

#include <string_view>

int wmain(int, wchar_t** arguments) {
    const std::wstring_view fault = arguments[1];
    char* volatile block = new char[fault == L"outsized" ? 1 << 30 : 20];
    volatile char* const bytes = block;
    if (fault == L"overread") bytes[0] = bytes[32];
    if (fault == L"overwrite") bytes[20] = 0;
    delete[] block;
    if (fault == L"freed") bytes[0] = 0;
    return 0;
}
