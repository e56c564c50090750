# SPDX-License-Identifier: MIT
# Packages of what the install rules put in place, made by CPack from a
# built tree: cpack -G DEB (Debian packages) or cpack -G TGZ (a tarball).
# A package holds the one build it is made from; CPACK_INSTALL_CMAKE_PROJECTS
# adds a second one, as .ci/run does to ship the static and the shared
# library together.
#
# The tarball holds every component as installed. DEB makes one package per
# install component, split as Debian splits a library:
#   Runtime      libtabelahash1     the shared library (soname libtabelahash.so.1);
#   Development  libtabelahash-dev  the header, the static library and the
#                                   link libtabelahash.so (either or both), the
#                                   CMake package and the pkg-config files;
#   Tools        tabelahash-tools   tabelahash-demo, tabelahash-analise and
#                                   tabelahash-confere with their manual pages.
# What Debian asks beyond the install rules (a copyright file and a changelog
# in each package's own documentation folder, compressed manual pages,
# stripped binaries) is done in CPack's staging folder by PacoteDebian.cmake,
# and the dependencies on the C and C++ run-time libraries are read from the
# binaries by dpkg-shlibdeps (Debian: dpkg-dev), as a Debian build does.
set(CPACK_PACKAGE_NAME tabelahash)
set(CPACK_PACKAGE_VENDOR "The TabelaHash developers")
set(CPACK_PACKAGE_CONTACT "The TabelaHash developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_RESOURCE_FILE_README "${PROJECT_SOURCE_DIR}/README.md")
set(CPACK_PACKAGE_DIRECTORY "${PROJECT_BINARY_DIR}/pacotes")
set(CPACK_GENERATOR TGZ)
# Files made here for the Debian packages.
set(CPACK_TABELAHASH_DEBIAN ${PROJECT_BINARY_DIR}/pacote-debian)
string(CONCAT TABELAHASH_PACOTE_SOBRE
    "TabelaHash is a small C and C++ library of hash-table routines over\n"
    "student records: a fixed-size table, three key methods, three probe\n"
    "sequences and open addressing, with exact results for every argument.\n")
set(CPACK_PACKAGE_DESCRIPTION "${TABELAHASH_PACOTE_SOBRE}")

find_program(TABELAHASH_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(TABELAHASH_DPKG_SHLIBDEPS)
    list(APPEND CPACK_GENERATOR DEB)
endif()

# A Debian package's Maintainer must be a name and a mail address. The
# project has no list of its own: whoever distributes the packages sets
# theirs.
set(TABELAHASH_MANTENEDOR "The TabelaHash developers <tabelahash@example.org>" CACHE STRING
    "Maintainer of the Debian packages, as \"Name <address>\"")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TABELAHASH_MANTENEDOR}")

# The packages made (the tarball takes every component): a static build has
# no shared library, so no libtabelahash1, and its programs hold the
# library's code themselves; a build without programs, no tabelahash-tools.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL Development)
if(TABELAHASH_TYPE STREQUAL "SHARED_LIBRARY")
    list(PREPEND CPACK_COMPONENTS_ALL Runtime)
endif()
if(TABELAHASH_PROGRAMAS)
    list(APPEND CPACK_COMPONENTS_ALL Tools)
endif()
# The version 1.1.0-1 (Debian revision 1) marks the packages as made from an
# upstream release rather than as Debian-native, which is what their
# changelog.Debian.gz says. The file names follow Debian's rule:
# libtabelahash1_1.1.0-1_amd64.deb.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SOURCE tabelahash)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Dependencies between the packages carry the exact version: the CMake
# package's targets name the very library file of that build. The programs
# of a shared build link libtabelahash.so.1; those of a static build hold the
# library's code.
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
if(TABELAHASH_TYPE STREQUAL "SHARED_LIBRARY")
    set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS Runtime)
    set(CPACK_COMPONENT_TOOLS_DEPENDS Runtime)
endif()

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libtabelahash${PROJECT_VERSION_MAJOR})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
string(CONCAT CPACK_DEBIAN_RUNTIME_DESCRIPTION
    "hash table of student records (shared library)\n"
    "${TABELAHASH_PACOTE_SOBRE}\n"
    "This package holds the shared library, libtabelahash.so.${PROJECT_VERSION_MAJOR}.\n")
# dpkg-shlibdeps run on the library by CPack would also make it write
# maintainer scripts that call ldconfig, where Debian wants the ldconfig
# trigger instead: PacoteGerador.cmake runs it itself, and the library's
# shlibs file (what packages linking it depend on) is written here.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS OFF)
set(TABELAHASH_PACOTE_CONTROLE ${CPACK_TABELAHASH_DEBIAN}/controle)
file(WRITE ${TABELAHASH_PACOTE_CONTROLE}/triggers "activate-noawait ldconfig\n")
file(WRITE ${TABELAHASH_PACOTE_CONTROLE}/shlibs
    "libtabelahash ${PROJECT_VERSION_MAJOR} ${CPACK_DEBIAN_RUNTIME_PACKAGE_NAME} (>= ${PROJECT_VERSION})\n")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA
    ${TABELAHASH_PACOTE_CONTROLE}/triggers ${TABELAHASH_PACOTE_CONTROLE}/shlibs)

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libtabelahash-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SHLIBDEPS OFF)
string(CONCAT CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION
    "hash table of student records (development files)\n"
    "${TABELAHASH_PACOTE_SOBRE}\n"
    "This package holds what a program needs to be built with the library:\n"
    "the header TabelaHash.h, the library to link (the static library, the\n"
    "link to the shared one, or both), the CMake package\n"
    "(find_package(TabelaHash)) and the pkg-config files.\n")

set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME tabelahash-tools)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SHLIBDEPS ON)
string(CONCAT CPACK_DEBIAN_TOOLS_DESCRIPTION
    "hash table of student records (demonstration and analysis programs)\n"
    "${TABELAHASH_PACOTE_SOBRE}\n"
    "This package holds tabelahash-demo, which shows the table at work in\n"
    "nine lines; tabelahash-analise, which shows how keys spread over a\n"
    "table and how probe sequences walk it, in text, CSV, JSON and SVG; and\n"
    "tabelahash-confere, which checks a student's own implementation of the\n"
    "library's functions against it, running the student's code isolated.\n")
# tabelahash-confere compiles the submissions it checks with the system's C
# and C++ compilers, and isolates them with bubblewrap where it is present;
# the other two programs need neither.
set(CPACK_DEBIAN_TOOLS_PACKAGE_RECOMMENDS "gcc, g++, bubblewrap")

# For dpkg-shlibdeps (on the programs here, on the library in
# PacoteGerador.cmake): where the built library is, so that it finds the
# programs' libtabelahash.so.1 (that one is depended on by component, above).
# One file per configuration, as a multi-configuration generator builds the
# library in a folder of each.
file(GENERATE OUTPUT ${CPACK_TABELAHASH_DEBIAN}/biblioteca-$<CONFIG>.cmake CONTENT
    "set(CPACK_TABELAHASH_BIBLIOTECA [==[$<TARGET_FILE:TabelaHash>]==])\n")
set(CPACK_TABELAHASH_CONFIGURACAO "${CMAKE_BUILD_TYPE}")
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/PacoteGerador.cmake)

# The copyright file (machine-readable, the licence's text from LICENSE) and
# the changelog entry of this version, dated by SOURCE_DATE_EPOCH when it is
# set (by the time of configuring otherwise), for PacoteDebian.cmake to place
# and compress.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE TABELAHASH_LICENCA_DETENTOR REGEX "^Copyright ")
string(REGEX REPLACE "^Copyright (\\([cC]\\) )?" "" TABELAHASH_LICENCA_DETENTOR
    "${TABELAHASH_LICENCA_DETENTOR}")
file(READ ${PROJECT_SOURCE_DIR}/LICENSE TABELAHASH_LICENCA_TEXTO)
# The permission notice, from its first paragraph on, each line indented by
# one space and each empty line written " ." as DEP-5 asks.
string(REGEX REPLACE "^.*\n(Permission is hereby granted)" "\\1" TABELAHASH_LICENCA_TEXTO
    "${TABELAHASH_LICENCA_TEXTO}")
string(STRIP "${TABELAHASH_LICENCA_TEXTO}" TABELAHASH_LICENCA_TEXTO)
string(REPLACE "\n\n" "\n.\n" TABELAHASH_LICENCA_TEXTO "${TABELAHASH_LICENCA_TEXTO}")
string(REPLACE "\n" "\n " TABELAHASH_LICENCA_TEXTO " ${TABELAHASH_LICENCA_TEXTO}")
string(TIMESTAMP TABELAHASH_PACOTE_DATA "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(cmake/debian/copyright.in ${CPACK_TABELAHASH_DEBIAN}/copyright @ONLY)
configure_file(cmake/debian/changelog.in ${CPACK_TABELAHASH_DEBIAN}/changelog @ONLY)
set(CPACK_TABELAHASH_DOCDIR "${CMAKE_INSTALL_DOCDIR}")
set(CPACK_TABELAHASH_MANDIR "${CMAKE_INSTALL_MANDIR}")
set(CPACK_TABELAHASH_STRIP "${CMAKE_STRIP}")
set(CPACK_TABELAHASH_FONTES "${PROJECT_SOURCE_DIR}")
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/PacoteDebian.cmake)

include(CPack)
