# Part of coutify's CMake package (MIT license, see LICENSE); what it makes from
# a page, the statements, header and source, is the user's own.
#
# coutify_generate
# ----------------
#
#   coutify_generate(TARGET <target> INPUT <file> [OUTPUT <name>]
#                    [FUNCTION <name> [BINARY | HOLES [DELIMITERS <open> <close>]]
#                     [EXPORT_MACRO <macro> [EXPORT_HEADER <file>]]])
#   coutify_generate(TARGET <target> FOLDER <folder> NAMESPACE <name> [EXCLUDE <glob>...] [HIDDEN]
#                    [IMMUTABLE <glob>...] [CHARSET <name>] [COMPRESS <codec>...] [LITERALS]
#                    [EXPORT_MACRO <macro> [EXPORT_HEADER <file>]])
#
# Converts the page INPUT at build time, again whenever it or coutify changes.
# A relative INPUT is looked for in the current source folder, then in the
# current binary folder; a page that a rule makes is taken once it is marked
# GENERATED. What is made is named after the page's path relative to the
# folder it is in (en/index.html), and goes to the current binary folder, or a
# folder per configuration with a multi-config generator; the FUNCTION files
# to its subfolder coutify-page.
#
# Without FUNCTION, or with OUTPUT, it writes coutify's statements to <name>
# (default: en/index.html.inc), adds that file to TARGET's sources and its
# folder to TARGET's include directories: `#include "en/index.html.inc"` in a
# function body prints the page.
#
# With FUNCTION (a name, namespaces allowed: site::PrintPage) it writes
# en/index.html.h, declaring `void site::PrintPage(std::ostream &out = std::cout)`,
# and en/index.html.coutify.cpp, holding the page's bytes, which it adds to
# TARGET. With BINARY, the function prints every byte of the file as it is
# (an image, a font, an archive); without it, the bytes that coutify's
# statements print. The function prints the page with one write (under MSVC, one per
# block of at most 60,000 bytes) and flushes the stream once. The header is in
# TARGET's PUBLIC header file set HEADERS: whatever links TARGET includes it,
# and install(TARGETS ... FILE_SET HEADERS) installs it. The page's bytes are
# exported from a shared library even under hidden visibility; EXPORT_MACRO
# names a macro to put on them instead (a Windows DLL needs one), and
# EXPORT_HEADER the file that defines it, as generate_export_header() makes
# one: a path relative to the current binary folder, whose folder joins
# TARGET's PUBLIC include directories in the build (install it yourself).
#
# With HOLES, the page (read byte for byte, as BINARY reads a file) has holes
# for values given at run time, {{name}} each (DELIMITERS "[[" "]]" changes the
# two, quoted, 2 to 8 printable ASCII bytes each, no letter, digit or _), and the
# header declares `struct site::PrintPageValues`, a member a hole in the order
# the page first names them, and `void site::PrintPage(site::PrintPageValues
# values, std::ostream &out = std::cout)`. Each value is escaped for where
# its hole stands, as HTML's tokenizer finds it: text, RCDATA, a quoted
# attribute's value, a URL's start (a scheme other than http, https, mailto
# and tel prints about:invalid#coutify) or later in a URL (percent-encoded);
# a hole anywhere else (a script, a style, a comment, a tag's name, an
# unquoted value, an event handler...) fails the build at its line and
# column. From C++14, a value left out fails to compile, naming its hole.
# {{#rows}}...{{/rows}} is a part printed once a row and {{?note}}...{{/note}}
# one printed where its row is given, each row a struct of its own
# (site::PrintPage_rows); a part that would not leave the page where it found
# it (one that starts or ends in a tag or a script, or does not hold whole
# elements) fails the build at its line and column.
# The header is rewritten only when the holes change.
#
# With FOLDER, every regular file under the folder, down to 64 folders below
# it, each byte as it is, goes into TARGET, and `#include "web.coutify.h"`
# (named as a page is; FOLDER . after the folder's own name, as
# myproject.coutify.h for the project's folder myproject) declares, in NAMESPACE (site::web), Find(path),
# Print(path, out), Files(), Folder(path) and Respond(request), which gives
# a coutify::Request's status, headers and body (ranges and HEAD too), over
# coutify::File records: path, data (followed by a NUL), size, mime, etag
# (made from the bytes), the gzip and brotli variants (where x.gz and x.br
# stand beside x, or COMPRESS made them), type and cache, its Content-Type
# and Cache-Control. Hidden
# files and folders (names that start with a dot) stay out, but .well-known/
# at the top; HIDDEN takes them all. IMMUTABLE globs, EXCLUDE's rules, name
# the files served with a year's cache (public, max-age=31536000, immutable),
# the rest revalidate (no-cache); CHARSET utf-8 adds ; charset=utf-8 to the
# text types.
# COMPRESS gzip br (or either) makes, at build time, the gzip (zlib, level 9)
# and brotli (quality 11) variant of each file of a type that compresses
# (text/*, JavaScript, JSON, XML, SVG, wasm, ico, bmp, ttf, otf), kept where
# it is at least 10 % smaller; Respond sends it to a client that accepts it.
# A variant is a coutify::File of its own (path x.gz or x.br, x's MIME type,
# its own ETag), which Files(), Folder() and Find() do not list; the folder's
# own x.gz comes first where gzip decodes it to x's bytes, and its own x.br,
# which nothing here can decode, never does: the build names either, and
# makes the variant in its place. Files compress in several threads, each once:
# the variants wait in the build folder (web.coutify.variants) until the
# file's bytes change. coutify-page must have been built with zlib for gzip
# and libbrotlienc for br; configure says so where it was not.
# The folder's step runs on every build and looks at the files themselves,
# their sizes, times and inodes, and where any of those changed, their bytes:
# an edit in place dated back, a copy made with cp -p, and a tree put back by
# rsync -a or tar x are seen. Where nothing changed it rewrites nothing, and
# nothing is compiled.
# EXCLUDE leaves out what matches any of at most 64 globs, as a .gitignore
# does: one without a / but at its end matches a name at any depth, any other
# the path from the folder's top (a leading / only anchors it), and one that
# ends in / folders alone; * is any run of bytes but /, ? one byte but /, a
# **/ at the start or after a / zero or more folders, and a trailing /** all
# below a folder. The build folder is left out where it lies inside FOLDER.
# The files go into a few sources, 256 files or about 1 MB a source (4 MB
# as literals) as coutify-page counts them at configure time. Under GCC and
# Clang, for ELF and PE, the assembler reads the bytes from the files
# themselves (.incbin); with LITERALS, and for
# every other compiler, they are string literals in the sources, for a
# distributed build (distcc, icecream) whose remote compilers cannot read the
# files. A file edited, added, removed or renamed is picked up by the next
# build, and an edit recompiles that file's source alone. A FOLDER that a
# rule makes (an OUTPUT of a custom command, marked GENERATED, or in the
# build tree) is taken, in 8 sources; a FOLDER of a subfolder's
# CMakeLists.txt may go to a target of another.
#
# A cross build cannot run the coutify it builds: it runs COUTIFY_EXECUTABLE
# and COUTIFY_PAGE_EXECUTABLE, programs for the build machine (the latter
# defaults to coutify-page beside the former), or else the ones it builds
# through CMAKE_CROSSCOMPILING_EMULATOR.

# The package's own policies, whatever the caller's cmake_minimum_required
# says; a function keeps those it was defined under.
cmake_policy(PUSH)
cmake_policy(VERSION 3.23...3.25)

set(COUTIFY_EXECUTABLE "" CACHE FILEPATH "In a cross build: a coutify that runs on the build machine")
set(COUTIFY_PAGE_EXECUTABLE "" CACHE FILEPATH
    "In a cross build: a coutify-page that runs on the build machine (default: beside COUTIFY_EXECUTABLE)")

function(coutify_generate)
  set(options BINARY HIDDEN LITERALS HOLES)
  set(one_values TARGET INPUT OUTPUT FUNCTION FOLDER NAMESPACE EXPORT_MACRO EXPORT_HEADER CHARSET)
  set(many_values EXCLUDE IMMUTABLE COMPRESS DELIMITERS)
  string(REPLACE ";" "|" keywords "${options};${one_values};${many_values}")
  cmake_parse_arguments(PARSE_ARGV 0 arg "${options}" "${one_values}" "${many_values}")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "coutify_generate: unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(arg_KEYWORDS_MISSING_VALUES)
    message(FATAL_ERROR "coutify_generate: ${arg_KEYWORDS_MISSING_VALUES} given without a value; give "
                        "each a value, for example: coutify_generate(TARGET app INPUT page.html FUNCTION site::PrintPage)")
  endif()
  if(arg_FOLDER AND (arg_INPUT OR arg_OUTPUT OR arg_FUNCTION OR arg_BINARY))
    message(FATAL_ERROR "coutify_generate: FOLDER takes the files of a folder, INPUT one page; give one "
                        "of them, FOLDER with NAMESPACE or INPUT with OUTPUT, FUNCTION and BINARY")
  endif()
  if(NOT arg_FOLDER AND (arg_NAMESPACE OR arg_EXCLUDE OR arg_IMMUTABLE OR arg_CHARSET OR arg_HIDDEN OR arg_LITERALS
                         OR DEFINED arg_COMPRESS))
    message(FATAL_ERROR "coutify_generate: NAMESPACE, EXCLUDE, IMMUTABLE, CHARSET, HIDDEN, LITERALS and COMPRESS go with FOLDER, for example: "
                        "coutify_generate(TARGET app FOLDER web NAMESPACE site::web)")
  endif()
  if(arg_FOLDER AND NOT arg_NAMESPACE)
    message(FATAL_ERROR "coutify_generate: FOLDER ${arg_FOLDER} needs a NAMESPACE for its files' lookup, "
                        "for example: coutify_generate(TARGET app FOLDER web NAMESPACE site::web)")
  endif()
  if(NOT arg_TARGET OR NOT (arg_INPUT OR arg_FOLDER))
    message(FATAL_ERROR "coutify_generate: TARGET and INPUT, or TARGET and FOLDER, are required, for example: "
                        "coutify_generate(TARGET app INPUT page.html)")
  endif()
  if((arg_EXPORT_MACRO OR arg_EXPORT_HEADER) AND NOT (arg_FUNCTION OR arg_FOLDER))
    message(FATAL_ERROR "coutify_generate: EXPORT_MACRO and EXPORT_HEADER go with FUNCTION or FOLDER; give the page a FUNCTION")
  endif()
  if(arg_HOLES AND (NOT arg_FUNCTION OR arg_BINARY OR arg_OUTPUT OR arg_FOLDER))
    message(FATAL_ERROR "coutify_generate: HOLES goes with INPUT and FUNCTION alone, not with BINARY, OUTPUT or "
                        "FOLDER, for example: coutify_generate(TARGET app INPUT hello.html FUNCTION site::PrintHello HOLES)")
  endif()
  set(open "{{")
  set(close "}}")
  if(DEFINED arg_DELIMITERS OR "DELIMITERS" IN_LIST arg_KEYWORDS_MISSING_VALUES)
    # Read one by one from ARGV: a bracket in a value would join CMake's list items.
    set(count -1)
    math(EXPR last "${ARGC} - 1")
    foreach(i RANGE ${last})
      if(count GREATER_EQUAL 0 AND "${ARGV${i}}" MATCHES "^(${keywords})$")
        break()
      elseif(count GREATER_EQUAL 0)
        math(EXPR count "${count} + 1")
        set(delimiter_${count} "${ARGV${i}}")
      elseif("${ARGV${i}}" STREQUAL "DELIMITERS")
        set(count 0)
      endif()
    endforeach()
    if(NOT arg_HOLES OR NOT count EQUAL 2)
      message(FATAL_ERROR "coutify_generate: DELIMITERS goes with HOLES and takes two values, what opens a "
                          "hole and what closes it, for example: HOLES DELIMITERS \"[[\" \"]]\"")
    endif()
    foreach(delimiter IN ITEMS "${delimiter_1}" "${delimiter_2}")
      string(LENGTH "${delimiter}" length)
      if(length LESS 2 OR length GREATER 8 OR NOT delimiter MATCHES "^[ -~]+$" OR delimiter MATCHES "[A-Za-z0-9_]")
        message(FATAL_ERROR "coutify_generate: DELIMITERS ${delimiter}: give 2 to 8 printable ASCII bytes, "
                            "no letter, digit or _, for example: DELIMITERS \"[[\" \"]]\"")
      endif()
    endforeach()
    set(open "${delimiter_1}")
    set(close "${delimiter_2}")
  endif()
  if(arg_BINARY AND NOT arg_FUNCTION)
    message(FATAL_ERROR "coutify_generate: BINARY goes with FUNCTION, since the statements keep coutify's "
                        "text rules; give the file a FUNCTION")
  endif()
  if(arg_EXPORT_HEADER AND NOT arg_EXPORT_MACRO)
    message(FATAL_ERROR "coutify_generate: EXPORT_HEADER ${arg_EXPORT_HEADER} names the file that defines "
                        "the EXPORT_MACRO; set EXPORT_MACRO too")
  endif()

  # The target that gets the page: an ALIAS stands for the target it names.
  if(NOT TARGET "${arg_TARGET}")
    message(FATAL_ERROR "coutify_generate: no target named ${arg_TARGET}; make it with "
                        "add_executable() or add_library() first")
  endif()
  get_target_property(target "${arg_TARGET}" ALIASED_TARGET)
  if(NOT target)
    set(target "${arg_TARGET}")
  endif()
  get_target_property(type "${target}" TYPE)
  get_target_property(imported "${target}" IMPORTED)
  if(imported)
    message(FATAL_ERROR "coutify_generate: ${arg_TARGET} is an IMPORTED target, built elsewhere; pass a "
                        "target that this project builds with add_executable() or add_library()")
  endif()
  if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
    message(FATAL_ERROR "coutify_generate: ${arg_TARGET} is of type ${type} and compiles no sources; pass an "
                        "executable or a STATIC, SHARED, MODULE or OBJECT library, such as add_library(pages STATIC)")
  endif()

  # What is made goes to a folder per configuration where there are several,
  # since each configuration runs its own coutify.
  get_property(multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
  if(multi_config)
    set(made_dir "${CMAKE_CURRENT_BINARY_DIR}/$<CONFIG>")
    set(page_dir "${CMAKE_CURRENT_BINARY_DIR}/coutify-page/$<CONFIG>")
  else()
    set(made_dir "${CMAKE_CURRENT_BINARY_DIR}")
    set(page_dir "${CMAKE_CURRENT_BINARY_DIR}/coutify-page")
  endif()
  set(made "")

  if(arg_FOLDER)
    _coutify_folder(made)
  else()
    _coutify_input(input page)
  endif()

  if(NOT arg_FOLDER AND (NOT arg_FUNCTION OR arg_OUTPUT))
    _coutify_page_tool(page_tool page_tool_file)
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
    get_property(made_from DIRECTORY PROPERTY "COUTIFY_INPUT_${output}")
    if(NOT made_from)
      set_property(DIRECTORY PROPERTY "COUTIFY_INPUT_${output}" "${input}")
      # coutify's statements, written by coutify-page, which writes a file
      # whole or not at all, and only over a file of its own.
      add_custom_command(
        OUTPUT "${output}"
        COMMAND ${page_tool} statements "${input}" "${output}"
        DEPENDS "${input}" "${page_tool_file}"
        COMMENT "coutify-page: the statements of ${output_name}"
        VERBATIM)
    elseif(NOT made_from STREQUAL input)
      message(FATAL_ERROR "coutify_generate: ${output_name} is made from ${made_from} already; "
                          "give ${arg_INPUT} an OUTPUT of its own")
    endif()
    list(APPEND made "${output}")
    get_filename_component(output_dir "${output}" DIRECTORY)
    target_include_directories("${target}" PRIVATE "${output_dir}" "${made_dir}")
  endif()

  if(arg_FUNCTION)
    _coutify_function(made_by_function)
    list(APPEND made ${made_by_function})
  endif()

  # A target made in another folder cannot use this folder's rules directly:
  # a target of this folder makes the files, and TARGET waits for it.
  get_target_property(target_dir "${target}" SOURCE_DIR)
  if(target_dir STREQUAL CMAKE_CURRENT_SOURCE_DIR)
    target_sources("${target}" PRIVATE ${made})
  else()
    string(MD5 hash "${made}")
    string(SUBSTRING "${hash}" 0 12 hash)
    if(NOT TARGET "coutify_${hash}")
      add_custom_target("coutify_${hash}" DEPENDS ${made})
    endif()
    add_dependencies("${target}" "coutify_${hash}")
  endif()
endfunction()

# Sets out_command to the command line that runs the package's program
# `name` (coutify or coutify-page), and out_file to the file it depends on.
function(_coutify_tool name variable default out_command out_file)
  set(file "$<TARGET_FILE:coutify::${name}>")
  if(NOT CMAKE_CROSSCOMPILING)
    set(command "${file}")
  elseif(${variable} OR default)
    if(${variable})
      set(file "${${variable}}")
    else()
      set(file "${default}")
    endif()
    set(command "${file}")
  elseif(CMAKE_CROSSCOMPILING_EMULATOR)
    set(command ${CMAKE_CROSSCOMPILING_EMULATOR} "${file}")
  else()
    message(FATAL_ERROR "coutify_generate: this is a cross build, and the ${name} it builds cannot "
                        "run here. Set COUTIFY_EXECUTABLE to a coutify for this machine, with coutify-page "
                        "beside it, for example -DCOUTIFY_EXECUTABLE=/usr/bin/coutify (or set ${variable}).")
  endif()
  set(${out_command} "${command}" PARENT_SCOPE)
  set(${out_file} "${file}" PARENT_SCOPE)
endfunction()

# The INPUT part of coutify_generate: sets out_input to the page's path, and
# out_page to the name of what is made from it.
function(_coutify_input out_input out_page)
  # The page: a relative path in the source folder, else in the binary folder.
  if(arg_INPUT MATCHES "\\$<")
    message(FATAL_ERROR "coutify_generate: INPUT ${arg_INPUT} holds a generator expression, but the names of "
                        "the files made from a page are set at configure time; give the page's path")
  endif()
  if("${arg_INPUT}${arg_OUTPUT}${CMAKE_CURRENT_BINARY_DIR}" MATCHES ";")
    message(FATAL_ERROR "coutify_generate: ${arg_INPUT} or its output has a semicolon in its path, which "
                        "CMake would split into two paths; rename the file or its folder")
  endif()
  if(arg_INPUT MATCHES "#")
    message(FATAL_ERROR "coutify_generate: INPUT ${arg_INPUT} has a # in its name, which CMake does not "
                        "allow in the name of a file that a build step makes; rename the page")
  endif()
  # A page missing at configure time is taken when its absolute path lies in
  # the build tree, or when it is marked GENERATED; the build looks for it. Its properties are asked
  # for only then: CMake takes a name without an extension, such as about,
  # for about.cpp where that exists.
  get_filename_component(input "${arg_INPUT}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  get_filename_component(input_built "${arg_INPUT}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  string(FIND "${input_built}" "${CMAKE_BINARY_DIR}/" in_build_tree)
  if(NOT IS_ABSOLUTE "${arg_INPUT}")
    set(in_build_tree -1)
  endif()
  if(NOT EXISTS "${input}" AND (EXISTS "${input_built}" OR in_build_tree EQUAL 0))
    set(input "${input_built}")
  elseif(NOT EXISTS "${input}")
    get_source_file_property(generated "${input}" GENERATED)
    if(NOT generated)
      if(input STREQUAL input_built)
        set(looked "${input}")
      else()
        set(looked "${input} and ${input_built}")
      endif()
      message(FATAL_ERROR "coutify_generate: INPUT ${arg_INPUT} does not exist (looked for ${looked}); "
                          "if a rule makes it, mark it with set_source_files_properties(${arg_INPUT} PROPERTIES GENERATED ON)")
    endif()
  endif()
  _coutify_name("${input}" page)
  set(${out_input} "${input}" PARENT_SCOPE)
  set(${out_page} "${page}" PARENT_SCOPE)
endfunction()

# Sets out_options to coutify-page's options for EXPORT_MACRO and
# EXPORT_HEADER, and out_dir to the folder of the latter, or to nothing.
function(_coutify_export out_options out_dir)
  set(export "")
  if(arg_EXPORT_MACRO)
    _coutify_check_name("export macro" "${arg_EXPORT_MACRO}")
    list(APPEND export -e "${arg_EXPORT_MACRO}")
  elseif((WIN32 OR CYGWIN) AND type MATCHES "^(SHARED|MODULE)_LIBRARY$")
    message(FATAL_ERROR "coutify_generate: ${arg_TARGET} is a DLL, which exports the page only through a "
                        "macro; set EXPORT_MACRO and EXPORT_HEADER, for example as made by "
                        "generate_export_header(${target})")
  endif()
  set(export_dir "")
  if(arg_EXPORT_HEADER)
    get_filename_component(export_header "${arg_EXPORT_HEADER}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
    get_filename_component(export_name "${export_header}" NAME)
    get_filename_component(export_dir "${export_header}" DIRECTORY)
    if(NOT export_name MATCHES "^[A-Za-z0-9_.+-]+$")
      message(FATAL_ERROR "coutify_generate: EXPORT_HEADER ${arg_EXPORT_HEADER}: name it with letters, "
                          "digits and _ . + - only, as it stands in an #include")
    endif()
    list(APPEND export -i "${export_name}")
  endif()
  set(${out_options} "${export}" PARENT_SCOPE)
  set(${out_dir} "${export_dir}" PARENT_SCOPE)
endfunction()

# Sets out_command to the command line that runs coutify-page, and out_file
# to the file it depends on. In a cross build, a coutify-page beside
# COUTIFY_EXECUTABLE serves unless COUTIFY_PAGE_EXECUTABLE names one.
function(_coutify_page_tool out_command out_file)
  set(page_default "")
  if(COUTIFY_EXECUTABLE)
    # Beside COUTIFY_EXECUTABLE, or beside the file it links to.
    get_filename_component(real "${COUTIFY_EXECUTABLE}" REALPATH)
    foreach(beside IN ITEMS "${COUTIFY_EXECUTABLE}" "${real}")
      get_filename_component(dir "${beside}" DIRECTORY)
      get_filename_component(suffix "${beside}" LAST_EXT)
      if(NOT page_default AND EXISTS "${dir}/coutify-page${suffix}")
        set(page_default "${dir}/coutify-page${suffix}")
      endif()
    endforeach()
  endif()
  _coutify_tool(coutify-page COUTIFY_PAGE_EXECUTABLE "${page_default}" command file)
  set(${out_command} "${command}" PARENT_SCOPE)
  set(${out_file} "${file}" PARENT_SCOPE)
endfunction()

# Sets out to the name of what is made from the page or folder at path, which
# never depends on where the project is: its path relative to the current
# binary folder where it lies there, else, within the project's source or
# build tree, relative to the current source folder, "../" written "__/"
# (en/index.html and fr/index.html stay apart); else its own name.
function(_coutify_name path out)
  string(FIND "${path}/" "${CMAKE_CURRENT_BINARY_DIR}/" in_binary_dir)
  string(FIND "${path}/" "${CMAKE_SOURCE_DIR}/" in_source_tree)
  string(FIND "${path}/" "${CMAKE_BINARY_DIR}/" in_build_tree)
  if(in_binary_dir EQUAL 0)
    file(RELATIVE_PATH name "${CMAKE_CURRENT_BINARY_DIR}" "${path}")
  elseif(in_source_tree EQUAL 0 OR in_build_tree EQUAL 0)
    file(RELATIVE_PATH name "${CMAKE_CURRENT_SOURCE_DIR}" "${path}")
    string(REPLACE "../" "__/" name "${name}")
  else()
    get_filename_component(name "${path}" NAME)
  endif()
  set(${out} "${name}" PARENT_SCOPE)
endfunction()

# The FUNCTION part of coutify_generate: the rules that write the page's
# header and source with coutify-page, and their place in the target; sets
# out_made to the files they make.
function(_coutify_function out_made)
  string(REGEX REPLACE "^::" "" function "${arg_FUNCTION}")
  _coutify_check_name(FUNCTION "${function}")
  _coutify_export(export export_dir)

  # The header's name is the page's with .h added, and a #include "about.h"
  # beside the user's own about.h would find theirs; the source has a suffix
  # of its own, so that its object file cannot take the place of a user's.
  # They go to a folder of their own, never the page's: CMake takes a page
  # marked GENERATED, page.html (an extension it does not know), for a
  # page.html.h or page.html.cpp beside it, and drops the rule that makes it.
  set(header "${page_dir}/${page}.h")
  set(source "${page_dir}/${page}.coutify.cpp")
  foreach(own IN ITEMS "${page}.h" "${page}.coutify.cpp")
    if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${own}")
      message(FATAL_ERROR "coutify_generate: FUNCTION makes ${own} from ${arg_INPUT}, and "
                          "${CMAKE_CURRENT_SOURCE_DIR}/${own} is a file of your own already; "
                          "rename the page or that file")
    endif()
  endforeach()

  set(binary "")
  if(arg_BINARY)
    set(binary -b)
  elseif(arg_HOLES)
    set(binary "HOLES ${open} ${close}")
  endif()
  # One page a name in a folder, and one page a function in the project.
  get_property(named DIRECTORY PROPERTY "COUTIFY_PAGE_${page}")
  if(named AND NOT named STREQUAL input)
    message(FATAL_ERROR "coutify_generate: ${input} and ${named} would both make ${page}.h in this folder; "
                        "rename one, or give it from another folder's CMakeLists.txt")
  endif()
  set_property(DIRECTORY PROPERTY "COUTIFY_PAGE_${page}" "${input}")
  _coutify_own_name("${function}" "${input}")
  get_property(declared DIRECTORY PROPERTY "COUTIFY_FUNCTION_${page}")
  if(declared AND NOT declared STREQUAL "${function};${export};${binary}")
    list(GET declared 0 declared)
    message(FATAL_ERROR "coutify_generate: ${page}.h already declares ${declared}, "
                        "not ${function}, or with another EXPORT_MACRO, BINARY, HOLES or DELIMITERS; one page in a folder gets one function")
  endif()
  if(NOT declared)
    set_property(DIRECTORY PROPERTY "COUTIFY_FUNCTION_${page}" "${function};${export};${binary}")
    _coutify_page_tool(page_tool page_tool_file)
  endif()
  if(NOT declared AND arg_HOLES)
    # One step writes both; the header, a byproduct, only when the holes
    # change, so that an edit of the page's text recompiles its source alone.
    add_custom_command(
      OUTPUT "${source}"
      BYPRODUCTS "${header}"
      COMMAND ${page_tool} holes ${export} -D "${open}" "${close}" "${function}" "${input}" "${header}" "${source}"
      DEPENDS "${input}" "${page_tool_file}"
      COMMENT "coutify-page: the page with holes ${page}"
      VERBATIM)
  elseif(NOT declared)
    add_custom_command(
      OUTPUT "${header}"
      COMMAND ${page_tool} header ${export} "${function}" "${header}"
      DEPENDS "${page_tool_file}"
      COMMENT "coutify-page: the header of ${page}"
      VERBATIM)
    add_custom_command(
      OUTPUT "${source}"
      COMMAND ${page_tool} source ${binary} ${export} "${function}" "${input}" "${source}"
      DEPENDS "${input}" "${page_tool_file}"
      COMMENT "coutify-page: the source of ${page}"
      VERBATIM)
  endif()
  # The page's source needs no precompiled header, and one built with other
  # flags would not fit it.
  set_source_files_properties("${source}" TARGET_DIRECTORY "${target}" PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  target_sources("${target}" PRIVATE "${source}")
  _coutify_add_header("${header}" "${export_dir}")
  if(arg_HOLES)
    set(${out_made} "${source}" PARENT_SCOPE)
  else()
    set(${out_made} "${header}" "${source}" PARENT_SCOPE)
  endif()
endfunction()

# The names that no part of a FUNCTION or an export macro may be, which
# coutify-page compiles in: beside this file when installed, in the sources'
# src/ otherwise.
# The bounds that coutify-page holds to, as it was built with them.
if(EXISTS "${CMAKE_CURRENT_LIST_DIR}/coutify-limits.h")
  file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/coutify-limits.h" _coutify_limits REGEX "^#define COUTIFY_[A-Z_]+ [0-9]+")
else()
  file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/../src/limits.h" _coutify_limits REGEX "^#define COUTIFY_[A-Z_]+ [0-9]+")
endif()
foreach(_coutify_limit IN LISTS _coutify_limits)
  string(REGEX REPLACE "^#define (COUTIFY_[A-Z_]+) ([0-9]+).*$" "\\1;\\2" _coutify_limit "${_coutify_limit}")
  set_property(GLOBAL PROPERTY ${_coutify_limit})
endforeach()
unset(_coutify_limits)
unset(_coutify_limit)
if(EXISTS "${CMAKE_CURRENT_LIST_DIR}/coutify-names.inc")
  file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/coutify-names.inc" _coutify_names REGEX "^\"")
else()
  file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/../src/names.inc" _coutify_names REGEX "^\"")
endif()
string(REGEX REPLACE "[\" ,]+" ";" _coutify_names "${_coutify_names}")
set_property(GLOBAL PROPERTY COUTIFY_RESERVED_NAMES "${_coutify_names}")
unset(_coutify_names)

# Stops configure when name cannot be what (FUNCTION or NAMESPACE, with
# their namespaces, or "export macro"), in the words that coutify-page uses.
function(_coutify_check_name what name)
  get_property(reserved GLOBAL PROPERTY COUTIFY_RESERVED_NAMES)
  get_property(name_max GLOBAL PROPERTY COUTIFY_NAME_MAX)
  set(say "coutify_generate: ${what} ${name}")
  string(LENGTH "${name}" length)
  if(length GREATER name_max)
    message(FATAL_ERROR "${say} is longer than ${name_max} characters")
  endif()
  set(identifier "[A-Za-z_][A-Za-z0-9_]*")
  if(what MATCHES "^(FUNCTION|NAMESPACE)$")
    set(example "PrintPage or site::PrintPage")
    set(pattern "^(${identifier}::)*${identifier}$")
  else()
    set(example "SITE_EXPORT")
    set(pattern "^${identifier}$")
  endif()
  if(NOT name MATCHES "${pattern}")
    message(FATAL_ERROR "${say} is not a C++ name; give a name such as ${example}")
  endif()
  string(REPLACE "::" ";" parts "${name}")
  foreach(part IN LISTS parts)
    if(part IN_LIST reserved)
      message(FATAL_ERROR "${say}: ${part} is a C++ keyword or a standard macro; choose another name")
    endif()
    if(part MATCHES "__|^_[A-Z]")
      message(FATAL_ERROR "${say}: ${part} is reserved for the compiler and the standard library; "
                          "choose another name")
    endif()
  endforeach()
  list(GET parts 0 first)
  if(what MATCHES "^(FUNCTION|NAMESPACE)$" AND (name STREQUAL "main" OR first MATCHES "^(std|coutify)$"))
    message(FATAL_ERROR "${say}: the program's main and the namespaces std and coutify are taken; "
                        "choose another name, such as site::PrintPage")
  endif()
endfunction()

# Puts header, in page_dir, into TARGET's PUBLIC header file set, and
# export_dir, the folder of the export header, where given, on its include path.
function(_coutify_add_header header export_dir)
  # The header is the page's interface: whatever links TARGET includes it,
  # and an install of TARGET's headers installs it. The first header of a
  # folder makes the file set, so that an install() that follows finds it;
  # the rest join it in one call when the folder ends, since a call per page
  # takes time with the square of their number.
  get_property(deferred DIRECTORY PROPERTY "COUTIFY_HEADERS_${target}" SET)
  if(NOT deferred)
    target_sources("${target}" PUBLIC FILE_SET HEADERS BASE_DIRS "${page_dir}" FILES "${header}")
    set_property(DIRECTORY PROPERTY "COUTIFY_HEADERS_${target}" "")
    # A deferred call reads its arguments when it runs: the name goes in as text.
    cmake_language(EVAL CODE "cmake_language(DEFER CALL _coutify_add_headers [==[${target}]==] [==[${page_dir}]==])")
  else()
    set_property(DIRECTORY APPEND PROPERTY "COUTIFY_HEADERS_${target}" "${header}")
  endif()
  if(export_dir)
    # The export header stays the user's to install, as generate_export_header() leaves it.
    target_include_directories("${target}" PUBLIC "$<BUILD_INTERFACE:${export_dir}>")
  endif()
endfunction()

# The FOLDER part of coutify_generate: one step of coutify-page that writes
# the folder's header, index and sources, which reruns when any file or
# folder under it changes, and their place in TARGET; sets out_made to what
# the step makes. The sources are as many as coutify-page asks for the files
# that the folder holds now, EXCLUDE applied, where it can run at configure
# time: each file keeps its source from one build to the next, so that an
# edit recompiles that source alone.
function(_coutify_folder out_made)
  string(REGEX REPLACE "^::" "" function "${arg_NAMESPACE}")
  _coutify_check_name(NAMESPACE "${function}")
  if("${arg_FOLDER}${arg_EXCLUDE}${CMAKE_CURRENT_BINARY_DIR}" MATCHES "\\$<")
    message(FATAL_ERROR "coutify_generate: FOLDER ${arg_FOLDER} holds a generator expression; give the folder's path")
  endif()
  # coutify-page's bound, checked here so that configure says it.
  get_property(patterns_max GLOBAL PROPERTY COUTIFY_PATTERNS_MAX)
  foreach(option IN ITEMS EXCLUDE IMMUTABLE)
    list(LENGTH arg_${option} patterns)
    if(patterns GREATER patterns_max)
      message(FATAL_ERROR "coutify_generate: ${option} takes at most ${patterns_max} patterns; give ${patterns} as fewer globs")
    endif()
  endforeach()
  if(DEFINED arg_CHARSET AND NOT arg_CHARSET MATCHES "^[A-Za-z0-9._-]+$")
    message(FATAL_ERROR "coutify_generate: CHARSET ${arg_CHARSET} is no charset's name; give one such as utf-8")
  endif()
  # A folder that a build rule makes (an OUTPUT of a custom command, marked
  # GENERATED, or in the build tree) is taken as a page is; the step waits for it.
  get_filename_component(folder "${arg_FOLDER}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  get_filename_component(folder_built "${arg_FOLDER}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  set(generated "")
  if(NOT IS_DIRECTORY "${folder}")
    get_source_file_property(marked "${folder}" GENERATED)
    get_source_file_property(marked_built "${folder_built}" GENERATED)
    string(FIND "${folder_built}/" "${CMAKE_BINARY_DIR}/" in_build_tree)
    if(IS_DIRECTORY "${folder_built}" OR marked_built OR (IS_ABSOLUTE "${arg_FOLDER}" AND in_build_tree EQUAL 0))
      set(folder "${folder_built}")
      set(generated "${folder}")
    elseif(marked)
      set(generated "${folder}")
    elseif(EXISTS "${folder}")
      message(FATAL_ERROR "coutify_generate: FOLDER ${arg_FOLDER} is a file, not a folder (${folder})")
    else()
      message(FATAL_ERROR "coutify_generate: FOLDER ${arg_FOLDER} is not a folder (looked for ${folder}); if a "
                          "rule makes it, mark it with set_source_files_properties(${arg_FOLDER} PROPERTIES GENERATED ON)")
    endif()
  endif()
  _coutify_name("${folder}" name)
  if(name STREQUAL "" OR name STREQUAL ".")
    get_filename_component(name "${folder}" NAME)  # FOLDER . is named after itself
  endif()
  if(name MATCHES "[#\";\\\n]")
    message(FATAL_ERROR "coutify_generate: FOLDER ${arg_FOLDER} has a # \" ; or \\ in its name, which cannot stand "
                        "in the name of a file a build step makes or in an #include; rename the folder")
  endif()
  _coutify_own_name("${function}" "${folder}")
  _coutify_export(export export_dir)
  _coutify_page_tool(page_tool page_tool_file)

  set(excludes "")
  if(arg_HIDDEN)
    list(APPEND excludes -a)
  endif()
  foreach(pattern IN LISTS arg_EXCLUDE)
    list(APPEND excludes -x "${pattern}")
  endforeach()
  set(serving "")
  foreach(pattern IN LISTS arg_IMMUTABLE)
    list(APPEND serving -m "${pattern}")
  endforeach()
  if(arg_CHARSET)
    list(APPEND serving -c "${arg_CHARSET}")
  endif()
  _coutify_codecs(compress)
  list(APPEND serving ${compress})
  # The assembler reads the files where GCC or Clang makes ELF or PE objects.
  set(form "")
  if(arg_LITERALS OR NOT CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$" OR CMAKE_CXX_SIMULATE_ID STREQUAL "MSVC"
     OR APPLE OR CMAKE_SYSTEM_NAME MATCHES "^(Emscripten|WASI)$")
    set(form -l)
  endif()
  # The build folder, and so all that coutify makes, is never embedded.
  string(FIND "${CMAKE_BINARY_DIR}/" "${folder}/" build_inside)
  if(build_inside EQUAL 0 AND NOT CMAKE_BINARY_DIR STREQUAL folder)
    file(RELATIVE_PATH build_rel "${folder}" "${CMAKE_BINARY_DIR}")
    list(APPEND excludes -x "/${build_rel}/")
  elseif(CMAKE_BINARY_DIR STREQUAL folder)
    message(FATAL_ERROR "coutify_generate: FOLDER ${arg_FOLDER} is the build folder; give a folder of your files")
  endif()
  if(generated)
    set(sources 8)  # its files are not there yet
  else()
    _coutify_count_sources("${folder}" "${excludes};${form}" sources)
  endif()

  set(prefix "${page_dir}/${name}.coutify")
  set(header "${prefix}.h")
  math(EXPR last "${sources} - 1")
  # Named a hundred at a time: a list that grows by one each time takes time with the square of its length.
  set(names "")
  set(chunk "")
  foreach(i RANGE ${last})
    string(APPEND chunk ";${prefix}.${i}.cpp")
    math(EXPR filled "(${i} + 1) % 100")
    if(filled EQUAL 0 OR i EQUAL last)
      string(APPEND names "${chunk}")
      set(chunk "")
    endif()
  endforeach()
  string(SUBSTRING "${names}" 1 -1 names)
  set(outputs "${prefix}.index.cpp" "${prefix}.respond.cpp" ${names})

  get_property(made_from DIRECTORY PROPERTY "COUTIFY_FOLDER_${name}")
  set(key "${folder};${function};${excludes};${serving};${form};${export}")
  if(made_from AND NOT made_from STREQUAL key)
    list(GET made_from 0 made_from)
    message(FATAL_ERROR "coutify_generate: ${name}.coutify.h is made from ${made_from} already, with another "
                        "NAMESPACE, EXCLUDE, IMMUTABLE, CHARSET, HIDDEN, LITERALS, COMPRESS or EXPORT_MACRO; one folder of this name gets one of each")
  endif()
  if(NOT made_from)
    set_property(DIRECTORY PROPERTY "COUTIFY_FOLDER_${name}" "${key}")
    # The step runs on every build, as its output is symbolic, and looks at
    # the files themselves: their sizes, times and inodes, and where any
    # differs from what its stamp says, their bytes. An output of the same
    # bytes keeps its time, so that Ninja (restat) and Make compile nothing.
    add_custom_command(
      OUTPUT "${prefix}.check"
      BYPRODUCTS "${header}" ${outputs} "${prefix}.stamp"
      COMMAND ${page_tool} folder ${export} ${excludes} ${serving} ${form} -n ${sources} -s "${prefix}.stamp"
              "${function}" "${folder}" "${prefix}"
      DEPENDS "${page_tool_file}" ${generated}
      COMMENT "coutify-page: checking the files of ${name}"
      VERBATIM)
    set_source_files_properties("${prefix}.check" PROPERTIES SYMBOLIC ON)
  endif()
  set_source_files_properties("${prefix}.check" TARGET_DIRECTORY "${target}" PROPERTIES SYMBOLIC ON)
  set_source_files_properties(${outputs} TARGET_DIRECTORY "${target}" PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  if(compress)
    set_property(DIRECTORY APPEND PROPERTY ADDITIONAL_CLEAN_FILES "${prefix}.variants")
  endif()
  target_sources("${target}" PRIVATE ${outputs} "${prefix}.check")
  _coutify_add_header("${header}" "${export_dir}")
  set(${out_made} "${prefix}.check" PARENT_SCOPE)
endfunction()

# Sets out_program to a coutify-page that can run at configure time (an
# installed one, or in a cross build COUTIFY_PAGE_EXECUTABLE), or to nothing.
function(_coutify_configure_page_tool out_program)
  set(program "")
  if(CMAKE_CROSSCOMPILING)
    _coutify_page_tool(command file)
    if(NOT file MATCHES "\\$<" AND EXISTS "${file}")
      set(program "${file}")
    endif()
  elseif(TARGET coutify::coutify-page)
    get_target_property(imported coutify::coutify-page IMPORTED)
    if(imported)
      get_target_property(program coutify::coutify-page LOCATION)
    endif()
  endif()
  if(NOT program OR NOT EXISTS "${program}")
    set(program "")
  endif()
  set(${out_program} "${program}" PARENT_SCOPE)
endfunction()

# Sets out_options to coutify-page's -z options for COMPRESS, once the
# coutify-page that the build runs is known to have each codec: the package's
# says so in its target's COUTIFY_CODECS, another is asked (coutify-page codecs).
function(_coutify_codecs out_options)
  set(options "")
  if(DEFINED arg_COMPRESS AND NOT arg_COMPRESS)
    message(FATAL_ERROR "coutify_generate: COMPRESS takes gzip, br or both, for example: COMPRESS gzip br")
  endif()
  if(NOT arg_COMPRESS)
    set(${out_options} "" PARENT_SCOPE)
    return()
  endif()
  list(REMOVE_DUPLICATES arg_COMPRESS)
  set(codecs NOTFOUND)
  _coutify_configure_page_tool(program)
  if(NOT CMAKE_CROSSCOMPILING AND TARGET coutify::coutify-page)
    get_target_property(codecs coutify::coutify-page COUTIFY_CODECS)
  elseif(program)
    execute_process(COMMAND "${program}" codecs RESULT_VARIABLE status OUTPUT_VARIABLE codecs ERROR_QUIET)
    string(REGEX REPLACE "[\r\n]+" ";" codecs "${codecs}")
    if(NOT status EQUAL 0)
      set(codecs NOTFOUND)
    endif()
  endif()
  foreach(codec IN LISTS arg_COMPRESS)
    if(NOT codec MATCHES "^(gzip|br)$")
      message(FATAL_ERROR "coutify_generate: COMPRESS ${codec} is no codec of coutify-page's; give gzip, br or both")
    endif()
    set(library zlib)
    set(package zlib1g-dev)
    if(codec STREQUAL "br")
      set(library libbrotlienc)
      set(package libbrotli-dev)
    endif()
    if(NOT codecs MATCHES "NOTFOUND$" AND NOT codec IN_LIST codecs)
      message(FATAL_ERROR "coutify_generate: COMPRESS ${codec}: the coutify-page this build runs was built without "
                          "${library}; build coutify where ${library} is found (Debian's ${package}), or leave ${codec} out of COMPRESS")
    endif()
    list(APPEND options -z "${codec}")
  endforeach()
  set(${out_options} "${options}" PARENT_SCOPE)
endfunction()

# Sets out to the number of sources that the folder step asks for, with
# coutify-page's options options, where coutify-page can run at configure
# time, else to 8.
function(_coutify_count_sources folder options out)
  _coutify_configure_page_tool(program)
  if(program)
    execute_process(COMMAND "${program}" sources ${options} "${folder}" RESULT_VARIABLE status
                    OUTPUT_VARIABLE count ERROR_VARIABLE said OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(status EQUAL 1 AND said MATCHES "holds no file")
      message(FATAL_ERROR "coutify_generate: FOLDER ${arg_FOLDER} holds no file that EXCLUDE leaves in")
    elseif(status EQUAL 1)
      string(STRIP "${said}" said)
      message(FATAL_ERROR "coutify_generate: FOLDER ${arg_FOLDER}: ${said}")
    endif()
    if(status EQUAL 0 AND count MATCHES "^[0-9]+$")
      set(${out} "${count}" PARENT_SCOPE)
      return()
    endif()
  endif()
  file(GLOB_RECURSE files LIST_DIRECTORIES false "${folder}/*")
  if(NOT files)
    message(FATAL_ERROR "coutify_generate: FOLDER ${arg_FOLDER} holds no file")
  endif()
  set(${out} 8 PARENT_SCOPE)
endfunction()

# Stops configure when the FUNCTION or NAMESPACE name is another page's or
# folder's than path's, anywhere in the project: the program would link one
# of the two, or fail to link.
function(_coutify_own_name name path)
  get_property(owner GLOBAL PROPERTY "COUTIFY_NAME_${name}")
  if(owner AND NOT owner STREQUAL path)
    message(FATAL_ERROR "coutify_generate: ${name} is the name of ${owner} already, so ${path} cannot have "
                        "it too; give each page or folder a FUNCTION or NAMESPACE of its own")
  endif()
  set_property(GLOBAL PROPERTY "COUTIFY_NAME_${name}" "${path}")
endfunction()

# Adds the headers that coutify_generate made in this folder for target, in
# page_dir, to its PUBLIC header file set.
function(_coutify_add_headers target page_dir)
  get_property(files DIRECTORY PROPERTY "COUTIFY_HEADERS_${target}")
  if(files)
    list(REMOVE_DUPLICATES files)
    target_sources("${target}" PUBLIC FILE_SET HEADERS BASE_DIRS "${page_dir}" FILES ${files})
  endif()
endfunction()

cmake_policy(POP)
