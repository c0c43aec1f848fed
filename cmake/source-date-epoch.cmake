# SPDX-FileCopyrightText: 2026 The Tarvesco developers
# SPDX-License-Identifier: MIT

# The one time a build dates its artefacts with: SOURCE_DATE_EPOCH from the environment, else
# the time of the source tree's last commit, as scripts/lib.sh sets it; empty when there is
# neither (a tree without history, built by hand).
#   include(cmake/source-date-epoch.cmake)
#   tarvesco_source_date_epoch(VARIABLE SOURCE_ROOT)
# Run as a script, it writes the epoch into a file when it changed there, so that what depends
# on that file (the Windows program's link, its packages) is remade exactly when the epoch
# changes:
#   cmake -DSOURCE_ROOT=folder -DOUTPUT=file -P cmake/source-date-epoch.cmake
function(tarvesco_source_date_epoch variable source_root)
    set(epoch "$ENV{SOURCE_DATE_EPOCH}")
    if(epoch STREQUAL "")
        execute_process(COMMAND git -C ${source_root} log -1 --format=%ct
                        OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                        RESULT_VARIABLE git_failed ERROR_QUIET)
        if(git_failed)
            set(epoch "")
        endif()
    endif()
    if(NOT epoch MATCHES "^[0-9]*$")
        message(FATAL_ERROR "SOURCE_DATE_EPOCH is a count of seconds, not \"${epoch}\"")
    endif()
    set(${variable} "${epoch}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    tarvesco_source_date_epoch(epoch ${SOURCE_ROOT})
    set(recorded "")
    if(EXISTS ${OUTPUT})
        file(READ ${OUTPUT} recorded)
    endif()
    if(NOT recorded STREQUAL "${epoch}\n")
        file(WRITE ${OUTPUT} "${epoch}\n")
    endif()
endif()
