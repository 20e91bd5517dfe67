# Cross-compiles the Windows x86-64 program with MinGW-w64 (the POSIX thread
# model, for std::thread in the tests). Everything is linked statically, the
# C++ runtime and MinGW's own math library included, so that the program
# needs only the system's DLLs and computes exp, sin and cos with the same
# code wherever it runs.
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(RURA_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${RURA_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${RURA_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${RURA_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${RURA_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# GCC for Win64 does not realign the stack for 32- and 64-byte vector spills
# (GCC bug 54412): the assembler turns every aligned vector move into an
# unaligned one, so that a spill to a misaligned slot cannot fault.
set(RURA_VECTOR_KERNEL_OPTIONS "-Wa,-muse-unaligned-vector-move")
