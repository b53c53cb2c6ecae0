# SPDX-License-Identifier: GPL-3.0-or-later
# A relative include ("../window/x.h") would walk around the include folders that keep the
# libraries apart; every include names its library's folder instead.
#   ROOT  the source tree
file(GLOB_RECURSE sources RELATIVE "${ROOT}"
    "${ROOT}/src/*.h" "${ROOT}/src/*.cpp" "${ROOT}/app/*.h" "${ROOT}/app/*.cpp"
    "${ROOT}/cli/*.h" "${ROOT}/cli/*.cpp" "${ROOT}/tests/*.h" "${ROOT}/tests/*.cpp"
    "${ROOT}/bench/*.h" "${ROOT}/bench/*.cpp")
set(found)
foreach(source IN LISTS sources)
    file(STRINGS "${ROOT}/${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][.][.]?/")
    foreach(line IN LISTS lines)
        list(APPEND found "${source}: ${line}")
    endforeach()
endforeach()
if(found)
    list(JOIN found "\n" text)
    message(FATAL_ERROR "Relative includes:\n${text}")
endif()
