# Sanitizers for the whole build, JUCE's modules included: a fault inside the framework that our
# code provokes (an oversized allocation, a read past a buffer) is ours to find. Included before
# JUCE is added, because add_compile_options only reaches the targets defined after it.
set(ZEL_SANITIZERS "" CACHE STRING "Sanitizers for every target, e.g. \"address;undefined\" (empty: none)")

if(ZEL_SANITIZERS)
    list(JOIN ZEL_SANITIZERS "," zel_sanitizer_list)
    # Every report fails the run, instead of printing and carrying on.
    add_compile_options(-fsanitize=${zel_sanitizer_list} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${zel_sanitizer_list})
endif()

# A module built with the sanitizers takes their runtime from the executable that loads it, as a
# plug-in takes it from an instrumented host. JUCE links plug-in modules with --no-undefined, which
# forbids exactly that, so once every target exists it is lifted again for the shared modules.
function(_zel_modules_take_the_sanitizer_runtime_from_their_host)
    get_property(targets DIRECTORY "${CMAKE_SOURCE_DIR}" PROPERTY BUILDSYSTEM_TARGETS)

    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)

        if(type STREQUAL "MODULE_LIBRARY" OR type STREQUAL "SHARED_LIBRARY")
            target_link_options(${target} PRIVATE -Wl,-z,undefs)
        endif()
    endforeach()
endfunction()

if(ZEL_SANITIZERS)
    cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL _zel_modules_take_the_sanitizer_runtime_from_their_host)
endif()
