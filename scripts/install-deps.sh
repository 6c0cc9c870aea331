#!/usr/bin/env bash
# Installs the Debian packages the project needs to build and test (only those missing).
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"

packages=(
    # toolchain
    build-essential cmake ninja-build lld pkg-config ccache dpkg-dev patch curl ca-certificates
    # what JUCE's graphics and windowing code compiles against (Debian's JUCE links these
    # system libraries instead of bundled copies)
    libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev
    libfreetype-dev libfontconfig1-dev libjpeg-dev libpng-dev zlib1g-dev
    # a font, so the editor renders real text on a bare machine
    fonts-dejavu-core
    # the command-line host reads and writes audio files through libsndfile
    libsndfile1-dev
    # tests and benchmarks
    googletest libgtest-dev libbenchmark-dev
)

if [ "${1:-}" = "--with-test-tools" ]; then
    packages+=(
        # a real X server and pointer for the editor's window test, and a screenshot tool
        xvfb xdotool x11-apps imagemagick
        # libFuzzer and the sanitizers
        clang libclang-rt-14-dev
        # test recordings for the command-line host (espeak-ng speaks the speech one)
        sox espeak-ng
        # the LV2 bundle checked with the LV2 world's own tools: lv2info and lv2apply, the LV2
        # schemas and lv2_validate, sord_validate, ffmpeg's lv2 filter, and lilv for the tests
        # that load the bundle as a host does
        lilv-utils lv2-dev sordi ffmpeg liblilv-dev
        # GStreamer's lv2 element (plugins-bad), the elements around it in a pipeline (WAV from
        # plugins-good, conversions from plugins-base), gst-launch-1.0, and Debian's Python
        # bindings to load its presets the way an application does
        gstreamer1.0-tools gstreamer1.0-plugins-base gstreamer1.0-plugins-good
        gstreamer1.0-plugins-bad python3-gi gir1.2-gstreamer-1.0
        # a real DAW for the DAW tests: Ardour 7 runs headless (its Lua interpreter, its VST3
        # scanner); apt_install_missing leaves out the recommended packages, which the tests
        # do not need (about a minute to install)
        ardour
        # an emulated x86-64 CPU without AVX, to run the plug-in where the AVX2 kernel cannot
        qemu-user
    )
fi

# The quality benchmark (scripts/quality-benchmark.sh): speech from espeak-ng, and ffmpeg's and
# sox's notch filters as the peers it measures against.
if [ "${1:-}" = "--with-benchmark-tools" ]; then
    packages+=(sox ffmpeg espeak-ng)
fi

# The Debian package (scripts/package.sh): CPack reads the binaries' types with file, and lintian
# checks the result. The package tests also install it on a bare system made with debootstrap.
case "${1:-}" in
    --with-packaging-tools) packages+=(file lintian) ;;
    --with-test-tools)      packages+=(file lintian debootstrap) ;;
esac

apt_install_missing "${packages[@]}"
