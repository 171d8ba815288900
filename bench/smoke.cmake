# ctest's bench_smoke: every benchmark program once in its smoke mode (PUTAWAY_BENCH_SMOKE: tiny sizes,
# a few frames; a program that has none still gets the shortest minimum time), the callgrind mode of
# the frame benchmark without callgrind, and the table over what they wrote.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
set(ENV{PUTAWAY_BENCH_SMOKE} 1)
foreach(program IN LISTS PROGRAMS)
  get_filename_component(name ${program} NAME)
  execute_process(COMMAND ${program} --benchmark_min_time=0.001 --benchmark_out=${OUT}/${name}.json
                          --benchmark_out_format=json
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${name} (smoke run) failed (${rc}):\n${out}\n${err}")
  endif()
  message(STATUS "${name}: ok")
  if(name STREQUAL "bench_frame_cost")
    execute_process(COMMAND ${program} --callgrind-frames=3 RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0 OR NOT out MATCHES "frames 3")
      message(FATAL_ERROR "${name} --callgrind-frames=3 failed (${rc}):\n${out}\n${err}")
    endif()
  endif()
endforeach()
# The smoke run has no start-up or memory figures, so the table reports those as not measured (exit 1).
execute_process(COMMAND ${TABLE} ${OUT} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 AND NOT rc EQUAL 1)
  message(FATAL_ERROR "bench_table failed (${rc}):\n${out}\n${err}")
endif()
if(NOT out MATCHES "goals met")
  message(FATAL_ERROR "bench_table printed no table:\n${out}\n${err}")
endif()
