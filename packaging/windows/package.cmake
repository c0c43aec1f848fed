# SPDX-FileCopyrightText: 2026 The Tarvesco developers
# SPDX-License-Identifier: MIT

# Makes the two packages of one Windows build of the program:
#   cmake -DPROGRAM=path/to/tarvesco.exe -DVERSION=1.2.3 -DARCH=x86|x64 -DOUTPUT_DIR=folder
#         [-DSTRIP=path/to/strip] -P packaging/windows/package.cmake
# writes OUTPUT_DIR/Tarvesco-VERSION-ARCH.msi, the installer, and OUTPUT_DIR/Tarvesco-VERSION-ARCH.zip,
# the portable program. The program is packaged stripped when STRIP is given. Needs wixl and
# msibuild (Debian's wixl and msitools).
cmake_minimum_required(VERSION 3.25)

foreach(input PROGRAM VERSION ARCH OUTPUT_DIR)
    if(NOT DEFINED ${input} OR "${${input}}" STREQUAL "")
        message(FATAL_ERROR "package.cmake needs -D${input}=...")
    endif()
endforeach()
if(NOT ARCH MATCHES "^(x86|x64)$")
    message(FATAL_ERROR "ARCH is x86 or x64, not ${ARCH}")
endif()
# Windows Installer compares three numbers, each within its limits; a fourth is ignored.
if(NOT VERSION MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)$"
   OR CMAKE_MATCH_1 GREATER 255 OR CMAKE_MATCH_2 GREATER 255 OR CMAKE_MATCH_3 GREATER 65535)
    message(FATAL_ERROR "VERSION must be major.minor.patch within 255.255.65535, not ${VERSION}")
endif()
if(NOT EXISTS "${PROGRAM}")
    message(FATAL_ERROR "No program at ${PROGRAM}")
endif()

set(here ${CMAKE_CURRENT_LIST_DIR})
set(source_root ${here}/../..)
set(name Tarvesco-${VERSION}-${ARCH})
set(staging ${OUTPUT_DIR}/${name}.staging)
file(REMOVE_RECURSE ${staging})
file(MAKE_DIRECTORY ${staging})

find_program(WIXL wixl REQUIRED)
find_program(MSIBUILD msibuild REQUIRED)
find_program(MSIINFO msiinfo REQUIRED)

function(run)
    execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${staging} COMMAND_ERROR_IS_FATAL ANY)
endfunction()

string(ASCII 239 187 191 utf8_bom)

# writes_for_notepad(TEXT PATH): CRLF line ends, and the UTF-8 mark where the text needs more
# than ASCII, so that every Notepad shows it right.
function(write_for_notepad text path)
    string(REGEX REPLACE "\r?\n" "\r\n" text "${text}")
    if(NOT text MATCHES "^[\t\r\n -~]*$" AND NOT text MATCHES "^${utf8_bom}")
        set(text "${utf8_bom}${text}")
    endif()
    file(WRITE ${path} "${text}")
endfunction()

# The files, under the names they are installed with.
file(COPY_FILE ${PROGRAM} ${staging}/tarvesco.exe)
if(STRIP)
    run(${STRIP} --strip-unneeded tarvesco.exe)
endif()
file(COPY_FILE ${here}/tarvesco.ico ${staging}/tarvesco.ico)
# The licence, under a name that Spanish readers look for, beside the program.
file(READ ${source_root}/LICENSE text)
write_for_notepad("${text}" ${staging}/LICENCIA.txt)
set(installed tarvesco.exe LICENCIA.txt)

if(ARCH STREQUAL x64)
    set(ARCH_NAME "64 bits")
    set(REQUIREMENT "Windows de 64 bits. Para Windows de 32 bits está Tarvesco-${VERSION}-x86.")
else()
    set(ARCH_NAME "32 bits")
    set(REQUIREMENT "Windows de 32 o de 64 bits.")
endif()
configure_file(${here}/LEEME.txt.in ${staging}/LEEME.txt.new @ONLY)
file(READ ${staging}/LEEME.txt.new text)
file(REMOVE ${staging}/LEEME.txt.new)
write_for_notepad("${text}" ${staging}/LEEME.txt)

# Add or Remove Programs shows the size from ARPSIZE where Windows does not measure it itself.
set(bytes 0)
foreach(file IN LISTS installed)
    file(SIZE ${staging}/${file} size)
    math(EXPR bytes "${bytes} + ${size}")
endforeach()
math(EXPR size_kb "(${bytes} + 1023) / 1024")

# The installer.
set(msi ${staging}/${name}.msi)
run(${WIXL} --arch ${ARCH} -D Version=${VERSION} -D Arch=${ARCH} -D SizeKB=${size_kb} -o ${msi}
    ${here}/tarvesco.wxs)

# What wixl cannot say, set in the database it wrote:
# - the code page of the tables' strings, 1252, which wixl leaves unset (the system's own);
# - Spanish in the summary's language list, where wixl always writes 1033;
# - the same version counted as one to replace (IncludeMaximum, which wixl ignores).
file(WRITE ${staging}/_ForceCodepage.idt "\r\n\r\n1252\t_ForceCodepage\r\n")
execute_process(COMMAND ${MSIINFO} export ${msi} Upgrade OUTPUT_VARIABLE upgrade
                COMMAND_ERROR_IS_FATAL ANY)
string(REGEX REPLACE "\t256\t([^\t\r\n]*)\tOLDER_OR_SAME_FOUND" "\t768\t\\1\tOLDER_OR_SAME_FOUND"
       fixed "${upgrade}")
if(fixed STREQUAL upgrade)
    message(FATAL_ERROR "No upgrade row OLDER_OR_SAME_FOUND to mend in:\n${upgrade}")
endif()
file(WRITE ${staging}/Upgrade.idt "${fixed}")
execute_process(COMMAND ${MSIINFO} suminfo ${msi} OUTPUT_VARIABLE summary
                COMMAND_ERROR_IS_FATAL ANY)
if(NOT summary MATCHES "Template: ([^;\n]*);1033\n")
    message(FATAL_ERROR "Unexpected summary template in:\n${summary}")
endif()
set(template "${CMAKE_MATCH_1};3082")
# Called directly: the template's semicolon would split it in run()'s argument list.
execute_process(COMMAND ${MSIBUILD} ${msi} -i _ForceCodepage.idt -i Upgrade.idt
                        -s "Tarvesco ${VERSION}" Tarvesco "${template}"
                WORKING_DIRECTORY ${staging} COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE ${staging}/_ForceCodepage.idt ${staging}/Upgrade.idt)
file(RENAME ${msi} ${OUTPUT_DIR}/${name}.msi)

# The portable program: flat, so that Windows' own "Extract all" gives one folder.
file(REMOVE ${OUTPUT_DIR}/${name}.zip)
run(${CMAKE_COMMAND} -E tar cf ${OUTPUT_DIR}/${name}.zip --format=zip ${installed} LEEME.txt)
file(REMOVE_RECURSE ${staging})
