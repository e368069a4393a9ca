# Runs the game a second time on the folder the first run left.
include("${dir}/run_again.cmake")
run_again("${dir}/${name}.next" output2 out2)
foreach(want "expect TutCtrl" "expect handTut" "check_tut_main=\n" "script: done")
  string(FIND "${out2}" "${want}" at)
  if(at LESS 0)
    message(FATAL_ERROR "${name}: the second run did not print '${want}':\n${out2}")
  endif()
endforeach()
