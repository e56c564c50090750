# SPDX-License-Identifier: MIT
# Packages of what the install rules put in place, made by CPack from a
# built tree: cpack -G DEB (a Debian package) or cpack -G TGZ (a tarball).
# Dependencies of the Debian package are read from the installed binaries by
# dpkg-shlibdeps (Debian: dpkg-dev). A package holds the one build it is made
# from; CPACK_INSTALL_CMAKE_PROJECTS adds a second one, as .ci/run does to
# ship the static and the shared library together.
set(CPACK_PACKAGE_NAME tabelahash)
set(CPACK_PACKAGE_VENDOR "The TabelaHash developers")
set(CPACK_PACKAGE_CONTACT "The TabelaHash developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_RESOURCE_FILE_README "${PROJECT_SOURCE_DIR}/README.md")
set(CPACK_PACKAGE_DIRECTORY "${PROJECT_BINARY_DIR}/pacotes")
set(CPACK_GENERATOR TGZ)

find_program(TABELAHASH_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(TABELAHASH_DPKG_SHLIBDEPS)
    list(APPEND CPACK_GENERATOR DEB)
endif()
# The architecture comes from dpkg --print-architecture, the file name from
# the package's name, version and architecture (tabelahash_1.0.0_amd64.deb).
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The programs of a shared build need the package's own library, which
# dpkg-shlibdeps finds among the package's files only with a shlibs entry.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "A C and C++ library of hash-table routines over student records: the "
    "table, three key methods, three probe sequences and open addressing, "
    "with exact results for every argument. Holds the library, its header, "
    "its CMake package and pkg-config file, and the programs tabelahash-demo "
    "and tabelahash-analise. Licence: MIT (LICENSE in the documentation).")

include(CPack)
