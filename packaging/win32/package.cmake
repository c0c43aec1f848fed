# SPDX-FileCopyrightText: 2026 The Tarvesco developers
# SPDX-License-Identifier: MIT

# Makes the two packages of one Windows build of the program:
#   cmake -DPROGRAM=path/to/tarvesco.exe -DVERSION=1.2.3 -DARCH=x86|x64 -DOUTPUT_DIR=folder
#         [-DSTRIP=path/to/strip] -P packaging/win32/package.cmake
# writes OUTPUT_DIR/Tarvesco-VERSION-ARCH.msi, the installer, and OUTPUT_DIR/Tarvesco-VERSION-ARCH.zip,
# the portable program. The program is packaged stripped when STRIP is given. Needs wixl and
# msibuild (Debian's wixl and msitools), faketime and zip.
#
# The same inputs give the same bytes, whatever the folder, user, umask, locale, time zone or
# time of day: every time stamp in both packages is SOURCE_DATE_EPOCH (from the environment,
# else the time of the source tree's last commit), and every identifier is derived, not drawn.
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
find_program(FAKETIME faketime REQUIRED)
find_program(ZIP zip REQUIRED)

include(${source_root}/cmake/source-date-epoch.cmake)
tarvesco_source_date_epoch(epoch ${source_root})
if(epoch STREQUAL "")
    message(FATAL_ERROR "No SOURCE_DATE_EPOCH to date the packages with, and no git history "
                        "to take it from")
endif()
# strip writes the epoch into the program's header; the zip's and the cabinet's dates are
# written in local time, and zip's messages in the locale's language.
set(ENV{SOURCE_DATE_EPOCH} ${epoch})
set(ENV{TZ} UTC0)
set(ENV{LC_ALL} C)

function(run)
    execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${staging} COMMAND_ERROR_IS_FATAL ANY)
endfunction()

# msitools writes the clock's time into the installer's summary (created, last saved) and has
# no SOURCE_DATE_EPOCH of its own: its commands run with the clock stopped there.
set(ENV{FAKETIME_FMT} %s)
set(at_epoch ${FAKETIME} -f ${epoch})

# The identifiers Windows Installer tells packages apart by, each a name-based UUID (version 5)
# in Tarvesco's own namespace, so that a rebuild of one version is the same package:
# - the product code: one per version and architecture; a new version is a new product, which
#   the upgrade rules let replace the old one;
# - each component's code: one per architecture and component, the same in every version, as
#   the component rules ask of a file that keeps its name and folder;
# - the package code, derived last from the package's own bytes (see below).
set(uuid_namespace 2E5A5850-FC1E-4318-B512-01D35DDC70F1)
function(derived_uuid variable name)
    string(UUID uuid NAMESPACE ${uuid_namespace} NAME "${name}" TYPE SHA1 UPPER)
    set(${variable} ${uuid} PARENT_SCOPE)
endfunction()
derived_uuid(product_code "product ${ARCH} ${VERSION}")
derived_uuid(program_component "component ${ARCH} Program")
derived_uuid(licence_component "component ${ARCH} Licence")
derived_uuid(notices_component "component ${ARCH} Notices")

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
    # Everything, the symbol table too: the packaged program is run, not debugged.
    run(${STRIP} --strip-all tarvesco.exe)
    # An Authenticode signature starts at a multiple of 8 bytes: osslsigncode pads the program
    # to there when it signs, and leaves the padding when the signature is removed. Padded here
    # already, with the header's checksum counting the zeros added (a PE checksum is a 16-bit
    # sum of the file, to which zeros add nothing, plus its length), a signed program with its
    # signature removed is these very bytes.
    file(SIZE ${staging}/tarvesco.exe size)
    math(EXPR padding "(8 - ${size} % 8) % 8")
    if(padding GREATER 0)
        file(READ ${staging}/tarvesco.exe header LIMIT 1024 HEX)
        # little_endian(VARIABLE OFFSET): the 32-bit number at OFFSET of the header.
        function(little_endian variable offset)
            math(EXPR at "${offset} * 2")
            string(SUBSTRING "${header}" ${at} 8 bytes)
            string(REGEX REPLACE "(..)(..)(..)(..)" "0x\\4\\3\\2\\1" number "${bytes}")
            math(EXPR number "${number}")
            set(${variable} ${number} PARENT_SCOPE)
        endfunction()
        little_endian(pe_header 60)
        # The checksum, 64 bytes into the optional header, after the signature and file header.
        math(EXPR checksum_at "${pe_header} + 88")
        if(checksum_at GREATER 1020)
            message(FATAL_ERROR "The program's PE header is not where a program's is")
        endif()
        little_endian(checksum ${checksum_at})
        math(EXPR checksum "(${checksum} + ${padding}) & 0xFFFFFFFF")
        set(octal "")
        foreach(shift 0 8 16 24)
            math(EXPR byte "(${checksum} >> ${shift}) & 255")
            math(EXPR high "${byte} / 64")
            math(EXPR middle "${byte} / 8 % 8")
            math(EXPR low "${byte} % 8")
            string(APPEND octal "\\${high}${middle}${low}")
        endforeach()
        run(truncate --size=+${padding} tarvesco.exe)
        run(sh -c "printf '${octal}' | dd of=tarvesco.exe bs=1 seek=${checksum_at} conv=notrunc status=none")
    endif()
endif()
file(COPY_FILE ${here}/tarvesco.ico ${staging}/tarvesco.ico)
# The licence, under a name that Spanish readers look for, beside the program.
file(READ ${source_root}/LICENSE text)
write_for_notepad("${text}" ${staging}/LICENCIA.txt)
# The notices of what the program links statically (winpthreads, GCC's runtime libraries),
# which their licences ask to go with every copy.
file(READ ${here}/TERCEROS.txt text)
write_for_notepad("${text}" ${staging}/TERCEROS.txt)
set(installed tarvesco.exe LICENCIA.txt TERCEROS.txt)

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

# Fixed permissions and dates: the cabinet and the zip keep both.
foreach(file IN LISTS installed ITEMS LEEME.txt tarvesco.ico)
    file(CHMOD ${staging}/${file} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    run(touch --no-dereference --date=@${epoch} ${file})
endforeach()

# The installer.
set(msi ${staging}/${name}.msi)
run(${at_epoch} ${WIXL} --arch ${ARCH} -D Version=${VERSION} -D Arch=${ARCH}
    -D ProductCode=${product_code} -D ProgramComponent=${program_component}
    -D LicenceComponent=${licence_component} -D NoticesComponent=${notices_component}
    -D SizeKB=${size_kb} -o ${msi} ${here}/tarvesco.wxs)

# What wixl cannot say, set in the database it wrote:
# - the code page of the tables' strings, 1252, which wixl leaves unset (the system's own);
# - Spanish in the summary's language list, where wixl always writes 1033;
# - the same version counted as one to replace (IncludeMaximum, which wixl ignores);
# - the package code, which wixl draws at random: first a placeholder, then, once every other
#   byte is settled, a UUID derived from the bytes themselves, so that two packages share a
#   package code exactly when they are the same package.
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
execute_process(COMMAND ${at_epoch} ${MSIBUILD} ${msi} -i _ForceCodepage.idt -i Upgrade.idt
                        -s "Tarvesco ${VERSION}" Tarvesco "${template}"
                        {00000000-0000-0000-0000-000000000000}
                WORKING_DIRECTORY ${staging} COMMAND_ERROR_IS_FATAL ANY)
file(SHA256 ${msi} settled)
derived_uuid(package_code "package ${settled}")
execute_process(COMMAND ${at_epoch} ${MSIBUILD} ${msi}
                        -s "Tarvesco ${VERSION}" Tarvesco "${template}" {${package_code}}
                WORKING_DIRECTORY ${staging} COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE ${staging}/_ForceCodepage.idt ${staging}/Upgrade.idt)
file(RENAME ${msi} ${OUTPUT_DIR}/${name}.msi)

# The portable program: flat, so that Windows' own "Extract all" gives one folder; its files in
# a fixed order, without the extra fields that would carry the owner and further dates (-X).
file(REMOVE ${OUTPUT_DIR}/${name}.zip)
run(${ZIP} -q -X -D ${OUTPUT_DIR}/${name}.zip ${installed} LEEME.txt)
file(REMOVE_RECURSE ${staging})
