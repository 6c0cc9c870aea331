# JUCE's VST3 wrapper, compiled from a patched copy in the build tree. The JUCE tree itself is
# left untouched, so this works the same for a tree given through ZEL_JUCE_DIR; a JUCE 8 release
# whose wrapper no longer takes the patches builds with its own wrapper, after a warning.
#
# patches/vst3-wrapper-state-trailer.patch: the wrapper reads the tail of every state a host hands
# to IComponent::setState before the plug-in sees it. As released, it trusts the length stored
# there (a forged one makes it read far outside the block and crash the host) and parses its
# private tree with a reader that reserves and loops by whatever counts the bytes claim. Patched,
# the length is checked against the block, and the private tree is read by the plug-in's bounded
# reader.
#
# patches/vst3-wrapper-pending-values-after-load.patch: parameter changes the wrapper has not yet
# sent to the host when the host loads a state are sent with the values the state left, not with
# the values from before the load. Ardour selects a remembered program before it restores a
# session's state; sent as they were, the program's values came back over the user's settings.
function(zel_patch_vst3_wrapper)
    get_target_property(wrapper_sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
    list(FILTER wrapper_sources INCLUDE REGEX "juce_audio_plugin_client_VST3\\.cpp$")
    list(LENGTH wrapper_sources source_count)

    if(NOT source_count EQUAL 1)
        message(FATAL_ERROR "JUCE's VST3 wrapper source was not found among its module's sources.")
    endif()

    set(original "${wrapper_sources}")
    set(patch_files "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/patches/vst3-wrapper-state-trailer.patch"
                    "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/patches/vst3-wrapper-pending-values-after-load.patch")
    set(patched "${CMAKE_BINARY_DIR}/juce-patched/juce_audio_plugin_client_VST3.cpp")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${original}" ${patch_files})

    find_program(ZEL_PATCH_PROGRAM patch REQUIRED)
    file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/juce-patched")
    file(COPY_FILE "${original}" "${patched}.new")

    foreach(patch_file IN LISTS patch_files)
        execute_process(
            COMMAND "${ZEL_PATCH_PROGRAM}" --quiet --force --no-backup-if-mismatch
                    --reject-file=- "${patched}.new" -i "${patch_file}"
            RESULT_VARIABLE patch_result
            OUTPUT_VARIABLE patch_output
            ERROR_VARIABLE patch_output)

        if(NOT patch_result EQUAL 0)
            file(REMOVE "${patched}.new")
            message(WARNING "JUCE's VST3 wrapper in this tree does not take ${patch_file}; the "
                            "bundle uses it unpatched, and the tests of forged state trailers and "
                            "of programs selected before a state load will say so.\n${patch_output}")
            return()
        endif()
    endforeach()

    # Replacing the file only when it changed keeps the bundle's object (and ccache) valid.
    file(COPY_FILE "${patched}.new" "${patched}" ONLY_IF_DIFFERENT)
    file(REMOVE "${patched}.new")

    get_target_property(all_sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
    list(TRANSFORM all_sources REPLACE "^.*/juce_audio_plugin_client_VST3\\.cpp$" "${patched}")
    set_target_properties(juce_audio_plugin_client_VST3 PROPERTIES INTERFACE_SOURCES "${all_sources}")
endfunction()
