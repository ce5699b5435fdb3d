# The map check on a map with faults among real names: it must fail and name each fault, and
# only them. Among the faults, names the old word-by-word check let through: a member that is
# missing though its word is written in a string literal, a comment and a test script, and a
# real member under the wrong class.
execute_process(COMMAND ${PYTHON} ${SCRIPT} ${FIXTURE} RESULT_VARIABLE status OUTPUT_VARIABLE output)
message("${output}")
if(status EQUAL 0)
  message(FATAL_ERROR "the check passed a map with missing names")
endif()
foreach(expected "`GameModel::autosave`: no such member" "`lastAutosave`: in no source"
                 "`GameModel::advance`: no such member" "`Clock::Ports::timers`: no such member"
                 ":11: `rules::autosave`: no such member" "`farm/gone.cpp`: no such path"
                 "`store.json`: no such file" "7 names missing")
  string(FIND "${output}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the check did not say ${expected}")
  endif()
endforeach()
