# miru_soname(VAR LIBRARY FALLBACK): VAR is the SONAME of the shared library file LIBRARY, the
# name the dynamic linker would have given a program linked with it, or FALLBACK when it cannot
# be read.
function(miru_soname var library fallback)
  find_program(MIRU_READELF readelf)
  set(soname ${fallback})
  if(library AND MIRU_READELF)
    execute_process(COMMAND ${MIRU_READELF} -d ${library} OUTPUT_VARIABLE dynamic ERROR_QUIET)
    if(dynamic MATCHES "\\(SONAME\\)[^[]*\\[([^]]+)\\]")
      set(soname ${CMAKE_MATCH_1})
    endif()
  endif()
  set(${var} ${soname} PARENT_SCOPE)
endfunction()
