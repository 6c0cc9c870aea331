# Parts of JUCE compiled from patched copies in the build tree. The JUCE tree itself is left
# untouched, so this works the same for a tree given through ZEL_JUCE_DIR.
#
# Each patched JUCE file has a series of patches, one folder of patches/ named after the file,
# applied in the order of their numbers (0001-...). Each patch says in its own header what JUCE
# does as released, what the patch changes and why, and which test shows it; docs/DEVELOPING.md
# lists them all.

set(ZEL_JUCE_PATCHES_DIR "${CMAKE_CURRENT_LIST_DIR}/patches")

# The patch files of a series, in the order of their numbers. The folder itself is a configure
# input: adding, removing or renaming a patch changes it, and the next build reconfigures.
function(_zel_patch_series series patch_files_var)
    set(series_dir "${ZEL_JUCE_PATCHES_DIR}/${series}")
    file(GLOB patch_files LIST_DIRECTORIES false "${series_dir}/[0-9][0-9][0-9][0-9]-*.patch")
    list(SORT patch_files)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${series_dir}")

    if(NOT patch_files)
        message(FATAL_ERROR "No patches in ${ZEL_JUCE_PATCHES_DIR}/${series}.")
    endif()

    set(${patch_files_var} ${patch_files} PARENT_SCOPE)
endfunction()

# Copies original to patched, applying the patch files in order. Sets result_var to TRUE when every
# patch applied; otherwise patched is left as it was, and patch_output_var names the first that did
# not and holds what patch said about it.
function(_zel_patched_copy original patched result_var patch_output_var)
    set(patch_files ${ARGN})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${original}" ${patch_files})

    find_program(ZEL_PATCH_PROGRAM patch REQUIRED)
    get_filename_component(patched_dir "${patched}" DIRECTORY)
    file(MAKE_DIRECTORY "${patched_dir}")
    file(COPY_FILE "${original}" "${patched}.new")

    # No fuzz: a hunk whose context JUCE has changed fails, rather than landing where most of the
    # context happens to match. A hunk whose code only moved still applies.
    foreach(patch_file IN LISTS patch_files)
        execute_process(
            COMMAND "${ZEL_PATCH_PROGRAM}" --force --no-backup-if-mismatch --fuzz=0
                    --reject-file=- "${patched}.new" -i "${patch_file}"
            RESULT_VARIABLE patch_result
            OUTPUT_VARIABLE patch_output
            ERROR_VARIABLE patch_output)

        if(NOT patch_result EQUAL 0)
            file(REMOVE "${patched}.new")
            file(RELATIVE_PATH patch_name "${ZEL_JUCE_PATCHES_DIR}" "${patch_file}")
            string(CONCAT failure "The patch cmake/patches/${patch_name} does not apply to "
                                  "${original} (with the patches before it applied):\n"
                                  "${patch_output}")
            set(${patch_output_var} "${failure}" PARENT_SCOPE)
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

# Applies a series of patches, in order, to the wrapper source of one of JUCE's format targets
# (VST3, LV2) and makes the plug-in compile the patched copy. Sets result_var to TRUE when every
# patch applied; otherwise the wrapper stays as released, and patch_output_var names the first
# patch that did not and holds what patch said about it.
function(_zel_patch_plugin_wrapper format series result_var patch_output_var)
    set(wrapper_target juce_audio_plugin_client_${format})
    set(wrapper_file_name juce_audio_plugin_client_${format}.cpp)
    set(patched "${CMAKE_BINARY_DIR}/juce-patched/${wrapper_file_name}")

    _zel_find_juce_source(${wrapper_target} ${wrapper_file_name} original)
    _zel_patch_series(${series} patch_files)
    _zel_patched_copy("${original}" "${patched}" applied patch_output ${patch_files})

    if(applied)
        _zel_replace_juce_source(${wrapper_target} ${wrapper_file_name} "${patched}")
    endif()

    set(${result_var} ${applied} PARENT_SCOPE)
    set(${patch_output_var} "${patch_output}" PARENT_SCOPE)
endfunction()

# Applies a series of patches to one file that a JUCE module's source includes (a module compiles
# as one source that includes all of its files), and makes every target compile the module from a
# copy of that source which includes the patched file and, for everything else, the JUCE tree's
# files. Same results as _zel_patch_plugin_wrapper.
function(_zel_patch_module_file module included_file series result_var patch_output_var)
    set(module_source_name ${module}.cpp)
    set(patched_source "${CMAKE_BINARY_DIR}/juce-patched/${module_source_name}")
    set(patched_file "${CMAKE_BINARY_DIR}/juce-patched/${module}/${included_file}")

    _zel_find_juce_source(${module} ${module_source_name} original_source)
    get_filename_component(module_dir "${original_source}" DIRECTORY)
    _zel_patch_series(${series} patch_files)
    _zel_patched_copy("${module_dir}/${included_file}" "${patched_file}" applied patch_output ${patch_files})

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

# JUCE's VST3 wrapper, patched by the series in patches/vst3-wrapper. A JUCE 8 release whose wrapper
# no longer takes a patch builds with its own wrapper, after a warning.
function(zel_patch_vst3_wrapper)
    _zel_patch_plugin_wrapper(VST3 vst3-wrapper applied patch_output)

    if(NOT applied)
        message(WARNING "${patch_output}\nThe bundle uses JUCE's VST3 wrapper unpatched, and the "
                        "tests of forged state trailers, of programs selected before a state load "
                        "and of extra output channels will say so.")
    endif()
endfunction()

# JUCE's LV2 wrapper, patched by the series in patches/lv2-wrapper, and the LV2 class plugin_class
# (a Turtle term such as lv2:FilterPlugin) given to its Turtle. Without the patches the bundle would
# publish other ports under the same URI, so a tree whose wrapper does not take them cannot build
# the LV2 bundle.
function(zel_patch_lv2_wrapper plugin_target plugin_class)
    _zel_patch_plugin_wrapper(LV2 lv2-wrapper applied patch_output)

    if(NOT applied)
        message(FATAL_ERROR "${patch_output}\nThe LV2 bundle cannot be built with this JUCE "
                            "unpatched; configure with -DZEL_BUILD_LV2=OFF to build the VST3 alone.")
    endif()

    # Debian's JUCE gives JucePlugin_LV2URI a default (the plug-in's name, which is no URI) in a
    # header that the LV2 target reads before the URI's own; defined on the target, the real URI
    # is there first.
    get_target_property(uri ${plugin_target} JUCE_LV2URI)
    target_compile_definitions(${plugin_target}_LV2 PRIVATE "JucePlugin_LV2URI=\"${uri}\"")
    target_compile_definitions(${plugin_target}_LV2 PRIVATE "JucePlugin_LV2Class=\"${plugin_class}\"")
endfunction()

# JUCE's X11 support, patched by the series in patches/x11-window-system. A JUCE 8 release whose
# file no longer takes a patch builds with its own, after a warning.
function(zel_patch_juce_x11_display)
    _zel_patch_module_file(juce_gui_basics native/juce_XWindowSystem_linux.cpp x11-window-system
                           applied patch_output)

    if(NOT applied)
        message(WARNING "${patch_output}\nJUCE's X11 support is used unpatched: it connects to :0 "
                        "when DISPLAY is unset, and the test of hosts without a display will say so.")
    endif()
endfunction()

# JUCE's message manager lock, patched by the series in patches/message-manager-lock. A JUCE 8
# release whose file no longer takes a patch builds with its own, after a warning.
function(zel_patch_juce_message_manager_lock)
    _zel_patch_module_file(juce_events messages/juce_MessageManager.cpp message-manager-lock
                           applied patch_output)

    if(NOT applied)
        message(WARNING "${patch_output}\nJUCE's message manager lock is used unpatched: a lock "
                        "taken on the message thread keeps its entry mutex, and the test of it "
                        "will say so.")
    endif()
endfunction()
