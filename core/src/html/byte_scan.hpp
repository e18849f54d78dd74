#pragma once

// Finding the first of two bytes in a short stretch of markup: the text up to the next "<" or
// "&", an attribute value up to its closing quote or an "&". Most such stretches are a few dozen
// bytes, where an inline 16-byte SSE2 step (always present on x86-64) beats a library call; the
// portable form beside it serves other machines and builds with FXDESK_PORTABLE_SCAN defined,
// and is tested against the SSE2 one.

#include <cstddef>
#include <string_view>

#if defined(__SSE2__) && !defined(FXDESK_PORTABLE_SCAN)
#include <emmintrin.h>
#define FXDESK_HTML_SSE2_SCAN 1
#endif

namespace fxcore::html {

/// The position of the first `a` or `b` in `in`[from, limit), or `limit`; byte by byte.
inline std::size_t find_either_portable(std::string_view in, char a, char b, std::size_t from,
                                        std::size_t limit) noexcept {
  for (std::size_t p = from; p < limit; ++p) {
    if (in[p] == a || in[p] == b)
      return p;
  }
  return limit;
}

#ifdef FXDESK_HTML_SSE2_SCAN
/// The same as `find_either_portable`, sixteen bytes at a time.
inline std::size_t find_either_sse2(std::string_view in, char a, char b, std::size_t from,
                                    std::size_t limit) noexcept {
  const __m128i first = _mm_set1_epi8(a);
  const __m128i second = _mm_set1_epi8(b);
  std::size_t p = from;
  for (; p + 16 <= limit; p += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in.data() + p));
    const int hits = _mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi8(chunk, first), _mm_cmpeq_epi8(chunk, second)));
    if (hits != 0)
      return p + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(hits)));
  }
  return find_either_portable(in, a, b, p, limit);
}
#endif

/// The position of the first `a` or `b` in `in`[from, limit), or `limit`.
inline std::size_t find_either(std::string_view in, char a, char b, std::size_t from,
                               std::size_t limit) noexcept {
#ifdef FXDESK_HTML_SSE2_SCAN
  return find_either_sse2(in, a, b, from, limit);
#else
  return find_either_portable(in, a, b, from, limit);
#endif
}

}  // namespace fxcore::html
