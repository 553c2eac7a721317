# For coutify's own install on Unix: makes coutify.1.gz, changelog.gz and
# copyright in the binary folder, again whenever their sources change.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/man/coutify.1 ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_SOURCE_DIR}/LICENSE)

# The changelog as Debian reads one: the newest release of CHANGELOG.md as an
# entry, then the whole file after "Old Changelog:", which ends the parsed part.
file(READ ${PROJECT_SOURCE_DIR}/CHANGELOG.md changes)
string(REGEX MATCH "## ([0-9.]+) \\(([0-9]+)-([0-9]+)-([0-9]+)\\)\n\n([^#]*)" newest "${changes}")
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "CHANGELOG.md starts with ${CMAKE_MATCH_1}; add an entry for ${PROJECT_VERSION}")
endif()
set(year ${CMAKE_MATCH_2})
set(date_year ${CMAKE_MATCH_2})
math(EXPR month "${CMAKE_MATCH_3}")
math(EXPR day "${CMAKE_MATCH_4}")
string(STRIP "${CMAKE_MATCH_5}" items)
string(REGEX REPLACE "(^|\n)- " "\\1  * " items "${items}")
string(REGEX REPLACE "\n  ([^ *])" "\n    \\1" items "${items}")
# The weekday, by Zeller's congruence (0 = Saturday).
if(month LESS 3)
  math(EXPR month "${month} + 12")
  math(EXPR year "${year} - 1")
endif()
math(EXPR weekday "(${day} + (13 * (${month} + 1)) / 5 + ${year} + ${year} / 4 - ${year} / 100 + ${year} / 400) % 7")
set(days Sat Sun Mon Tue Wed Thu Fri)
set(months - - - Mar Apr May Jun Jul Aug Sep Oct Nov Dec Jan Feb)
list(GET days ${weekday} weekday)
list(GET months ${month} month_name)
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/docs/changelog
"coutify (${PROJECT_VERSION}) unstable; urgency=medium

${items}

 -- coutify <coutify@example.org>  ${weekday}, ${day} ${month_name} ${date_year} 00:00:00 +0000

Old Changelog:
${changes}")

# Compressed as gzip -9n does it, with no name or date inside.
configure_file(${PROJECT_SOURCE_DIR}/man/coutify.1 ${CMAKE_CURRENT_BINARY_DIR}/docs/coutify.1 COPYONLY)
find_program(GZIP gzip)
foreach(name IN ITEMS coutify.1 changelog)
  if(GZIP)
    execute_process(COMMAND ${GZIP} -9nc ${CMAKE_CURRENT_BINARY_DIR}/docs/${name}
                    OUTPUT_FILE ${CMAKE_CURRENT_BINARY_DIR}/${name}.gz COMMAND_ERROR_IS_FATAL ANY)
  else()  # the same bytes but for the date in the header
    file(ARCHIVE_CREATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${name}.gz PATHS ${CMAKE_CURRENT_BINARY_DIR}/docs/${name}
         FORMAT raw COMPRESSION GZip COMPRESSION_LEVEL 9)
  endif()
endforeach()

# LICENSE in Debian's machine-readable copyright format: the terms with each
# line indented by one space and each empty line a lone ".".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
string(FIND "${license}" "Permission is hereby granted" start)
string(SUBSTRING "${license}" ${start} -1 terms)
string(STRIP "${terms}" terms)
string(REPLACE "\n\n" "\n.\n" terms "${terms}")
string(REPLACE "\n" "\n " terms "${terms}")
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: coutify
Upstream-Contact: coutify <coutify@example.org>

Files: *
Copyright: 2026 The coutify authors
License: Expat
 ${terms}
")
