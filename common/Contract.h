// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// NL_ASSERT(condition): an invariant that the code relies on, above all the
// premises of the fast sums' exactness proofs (common/fastsum/PROOFS.md).
// Checked where NL_CONTRACTS is defined (debug and sanitizer builds, see
// CMakeLists.txt): a broken contract prints its place and condition and
// aborts. Elsewhere the condition is not evaluated and costs nothing.

#if defined(NL_CONTRACTS)
#include <cstdio>
#include <cstdlib>

namespace nl {
inline constexpr bool kContractsChecked = true;

[[noreturn]] inline void contractBroken(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: contract broken: %s\n", file, line, condition);
    std::abort();
}
}  // namespace nl

#define NL_ASSERT(condition) ((condition) ? static_cast<void>(0) : ::nl::contractBroken(#condition, __FILE__, __LINE__))
#else
namespace nl {
inline constexpr bool kContractsChecked = false;
}  // namespace nl

#define NL_ASSERT(condition) static_cast<void>(sizeof(!(condition)))
#endif
