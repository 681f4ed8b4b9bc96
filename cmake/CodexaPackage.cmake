# The Debian packages, made by CPack from the install rules:
#
#   codexa       (the component "program") the reader, codexa-build and
#                codexa-search in <prefix>/lib/codexa with the help page and
#                pictures, links to the three on the PATH and their manual
#                pages, the desktop entry, AppStream metadata and the hicolor
#                icons; its Qt and system libraries found by dpkg-shlibdeps,
#                the rest declared below.
#   codexa-data  (the component "data", architecture "all") the texts of
#                the default corpus, which its scripts build into the same
#                folder on installing and remove on removal.
#
# `./dev.sh deb` builds both (README, "Debian packages"); the test
# `package.deb` builds them around a small corpus and checks them.

# What the data package holds: not the corpus, nearly 900 MB, but the
# texts it is built from and the variant tables, packed with xz into
# <prefix>/share/codexa-data/corpus-source.tar.xz, some fifty megabytes. Its
# maintainer scripts (res/package/codexa-data.*) build the corpus into the
# program folder when it is installed and remove it with the package. The
# packed folder holds
#   kind      the builder's option for the texts: --default or --texts
#   texts/    the chinese-poetry package, or a folder of plain-text files
#   variants/ the tables of tools/build/prepare-variant-sources.sh, when
#             the corpus has variant groups
# Each is taken from a cache variable; an environment variable of the same
# name, set when the package is made, takes its place (the test's small
# corpus).
file(STRINGS ${CMAKE_SOURCE_DIR}/tools/setup.sh poetry_version REGEX "^POETRY_VERSION=")
string(REPLACE "POETRY_VERSION=" "" poetry_version "${poetry_version}")
set(CODEXA_CORPUS_SOURCE ${CMAKE_SOURCE_DIR}/.cache/chinese-poetry-${poetry_version} CACHE PATH
    "The texts the package codexa-data builds its corpus from")
set(CODEXA_CORPUS_KIND --default CACHE STRING "codexa-build's option for CODEXA_CORPUS_SOURCE: --default or --texts")
set(CODEXA_CORPUS_VARIANTS ${CMAKE_SOURCE_DIR}/.cache/variants CACHE PATH
    "The variant tables the package codexa-data builds its corpus with; NONE for none")
# The files the builder writes, which the data package's scripts remove.
set(CODEXA_CORPUS_FILES Index-fl.h Index-fl.cnt Index-idx.h Index-idx.m Index_content-idx.h Index_content-idx.m
    Index_desc-idx.h Index_desc-idx.m yitizi.txt zemo.dir Index-pieces.tbl)

# Links on the PATH; the programs find their folder through the link.
foreach(program codexa codexa-build codexa-search)
  install(CODE "
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(CREATE_LINK ../${CODEXA_PROGRAM_DIR}/${program}
         \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\" SYMBOLIC)"
    COMPONENT program)
endforeach()

# The packed texts, made when the data package is (and only then: a plain
# install of everything leaves them out when there are none).
configure_file(${CMAKE_SOURCE_DIR}/cmake/CodexaCorpusSource.cmake.in ${CMAKE_BINARY_DIR}/package/corpus-source.cmake @ONLY)
install(SCRIPT ${CMAKE_BINARY_DIR}/package/corpus-source.cmake COMPONENT data)
# The scripts that build the corpus on installing and remove it on removal.
string(REPLACE ";" " " CODEXA_CORPUS_FILE_NAMES "${CODEXA_CORPUS_FILES}")
foreach(script postinst postrm)
  configure_file(${CMAKE_SOURCE_DIR}/res/package/codexa-data.${script} ${CMAKE_BINARY_DIR}/package/data/${script} @ONLY)
endforeach()

# Each package's notice and change log, where Debian looks for them.
configure_file(${CMAKE_SOURCE_DIR}/res/package/changelog ${CMAKE_BINARY_DIR}/package/changelog @ONLY)
execute_process(COMMAND gzip -9nf ${CMAKE_BINARY_DIR}/package/changelog)
foreach(package codexa codexa-data)
  if(package STREQUAL codexa)
    set(component program)
  else()
    set(component data)
  endif()
  install(FILES ${CMAKE_BINARY_DIR}/package/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package}
    COMPONENT ${component})
  install(FILES ${CMAKE_SOURCE_DIR}/res/package/copyright.${package} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package}
    RENAME copyright COMPONENT ${component})
endforeach()

# The programs' manual pages, compressed as Debian keeps them.
foreach(program codexa codexa-build codexa-search)
  configure_file(${CMAKE_SOURCE_DIR}/res/package/man/${program}.1 ${CMAKE_BINARY_DIR}/package/man/${program}.1 COPYONLY)
  execute_process(COMMAND gzip -9nf ${CMAKE_BINARY_DIR}/package/man/${program}.1)
  install(FILES ${CMAKE_BINARY_DIR}/package/man/${program}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
    COMPONENT program)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME codexa)
set(CPACK_PACKAGE_VENDOR "Codexa developers")
set(CPACK_PACKAGE_CONTACT "Codexa developers <packages@codexa.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_COMPONENTS_ALL program data)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The data package's texts are xz-packed already; xz shrinks the program.
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME codexa)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SHLIBDEPS ON)
# What no library link shows: the web engine's helper process that renders
# pages (and PCRE2, named though the link shows it, for the regular
# expressions); the corpus, Qt's Japanese dialogs, a CJK font and the Hanazono
# faces for the rare characters of the extension blocks are recommended.
# ICU's common library, whose character properties the search that ignores
# punctuation reads (corpus/punctuation.h), is named as well, by the major
# version the build found, so that the dependency never rests on Qt's own.
find_package(ICU REQUIRED COMPONENTS uc)
string(REGEX MATCH "^[0-9]+" CODEXA_ICU_MAJOR "${ICU_VERSION}")
set(CPACK_DEBIAN_PROGRAM_PACKAGE_DEPENDS "libqt6webenginecore6-bin, libicu${CODEXA_ICU_MAJOR}, libpcre2-8-0")
set(CPACK_DEBIAN_PROGRAM_PACKAGE_RECOMMENDS
    "codexa-data (= ${PROJECT_VERSION}), qt6-translations-l10n, fonts-noto-cjk, fonts-hanazono")
# CPack indents the lines after the summary; an empty line ends a paragraph.
set(CPACK_COMPONENT_PROGRAM_DESCRIPTION "reader and full-text search for classical Chinese texts
Codexa reads a corpus of classical Chinese texts through its contents tree
of categories, works, volumes and pages, and searches it in full: keywords
joined by AND or OR, wildcards, the main text or the annotations alone,
simplified, traditional and Japanese variant forms folded together.

This package holds the reader (codexa), the corpus builder codexa-build,
which also makes a corpus from a folder of one's own plain-text files, and
the command-line search codexa-search. The default corpus is in
codexa-data.")

set(CPACK_DEBIAN_DATA_PACKAGE_NAME codexa-data)
set(CPACK_DEBIAN_DATA_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_DATA_PACKAGE_SHLIBDEPS OFF)
# The builder is the program package's; xz unpacks the texts.
set(CPACK_DEBIAN_DATA_PACKAGE_DEPENDS "codexa (= ${PROJECT_VERSION}), xz-utils")
set(CPACK_DEBIAN_DATA_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/package/data/postinst ${CMAKE_BINARY_DIR}/package/data/postrm)
set(CPACK_DEBIAN_DATA_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_COMPONENT_DATA_DESCRIPTION "default corpus of the Codexa reader
Classical Chinese poetry and prose for the reader Codexa: the Book of
Songs, the Analects, Mencius, the primers, the Songs of Chu, the complete
Tang and Song poetry, Song lyrics, Yuan songs and more, with their
catalogue, full-text indexes and variant-character groups.

The package holds the texts, compressed; installing it builds the corpus
(nearly 900 MB) on this machine, which takes a minute or more.")

include(CPack)
