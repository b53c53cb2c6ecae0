# SPDX-License-Identifier: GPL-3.0-or-later
# Compiles one library's include probe with the command line of compile_commands.json, syntax
# only, and fails with the compiler's words when it does not compile.
#   COMMANDS  the build's compile_commands.json
#   PROBE     the probe source
file(READ "${COMMANDS}" json)
string(JSON count LENGTH "${json}")
math(EXPR last "${count} - 1")
set(command)
foreach(i RANGE ${last})
    string(JSON file GET "${json}" ${i} file)
    if(file STREQUAL PROBE)
        string(JSON command GET "${json}" ${i} command)
        string(JSON directory GET "${json}" ${i} directory)
        break()
    endif()
endforeach()
if(NOT command)
    message(FATAL_ERROR "${PROBE} is not in ${COMMANDS}")
endif()

separate_arguments(arguments UNIX_COMMAND "${command}")
execute_process(COMMAND ${arguments} -fsyntax-only
    WORKING_DIRECTORY "${directory}"
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "The include directions are broken:\n${output}")
endif()
