# The sanitizer build tree: clang, AddressSanitizer and UndefinedBehaviorSanitizer on every target
# (JUCE's modules too), and the libFuzzer targets. Source it after configure.sh.

ZEL_SANITIZE_BUILD="${ZEL_SANITIZE_BUILD_DIR:-$ZEL_ROOT/build-sanitize}"

build_sanitized() {
    # No validator: Steinberg's validator is not built with ASan and cannot load an ASan module.
    # Never installed: an ASan bundle only loads into an ASan host. Warnings stay warnings here:
    # clang's set differs from gcc's, and the main build already holds our code to -Werror.
    configure_and_build "$ZEL_SANITIZE_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DZEL_SANITIZERS="address;undefined" -DZEL_BUILD_FUZZERS=ON -DZEL_INSTALL_PLUGIN=OFF \
        -DZEL_WARNINGS_AS_ERRORS=OFF
}
