# coutify_generate(TARGET <target> INPUT <file> [OUTPUT <name>])
#
# Converts INPUT into statements in ${CMAKE_CURRENT_BINARY_DIR}/<name> (default:
# INPUT's file name with ".inc" added) at build time, adds that file to TARGET's
# sources and its folder to TARGET's include directories, so that
# `#include "page.html.inc"` inside a function body prints the page. The file is
# made again when INPUT or coutify changes.
function(coutify_generate)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "TARGET;INPUT;OUTPUT" "")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "coutify_generate: unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_TARGET OR NOT arg_INPUT)
    message(FATAL_ERROR "coutify_generate: TARGET and INPUT are required")
  endif()
  if(NOT TARGET "${arg_TARGET}")
    message(FATAL_ERROR "coutify_generate: no target named ${arg_TARGET}")
  endif()

  get_filename_component(input "${arg_INPUT}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  if(NOT arg_OUTPUT)
    get_filename_component(arg_OUTPUT "${input}" NAME)
    string(APPEND arg_OUTPUT ".inc")
  endif()
  get_filename_component(output "${arg_OUTPUT}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  get_filename_component(output_dir "${output}" DIRECTORY)
  file(RELATIVE_PATH output_name "${CMAKE_BINARY_DIR}" "${output}")

  set(step "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/coutify-run.cmake")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}" "-DCOUTIFY=$<TARGET_FILE:coutify::coutify>"
            "-DINPUT=${input}" "-DOUTPUT=${output}" -P "${step}"
    DEPENDS "${input}" "$<TARGET_FILE:coutify::coutify>" "${step}"
    COMMENT "coutify: generating ${output_name}"
    VERBATIM)
  target_sources("${arg_TARGET}" PRIVATE "${output}")
  target_include_directories("${arg_TARGET}" PRIVATE "${output_dir}")
endfunction()
