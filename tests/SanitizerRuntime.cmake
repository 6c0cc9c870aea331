# A bundle built with AddressSanitizer takes the sanitizer's runtime from the host that loads it.
# A host not built with it (Steinberg's validator, lv2apply, ffmpeg, GStreamer) gets clang's shared
# runtime preloaded: zel_asan_runtime_for_foreign_hosts sets out_var to that library, or to nothing
# in a tree without AddressSanitizer. The tree's cache keeps it as ZEL_ASAN_RUNTIME for the scripts
# that run hosts against the tree's bundles themselves.
function(zel_asan_runtime_for_foreign_hosts out_var)
    set(runtime "")

    if("address" IN_LIST ZEL_SANITIZERS)
        execute_process(COMMAND "${CMAKE_CXX_COMPILER}" -print-file-name=libclang_rt.asan-x86_64.so
                        OUTPUT_VARIABLE runtime OUTPUT_STRIP_TRAILING_WHITESPACE)
    endif()

    set(ZEL_ASAN_RUNTIME "${runtime}" CACHE INTERNAL "The AddressSanitizer runtime foreign hosts get preloaded")
    set(${out_var} "${runtime}" PARENT_SCOPE)
endfunction()
