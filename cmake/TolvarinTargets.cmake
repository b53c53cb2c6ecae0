# SPDX-License-Identifier: GPL-3.0-or-later
# Build rules every target of the project follows: the warnings, and the one folder of headers
# each library shows to what links it.

# The warnings every target of the project compiles with. Linked PRIVATE by each target, so
# nothing built from outside the project inherits them.
add_library(tolvarin_warnings INTERFACE)
target_compile_options(tolvarin_warnings INTERFACE -Wall -Wextra
                       $<$<BOOL:${TOLVARIN_WERROR}>:-Werror>)

# Shows the headers of the library `target`, which live in the current source folder, under the
# name `folder`: "<folder>/x.h". The library's include folder is a folder of the build tree that
# holds a single link, <folder>, to its sources; so "engine/x.h" resolves only in a target that
# links the engine, and an include of a library that a target does not link fails to compile.
function(tolvarin_expose_headers target folder)
    set(root "${PROJECT_BINARY_DIR}/include/${folder}")
    file(MAKE_DIRECTORY "${root}")
    file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}" "${root}/${folder}" SYMBOLIC)
    target_include_directories(${target} PUBLIC "${root}")
endfunction()

function(_tolvarin_targets_below dir out)
    get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    foreach(subdir IN LISTS subdirs)
        _tolvarin_targets_below("${subdir}" below)
        list(APPEND targets ${below})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Fails the configure step when a target that compiles code does not link tolvarin_warnings, so
# that a new target cannot slip past the warnings.
function(tolvarin_require_warnings_everywhere)
    _tolvarin_targets_below("${PROJECT_SOURCE_DIR}" targets)
    set(missing)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
            get_target_property(links ${target} LINK_LIBRARIES)
            if(NOT "tolvarin_warnings" IN_LIST links)
                list(APPEND missing ${target})
            endif()
        endif()
    endforeach()
    if(missing)
        message(FATAL_ERROR "These targets do not link tolvarin_warnings: ${missing}")
    endif()
endfunction()
