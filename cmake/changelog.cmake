# The newest release of CHANGELOG.md, its heading "## VERSION (YYYY-MM-DD)"
# and the list under it, which the manuals and the Debian changelog carry.
#   coutify_newest_release(<file> <version> <out_date> <out_items>)
# stops with an error where the newest release is not <version>.
function(coutify_newest_release file version out_date out_items)
  file(READ "${file}" changes)
  if(NOT changes MATCHES "## ([0-9.]+) \\(([0-9]+-[0-9]+-[0-9]+)\\)\n\n([^#]*)" OR NOT CMAKE_MATCH_1 STREQUAL version)
    message(FATAL_ERROR "CHANGELOG.md starts with ${CMAKE_MATCH_1}; add an entry for ${version}")
  endif()
  set(${out_date} "${CMAKE_MATCH_2}" PARENT_SCOPE)
  set(${out_items} "${CMAKE_MATCH_3}" PARENT_SCOPE)
endfunction()
