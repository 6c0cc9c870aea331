# Use ccache when it is installed: a clean clone (as CI builds) then reuses the JUCE objects
# compiled by earlier builds on the same machine instead of spending minutes on them again.
find_program(ZEL_CCACHE ccache)

if(ZEL_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    set(CMAKE_C_COMPILER_LAUNCHER "${ZEL_CCACHE}")
    set(CMAKE_CXX_COMPILER_LAUNCHER "${ZEL_CCACHE}")
endif()
