# The ThreadSanitizer tree: every target, JUCE's modules too, built with clang and
# -fsanitize=thread. JUCE's modules but its core and data structures are built unoptimised, like
# the Debug tree's. Never installed: a sanitized bundle only loads into a sanitized host, or one
# given the sanitizer's runtime. Source it after configure.sh.

ZEL_TSAN_BUILD="${ZEL_TSAN_BUILD_DIR:-$ZEL_BUILD-tsan}"

# Builds the named targets (a space-separated list) in the ThreadSanitizer tree.
build_tsan_targets() {
    configure_and_build_targets "$ZEL_TSAN_BUILD" "$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DZEL_JUCE_MODULE_FLAGS=-O0 \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DZEL_SANITIZERS=thread \
        -DZEL_INSTALL_PLUGIN=OFF -DZEL_WARNINGS_AS_ERRORS=OFF
}
