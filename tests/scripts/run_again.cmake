# For the checks: one more start of the game on the data folder the first run left,
# running the steps of `steps`; fails the test when the run fails, else puts its output
# in `out_var` (and in `label`.txt beside the data).
function(run_again steps label out_var)
  execute_process(COMMAND "${GAME}" --headless --script "${steps}" --seed 1 --data-dir "${data}"
                  WORKING_DIRECTORY "${data}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 200)
  file(WRITE "${data}/${label}.txt" "${out}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${name}: the run ${label} failed (exit ${rc})\n${out}")
  endif()
  set(${out_var} "${out}" PARENT_SCOPE)
endfunction()
