# JUCE 8 as released refuses MinGW, and its Windows code is written for MSVC and clang-cl. For the
# Windows build (cross-compiled with Debian's MinGW-w64), the build tree holds a copy of the JUCE
# tree's build scripts and modules with the series in patches/mingw applied, in the order of their
# numbers; the JUCE tree itself stays untouched. Each patch says in its header what it changes and
# why; docs/DEVELOPING.md lists them. A JUCE whose files no longer take a patch stops the configure
# and names the patch: every JUCE release may need the series updated.
#
# Also here: what JUCE's CMake does only for MSVC (the Windows system libraries its sources name in
# #pragma comment(lib), which GCC ignores), and the image libraries built for MinGW.

# Sets out_var to the patched copy of juce_dir, made again only when the tree or a patch changed.
function(zel_juce_tree_for_mingw juce_dir out_var)
    set(copy "${CMAKE_BINARY_DIR}/juce-mingw")
    set(series_dir "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/patches/mingw")
    file(GLOB patch_files LIST_DIRECTORIES false "${series_dir}/[0-9][0-9][0-9][0-9]-*.patch")
    list(SORT patch_files)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${series_dir}" ${patch_files})

    if(NOT patch_files)
        message(FATAL_ERROR "No patches in ${series_dir}.")
    endif()

    set(identity "${juce_dir}")
    foreach(patch_file IN LISTS patch_files)
        file(SHA256 "${patch_file}" patch_sum)
        string(APPEND identity "\n${patch_file} ${patch_sum}")
    endforeach()

    set(stamp "${copy}/.zel-patched")
    if(EXISTS "${stamp}")
        file(READ "${stamp}" previous)
        if(previous STREQUAL identity)
            set(${out_var} "${copy}" PARENT_SCOPE)
            return()
        endif()
    endif()

    # Made again whole: the compiler cache keys on contents, so files that did not change still
    # compile from the cache.
    file(REMOVE_RECURSE "${copy}")
    file(MAKE_DIRECTORY "${copy}/extras")
    file(COPY "${juce_dir}/CMakeLists.txt" "${juce_dir}/modules" DESTINATION "${copy}")
    file(COPY "${juce_dir}/extras/Build" DESTINATION "${copy}/extras")

    find_program(ZEL_PATCH_PROGRAM patch REQUIRED)
    foreach(patch_file IN LISTS patch_files)
        # No fuzz: a hunk whose context JUCE has changed fails rather than landing elsewhere.
        execute_process(
            COMMAND "${ZEL_PATCH_PROGRAM}" -p1 --forward --batch --no-backup-if-mismatch --fuzz=0
                    --reject-file=- -d "${copy}" -i "${patch_file}"
            RESULT_VARIABLE patch_result
            OUTPUT_VARIABLE patch_output
            ERROR_VARIABLE patch_output)

        if(NOT patch_result EQUAL 0)
            get_filename_component(patch_name "${patch_file}" NAME)
            file(REMOVE_RECURSE "${copy}")
            message(FATAL_ERROR "The patch cmake/patches/mingw/${patch_name} does not apply to JUCE in "
                                "${juce_dir} (with the patches before it applied), so this JUCE cannot "
                                "be built with MinGW until the series is updated:\n${patch_output}")
        endif()
    endforeach()

    file(WRITE "${stamp}" "${identity}")
    set(${out_var} "${copy}" PARENT_SCOPE)
endfunction()

# What the MinGW build links that JUCE's CMake links only for MSVC, and the libraries from
# scripts/fetch-mingw-libraries.sh (ZEL_MINGW_PREFIX): the newer Windows SDK headers among them
# come before MinGW's own.
function(zel_link_juce_for_mingw)
    if(NOT IS_DIRECTORY "${ZEL_MINGW_PREFIX}/include")
        message(FATAL_ERROR "ZEL_MINGW_PREFIX (${ZEL_MINGW_PREFIX}) holds no include/; "
                            "scripts/windows.sh makes it with scripts/fetch-mingw-libraries.sh.")
    endif()

    target_include_directories(juce_core SYSTEM BEFORE INTERFACE "${ZEL_MINGW_PREFIX}/include")
    target_link_libraries(juce_core INTERFACE
        ws2_32 wininet version shlwapi winmm iphlpapi dbghelp ole32 oleaut32 uuid rpcrt4
        advapi32 shell32 user32 kernel32
        z)
    target_link_libraries(juce_graphics INTERFACE
        "${ZEL_MINGW_PREFIX}/lib/libpng.a" "${ZEL_MINGW_PREFIX}/lib/libjpeg.a" z
        d2d1 dwrite d3d11 dxgi dcomp dxguid usp10 gdi32)
    target_link_libraries(juce_gui_basics INTERFACE imm32 comctl32 comdlg32 dwmapi sapi)
    # The Direct2D 1.1+ interfaces JUCE uses are declared only for Windows 10 (1903 and later).
    # JUCE names its libraries in #pragma comment(lib), which GCC ignores with a warning in every
    # file that includes JUCE: they are linked above instead.
    target_compile_definitions(juce_core INTERFACE NTDDI_VERSION=0x0A00000B
                                                   JUCE_DONT_AUTOLINK_TO_WIN32_LIBRARIES=1)

    cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL _zel_finish_juce_for_mingw)
endfunction()

# Once every target exists: JUCE's own Windows sources are written for MSVC and clang-cl, and
# warn in many ways under GCC that are JUCE's to fix, not ours; our own code keeps every warning
# as an error. JUCE's manifest helper has a wmain, which MinGW reaches only with -municode.
function(_zel_finish_juce_for_mingw)
    zel_juce_module_sources(sources)
    set_property(SOURCE ${sources} DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY COMPILE_OPTIONS -w)

    if(TARGET juce_vst3_helper)
        target_link_options(juce_vst3_helper PRIVATE -municode)
    endif()
endfunction()
