# The map check on a map with three faults: it must fail and name each of them, and only them.
execute_process(COMMAND ${PYTHON} ${SCRIPT} ${FIXTURE} RESULT_VARIABLE status OUTPUT_VARIABLE output)
message("${output}")
if(status EQUAL 0)
  message(FATAL_ERROR "the check passed a map with missing names")
endif()
foreach(expected "`autosave`: in no source" "`farm/gone.cpp`: no such path" "`store.json`: no such file"
                 "3 names missing")
  string(FIND "${output}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the check did not say ${expected}")
  endif()
endforeach()
