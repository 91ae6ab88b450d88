# 64-bit Windows. Its programs run under wine64 with a private prefix in the
# build folder.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(MINGW_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)

set(CMAKE_CROSSCOMPILING_EMULATOR
    ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine.sh win64 ${CMAKE_BINARY_DIR}/wineprefix)
