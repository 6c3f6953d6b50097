# cmake -DSRC=... -DDST=... -P CopyIfMissing.cmake : copies SRC to DST only when DST is missing.
if(NOT EXISTS "${DST}")
  file(COPY_FILE "${SRC}" "${DST}")
endif()
