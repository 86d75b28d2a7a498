# cmake -DIN=<file> -DOUT=<file> -P checksum_file.cmake: writes the SHA-256 of IN to OUT, and
# leaves OUT as it is (its time too) when it already holds it.
file(SHA256 "${IN}" sum)
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
  if(old STREQUAL sum)
    return()
  endif()
endif()
file(WRITE "${OUT}" "${sum}")
