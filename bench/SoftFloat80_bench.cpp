// SPDX-License-Identifier: GPL-3.0-or-later
// One basic operation of each kind in the software extended backend beside
// the same operation on the x87, in the benchmark program's run and its
// table of ratios: "reference" is the x87 instruction, "own" the soft
// backend (the arithmetic of NL_EXTENDED=soft). Each iteration applies the
// operation to 1024 independent operand pairs (normal values of moderate
// size, drawn once), so the figures are throughput, not latency.
//
//   benchmarks --benchmark_filter=extended    these alone

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>

#include "common/extended/SoftFloat80.h"
#if defined(__x86_64__) || defined(__i386__)
#include "common/extended/X87Float80.h"
#endif

namespace {

constexpr int kCount = 1024;

struct Operands {
    std::array<uint16_t, kCount> se;
    std::array<uint64_t, kCount> sig;
};

// Positive normal values within 2^-40 .. 2^40: no special case on any path.
const Operands& operands(int which) {
    static const auto make = [](uint64_t seed) {
        Operands o;
        std::mt19937_64 rng(seed);
        for (int i = 0; i < kCount; ++i) {
            o.se[i] = static_cast<uint16_t>(ext::float80::kExponentBias - 40 + static_cast<int>(rng() % 81));
            o.sig[i] = rng() | (uint64_t{1} << 63);
        }
        return o;
    };
    static const Operands first = make(1);
    static const Operands second = make(2);
    return which == 0 ? first : second;
}

template <class T>
std::array<T, kCount> values(int which) {
    const Operands& o = operands(which);
    std::array<T, kCount> v;
    for (int i = 0; i < kCount; ++i) v[i] = T::fromBits(o.se[i], o.sig[i]);
    return v;
}

template <class T, class Op>
void binary(benchmark::State& state, Op op) {
    const auto a = values<T>(0);
    const auto b = values<T>(1);
    for (auto _ : state) {
        for (int i = 0; i < kCount; ++i) {
            T r = op(a[i], b[i]);
            benchmark::DoNotOptimize(r);
        }
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

template <class T, class Op>
void unary(benchmark::State& state, Op op) {
    const auto a = values<T>(0);
    for (auto _ : state) {
        for (int i = 0; i < kCount; ++i) {
            auto r = op(a[i]);
            benchmark::DoNotOptimize(r);
        }
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

template <class T>
struct Add {
    static void run(benchmark::State& state) { binary<T>(state, [](T x, T y) { return x + y; }); }
};
template <class T>
struct Mul {
    static void run(benchmark::State& state) { binary<T>(state, [](T x, T y) { return x * y; }); }
};
template <class T>
struct Div {
    static void run(benchmark::State& state) { binary<T>(state, [](T x, T y) { return x / y; }); }
};
template <class T>
struct Sqrt {
    static void run(benchmark::State& state) { unary<T>(state, [](T x) { return T::squareRoot(x); }); }
};
template <class T>
struct ToDouble {
    static void run(benchmark::State& state) { unary<T>(state, [](T x) { return x.roundedToDouble(); }); }
};

using Benchmark = void (*)(benchmark::State&);

// The x87 reference (where there is an x87) right before its soft
// counterpart, so that both meet much the same load on a shared machine.
void registerPair(const char* op, Benchmark reference, Benchmark own) {
    const std::string name = std::string("quick/extended/") + op;
    if (reference != nullptr) benchmark::RegisterBenchmark((name + "/reference").c_str(), reference);
    benchmark::RegisterBenchmark((name + "/own").c_str(), own);
}

#if defined(__x86_64__) || defined(__i386__)
template <template <class> class Op>
constexpr Benchmark kReference = Op<ext::x87::Float80>::run;
#else
template <template <class> class Op>
constexpr Benchmark kReference = nullptr;
#endif
template <template <class> class Op>
constexpr Benchmark kOwn = Op<ext::soft::Float80>::run;

const bool registered = [] {
    registerPair("add", kReference<Add>, kOwn<Add>);
    registerPair("mul", kReference<Mul>, kOwn<Mul>);
    registerPair("div", kReference<Div>, kOwn<Div>);
    registerPair("sqrt", kReference<Sqrt>, kOwn<Sqrt>);
    registerPair("toDouble", kReference<ToDouble>, kOwn<ToDouble>);
    return true;
}();

}  // namespace
