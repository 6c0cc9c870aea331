# Parts of JUCE compiled from patched copies in the build tree. The JUCE tree itself is left
# untouched, so this works the same for a tree given through ZEL_JUCE_DIR.

# Copies original to patched, applying the patch files in order. Sets result_var to TRUE when every
# patch applied; otherwise patched is left as it was, and patch_output_var holds what patch said
# about the first that did not.
function(_zel_patched_copy original patched result_var patch_output_var)
    set(patch_files ${ARGN})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${original}" ${patch_files})

    find_program(ZEL_PATCH_PROGRAM patch REQUIRED)
    get_filename_component(patched_dir "${patched}" DIRECTORY)
    file(MAKE_DIRECTORY "${patched_dir}")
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
            set(${patch_output_var} "${patch_file}: ${patch_output}" PARENT_SCOPE)
            set(${result_var} FALSE PARENT_SCOPE)
            return()
        endif()
    endforeach()

    # Replacing the file only when it changed keeps the objects that compile it (and ccache) valid.
    file(COPY_FILE "${patched}.new" "${patched}" ONLY_IF_DIFFERENT)
    file(REMOVE "${patched}.new")
    set(${result_var} TRUE PARENT_SCOPE)
endfunction()

# The path of source_name among the sources that JUCE's target gives every target linking it.
function(_zel_find_juce_source juce_target source_name original_var)
    get_target_property(sources ${juce_target} INTERFACE_SOURCES)
    list(FILTER sources INCLUDE REGEX "/${source_name}$")
    list(LENGTH sources source_count)

    if(NOT source_count EQUAL 1)
        message(FATAL_ERROR "${source_name} was not found among the sources of JUCE's ${juce_target}.")
    endif()

    set(${original_var} "${sources}" PARENT_SCOPE)
endfunction()

# Makes every target that compiles source_name from the JUCE target compile replacement instead.
function(_zel_replace_juce_source juce_target source_name replacement)
    get_target_property(all_sources ${juce_target} INTERFACE_SOURCES)
    list(TRANSFORM all_sources REPLACE "^.*/${source_name}$" "${replacement}")
    set_target_properties(${juce_target} PROPERTIES INTERFACE_SOURCES "${all_sources}")
endfunction()

# Applies the patch files, in order, to the wrapper source of one of JUCE's format targets (VST3,
# LV2) and makes the plug-in compile the patched copy. Sets result_var to TRUE when every patch
# applied; otherwise the wrapper stays as released, and patch_output_var holds what patch said
# about the first that did not.
function(_zel_patch_plugin_wrapper format result_var patch_output_var)
    set(wrapper_target juce_audio_plugin_client_${format})
    set(wrapper_file_name juce_audio_plugin_client_${format}.cpp)
    set(patched "${CMAKE_BINARY_DIR}/juce-patched/${wrapper_file_name}")

    _zel_find_juce_source(${wrapper_target} ${wrapper_file_name} original)
    _zel_patched_copy("${original}" "${patched}" applied patch_output ${ARGN})

    if(applied)
        _zel_replace_juce_source(${wrapper_target} ${wrapper_file_name} "${patched}")
    endif()

    set(${result_var} ${applied} PARENT_SCOPE)
    set(${patch_output_var} "${patch_output}" PARENT_SCOPE)
endfunction()

# Applies the patch files to one file that a JUCE module's source includes (a module compiles as
# one source that includes all of its files), and makes every target compile the module from a
# copy of that source which includes the patched file and, for everything else, the JUCE tree's
# files. Same results as _zel_patch_plugin_wrapper.
function(_zel_patch_module_file module included_file result_var patch_output_var)
    set(module_source_name ${module}.cpp)
    set(patched_source "${CMAKE_BINARY_DIR}/juce-patched/${module_source_name}")
    set(patched_file "${CMAKE_BINARY_DIR}/juce-patched/${module}/${included_file}")

    _zel_find_juce_source(${module} ${module_source_name} original_source)
    get_filename_component(module_dir "${original_source}" DIRECTORY)
    _zel_patched_copy("${module_dir}/${included_file}" "${patched_file}" applied patch_output ${ARGN})

    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${original_source}")
    file(READ "${original_source}" source)
    string(FIND "${source}" "#include \"${included_file}\"" include_position)

    if(applied AND include_position EQUAL -1)
        set(applied FALSE)
        set(patch_output "${original_source} does not include ${included_file}")
    endif()

    if(applied)
        string(REPLACE "#include \"" "#include \"${module_dir}/" source "${source}")
        string(REPLACE "#include \"${module_dir}/${included_file}\"" "#include \"${module}/${included_file}\""
               source "${source}")
        file(WRITE "${patched_source}.new" "${source}")
        file(COPY_FILE "${patched_source}.new" "${patched_source}" ONLY_IF_DIFFERENT)
        file(REMOVE "${patched_source}.new")
        _zel_replace_juce_source(${module} ${module_source_name} "${patched_source}")
    endif()

    set(${result_var} ${applied} PARENT_SCOPE)
    set(${patch_output_var} "${patch_output}" PARENT_SCOPE)
endfunction()

# JUCE's VST3 wrapper. A JUCE 8 release whose wrapper no longer takes the patches builds with its
# own wrapper, after a warning.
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
#
# patches/vst3-wrapper-extra-output-channels.patch: a host that passes an output bus more channels
# than the arrangement in force gets the plug-in's output on the arrangement's channels and
# silence on the rest, instead of silence on all. Ardour 7 does so on every mono track: it asks for
# a stereo input and a mono output, and then passes two channels of each.
function(zel_patch_vst3_wrapper)
    _zel_patch_plugin_wrapper(VST3 applied patch_output
        "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/patches/vst3-wrapper-state-trailer.patch"
        "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/patches/vst3-wrapper-pending-values-after-load.patch"
        "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/patches/vst3-wrapper-extra-output-channels.patch")

    if(NOT applied)
        message(WARNING "JUCE's VST3 wrapper in this tree does not take a patch; the bundle uses it "
                        "unpatched, and the tests of forged state trailers, of programs selected "
                        "before a state load and of extra output channels will say so.\n${patch_output}")
    endif()
endfunction()

# JUCE's LV2 wrapper, as released, shows parameters to hosts as LV2 parameters set through event
# messages, and refuses hosts that offer no URID map, options or bounded block length. lilv's
# lv2apply and ffmpeg's lv2 filter set control ports by symbol and offer none of those (ffmpeg
# offers the map). patches/lv2-wrapper-control-ports.patch makes every parameter a control port
# whose symbol is the parameter ID, with its range, default and unit; gives each factory preset the
# port values of its program; makes every host feature optional (the instance maps URIs itself
# and takes runs of any length in pieces); has the editor tell the host when the plug-in moves a
# parameter itself; and makes the Turtle pass the LV2 schemas. Without the patch the bundle would
# publish other ports under the same URI, so a tree whose wrapper does not take it cannot build
# the LV2 bundle.
#
# patches/lv2-wrapper-plugin-class.patch: the Turtle names plugin_class (an LV2 class term such as
# lv2:FilterPlugin) as the plug-in's class, so hosts file it under that category instead of under
# none.
function(zel_patch_lv2_wrapper plugin_target plugin_class)
    _zel_patch_plugin_wrapper(LV2 applied patch_output
        "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/patches/lv2-wrapper-control-ports.patch"
        "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/patches/lv2-wrapper-plugin-class.patch")

    if(NOT applied)
        message(FATAL_ERROR "JUCE's LV2 wrapper in this tree does not take the patch named below; "
                            "configure with -DZEL_BUILD_LV2=OFF to build the VST3 alone.\n"
                            "${patch_output}")
    endif()

    # Debian's JUCE gives JucePlugin_LV2URI a default (the plug-in's name, which is no URI) in a
    # header that the LV2 target reads before the URI's own; defined on the target, the real URI
    # is there first.
    get_target_property(uri ${plugin_target} JUCE_LV2URI)
    target_compile_definitions(${plugin_target}_LV2 PRIVATE "JucePlugin_LV2URI=\"${uri}\"")
    target_compile_definitions(${plugin_target}_LV2 PRIVATE "JucePlugin_LV2Class=\"${plugin_class}\"")
endfunction()

# patches/x11-display-from-environment.patch: JUCE connects to the X display that DISPLAY names,
# and, as released, to ":0.0" when DISPLAY is unset. The plug-in's message thread connects as soon
# as a host creates an instance, editor or not, so a host that names no display (mulvo-host, lv2apply
# or ffmpeg in a batch job, on a server, in a CI run) found its life tied to whichever X server ran
# on :0: Xlib ends the process when a server it is connected to goes away, mid-render or while the
# host tears the plug-in down. Patched, no DISPLAY means no X connection, as for any other X client.
function(zel_patch_juce_x11_display)
    _zel_patch_module_file(juce_gui_basics native/juce_XWindowSystem_linux.cpp applied patch_output
        "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/patches/x11-display-from-environment.patch")

    if(NOT applied)
        message(WARNING "JUCE's X11 support in this tree does not take a patch; it connects to :0 "
                        "when DISPLAY is unset, and the test of hosts without a display will say "
                        "so.\n${patch_output}")
    endif()
endfunction()
