# SPDX-FileCopyrightText: 2026 The Tarvesco developers
# SPDX-License-Identifier: MIT

# The Windows program's version information, and its two packages: the target
# windows-packages writes Tarvesco-<version>-<x86|x64>.msi and .zip into package/ of the build
# folder (scripts/package.sh windows builds it for both programs). Included on Windows by
# app/CMakeLists.txt, after the program's target.
enable_language(RC)

# Spanish texts and the project's version, beside the icon and manifest of the program's own
# resource script.
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.rc.in ${CMAKE_CURRENT_BINARY_DIR}/version.rc
               @ONLY)
target_sources(tarvesco PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/version.rc)

# The linker writes SOURCE_DATE_EPOCH, when set, into the program's header as its time stamp,
# and the packages are dated with it: both are remade when it changes, which the file
# source-date-epoch records.
set(source_date_epoch_file ${CMAKE_BINARY_DIR}/source-date-epoch)
add_custom_target(source_date_epoch
    COMMAND ${CMAKE_COMMAND} -DSOURCE_ROOT=${PROJECT_SOURCE_DIR} -DOUTPUT=${source_date_epoch_file}
            -P ${PROJECT_SOURCE_DIR}/cmake/source-date-epoch.cmake
    BYPRODUCTS ${source_date_epoch_file}
    VERBATIM)
add_dependencies(tarvesco source_date_epoch)
set_property(TARGET tarvesco APPEND PROPERTY LINK_DEPENDS ${source_date_epoch_file})

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(windows_package_arch x64)
else()
    set(windows_package_arch x86)
endif()
set(windows_package_name Tarvesco-${PROJECT_VERSION}-${windows_package_arch})
set(windows_package_dir ${CMAKE_BINARY_DIR}/package)
set(windows_package_inputs package.cmake tarvesco.wxs LEEME.txt.in TERCEROS.txt tarvesco.ico)
list(TRANSFORM windows_package_inputs PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
list(APPEND windows_package_inputs ${PROJECT_SOURCE_DIR}/LICENSE
     ${PROJECT_SOURCE_DIR}/cmake/source-date-epoch.cmake ${source_date_epoch_file})
add_custom_command(
    OUTPUT ${windows_package_dir}/${windows_package_name}.msi
           ${windows_package_dir}/${windows_package_name}.zip
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:tarvesco> -DVERSION=${PROJECT_VERSION}
            -DARCH=${windows_package_arch} -DOUTPUT_DIR=${windows_package_dir}
            -DSTRIP=${CMAKE_STRIP} -P ${CMAKE_CURRENT_LIST_DIR}/package.cmake
    DEPENDS tarvesco ${windows_package_inputs}
    COMMENT "Packaging ${windows_package_name}.msi and .zip"
    VERBATIM)
add_custom_target(windows-packages
    DEPENDS ${windows_package_dir}/${windows_package_name}.msi
            ${windows_package_dir}/${windows_package_name}.zip)
