// What the code asks of the compiler and its standard library beyond what
// every toolchain of the project has, in one place, with a plain fallback
// where one lacks it.
#pragma once

#include <version>

// A function the hot loops must hold inline (a call there costs more than
// the work): GCC and Clang are told so; other compilers decide for themselves.
#if defined(__GNUC__)
#define RURA_ALWAYS_INLINE [[gnu::always_inline]] inline
#elif defined(_MSC_VER)
#define RURA_ALWAYS_INLINE __forceinline
#else
#define RURA_ALWAYS_INLINE inline
#endif

// Unrolls the loop that follows up to n times (GCC and Clang both read the
// GCC spelling); elsewhere the compiler unrolls as it sees fit.
#if defined(__GNUC__)
#define RURA_PRAGMA(text) _Pragma(#text)
#define RURA_UNROLL(n) RURA_PRAGMA(GCC unroll n)
#else
#define RURA_UNROLL(n)
#endif

// Floating-point std::to_chars: missing from libc++ before 14, from older
// libstdc++ and from emscripten's library (whose printf gives the same
// exact digits). 1 where it can be used.
#if defined(__EMSCRIPTEN__) || (defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000) || \
    (!defined(_LIBCPP_VERSION) && !defined(__cpp_lib_to_chars))
#define RURA_HAS_FLOAT_TO_CHARS 0
#else
#define RURA_HAS_FLOAT_TO_CHARS 1
#endif
