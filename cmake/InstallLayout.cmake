# Where an installation puts each thing (relative to the prefix: /usr for the Debian package,
# /usr/local for `cmake --install`):
#
#   lib/vst3/ZEL MULVO.vst3        the VST3 bundle, where every VST3 host on Linux looks
#   lib/lv2/ZEL MULVO.lv2          the LV2 bundle, when the build makes one
#   bin/mulvo-host                 the command-line host, with its man page in share/man/man1
#   share/doc/zel-mulvo/           the README and its pictures, the licence notice, the changelog
#
# Every rule belongs to the component ZelMulvo: JUCE's tree brings install rules of its own (its
# modules and tools), which neither the package nor `cmake --install --component ZelMulvo` takes.
# Include this file after every target exists.
set(ZEL_INSTALL_COMPONENT ZelMulvo)
set(ZEL_PACKAGE_NAME zel-mulvo)
set(ZEL_DOC_DIR "share/doc/${ZEL_PACKAGE_NAME}")
# Folders as Debian expects them (0755), whatever the umask of whoever builds.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Builds everything an installation takes and nothing else (no tests): what scripts/package.sh
# builds before it packs. Installing (and so packing) builds nothing by itself, or CPack would
# build every test of the tree first.
add_custom_target(package_contents)
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

# Plug-in folders are not multiarch: hosts and Debian's plug-in packages use /usr/lib/vst3 and
# /usr/lib/lv2 on every architecture.
set(ZEL_VST3_INSTALL_DIR "lib/vst3")
set(ZEL_LV2_INSTALL_DIR "lib/lv2")

# Compresses <file> at build time into the build tree, as Debian ships man pages and changelogs
# (gzip -9; -n leaves the name and time out, so the bytes depend on the content alone), and sets
# <result_var> to the .gz file.
function(zel_gzip_for_install file result_var)
    get_filename_component(name "${file}" NAME)
    set(compressed "${CMAKE_BINARY_DIR}/packaging/${name}.gz")
    add_custom_command(OUTPUT "${compressed}"
        COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" gzip "${file}" "${compressed}"
        DEPENDS "${file}"
        VERBATIM)
    add_custom_target(zel-compress-${name} ALL DEPENDS "${compressed}")
    add_dependencies(package_contents zel-compress-${name})
    set(${result_var} "${compressed}" PARENT_SCOPE)
endfunction()

# Installs the bundle that a JUCE plug-in format target builds into <destination>. The module goes
# through install(TARGETS), so the package strips it; the rest of the bundle (the VST3 manifest,
# the LV2 .ttl files) is copied as it is.
function(zel_install_plugin_bundle format_target destination)
    get_target_property(bundle ${format_target} JUCE_PLUGIN_ARTEFACT_FILE)
    get_target_property(module_dir ${format_target} LIBRARY_OUTPUT_DIRECTORY)
    get_target_property(product_name ZelMulvo JUCE_PRODUCT_NAME)
    string(REGEX MATCH "\\.[A-Za-z0-9]+$" bundle_extension "${bundle}")
    # Where the module sits inside the bundle: "/Contents/x86_64-linux" for VST3, "" for LV2.
    string(REPLACE "${bundle}" "" module_subdir "${module_dir}")

    install(DIRECTORY "${bundle}"
        DESTINATION "${destination}"
        COMPONENT ${ZEL_INSTALL_COMPONENT}
        PATTERN "*.so" EXCLUDE)
    # A plug-in module is loaded, never run: no execute bit, as Debian ships shared objects.
    install(TARGETS ${format_target}
        LIBRARY DESTINATION "${destination}/${product_name}${bundle_extension}${module_subdir}"
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
        COMPONENT ${ZEL_INSTALL_COMPONENT})
    add_dependencies(package_contents ${format_target})
endfunction()

zel_install_plugin_bundle(ZelMulvo_VST3 "${ZEL_VST3_INSTALL_DIR}")

if(TARGET ZelMulvo_LV2)
    zel_install_plugin_bundle(ZelMulvo_LV2 "${ZEL_LV2_INSTALL_DIR}")
endif()

if(TARGET mulvo-host)
    install(TARGETS mulvo-host RUNTIME DESTINATION bin COMPONENT ${ZEL_INSTALL_COMPONENT})
    add_dependencies(package_contents mulvo-host)
    zel_gzip_for_install("${PROJECT_SOURCE_DIR}/tools/mulvo-host/mulvo-host.1" man_page)
    install(FILES "${man_page}" DESTINATION share/man/man1 COMPONENT ${ZEL_INSTALL_COMPONENT})
endif()

install(FILES "${PROJECT_SOURCE_DIR}/README.md" "${PROJECT_SOURCE_DIR}/packaging/debian/copyright"
    DESTINATION "${ZEL_DOC_DIR}"
    COMPONENT ${ZEL_INSTALL_COMPONENT})
# The README shows these pictures by their relative paths.
install(DIRECTORY "${PROJECT_SOURCE_DIR}/docs/" DESTINATION "${ZEL_DOC_DIR}/docs"
    COMPONENT ${ZEL_INSTALL_COMPONENT}
    FILES_MATCHING PATTERN "*.png")
