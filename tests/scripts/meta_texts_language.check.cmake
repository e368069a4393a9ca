# The second start, on the folder the first left, in the language it chose.
execute_process(COMMAND "${GAME}" --headless --script "${dir}/${name}.next" --seed 1 --data-dir "${data}"
                WORKING_DIRECTORY "${data}" RESULT_VARIABLE rc2 OUTPUT_VARIABLE out2 ERROR_VARIABLE err2 TIMEOUT 200)
file(WRITE "${data}/output2.txt" "${out2}")
if(NOT rc2 EQUAL 0)
  message(FATAL_ERROR "${name}: the second run failed (exit ${rc2})\n${out2}")
endif()
file(STRINGS "${dir}/${name}.next.expected" wants ENCODING UTF-8)
foreach(want IN LISTS wants)
  string(FIND "${out2}" "${want}\n" at)
  if(at LESS 0)
    message(FATAL_ERROR "${name}: the second run did not print '${want}':\n${out2}")
  endif()
endforeach()
