// What the code asks of the compiler beyond standard C++, in one place, with
// a plain fallback where a compiler lacks it.
#pragma once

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
