# The few kinds of target that the project has.

# The libraries as they are shipped.
set(WYX_LIB_DIR ${PROJECT_BINARY_DIR}/lib)
# A second home of wyx32, where the plug-in beside it talks to the simulator.
set(WYX_SIMULATED_DIR ${PROJECT_BINARY_DIR}/simulated)

# wyx_sources(<variable> <folder>...): every source file below the folders.
function(wyx_sources variable)
    list(TRANSFORM ARGN APPEND "/*.cpp" OUTPUT_VARIABLE patterns)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${patterns})
    set(${variable} ${found} PARENT_SCOPE)
endfunction()

# wyx_library(<target> <source>...): a shared library that exports only what its headers mark with KV_API.
# Its calls to its own exports stay inside it, so a host's function of the same name can't capture them.
# An exports.map in the library's folder takes the place of the common one.
function(wyx_library target)
    add_library(${target} SHARED ${ARGN})
    find_file(exports exports.map NO_CACHE NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH
              PATHS ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/cmake)
    set_target_properties(${target} PROPERTIES
        LIBRARY_OUTPUT_DIRECTORY ${WYX_LIB_DIR}
        LINK_DEPENDS ${exports})
    target_include_directories(${target}
        PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
        PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_options(${target} PRIVATE LINKER:--version-script=${exports} LINKER:-Bsymbolic-functions)
    if(NOT CMAKE_BUILD_TYPE STREQUAL "Sanitize") # clang leaves the sanitizers' run time to the program
        target_link_options(${target} PRIVATE LINKER:--no-undefined)
    endif()
endfunction()

# wyx_versioned(<target> <major.minor.patch> [<source>]): a library that hosts link against. Its file carries the
# version, and its name in the programs that it links (libwyx32.so.3) the major part, so that a program never
# loads a build that is incompatible with the one it was built with; libwyx32.so leads to it at build time.
# The source, where one is given, reports the version, and gets its numbers from here as LIBRARY_VERSION_MAJOR,
# _MINOR and _PATCH: what a library says it is and what its file is called can't drift apart.
function(wyx_versioned target version)
    if(NOT version MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)$")
        message(FATAL_ERROR "The version of ${target}, \"${version}\", is not major.minor.patch.")
    endif()
    set_target_properties(${target} PROPERTIES VERSION ${version} SOVERSION ${CMAKE_MATCH_1})
    if(ARGC GREATER 2)
        set_property(SOURCE ${ARGV2} APPEND PROPERTY COMPILE_DEFINITIONS LIBRARY_VERSION_MAJOR=${CMAKE_MATCH_1}
                     LIBRARY_VERSION_MINOR=${CMAKE_MATCH_2} LIBRARY_VERSION_PATCH=${CMAKE_MATCH_3})
    endif()
endfunction()

# wyx_simulated_host(<target>): a program that runs on the simulated instrument. It lies beside the second
# wyx32 and searches its own folder first, since the folder of the other libraries holds the real one.
function(wyx_simulated_host target)
    add_dependencies(${target} UsbLink_simulated)
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${WYX_SIMULATED_DIR} BUILD_RPATH "$ORIGIN")
endfunction()
