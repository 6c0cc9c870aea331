# Linking JUCE's modules into a dozen test executables and two plug-in modules is a large part of
# a build on two cores; lld (Debian's `lld`) links them several times faster than the default
# linker. Used when it is installed.
option(ZEL_USE_LLD "Link with lld when it is installed" ON)

if(ZEL_USE_LLD AND CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$")
    find_program(ZEL_LLD ld.lld)

    if(ZEL_LLD)
        add_link_options(-fuse-ld=lld)
    endif()
endif()
