# coutify's manuals, with the version and date of the newest release in
# CHANGELOG.md, and the documents its packages install: for Windows the
# manuals as text, for Debian the manuals and changelog gzipped and the
# license as a copyright file. Made at configure time in docs/ of the binary folder.
set(docs ${CMAKE_CURRENT_BINARY_DIR}/docs)
set(manuals coutify coutify-page)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/man/coutify.1.in ${PROJECT_SOURCE_DIR}/man/coutify-page.1.in
             ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_SOURCE_DIR}/LICENSE)

include(${PROJECT_SOURCE_DIR}/cmake/changelog.cmake)
coutify_newest_release(${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_VERSION} COUTIFY_DATE _)
foreach(name IN LISTS manuals)
  configure_file(${PROJECT_SOURCE_DIR}/man/${name}.1.in ${docs}/${name}.1 @ONLY)
endforeach()

if(WIN32)
  install(FILES README.md DESTINATION . RENAME README.txt)
  install(FILES LICENSE DESTINATION . RENAME LICENSE.txt)
  find_program(GROFF groff)
  if(GROFF)
    foreach(name IN LISTS manuals)
      execute_process(COMMAND ${GROFF} -man -Tascii -P-cbou ${docs}/${name}.1
                      OUTPUT_FILE ${docs}/${name}.txt COMMAND_ERROR_IS_FATAL ANY)
      install(FILES ${docs}/${name}.txt DESTINATION .)
    endforeach()
  else()
    message(STATUS "coutify: no groff, so the package leaves out the manuals as text")
  endif()
else()
  execute_process(COMMAND ${CMAKE_COMMAND} -DCHANGELOG=${PROJECT_SOURCE_DIR}/CHANGELOG.md
                          -DLICENSE=${PROJECT_SOURCE_DIR}/LICENSE -DVERSION=${PROJECT_VERSION} -DOUT=${docs}
                          -P ${PROJECT_SOURCE_DIR}/cmake/debian-docs.cmake
                  COMMAND_ERROR_IS_FATAL ANY)
  # Compressed as gzip -9n does it, with no name or date inside.
  find_program(GZIP gzip)
  foreach(name IN ITEMS coutify.1 coutify-page.1 changelog)
    if(GZIP)
      execute_process(COMMAND ${GZIP} -9nc ${docs}/${name} OUTPUT_FILE ${docs}/${name}.gz COMMAND_ERROR_IS_FATAL ANY)
    else()  # the same bytes but for the date in the header
      file(ARCHIVE_CREATE OUTPUT ${docs}/${name}.gz PATHS ${docs}/${name} FORMAT raw COMPRESSION GZip
           COMPRESSION_LEVEL 9)
    endif()
  endforeach()
  install(FILES ${docs}/coutify.1.gz ${docs}/coutify-page.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES LICENSE ${docs}/copyright ${docs}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
