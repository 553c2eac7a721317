# coutify_generate(TARGET <target> INPUT <file> [OUTPUT <name>] [FUNCTION <name>])
#
# Converts INPUT into statements in ${CMAKE_CURRENT_BINARY_DIR}/<name> (default:
# INPUT's file name with ".inc" added) at build time, adds that file to TARGET's
# sources and its folder to TARGET's include directories, so that
# `#include "page.html.inc"` inside a function body prints the page. The file is
# made again when INPUT or coutify changes.
#
# With FUNCTION (a name, namespaces allowed: site::PrintPage) it also writes
# <INPUT's file name>.h, declaring `void PrintPage(std::ostream &out = std::cout);`,
# and a source file defining it, which it adds to TARGET, built without
# optimisation.
#
# A cross build cannot run the coutify it builds: it runs COUTIFY_EXECUTABLE, a
# coutify for the build machine, or else coutify::coutify through
# CMAKE_CROSSCOMPILING_EMULATOR.
set(COUTIFY_EXECUTABLE "" CACHE FILEPATH "In a cross build: a coutify that runs on the build machine")

function(coutify_generate)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "TARGET;INPUT;OUTPUT;FUNCTION" "")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "coutify_generate: unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_TARGET OR NOT arg_INPUT)
    message(FATAL_ERROR "coutify_generate: TARGET and INPUT are required")
  endif()
  if(NOT TARGET "${arg_TARGET}")
    message(FATAL_ERROR "coutify_generate: no target named ${arg_TARGET}")
  endif()

  # The coutify to run, and the file the step depends on to run again when it changes.
  set(tool_file "$<TARGET_FILE:coutify::coutify>")
  if(NOT CMAKE_CROSSCOMPILING)
    set(tool "${tool_file}")
  elseif(COUTIFY_EXECUTABLE)
    set(tool "${COUTIFY_EXECUTABLE}")
    set(tool_file "${COUTIFY_EXECUTABLE}")
  elseif(CMAKE_CROSSCOMPILING_EMULATOR)
    # $<SEMICOLON> keeps the emulator and the program one list through the command line.
    list(JOIN CMAKE_CROSSCOMPILING_EMULATOR "$<SEMICOLON>" emulator)
    set(tool "${emulator}$<SEMICOLON>${tool_file}")
  else()
    message(FATAL_ERROR "coutify_generate: this is a cross build, and the coutify it builds cannot "
                        "run here. Set COUTIFY_EXECUTABLE to a coutify for this machine, for example "
                        "-DCOUTIFY_EXECUTABLE=/usr/bin/coutify.")
  endif()

  get_filename_component(input "${arg_INPUT}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  get_filename_component(input_name "${input}" NAME)
  if(NOT arg_OUTPUT)
    set(arg_OUTPUT "${input_name}.inc")
  endif()
  get_filename_component(output "${arg_OUTPUT}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  get_filename_component(output_dir "${output}" DIRECTORY)
  file(RELATIVE_PATH output_name "${CMAKE_BINARY_DIR}" "${output}")

  # One rule per output in a folder, however many targets use it.
  get_property(outputs DIRECTORY PROPERTY COUTIFY_OUTPUTS)
  if(NOT output IN_LIST outputs)
    set_property(DIRECTORY APPEND PROPERTY COUTIFY_OUTPUTS "${output}")
    set(step "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/coutify-run.cmake")
    add_custom_command(
      OUTPUT "${output}"
      COMMAND "${CMAKE_COMMAND}" "-DCOUTIFY=${tool}" "-DINPUT=${input}" "-DOUTPUT=${output}" -P "${step}"
      DEPENDS "${input}" "${tool_file}" "${step}"
      COMMENT "coutify: generating ${output_name}"
      VERBATIM)
  endif()
  target_sources("${arg_TARGET}" PRIVATE "${output}")
  target_include_directories("${arg_TARGET}" PRIVATE "${output_dir}")

  if(NOT arg_FUNCTION)
    return()
  endif()
  if(NOT arg_FUNCTION MATCHES "^(::)?([A-Za-z_][A-Za-z0-9_]*::)*[A-Za-z_][A-Za-z0-9_]*$")
    message(FATAL_ERROR "coutify_generate: FUNCTION ${arg_FUNCTION} is not a C++ name")
  endif()
  string(REGEX REPLACE "^::" "" function "${arg_FUNCTION}")
  string(REPLACE "::" ";" scopes "${function}")
  list(POP_BACK scopes name)
  set(open "")
  set(close "")
  foreach(scope IN LISTS scopes)
    string(APPEND open "namespace ${scope} {\n")
    string(APPEND close "}\n")
  endforeach()

  set(header "${CMAKE_CURRENT_BINARY_DIR}/${input_name}.h")
  set(source "${CMAKE_CURRENT_BINARY_DIR}/${input_name}.cpp")
  get_property(declared DIRECTORY PROPERTY "COUTIFY_FUNCTION_${input_name}")
  if(declared AND NOT declared STREQUAL function)
    message(FATAL_ERROR "coutify_generate: ${input_name}.h already declares ${declared}, "
                        "not ${function}; one page in a folder gets one function")
  endif()
  if(NOT declared)
    set_property(DIRECTORY PROPERTY "COUTIFY_FUNCTION_${input_name}" "${function}")
    string(MAKE_C_IDENTIFIER "COUTIFY_${input_name}_H" guard)
    string(TOUPPER "${guard}" guard)
    file(CONFIGURE OUTPUT "${header}" @ONLY CONTENT
"// Made by coutify_generate from ${input_name}: prints that page.
#ifndef ${guard}
#define ${guard}
#include <iostream>
${open}void ${name}(std::ostream &out = std::cout);
${close}#endif
")
    # The statements' cout writes to the stream given, and their endl is
    # std::endl. Both are of local types that have just the two << the
    # statements use: resolving each << among std::ostream's many overloads
    # would take most of the compile time of a big page.
    file(CONFIGURE OUTPUT "${source}" @ONLY CONTENT
"// Made by coutify_generate from ${input_name}.
#include \"${header}\"
${open}void ${name}(std::ostream &out)
{
    struct Endl {} endl;
    struct Stream {
        std::ostream &out;
        Stream &operator<<(const char *sz) { out << sz; return *this; }
        Stream &operator<<(Endl) { out << std::endl; return *this; }
    } cout = {out};
    (void)cout;
    (void)endl;
#include \"${output}\"
}
${close}")
  endif()
  # A straight run of stream insertions gains nothing from the optimiser, which
  # takes minutes over a big page: this file is always built without it.
  if(MSVC)
    set(no_optimisation /Od)
  else()
    set(no_optimisation -O0)
  endif()
  set_property(SOURCE "${source}" TARGET_DIRECTORY "${arg_TARGET}" PROPERTY COMPILE_OPTIONS "${no_optimisation}")
  target_sources("${arg_TARGET}" PRIVATE "${source}")
  target_include_directories("${arg_TARGET}" PRIVATE "${CMAKE_CURRENT_BINARY_DIR}")
endfunction()
