# For the quest-day checks: one more start of the game per argument "clock|lines", on the
# data folder of the first run; each run prints the login counts, which must read as
# given (lines separated by "|").
function(quest_days_runs)
  set(n 0)
  foreach(run ${ARGN})
    math(EXPR n "${n} + 1")
    string(REPLACE "|" ";" parts "${run}")
    list(GET parts 0 clock)
    list(SUBLIST parts 1 -1 wants)
    set(steps "${data}/start_${n}.steps")
    file(WRITE "${steps}" "clock ${clock}\nwait-for MainScreen 40\nwait-for !SplashManager 40\npref daily_quest_Login\npref achievement_quest_Login\n")
    execute_process(COMMAND "${GAME}" --headless --script "${steps}" --seed 1 --data-dir "${data}"
                    WORKING_DIRECTORY "${data}" RESULT_VARIABLE rc_run OUTPUT_VARIABLE out_run
                    ERROR_VARIABLE err_run TIMEOUT 200)
    if(NOT rc_run EQUAL 0)
      message(FATAL_ERROR "${name}: the start at ${clock} failed (exit ${rc_run})\n${out_run}")
    endif()
    foreach(want ${wants})
      string(FIND "${out_run}" "${want}\n" at)
      if(at LESS 0)
        message(FATAL_ERROR "${name}: the start at ${clock} (TZ $ENV{TZ}) did not print '${want}':\n${out_run}")
      endif()
    endforeach()
  endforeach()
endfunction()
