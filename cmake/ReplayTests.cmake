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


# A program's --version: its name and the project's version, one line.
function(quarnet_version_test name program)
  add_test(NAME ${name} COMMAND ${ARGN} --version)
  set_tests_properties(${name} PROPERTIES
    PASS_REGULAR_EXPRESSION "^${program} ${PROJECT_VERSION}\r?\n$")
endfunction()
