// The frame of a fuzz target.  A target is written once with ZELK_FUZZ_TARGET and
// built two ways:
//  - with ZELK_FUZZ_STANDALONE (clang, -fsanitize=fuzzer): the body becomes the
//    program's LLVMFuzzerTestOneInput, one target per executable;
//  - without it: the body registers itself by name, and the corpus-replay test
//    (FuzzReplay.cpp) feeds it every input of fuzz/corpus/<name>/, so the normal
//    test suite runs each known input through the same entry point.
// A target returns 0 and must not throw: every failure the reader reports on
// purpose is caught inside the body; anything else is a finding.
#pragma once

#include <cstddef>
#include <cstdint>

using TFuzzEntry = int (*)(const uint8_t* data, size_t size);

// Replay build: the registered targets.
bool RegisterFuzzTarget(const char* name, TFuzzEntry entry);
// Prepares what the targets need once (a Qt application on the offscreen platform).
void FuzzSetUp();

#ifdef ZELK_FUZZ_STANDALONE
#define ZELK_FUZZ_TARGET(name)                                              \
    static int ZelkFuzz_##name(const uint8_t*, size_t);                     \
    extern "C" int LLVMFuzzerInitialize(int*, char***)                      \
    {                                                                       \
        FuzzSetUp();                                                        \
        return 0;                                                           \
    }                                                                       \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) \
    {                                                                       \
        return ZelkFuzz_##name(data, size);                                 \
    }                                                                       \
    static int ZelkFuzz_##name(const uint8_t* data, size_t size)
#else
#define ZELK_FUZZ_TARGET(name)                                     \
    static int ZelkFuzz_##name(const uint8_t*, size_t);            \
    [[maybe_unused]] static const bool ZelkFuzzRegistered_##name = \
        RegisterFuzzTarget(#name, &ZelkFuzz_##name);               \
    static int ZelkFuzz_##name(const uint8_t* data, size_t size)
#endif
