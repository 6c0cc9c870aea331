# JUCE's recommended flags give a Debug build -O0 and full debug information. The test command's
# Debug tree runs the whole suite under the sanitizers, where -O1 runs several times faster and
# line tables are all a report needs; full debug information is what makes compiling and linking
# JUCE's modules slow. ZEL_DEBUG_FLAGS, when set, replaces JUCE's Debug flags (JUCE_DEBUG and its
# assertions stay: they follow the build type, not these flags).
set(ZEL_DEBUG_FLAGS "" CACHE STRING "Compiler flags for Debug builds instead of JUCE's -g -O0 (empty: JUCE's)")

function(zel_apply_debug_flags)
    if(NOT ZEL_DEBUG_FLAGS)
        return()
    endif()

    # JUCE declares them as "$<debug-config:-g -O0>", which CMake holds as a list.
    separate_arguments(debug_flags UNIX_COMMAND "${ZEL_DEBUG_FLAGS}")
    get_target_property(options juce_recommended_config_flags INTERFACE_COMPILE_OPTIONS)
    string(REPLACE "-g;-O0>" "${debug_flags}>" replaced "${options}")

    if(replaced STREQUAL options)
        message(FATAL_ERROR "ZEL_DEBUG_FLAGS: JUCE's Debug flags (-g -O0) were not found among "
                            "juce_recommended_config_flags' options (${options}).")
    endif()

    set(options "${replaced}")
    set_target_properties(juce_recommended_config_flags PROPERTIES INTERFACE_COMPILE_OPTIONS "${options}")
endfunction()
