# Other people's code. It all comes from Debian's packages; scripts/common.sh unpacks those that MinGW lacks.
set(ZLIB_USE_STATIC_LIBS ${WIN32})
find_package(ZLIB REQUIRED)

if(KVDS_TESTS)
    set(INSTALL_GTEST OFF)
    add_subdirectory(/usr/src/googletest googletest EXCLUDE_FROM_ALL SYSTEM)
endif()

if(NOT WIN32)
    return()
endif()

# A folder that holds Boost alone: the rest of /usr/include is not for Windows.
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/boost)
file(CREATE_LINK /usr/include/boost ${PROJECT_BINARY_DIR}/boost/boost SYMBOLIC)
add_library(boost INTERFACE)
target_include_directories(boost SYSTEM INTERFACE ${PROJECT_BINARY_DIR}/boost)

set(sources ${PROJECT_SOURCE_DIR}/build/sources)

add_library(tinyxml STATIC EXCLUDE_FROM_ALL
    ${sources}/tinyxml/tinyxml.cpp ${sources}/tinyxml/tinyxmlerror.cpp ${sources}/tinyxml/tinyxmlparser.cpp)
target_include_directories(tinyxml SYSTEM PUBLIC ${sources}/tinyxml)
target_compile_definitions(tinyxml PUBLIC TIXML_USE_STL PRIVATE NDEBUG)

add_library(sqlite STATIC EXCLUDE_FROM_ALL ${sources}/sqlite3/sqlite3.c)
target_include_directories(sqlite SYSTEM PUBLIC ${sources}/sqlite3/include)
target_compile_options(sqlite PRIVATE -w -fno-sanitize=undefined)
# Under Wine, reading or writing at an OVERLAPPED offset costs ten times as much as seeking first.
target_compile_definitions(sqlite PRIVATE SQLITE_DQS=0 SQLITE_DEFAULT_MEMSTATUS=0 SQLITE_OMIT_DEPRECATED
    SQLITE_OMIT_LOAD_EXTENSION SQLITE_WIN32_NO_OVERLAPPED)
