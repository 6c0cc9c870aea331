# The Debug tree: JUCE's assertions live and fatal, AddressSanitizer and UndefinedBehaviorSanitizer
# on every target (JUCE's modules too), and the libFuzzer targets; clang. One tree does what a
# Debug build and a sanitizer build would each do, with JUCE compiled once for both. Source it
# after configure.sh.

ZEL_DEBUG_BUILD="${ZEL_DEBUG_BUILD_DIR:-$ZEL_ROOT/build-debug}"

build_debug() {
    # -O1 and line tables: the sanitizers' reports need no more, and the suite runs several
    # times faster than at -O0. JUCE's modules but its core and data structures are compiled at
    # -O0: three times faster to build, and the suite spends little time in them. Never
    # installed: a sanitized bundle only loads into a sanitized host (or one given the sanitizer
    # runtime, as the validator test does). Warnings stay warnings here: clang's set differs
    # from gcc's, and the Release tree holds our code to -Werror.
    configure_and_build "$ZEL_DEBUG_BUILD" -DCMAKE_BUILD_TYPE=Debug -DZEL_DEBUG_FLAGS="-O1 -g1" -DZEL_JUCE_MODULE_FLAGS=-O0 \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DZEL_SANITIZERS="address;undefined" -DZEL_FATAL_ASSERTIONS=ON -DZEL_BUILD_FUZZERS=ON \
        -DZEL_INSTALL_PLUGIN=OFF -DZEL_WARNINGS_AS_ERRORS=OFF "$@"
}
