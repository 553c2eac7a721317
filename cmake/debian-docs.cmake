# The Debian package's changelog and copyright, from CHANGELOG.md and LICENSE:
#   cmake -DCHANGELOG=file -DLICENSE=file -DVERSION=x.y.z -DOUT=folder -P debian-docs.cmake
# writes OUT/changelog and OUT/copyright.

# The changelog as Debian reads one: the newest release of CHANGELOG.md as an
# entry, then the whole file after "Old Changelog:", which ends the parsed part.
include(${CMAKE_CURRENT_LIST_DIR}/changelog.cmake)
coutify_newest_release("${CHANGELOG}" ${VERSION} date items)
file(READ "${CHANGELOG}" changes)
string(REPLACE "-" ";" date "${date}")
list(GET date 0 year)
set(date_year ${year})
list(GET date 1 month)
list(GET date 2 day)
math(EXPR month "${month}")
math(EXPR day "${day}")
string(STRIP "${items}" items)
string(REGEX REPLACE "(^|\n)- " "\\1  * " items "${items}")
string(REGEX REPLACE "\n  ([^ *])" "\n    \\1" items "${items}")
# The weekday, by Zeller's congruence (0 = Saturday), which counts January and
# February as months 13 and 14 of the year before.
if(month LESS 3)
  math(EXPR month "${month} + 12")
  math(EXPR year "${year} - 1")
endif()
math(EXPR weekday "(${day} + (13 * (${month} + 1)) / 5 + ${year} + ${year} / 4 - ${year} / 100 + ${year} / 400) % 7")
set(days Sat Sun Mon Tue Wed Thu Fri)
set(months - - - Mar Apr May Jun Jul Aug Sep Oct Nov Dec Jan Feb)
list(GET days ${weekday} weekday)
list(GET months ${month} month_name)
file(WRITE "${OUT}/changelog"
"coutify (${VERSION}) unstable; urgency=medium

${items}

 -- coutify <coutify@example.org>  ${weekday}, ${day} ${month_name} ${date_year} 00:00:00 +0000

Old Changelog:
${changes}")

# LICENSE in Debian's machine-readable copyright format: the terms with each
# line indented by one space and each empty line a lone ".".
file(READ "${LICENSE}" license)
string(FIND "${license}" "Permission is hereby granted" start)
string(SUBSTRING "${license}" ${start} -1 terms)
string(STRIP "${terms}" terms)
string(REPLACE "\n\n" "\n.\n" terms "${terms}")
string(REPLACE "\n" "\n " terms "${terms}")
file(WRITE "${OUT}/copyright"
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: coutify
Upstream-Contact: coutify <coutify@example.org>

Files: *
Copyright: 2026 The coutify authors
License: Expat
 ${terms}
")
