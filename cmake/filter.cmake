# cmake -DPROGRAM=P [-DARGS=A] -DIN=F -DOUT=G -P filter.cmake: G is what P makes of F on its
# standard input; a failing P leaves no G behind.
execute_process(COMMAND ${PROGRAM} ${ARGS} INPUT_FILE ${IN} OUTPUT_FILE ${OUT}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${OUT})
  message(FATAL_ERROR "${PROGRAM} ${ARGS} < ${IN} failed: ${status}")
endif()
