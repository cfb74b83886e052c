# Replay cases: each folder under replay/cases, played by a front end. Other
# front ends add their own player with quarnet_replay_tests().
function(quarnet_replay_tests prefix)
  file(GLOB cases LIST_DIRECTORIES true CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/replay/cases/*)
  foreach(case ${cases})
    if(IS_DIRECTORY ${case})
      get_filename_component(name ${case} NAME)
      add_test(NAME ${prefix}.${name}
               COMMAND ${PROJECT_SOURCE_DIR}/tests/replay/run_case.sh ${case} ${ARGN})
    endif()
  endforeach()
endfunction()

