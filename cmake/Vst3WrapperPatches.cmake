# JUCE's VST3 wrapper reads the tail of every state a host hands to IComponent::setState before
# the plug-in sees it. As released, it trusts the length stored there (a forged one makes it read
# far outside the block and crash the host) and parses its private tree with a reader that
# reserves and loops by whatever counts the bytes claim. The bundle therefore compiles a copy of
# the wrapper with patches/vst3-wrapper-state-trailer.patch applied: the length is checked against
# the block, and the private tree is read by the plug-in's bounded reader. The JUCE tree itself is
# left untouched, so this works the same for a tree given through ZEL_JUCE_DIR; a JUCE 8 release
# whose wrapper no longer takes the patch builds with its own wrapper, after a warning.
function(zel_patch_vst3_wrapper)
    get_target_property(wrapper_sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
    list(FILTER wrapper_sources INCLUDE REGEX "juce_audio_plugin_client_VST3\\.cpp$")
    list(LENGTH wrapper_sources source_count)

    if(NOT source_count EQUAL 1)
        message(FATAL_ERROR "JUCE's VST3 wrapper source was not found among its module's sources.")
    endif()

    set(original "${wrapper_sources}")
    set(patch_file "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/patches/vst3-wrapper-state-trailer.patch")
    set(patched "${CMAKE_BINARY_DIR}/juce-patched/juce_audio_plugin_client_VST3.cpp")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${original}" "${patch_file}")

    find_program(ZEL_PATCH_PROGRAM patch REQUIRED)
    file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/juce-patched")
    execute_process(
        COMMAND "${ZEL_PATCH_PROGRAM}" --quiet --force --no-backup-if-mismatch
                --reject-file=- -o "${patched}.new" "${original}" -i "${patch_file}"
        RESULT_VARIABLE patch_result
        OUTPUT_VARIABLE patch_output
        ERROR_VARIABLE patch_output)

    if(NOT patch_result EQUAL 0)
        file(REMOVE "${patched}.new")
        message(WARNING "JUCE's VST3 wrapper in this tree does not take ${patch_file}; the bundle "
                        "uses it unpatched, and the tests of forged state trailers will say so.\n"
                        "${patch_output}")
        return()
    endif()

    # Replacing the file only when it changed keeps the bundle's object (and ccache) valid.
    file(COPY_FILE "${patched}.new" "${patched}" ONLY_IF_DIFFERENT)
    file(REMOVE "${patched}.new")

    get_target_property(all_sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
    list(TRANSFORM all_sources REPLACE "^.*/juce_audio_plugin_client_VST3\\.cpp$" "${patched}")
    set_target_properties(juce_audio_plugin_client_VST3 PROPERTIES INTERFACE_SOURCES "${all_sources}")
endfunction()
