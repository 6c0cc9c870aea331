# The Windows tree's deliverables beside the bundle: a zip of the bundle for installing by hand,
# and the NSIS installer (packaging/windows/installer.nsi). Name, publisher and version are the
# plug-in's own, as the Linux package takes them.
find_program(ZEL_MAKENSIS makensis REQUIRED)

get_target_property(zel_product ZelMulvo JUCE_PRODUCT_NAME)
get_target_property(zel_publisher ZelMulvo JUCE_COMPANY_NAME)
set(zel_bundle "$<GENEX_EVAL:$<TARGET_PROPERTY:ZelMulvo_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>")
set(ZEL_WINDOWS_INSTALLER "${CMAKE_BINARY_DIR}/${zel_product}-${PROJECT_VERSION}-win64-setup.exe")
set(ZEL_WINDOWS_ZIP "${CMAKE_BINARY_DIR}/${zel_product}-${PROJECT_VERSION}-win64.zip")

add_custom_command(OUTPUT "${ZEL_WINDOWS_ZIP}"
    COMMAND "${CMAKE_COMMAND}" -E rm -f "${ZEL_WINDOWS_ZIP}"
    COMMAND "${CMAKE_COMMAND}" -E chdir "${zel_bundle}/.." "${CMAKE_COMMAND}" -E tar cf "${ZEL_WINDOWS_ZIP}"
            --format=zip "${zel_product}.vst3"
    DEPENDS ZelMulvo_VST3
    COMMENT "Packing the bundle into ${ZEL_WINDOWS_ZIP}"
    VERBATIM)

add_custom_command(OUTPUT "${ZEL_WINDOWS_INSTALLER}"
    COMMAND "${ZEL_MAKENSIS}" -V2 -INPUTCHARSET UTF8 "-DPRODUCT=${zel_product}" "-DPUBLISHER=${zel_publisher}"
            "-DVERSION=${PROJECT_VERSION}" "-DBUNDLE=${zel_bundle}" "-DOUTFILE=${ZEL_WINDOWS_INSTALLER}"
            "${CMAKE_SOURCE_DIR}/packaging/windows/installer.nsi"
    DEPENDS ZelMulvo_VST3 "${CMAKE_SOURCE_DIR}/packaging/windows/installer.nsi"
    COMMENT "Making the installer ${ZEL_WINDOWS_INSTALLER}"
    VERBATIM)

add_custom_target(windows_packages ALL DEPENDS "${ZEL_WINDOWS_ZIP}" "${ZEL_WINDOWS_INSTALLER}")
