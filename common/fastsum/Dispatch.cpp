// The choice of the kernel at run time, and the parts of the block machinery
// that are the same for every kernel.

#include <cstdlib>
#include <cstring>

#include "common/Extended.h"
#include "common/fastsum/Kernels.h"

namespace fastsum {
namespace {

struct Processor {
    bool avx2 = false;  // AVX2 and FMA, with the operating system saving the registers
    bool fma = false;   // a fused multiply-add instruction
};

const Processor& processor() {
    static const Processor found = [] {
        Processor p;
#if defined(__x86_64__)
        __builtin_cpu_init();
        p.fma = __builtin_cpu_supports("fma");
        p.avx2 = p.fma && __builtin_cpu_supports("avx2");
#elif defined(__aarch64__)
        p.fma = true;  // part of the base instruction set
#else
        p.fma = false;
#endif
        return p;
    }();
    return found;
}

// What Automatic means: the fastest kernel this processor has, unless the
// environment names another available one.
Kernel automaticKernel() {
    static const Kernel chosen = [] {
        if (const char* name = std::getenv("NL_FASTSUM_KERNEL")) {
            const struct {
                const char* name;
                Kernel kernel;
            } names[] = {{"plain", Kernel::Plain}, {"portable", Kernel::Portable}, {"avx2", Kernel::Avx2}};
            for (const auto& n : names) {
                if (std::strcmp(name, n.name) == 0 && KernelAvailable(n.kernel)) return n.kernel;
            }
        }
        if (KernelAvailable(Kernel::Avx2)) return Kernel::Avx2;
        if (processor().fma) return Kernel::Portable;
        return Kernel::Plain;
    }();
    return chosen;
}

}  // namespace

bool KernelAvailable(Kernel kernel) {
    switch (kernel) {
    case Kernel::Automatic:
    case Kernel::Plain:
    case Kernel::Portable:
        return true;
    case Kernel::Avx2:
        return processor().avx2;
    }
    return false;
}

Kernel ResolvedKernel(Kernel requested) {
    if (requested == Kernel::Automatic) return automaticKernel();
    return KernelAvailable(requested) ? requested : Kernel::Plain;
}

BlockFunction BlockFunctionFor(Kernel requested) {
    if (!ext::hasDefaultRounding()) return nullptr;
    switch (ResolvedKernel(requested)) {
    case Kernel::Portable:
#if defined(__x86_64__)
        return processor().fma ? kernels::PortableBlockFma : kernels::PortableBlock;
#else
        return kernels::PortableBlock;
#endif
    case Kernel::Avx2:
#if defined(__x86_64__)
        return kernels::Avx2Block;
#else
        return nullptr;
#endif
    case Kernel::Automatic:
    case Kernel::Plain:
        break;
    }
    return nullptr;
}

uint64_t UncertainSteps(const BlockSteps& steps, double fractionLimit) {
    uint64_t mask = 0;
    for (int k = 0; k < kBlockTerms; ++k) {
        if (!steps.certain(k, fractionLimit)) mask |= uint64_t{1} << k;
    }
    return mask;
}

}  // namespace fastsum
