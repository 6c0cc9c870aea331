# Steinberg's VST3 `validator` built for another platform with a toolchain file of ours, from the
# same vst3sdk tarballs scripts/fetch-validator.sh fetches, beside its Linux build.

# Prints the validator's path, building it first if it is not there yet.
#   cross_validator TOOLCHAIN_FILE BUILD_FOLDER_NAME EXECUTABLE_NAME WHAT [CMAKE_ARGS...]
cross_validator() {
    local toolchain="$1" folder="$2" executable="$3" what="$4"
    shift 4
    local linux_validator sdk build validator
    linux_validator="$(bash "$ZEL_ROOT/scripts/fetch-validator.sh")"
    sdk="${linux_validator%/build/bin/Release/validator}"
    build="$sdk/$folder"
    validator="$build/bin/Release/$executable"

    if [ ! -f "$validator" ]; then
        say "building Steinberg's validator for $what"
        cmake -S "$sdk" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
            -DCMAKE_TOOLCHAIN_FILE="$toolchain" "$@" \
            -DSMTG_ENABLE_VST3_PLUGIN_EXAMPLES=OFF -DSMTG_ENABLE_VST3_HOSTING_EXAMPLES=OFF \
            -DSMTG_ENABLE_VSTGUI_SUPPORT=OFF -DSMTG_ADD_VST3_UTILITIES=OFF \
            -DSMTG_RUN_VST_VALIDATOR=OFF -DSMTG_CREATE_PLUGIN_LINK=OFF >&2
        nice -n 10 cmake --build "$build" --target validator -j"$(nproc)" >&2
    fi
    echo "$validator"
}
