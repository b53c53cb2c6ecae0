# SPDX-License-Identifier: GPL-3.0-or-later
# Compiles one include probe with the command line of compile_commands.json, syntax only, and
# checks the outcome.
#   COMMANDS  the build's compile_commands.json
#   PROBE     the probe source
#   HEADER    the header it includes
#   EXPECT    compiles | refused (the header is not found)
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

string(REGEX REPLACE "([.+])" "\\\\\\1" header_pattern "${HEADER}")
if(EXPECT STREQUAL "compiles")
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${HEADER} should be visible here, but the probe fails:\n${output}")
    endif()
elseif(EXPECT STREQUAL "refused")
    if(result EQUAL 0)
        message(FATAL_ERROR "${HEADER} is visible here, against the design's directions")
    endif()
    if(NOT output MATCHES "${header_pattern}'?: No such file or directory|'${header_pattern}' file not found")
        message(FATAL_ERROR "The probe fails, but not for the missing ${HEADER}:\n${output}")
    endif()
else()
    message(FATAL_ERROR "EXPECT must be compiles or refused, not '${EXPECT}'")
endif()
