# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the help2man include of tolvarin-cli's page that lists the options of one of its own
# commands, `tolvarin-cli plot` unless SUBCOMMAND names another (report), made from the command's
# own English --help, so that they cannot drift from it.
# Usage: cmake -DPROGRAM=<tolvarin-cli> -DOUTPUT=<file.h2m> [-DSUBCOMMAND=report]
#              -P plot_options_section.cmake
if(NOT SUBCOMMAND)
    set(SUBCOMMAND plot)
endif()
execute_process(COMMAND "${PROGRAM}" ${SUBCOMMAND} --language en --help
                OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} ${SUBCOMMAND} --help failed: ${status}")
endif()

# The help is taken a line at a time as a CMake list, which would split at a semicolon and
# keep lines together across a bracket: those stand for themselves until a line is written.
string(ASCII 1 semicolon)
string(ASCII 2 open_bracket)
string(ASCII 3 close_bracket)
string(REPLACE ";" "${semicolon}" help "${help}")
string(REPLACE "[" "${open_bracket}" help "${help}")
string(REPLACE "]" "${close_bracket}" help "${help}")

# The text as roff reads it: a backslash is printed as \e, a minus sign is \-.
function(roff_text out text)
    string(REPLACE "${semicolon}" ";" text "${text}")
    string(REPLACE "${open_bracket}" "[" text "${text}")
    string(REPLACE "${close_bracket}" "]" text "${text}")
    string(REPLACE "\\" "\\e" text "${text}")
    string(REPLACE "-" "\\-" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# "-o,--output TEXT REQUIRED": the names in bold, a positional's in italics, and the rest as is.
function(roff_names out entry)
    string(REGEX MATCH "^[^ ]+" names "${entry}")
    string(LENGTH "${names}" length)
    string(SUBSTRING "${entry}" ${length} -1 rest)
    string(REPLACE "," ";" names "${names}")
    set(shown)
    foreach(name IN LISTS names)
        roff_text(name "${name}")
        if(name MATCHES "^\\\\-")
            list(APPEND shown "\\fB${name}\\fR")
        else()
            list(APPEND shown "\\fI${name}\\fR")
        endif()
    endforeach()
    list(JOIN shown ", " shown)
    roff_text(rest "${rest}")
    set(${out} "${shown}${rest}" PARENT_SCOPE)
endfunction()

string(TOUPPER "${SUBCOMMAND}" heading)
set(section "[${heading} OPTIONS]\n.B tolvarin\\-cli ${SUBCOMMAND}\n\\fISOURCE\\fR... \\fB\\-o\\fR \\fIFILE\\fR [\\fIOPTIONS\\fR] takes:\n")
string(REPLACE "\n" ";" lines "${help}")
foreach(line IN LISTS lines)
    if(line MATCHES "^  ([^ ].*[^ ])  +([^ ].*)$")
        # An option and its help on one line.
        roff_names(entry "${CMAKE_MATCH_1}")
        roff_text(text "${CMAKE_MATCH_2}")
        string(APPEND section ".TP\n${entry}\n${text}\n")
    elseif(line MATCHES "^  ([^ ].*)$")
        # An option too long for the column: its help follows on the lines below.
        roff_names(entry "${CMAKE_MATCH_1}")
        string(APPEND section ".TP\n${entry}\n")
    elseif(line MATCHES "^   +([^ ].*)$")
        roff_text(text "${CMAKE_MATCH_1}")
        string(APPEND section "${text}\n")
    endif()
endforeach()
file(WRITE "${OUTPUT}" "${section}")
