# SPDX-License-Identifier: GPL-3.0-or-later
# Runs PROGRAM and keeps its standard output in OUTPUT; fails when the program does. For a build
# step whose file is what a tool of the build prints.
# Usage: cmake -DPROGRAM=<tool> -DOUTPUT=<file> -P write_output.cmake
execute_process(COMMAND "${PROGRAM}" OUTPUT_FILE "${OUTPUT}.part" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    file(REMOVE "${OUTPUT}.part")
    message(FATAL_ERROR "${PROGRAM} failed: ${status}")
endif()
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
