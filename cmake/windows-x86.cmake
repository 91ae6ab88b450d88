# 32-bit Windows, the plug-in that ships. Its programs run under 32-bit wine
# with a private prefix in the build folder: directly where this machine runs
# 32-bit programs, else in a throw-away qemu guest.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)

# SSE2 arithmetic: x87 extended precision would round twice and change results.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")

set(CMAKE_CROSSCOMPILING_EMULATOR
    ${CMAKE_CURRENT_LIST_DIR}/../scripts/windows-x86.sh ${CMAKE_BINARY_DIR})
