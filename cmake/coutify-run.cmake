# Build step of coutify_generate: cmake -DCOUTIFY=exe -DINPUT=file -DOUTPUT=file -P this.
# Writes to a temporary file and renames it only when coutify succeeded, so a
# failed step leaves no partial output for a later build to take as good.
set(partial "${OUTPUT}.partial")
execute_process(COMMAND "${COUTIFY}" INPUT_FILE "${INPUT}" OUTPUT_FILE "${partial}"
                RESULT_VARIABLE result)
if(NOT result STREQUAL "0")
  file(REMOVE "${partial}" "${OUTPUT}")
  message(FATAL_ERROR "coutify failed on ${INPUT} (exit status: ${result})")
endif()
file(RENAME "${partial}" "${OUTPUT}")
