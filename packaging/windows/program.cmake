# The Windows program's version information. Included on Windows by app/CMakeLists.txt, after
# the program's target.
enable_language(RC)

# Spanish texts and the project's version, beside the icon and manifest of the program's own
# resource script.
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.rc.in ${CMAKE_CURRENT_BINARY_DIR}/version.rc
               @ONLY)
target_sources(tarvesco PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/version.rc)
