// SPDX-License-Identifier: GPL-3.0-or-later
// The choice of the kernel at run time.

#include <cstdlib>
#include <cstring>

#include "common/Extended.h"
#include "common/fastsum/Kernels.h"

namespace fastsum {
namespace {

struct Processor {
    bool avx512 = false;  // AVX-512 F and DQ and FMA, with the operating system saving the registers
    bool avx2 = false;    // AVX2 and FMA, with the operating system saving the registers
    bool fma = false;     // a fused multiply-add instruction
};

const Processor& processor() {
    static const Processor found = [] {
        Processor p;
#if defined(__x86_64__)
        __builtin_cpu_init();
        p.fma = __builtin_cpu_supports("fma");
        p.avx2 = p.fma && __builtin_cpu_supports("avx2");
        // libgcc reports AVX-512 only where XCR0 shows the operating system
        // saving the mask and upper registers.
        p.avx512 = p.fma && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq");
#elif defined(__FP_FAST_FMA)
        p.fma = true;  // std::fma is one instruction of the target (aarch64, among others)
#endif
        return p;
    }();
    return found;
}

constexpr Kernel kNamedKernels[] = {Kernel::Plain, Kernel::Portable, Kernel::Avx2, Kernel::Avx512, Kernel::Dekker};

// What Automatic means: the fastest kernel this processor has, unless the
// environment names another available one, or a program chose one with
// SetAutomaticKernel.
Kernel& automaticChoice() {
    static Kernel chosen = [] {
        if (const char* name = std::getenv("NL_FASTSUM_KERNEL")) {
            for (const Kernel kernel : kNamedKernels) {
                if (std::strcmp(name, KernelName(kernel)) == 0 && KernelAvailable(kernel)) return kernel;
            }
        }
        if (KernelAvailable(Kernel::Avx512)) return Kernel::Avx512;
        if (KernelAvailable(Kernel::Avx2)) return Kernel::Avx2;
        if (processor().fma) return Kernel::Portable;
        return Kernel::Dekker;
    }();
    return chosen;
}

Kernel automaticKernel() { return automaticChoice(); }

}  // namespace

bool KernelAvailable(Kernel kernel) {
    switch (kernel) {
    case Kernel::Automatic:
    case Kernel::Plain:
    case Kernel::Portable:
    case Kernel::Dekker:
        return true;
    case Kernel::Avx2:
        return processor().avx2;
    case Kernel::Avx512:
        return processor().avx512;
    }
    return false;
}

const char* KernelName(Kernel kernel) {
    switch (kernel) {
    case Kernel::Automatic:
        return "automatic";
    case Kernel::Plain:
        return "plain";
    case Kernel::Portable:
        return "portable";
    case Kernel::Avx2:
        return "avx2";
    case Kernel::Avx512:
        return "avx512";
    case Kernel::Dekker:
        return "dekker";
    }
    return "?";
}

bool SetAutomaticKernel(const char* name) {
    for (const Kernel kernel : kNamedKernels) {
        if (std::strcmp(name, KernelName(kernel)) == 0 && KernelAvailable(kernel)) {
            automaticChoice() = kernel;
            return true;
        }
    }
    return false;
}

Kernel ResolvedKernel(Kernel requested) {
    if (requested == Kernel::Automatic) return automaticKernel();
    return KernelAvailable(requested) ? requested : Kernel::Plain;
}

bool PrefersQuotients(Kernel requested) { return ResolvedKernel(requested) == Kernel::Dekker; }

namespace {

// A kernel's block function and its paired form, or none: Plain requested
// or resolved, or the floating-point environment not at its default.
struct BlockFunctions {
    BlockFunction single = nullptr;
    PairedBlockFunction paired = nullptr;
};

BlockFunctions blockFunctionsFor(Kernel requested) {
    if (!ext::hasDefaultRounding()) return {};
    switch (ResolvedKernel(requested)) {
    case Kernel::Portable:
#if defined(__x86_64__)
        if (processor().fma) return {kernels::PortableFmaBlocks, kernels::PortableFmaPairedBlocks};
#endif
        return {kernels::PortableBlocks, kernels::PortablePairedBlocks};
    case Kernel::Dekker:
#if defined(__wasm_simd128__)
        return {kernels::Simd128Blocks, kernels::Simd128PairedBlocks};
#else
        return {kernels::DekkerBlocks, kernels::DekkerPairedBlocks};
#endif
#if defined(__x86_64__)
    case Kernel::Avx2:
        return {kernels::Avx2Blocks, kernels::Avx2PairedBlocks};
    case Kernel::Avx512:
        return {kernels::Avx512Blocks, kernels::Avx512PairedBlocks};
#else
    case Kernel::Avx2:
    case Kernel::Avx512:
#endif
    case Kernel::Automatic:
    case Kernel::Plain:
        break;
    }
    return {};
}

}  // namespace

BlockFunction BlockFunctionFor(Kernel requested) { return blockFunctionsFor(requested).single; }

PairedBlockFunction PairedBlockFunctionFor(Kernel requested) { return blockFunctionsFor(requested).paired; }

}  // namespace fastsum
