# JUCE's recommended warnings, made errors for our own sources only (JUCE's are not ours to fix).
# Link zel_own_code_warnings into every target of our own; never into JUCE's modules.
add_library(zel_own_code_warnings INTERFACE)
target_link_libraries(zel_own_code_warnings INTERFACE juce::juce_recommended_warning_flags)

option(ZEL_WARNINGS_AS_ERRORS "Treat warnings in our own code as errors" ON)

if(ZEL_WARNINGS_AS_ERRORS)
    target_compile_options(zel_own_code_warnings INTERFACE
        $<$<OR:$<CXX_COMPILER_ID:GNU>,$<CXX_COMPILER_ID:Clang>>:-Werror>)
endif()
