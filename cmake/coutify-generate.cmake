# coutify_generate(TARGET <target> INPUT <file> [OUTPUT <name>] [FUNCTION <name>])
#
# Part of coutify's CMake package (MIT license, see LICENSE); what it makes from
# a page, the statements, header and source, is the user's own.
#
# Converts INPUT into statements in <name> (default: INPUT's path relative to
# the current source folder, with ".inc" added: en/index.html.inc) in the
# current binary folder at build time, adds that file to TARGET's sources and
# its folder to TARGET's include directories, so that
# `#include "en/index.html.inc"` inside a function body prints the page. The
# file is made again when INPUT or coutify changes. With a multi-config
# generator, each configuration has a folder of its own for it.
#
# With FUNCTION (a name, namespaces allowed: site::PrintPage) it also writes
# <INPUT's relative path>.h, declaring `void PrintPage(std::ostream &out = std::cout);`,
# and a source file defining it, which it adds to TARGET. The function writes
# the page with one write (under MSVC, one per block of at most 60,000 bytes)
# and flushes the stream once. The header's folder reaches whatever links TARGET.
#
# A cross build cannot run the coutify it builds: it runs COUTIFY_EXECUTABLE, a
# coutify for the build machine, or else coutify::coutify through
# CMAKE_CROSSCOMPILING_EMULATOR.
set(COUTIFY_EXECUTABLE "" CACHE FILEPATH "In a cross build: a coutify that runs on the build machine")

# Names that cannot stand in FUNCTION: C++'s keywords and alternative tokens.
set(_COUTIFY_KEYWORDS
    alignas alignof and and_eq asm auto bitand bitor bool break case catch char char8_t char16_t
    char32_t class compl concept const consteval constexpr constinit const_cast continue co_await
    co_return co_yield decltype default delete do double dynamic_cast else enum explicit export
    extern false float for friend goto if inline int long mutable namespace new noexcept not not_eq
    nullptr operator or or_eq private protected public register reinterpret_cast requires return
    short signed sizeof static static_assert static_cast struct switch template this thread_local
    throw true try typedef typeid typename union unsigned using virtual void volatile wchar_t while
    xor xor_eq)

function(coutify_generate)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "TARGET;INPUT;OUTPUT;FUNCTION" "")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "coutify_generate: unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(arg_KEYWORDS_MISSING_VALUES)
    message(FATAL_ERROR "coutify_generate: ${arg_KEYWORDS_MISSING_VALUES} given without a value; give "
                        "each a value, for example: coutify_generate(TARGET app INPUT page.html FUNCTION site::PrintPage)")
  endif()
  if(NOT arg_TARGET OR NOT arg_INPUT)
    message(FATAL_ERROR "coutify_generate: TARGET and INPUT are required, for example: "
                        "coutify_generate(TARGET app INPUT page.html)")
  endif()
  if(NOT TARGET "${arg_TARGET}")
    message(FATAL_ERROR "coutify_generate: no target named ${arg_TARGET}; make it with "
                        "add_executable() or add_library() first")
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
  if("${input}${arg_OUTPUT}${CMAKE_CURRENT_BINARY_DIR}" MATCHES ";")
    message(FATAL_ERROR "coutify_generate: ${input} or its output has a semicolon in its path, which "
                        "CMake would split into two paths; rename the file or its folder")
  endif()
  get_source_file_property(input_generated "${input}" GENERATED)
  if(NOT EXISTS "${input}" AND NOT input_generated)
    message(FATAL_ERROR "coutify_generate: INPUT ${arg_INPUT} does not exist (looked for ${input})")
  endif()
  # The page's path relative to this folder names what is made from it, so
  # that en/index.html and fr/index.html stay apart; "../" becomes "__/".
  file(RELATIVE_PATH page "${CMAKE_CURRENT_SOURCE_DIR}" "${input}")
  if(IS_ABSOLUTE "${page}")  # on another drive
    get_filename_component(page "${input}" NAME)
  endif()
  string(REPLACE "../" "__/" page "${page}")

  # Statements and literals go to a folder per configuration where there are
  # several, since each configuration runs its own coutify.
  get_property(multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
  if(multi_config)
    set(made_dir "${CMAKE_CURRENT_BINARY_DIR}/$<CONFIG>")
  else()
    set(made_dir "${CMAKE_CURRENT_BINARY_DIR}")
  endif()
  if(NOT arg_OUTPUT)
    set(arg_OUTPUT "${page}.inc")
  endif()
  if(IS_ABSOLUTE "${arg_OUTPUT}")
    set(output "${arg_OUTPUT}")
  else()
    set(output "${made_dir}/${arg_OUTPUT}")
  endif()
  string(REPLACE "$<CONFIG>" "<config>" output_name "${output}")

  # One rule per output in a folder, however many targets use it.
  set(step_dir "${CMAKE_CURRENT_FUNCTION_LIST_DIR}")
  get_property(made_from DIRECTORY PROPERTY "COUTIFY_INPUT_${output}")
  if(NOT made_from)
    set_property(DIRECTORY PROPERTY "COUTIFY_INPUT_${output}" "${input}")
    add_custom_command(
      OUTPUT "${output}"
      COMMAND "${CMAKE_COMMAND}" "-DCOUTIFY=${tool}" "-DINPUT=${input}" "-DOUTPUT=${output}"
              -P "${step_dir}/coutify-run.cmake"
      DEPENDS "${input}" "${tool_file}" "${step_dir}/coutify-run.cmake"
      COMMENT "coutify: generating ${output_name}"
      VERBATIM)
  elseif(NOT made_from STREQUAL input)
    message(FATAL_ERROR "coutify_generate: ${output_name} is made from ${made_from} already; "
                        "give ${arg_INPUT} an OUTPUT of its own")
  endif()
  set(made "${output}")

  if(arg_FUNCTION)
    set(literals "${made_dir}/${page}.lit")
    _coutify_function("${arg_FUNCTION}" "${page}" "${output}" "${literals}" "${arg_TARGET}")
    list(APPEND made "${literals}")
  endif()

  # A target made in another folder cannot use this folder's rules directly:
  # a target of this folder makes the files, and TARGET waits for it.
  get_target_property(target_dir "${arg_TARGET}" SOURCE_DIR)
  if(target_dir STREQUAL CMAKE_CURRENT_SOURCE_DIR)
    target_sources("${arg_TARGET}" PRIVATE ${made})
  else()
    string(MD5 hash "${made}")
    string(SUBSTRING "${hash}" 0 12 hash)
    if(NOT TARGET "coutify_${hash}")
      add_custom_target("coutify_${hash}" DEPENDS ${made})
    endif()
    add_dependencies("${arg_TARGET}" "coutify_${hash}")
  endif()
  get_filename_component(output_dir "${output}" DIRECTORY)
  target_include_directories("${arg_TARGET}" PRIVATE "${output_dir}" "${made_dir}")
endfunction()

# The FUNCTION part of coutify_generate: the header and source of the page's
# function, and the rule that turns the statements into the literals it writes.
function(_coutify_function function page output literals target)
  if(NOT function MATCHES "^(::)?([A-Za-z_][A-Za-z0-9_]*::)*[A-Za-z_][A-Za-z0-9_]*$")
    message(FATAL_ERROR "coutify_generate: FUNCTION ${function} is not a C++ name; "
                        "give a name such as PrintPage or site::PrintPage")
  endif()
  string(REGEX REPLACE "^::" "" function "${function}")
  string(REPLACE "::" ";" scopes "${function}")
  foreach(scope IN LISTS scopes)
    if(scope IN_LIST _COUTIFY_KEYWORDS)
      message(FATAL_ERROR "coutify_generate: FUNCTION ${function}: ${scope} is a C++ keyword; "
                          "choose another name")
    endif()
  endforeach()
  list(GET scopes 0 first)
  if(function STREQUAL "main" OR first STREQUAL "std")
    message(FATAL_ERROR "coutify_generate: FUNCTION ${function}: the program's main and the "
                        "namespace std are taken; choose another name, such as site::PrintPage")
  endif()
  list(POP_BACK scopes name)
  set(open "")
  set(close "")
  foreach(scope IN LISTS scopes)
    string(APPEND open "namespace ${scope} {\n")
    string(APPEND close "}\n")
  endforeach()

  set(header "${CMAKE_CURRENT_BINARY_DIR}/${page}.h")
  set(source "${CMAKE_CURRENT_BINARY_DIR}/${page}.cpp")
  get_property(declared DIRECTORY PROPERTY "COUTIFY_FUNCTION_${page}")
  if(declared AND NOT declared STREQUAL function)
    message(FATAL_ERROR "coutify_generate: ${page}.h already declares ${declared}, "
                        "not ${function}; one page in a folder gets one function")
  endif()
  if(NOT declared)
    set_property(DIRECTORY PROPERTY "COUTIFY_FUNCTION_${page}" "${function}")
    # Unique per header: the name alone can fold two pages into one guard.
    string(MD5 hash "${header}")
    string(SUBSTRING "${hash}" 0 12 hash)
    string(MAKE_C_IDENTIFIER "COUTIFY_${page}_${hash}_H" guard)
    string(TOUPPER "${guard}" guard)
    file(CONFIGURE OUTPUT "${header}" @ONLY CONTENT
"// Made by coutify_generate from ${page}: declares the function that prints
// that page. Like the page, it carries no license of coutify's.
#ifndef ${guard}
#define ${guard}
#include <iostream>
${open}void ${name}(::std::ostream &out = ::std::cout);
${close}#endif
")
    file(CONFIGURE OUTPUT "${source}" @ONLY CONTENT
"// Made by coutify_generate from ${page}: prints that page. Like the page, it
// carries no license of coutify's.
#include \"${header}\"
${open}void ${name}(::std::ostream &out)
{
    // The page as string literals: one write (under MSVC, one per block).
#include \"${page}.lit\"
    out.flush();
}
${close}")
    add_custom_command(
      OUTPUT "${literals}"
      COMMAND "${CMAKE_COMMAND}" "-DINPUT=${output}" "-DOUTPUT=${literals}"
              -P "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/coutify-literals.cmake"
      DEPENDS "${output}" "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/coutify-literals.cmake"
      COMMENT "coutify: the literals of ${page}"
      VERBATIM)
  endif()
  # The page's source needs no precompiled header, and one built with other
  # flags would not fit it.
  set_source_files_properties("${source}" TARGET_DIRECTORY "${target}" PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  target_sources("${target}" PRIVATE "${source}")
  # The header is the page's interface: whatever links TARGET may include it.
  target_include_directories("${target}" PUBLIC "$<BUILD_INTERFACE:${CMAKE_CURRENT_BINARY_DIR}>")
endfunction()
