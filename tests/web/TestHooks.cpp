// SPDX-License-Identifier: GPL-3.0-or-later
// What the test build of the web core (nlcore-test.mjs, with the shipped
// module's functions from web/core/Binding.cpp) adds for the tests:
//   core.kernels()                  the names of the fast-sum kernels that
//       run here ("plain", "portable", "dekker" in WebAssembly)
//   core.setKernel(name)            makes the kernel of that name the one
//       used, true; false, and no change, for a kernel that does not run
//       here; a name that is no kernel throws a RangeError
//   core.kernelName()               the kernel in use
//   core.opsDigest(seed, count)     16 hex digits: the digest of `count`
//       operations of each kind of the arithmetic layer on the operand
//       stream seeded by `seed` (a non-negative integer below 2^53)

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstdint>
#include <string>

#include "common/fastsum/FastSum.h"
#include "tests/web/OpsDigest.h"

using emscripten::val;

namespace {

val kernels() {
    val names = val::array();
    names.call<void>("push", std::string(fastsum::KernelName(fastsum::Kernel::Plain)));
    for (const fastsum::Kernel kernel : fastsum::BlockKernels()) {
        names.call<void>("push", std::string(fastsum::KernelName(kernel)));
    }
    return names;
}

bool setKernel(const std::string& name) {
    if (!fastsum::KernelKnown(name) || name == fastsum::KernelName(fastsum::Kernel::Automatic)) {
        val::global("RangeError").new_("unknown fast-sum kernel \"" + name + "\"").throw_();
    }
    return fastsum::SetAutomaticKernel(name.c_str());
}

std::string kernelName() { return fastsum::KernelName(fastsum::ResolvedKernel(fastsum::Kernel::Automatic)); }

std::string opsDigest(double seed, double count) {
    return webtest::OpsDigest(static_cast<uint64_t>(seed), static_cast<uint32_t>(count));
}

}  // namespace

EMSCRIPTEN_BINDINGS(nlcore_test) {
    emscripten::function("kernels", &kernels);
    emscripten::function("setKernel", &setKernel);
    emscripten::function("kernelName", &kernelName);
    emscripten::function("opsDigest", &opsDigest);
}
