# Steinberg's SDK detects its platform before project() reads the toolchain file, so a build for
# Windows from Linux starts out as a Linux build. Run after project() (CMAKE_PROJECT_INCLUDE), this
# detects it again from what the toolchain made of the target.
if(WIN32)
    unset(SMTG_LINUX CACHE)
    unset(SMTG_LINUX)
    set(SMTG_WIN TRUE CACHE INTERNAL "Windows, from the toolchain file")
endif()

# The validator's entry point is wmain, which MinGW reaches only with -municode.
function(_zel_validator_unicode_entry)
    if(TARGET validator)
        target_link_options(validator PRIVATE -municode)
    endif()
endfunction()

if(MINGW)
    cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL _zel_validator_unicode_entry)
endif()
