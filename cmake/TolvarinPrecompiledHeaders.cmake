# SPDX-License-Identifier: GPL-3.0-or-later
# Test programs of many sources parse GoogleTest and Qt Core again for every source. Precompiled
# once per program, those headers cost a program's build about a fifth less under the sanitizers
# and somewhat less in the release build. Only headers from outside the project go in, so the
# include directions the build enforces stay as they are; Qt's keywords (signals, slots, emit)
# are macros in every source of such a target. clang-tidy cannot read GCC's precompiled
# headers; .ci/run gives it the compile commands without them, so it parses every source as
# written and still finds an include that a source leaves out.
#
# tolvarin_precompile_test_headers(target [GTEST])
#   GTEST: the target's sources are GoogleTest's tests.
function(tolvarin_precompile_test_headers target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "GTEST" "" "")
    set(headers <QByteArray> <QDir> <QFile> <QString> <QStringList> <QTemporaryDir> <functional>
        <memory> <string> <vector>)
    if(arg_GTEST)
        list(PREPEND headers <gtest/gtest.h>)
    endif()
    target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
