# SPDX-License-Identifier: MIT
# Install rules: the header, the library, the demonstration, a CMake package
# exporting TabelaHash::TabelaHash, and a pkg-config file.
include(CMakePackageConfigHelpers)

set(TABELAHASH_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/TabelaHash)

install(TARGETS TabelaHash EXPORT TabelaHashTargets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
    PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
if(TARGET tabelahash-demo)
    install(TARGETS tabelahash-demo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

install(EXPORT TabelaHashTargets
    NAMESPACE TabelaHash::
    FILE TabelaHashTargets.cmake
    DESTINATION ${TABELAHASH_CMAKE_DIR})
configure_package_config_file(cmake/TabelaHashConfig.cmake.in
    ${CMAKE_CURRENT_BINARY_DIR}/TabelaHashConfig.cmake
    INSTALL_DESTINATION ${TABELAHASH_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/TabelaHashConfigVersion.cmake
    VERSION ${PROJECT_VERSION}
    COMPATIBILITY SameMajorVersion)
install(FILES
    ${CMAKE_CURRENT_BINARY_DIR}/TabelaHashConfig.cmake
    ${CMAKE_CURRENT_BINARY_DIR}/TabelaHashConfigVersion.cmake
    DESTINATION ${TABELAHASH_CMAKE_DIR})

# The pkg-config file finds the prefix from its own place, so it stays right
# when the prefix is chosen at install time (cmake --install --prefix).
set(TABELAHASH_PC_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
    set(TABELAHASH_PC_LIBDIR "${CMAKE_INSTALL_FULL_LIBDIR}")
    set(TABELAHASH_PC_INCLUDEDIR "${CMAKE_INSTALL_FULL_INCLUDEDIR}")
    set(TABELAHASH_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
    file(RELATIVE_PATH TABELAHASH_PC_UP "/raiz/${TABELAHASH_PC_DIR}" "/raiz")
    string(REGEX REPLACE "/$" "" TABELAHASH_PC_UP "${TABELAHASH_PC_UP}")
    set(TABELAHASH_PC_PREFIX "\${pcfiledir}/${TABELAHASH_PC_UP}")
    set(TABELAHASH_PC_LIBDIR "\${prefix}/${CMAKE_INSTALL_LIBDIR}")
    set(TABELAHASH_PC_INCLUDEDIR "\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}")
endif()
if(TABELAHASH_TYPE STREQUAL "SHARED_LIBRARY")
    set(TABELAHASH_PC_CFLAGS "-DTABELAHASH_SHARED")
else()
    set(TABELAHASH_PC_CFLAGS "")
endif()
configure_file(cmake/tabelahash.pc.in ${CMAKE_CURRENT_BINARY_DIR}/tabelahash.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/tabelahash.pc DESTINATION ${TABELAHASH_PC_DIR})
