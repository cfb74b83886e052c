# Fails when a file is larger than LIMIT bytes.
#   cmake -DLIMIT=BYTES -DFILES="A;B" -P CheckSize.cmake
foreach(file ${FILES})
  file(SIZE ${file} size)
  message(STATUS "${file}: ${size} bytes")
  if(size GREATER LIMIT)
    message(FATAL_ERROR "${file} is ${size} bytes, more than ${LIMIT}")
  endif()
endforeach()
