# libFuzzer targets (tests/fuzz). libFuzzer ships with clang only: on Debian, clang and
# libclang-rt-14-dev.
option(ZEL_BUILD_FUZZERS "Build the libFuzzer targets (clang only)" OFF)

if(ZEL_BUILD_FUZZERS AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ZEL_BUILD_FUZZERS needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
endif()
