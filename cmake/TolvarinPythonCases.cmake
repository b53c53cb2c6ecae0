# SPDX-License-Identifier: GPL-3.0-or-later
# One test for every case of a Python unittest script, read from the script, so that the cases
# run side by side (each in folders of its own) and a new case is never left out.
#   tolvarin_add_python_cases(<prefix> <script> [TIMEOUT <seconds>] ARGUMENTS <argument>...)
# adds <prefix>.<case> for each `def test_...(` of the script, running the script with the
# arguments and `-k` of that one case. A skipped case (no root) says so instead of passing, and
# a pattern that finds no case fails.
function(tolvarin_add_python_cases prefix script)
    cmake_parse_arguments(PARSE_ARGV 2 cases "" "TIMEOUT" "ARGUMENTS")
    if(NOT cases_TIMEOUT)
        set(cases_TIMEOUT 600)
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${script})
    file(STRINGS ${script} lines REGEX "^    def test_[a-z0-9_]+\\(")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^    def (test_[a-z0-9_]+)\\(.*" "\\1" case "${line}")
        # The whole name after a dot, so that a case whose name holds another's runs alone.
        add_test(NAME ${prefix}.${case}
            COMMAND ${Python3_EXECUTABLE} ${script} ${cases_ARGUMENTS} -k "*.${case}")
        set_tests_properties(${prefix}.${case} PROPERTIES TIMEOUT ${cases_TIMEOUT}
            SKIP_REGULAR_EXPRESSION "skipped '"
            FAIL_REGULAR_EXPRESSION "Ran 0 tests")
    endforeach()
endfunction()
