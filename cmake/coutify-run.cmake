# Part of coutify's CMake package (MIT license, see LICENSE); what it makes
# from a page is the user's own.
# Build step of coutify_generate: cmake -DCOUTIFY=exe -DINPUT=file -DOUTPUT=file -P this.
# COUTIFY may be a list: an emulator and its arguments, then the program.
# Writes to a temporary file of its own and renames it only when coutify
# succeeded, so a failed step leaves no partial output for a later build to
# take as good, and two builds of one output cannot mix their bytes.
if(NOT EXISTS "${INPUT}")
  file(REMOVE "${OUTPUT}")
  message(FATAL_ERROR "coutify: the page ${INPUT} does not exist; is the rule that makes it missing?")
endif()
get_filename_component(output_dir "${OUTPUT}" DIRECTORY)
file(MAKE_DIRECTORY "${output_dir}")
string(RANDOM LENGTH 8 tag)
set(partial "${OUTPUT}.${tag}.partial")
execute_process(COMMAND ${COUTIFY} INPUT_FILE "${INPUT}" OUTPUT_FILE "${partial}"
                RESULT_VARIABLE result)
if(NOT result STREQUAL "0")
  file(REMOVE "${partial}" "${OUTPUT}")
  if(result MATCHES "^[0-9]+$")
    message(FATAL_ERROR "coutify failed on ${INPUT} (exit status ${result})")
  endif()
  message(FATAL_ERROR "coutify could not be run on ${INPUT} into ${OUTPUT}: ${result}")
endif()
file(RENAME "${partial}" "${OUTPUT}")
